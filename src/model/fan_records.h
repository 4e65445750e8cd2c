#pragma once
// The fans of a fan section, the fan database file's or a network file's, recognised line by line by their
// shape: a fan line (a name, a diameter and a fan number, in the file's own column order) followed by its
// ten curve point lines (the point number, 1 to 10 in order, and four numbers). A fan whose lines are not
// all there, in order and readable, is left out whole and named; reading takes up again at the next fan
// line, and a line that is neither is named and passed over. No slot is written until a fan is whole.
#include "model/left_out.h"

#include <array>
#include <string>
#include <vector>

// Where a file's fan line holds the fan's number, name and diameter (fields from 1).
struct FanLineColumns {
    int number, name, diameter;
    // A fan line without a number (or with 0) takes its place among the fans of the section, as older
    // network files have it; otherwise the number is part of the line's shape.
    bool numberOrPlace;
};
constexpr FanLineColumns FanFileColumns{1, 2, 3, false};
constexpr FanLineColumns NetworkFanColumns{3, 1, 2, true};

// One curve point as the file gives it, before the rules have passed it: pressures Pa, flow m³/s,
// efficiency percent (rounded to whole).
struct FanFilePoint {
    double statics = 0, total = 0, flow = 0, efficiency = 0;
};

// A fan read whole from a file.
struct FanRecord {
    int number = 0; // as the file gives it (or its place among the fans)
    std::string name;
    double diameter = 0; // m
    std::array<FanFilePoint, 10> points{};
    // "Fan 2 (Booster)", as a message names it.
    std::string Named() const;
};

// A line of a fan section with its number in the file.
struct NumberedLine {
    int number = 0;
    std::string text;
};

struct FanSection {
    std::vector<FanRecord> fans; // the whole ones, in file order
    int fanLines = 0;            // fan lines met, whole fans or not: the fans the file holds
};

// Whether a line has the shape of a fan line or of a curve point line: the line in a heading's place is a
// heading only when it is neither.
bool IsFanSectionRecord(const std::string &line, FanLineColumns columns, float version);

// Reads the fans of a section's lines (blank ones passed over); what is left out goes to `leftOut`.
FanSection ReadFanSection(const std::vector<NumberedLine> &lines, FanLineColumns columns, float version,
                          LeftOutRecords &leftOut);

// Stores a whole fan into slot f; a fan with a value outside its rule is left out (named in `leftOut`) and
// the slot stays as it was.
bool StoreFanRecord(const FanRecord &fan, int f, LeftOutRecords &leftOut);
