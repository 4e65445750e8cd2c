#pragma once
// The fans of a fan section, the fan database file's or a network file's, read by the shapes of their lines:
// a fan is its fan line and the ten curve point lines after it, numbered 1 to 10 in order, nothing between.
// A fan whose lines are not all there whole is left out and named, and reading takes up again at the next
// fan line; points are never taken from beyond it. No slot is written until a fan is whole.
#include "model/left_out.h"
#include "model/line_shapes.h"

#include <array>
#include <string>
#include <vector>

// How a file lays out its fans: the shapes of its lines and where the fan line holds the fan's number, name
// and diameter (fields from 1). Where the file's version may leave the number out and no fan line of the
// section gives one, a fan takes its place among the fans of the section; where the others give theirs, a
// fan line without one is damaged.
struct FanSectionFormat {
    const LineShape &fanLine, &pointLine;
    int number, name, diameter;
};
inline const FanSectionFormat FanFileFans{Shapes::FanFileFan, Shapes::FanFilePoint, 1, 2, 3};
inline const FanSectionFormat NetworkFans{Shapes::NetworkFan, Shapes::NetworkPoint, 3, 1, 2};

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

struct FanSection {
    std::vector<FanRecord> fans; // the whole ones, in file order
    int fanLines = 0;            // fan lines met, whole fans or not: the fans the file holds
    int highest = 0;             // the highest fan number of a whole fan that a fan database can hold
};

// Whether a line has the whole shape of a fan line or of a curve point: the line in a heading's place is a
// heading only when it is neither.
bool IsFanSectionRecord(std::string_view line, const FanSectionFormat &format, float version);

// Reads the fans of a section's lines (blank ones passed over); what is left out goes to `leftOut`. A line
// that has both a fan line's shape and a curve point's (the short point lines of older files) is a fan line
// where the curve's first point follows it, and a point where a fan's points go on through it.
FanSection ReadFanSection(const std::vector<FileLine> &lines, const FanSectionFormat &format, float version,
                          LeftOutRecords &leftOut);

// Stores a whole fan into slot f; a fan with a value outside its rule is left out (named in `leftOut`) and
// the slot stays as it was.
bool StoreFanRecord(const FanRecord &fan, int f, LeftOutRecords &leftOut);

// The capacity a file's fans need: `capacity` (what the file's heading or settings give), raised to the
// highest fan number read, within the rule of the number of fan types. Fans above it have no slot.
int FanCapacityFor(int capacity, int highest);
