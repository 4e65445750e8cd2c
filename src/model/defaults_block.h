#pragma once
// The defaults block: the text form of the program settings (the friction, resistance and shock presets
// and one line of 90 scalar settings). It is the second section of every network file and the whole of
// the settings file.
#include "model/left_out.h"
#include "model/line_shapes.h"
#include "model/text_files.h"

#include <span>

// Writes the nine lines of the block: version line, six preset lines, the settings line, end marker.
void WriteNetworkDefaults(TextFileWriter &out);

// The block as a network file holds it.
std::string NetworkDefaultsText();
// What a network file holds of the settings belongs to its network: when the block changed from `before`,
// the network counts as changed. An empty network without a file has nothing of its own to save.
void NoteNetworkDefaultsChange(const std::string &before);

// Puts the settings in the form a saved block reads back in (an empty resistance type name as "undefined",
// a 0 where a setting takes another value for it): settings of an older file take that form as they are
// read, so that the first save of a network reads back as it was.
void HoldSettingsAsSaved();

// Reads the block's lines (its version line to its end line), each placed by its shape: a line that is
// missing or damaged keeps the settings it holds and is named in `leftOut`, as is a line that has no place
// in the block; a field that does not convert keeps its setting. `fileVersion` stands for the block's own
// version where its version line is missing. Shows or hides the realtime menus and sets the autosave timer.
void ReadSettingsBlock(std::span<const FileLine> lines, float fileVersion, LeftOutRecords &leftOut);
