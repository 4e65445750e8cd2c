#pragma once
// The settings as files of every version lay them out: each line placed by its shape, never by its count, so
// that a damaged, missing, doubled or moved line costs only what it holds. The current block (from 2.8) is
// read by ReadSettingsBlock (defaults_block.h); the older layouts are read here.
#include "model/left_out.h"
#include "model/line_shapes.h"

#include <span>
#include <vector>

// A place's line, split: whole, or damaged in some of its fields only (a line of numbers with as many fields
// as its place has, some of them not numbers, whose other fields are read as the older readers read them).
struct PlacedSetting {
    SplitLine *line = nullptr; // none where the place has no line that can be read
    bool whole = false;
};
// The places of the six preset lines and the settings line, in their order: the wall type names and
// friction factors, the resistance type names and values, the shock type names and lengths, each of its
// layout's shape.
std::vector<LinePlace> SettingsPlaces(const LineShape &wallNames, const LineShape &wallValues,
                                      const LineShape &resistanceNames, const LineShape &resistanceValues,
                                      const LineShape &shockNames, const LineShape &shockValues,
                                      const LineShape &settingsLine);

// Places the non-blank lines of a settings layout (PlaceLines) and names in `leftOut` every line that holds
// no place, every damaged line and every place without its line. The lines are split into `split`.
std::vector<PlacedSetting> PlaceSettingsLines(std::span<const LinePlace> places,
                                              std::span<const FileLine> lines, float version,
                                              std::vector<SplitLine> &split, LeftOutRecords &leftOut);

// A network file's settings of versions 1.5 to 2.0: one line per preset entry, wall types 0 to 10,
// resistance types 0 to 10 and shock types 0 to 6.
void ReadPresetLines(std::span<const FileLine> lines, float version, LeftOutRecords &leftOut);
// A network file's settings of versions 2.1 to 2.7: six lines of 50 preset names or values and a settings
// line.
void ReadSevenTabLines(std::span<const FileLine> lines, float version, LeftOutRecords &leftOut);
// The settings file's lines of versions 2.5 to 2.7 (after its version line): presets 0 to 10 of the walls and
// shocks, 11 to 50 of the resistances, and a settings line of 36 fields.
void ReadSettingsFileLines(std::span<const FileLine> lines, float version, LeftOutRecords &leftOut);
