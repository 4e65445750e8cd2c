#pragma once
// An airway's link to a remote station, and the direction the station measures along: the airway as it ran
// when it was linked. Whatever turns the airway round (a run, the reverse tool) turns the flag
// AirwayFlag::MeasuredAgainst with it, and the flag is saved with the airway, so a reading means the same
// direction of the air after a restart, a reversal or a renumbering.

// Links airway a to station s (0: none). A new link measures along the airway as it now runs.
void LinkStation(int a, int s);
// Airway a has just been turned round.
void TurnStationDirection(int a);
// 1 where airway a runs the way its station measures, -1 where it runs against it.
int MeasuredSense(int a);
