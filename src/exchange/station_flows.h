#pragma once
// What the readings of the remote stations do to their airways: a station that updates the airflow fixes
// the flow of every airway linked to it from its first channel. A poll applies them once, before its run;
// the drawing only shows them.

// What station s does to the flow of its airways. A station that updates the airflow sets it from its first
// channel when that channel is named quantity, velocity or pressure (any case). A flow channel that does not
// set the flow (the update flag clear, or a channel after the first while the first sets nothing) releases
// the airways' fixed flow; a later channel never undoes the first channel's fix. A station without flow
// channels leaves the flow alone.
enum class StationFlow { None, Quantity, Velocity, Pressure, Release };
StationFlow StationFlowKind(int s);
// Sets airway a's flow (m³/s) and fixed-flow flag from the first-channel reading of its station, as
// StationFlowKind of that station says; a reading of 0 unfixes the airway, as Release does. The reading's
// sign is taken along the direction its station measures in (model/station_link.h).
void ApplyStationFlow(int a, StationFlow kind);
// Every linked airway, drawn or not, takes what its station does to its flow.
void ApplyStationFlows();
