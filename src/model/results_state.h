#pragma once
// Whether the network holds results: the flows and pressures of a run that ended balanced, for the network
// as it now stands. This is their one owner. The driver notes a run once it has written all it writes
// (flows, pressures, reversals, the order of the slots); every recorded edit, load and clear invalidates
// them; any other change of what the solve reads or wrote (a setting, the fan database, a reading, a value
// typed anywhere) is found by a digest whenever they are asked for. NetworkBalanced and the main window's
// status follow this state and are written nowhere else.
#include <cstdint>

// A run that ended balanced has written all it writes: the network holds its results ("OK").
void NoteResultsCurrent();
// A run ended without balancing: no results, and the status says so ("NOT BAL").
void NoteNotBalanced();
// An edit, a load or a clear: the noted results no longer stand ("SIM"), until a run notes new ones.
// Nothing to do when they already do not, so each airway a bulk edit records may call it.
void InvalidateResults();
// Whether the network holds the results of the last run: noted, no edit since, and nothing else the solve
// reads or wrote differs from what was noted (whatever the order of the slots); a change made back makes
// them current again. NetworkBalanced and the status take the answer. The one question of a run again,
// the status, the smoke spread and trace, simplification and realtime output.
bool ResultsCurrent();

// What the solve reads and writes, as the network stands: every airway's word, keyed by its number, summed,
// so that the order of the slots does not count; then the settings and the curves of the fans in use.
uint64_t SolveDigest();
// The digest of fan model f's curve as the solve reads it (its measured points).
uint64_t FanCurveDigest(int f);

// What the owner keeps: whether a run's results stand noted and what its solve read and wrote, and what the
// status shows (None before anything is shown).
struct ResultsNote {
    enum class Shown { None, Current, OutOfDate, NotBalanced };
    bool noted = false;
    uint64_t digest = 0;
    Shown shown = Shown::None;
};
extern ResultsNote NotedResults;
