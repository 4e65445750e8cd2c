#pragma once
// Reading a network file (any version from 1.0), a master file or the recovery copy into the model,
// as a new network or merged into the current one, and rebuilding what derives from the data.

class SplitLine;

enum class LoadOutcome {
    NotOpened, // the file could not be opened or is not a network file: nothing changed
    Loaded,    // the whole file was read
    Stopped,   // the user stopped the load after an error: what was read stays, the name is cleared
};

// Loads NetworkFileName. LoadMode 1 replaces the network; above 1 merges the file into slots from LoadMode
// on, with the file's levels from LevelOffset. Holds the busy guard: refused (NotOpened) while another
// command or long operation is busy.
LoadOutcome LoadNetwork();

// Stores a saved view's line, of the view's whole shape, into view slot `slot`: a blank field leaves its
// value as it was. False, and nothing stored, when a value lies beyond the range of its kind.
bool ReadViewLine(int slot, SplitLine &f);
