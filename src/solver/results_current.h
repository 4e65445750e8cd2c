#pragma once
// Whether the results of the last run belong to the network as it is now. What the solve reads (every
// airway's ends and surface flags, its size, shape, resistance and what it is computed from, its fans,
// fixed quantity or pressure; the curves of the fans in use, the presets, the air density, the surface
// level, the bulkhead value and the tolerance) and what it wrote (every flow and pressure) are taken as
// one digest and compared with the digest taken when the run ended balanced: no change can be forgotten,
// whichever window or command made it.
#include <cstdint>

// The digest of what the solve reads and writes, as the network stands.
uint64_t SolveDigest();
// The digest of fan model f's curve as the solve reads it (its measured points).
uint64_t FanCurveDigest(int f);
// The network as it stands holds the results of a run that ended balanced (the driver calls it after the
// last stage of such a run): NetworkBalanced is set and what the run read and wrote noted.
void NoteResultsCurrent();
// Whether the last run ended balanced and nothing it reads or wrote has changed since: the one question
// that F12, the results box, the smoke spread, realtime output and simplification ask.
bool ResultsCurrent();
// Marks the results out of date (the main window's "SIM") where the last run's no longer belong to the
// network; whether they do.
bool CheckResultsCurrent();
