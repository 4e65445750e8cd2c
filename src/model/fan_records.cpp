#include "model/fan_records.h"

#include "model/Gustrom1.h"
#include "model/fan_points.h"
#include "model/text_files.h"
#include "model/value_rules.h"
#include "platform/Text1252.h"
#include "platform/VBMath.h"

#include <cmath>
#include <optional>

namespace {

std::optional<int> wholeNumber(const std::string &field) {
    if (!IsNumber(field))
        return std::nullopt;
    const double v = StrictValue(field);
    if (v != std::trunc(v) || std::fabs(v) > 32767)
        return std::nullopt;
    return static_cast<int>(v);
}

double numberOrZero(const std::string &field) {
    return IsBlank(field) ? 0 : StrictValue(field);
}

// What a line of a fan section can be. A line may have both shapes (an old network file's point line of
// three numbers reads as a fan line too): where it stands decides.
struct Shape {
    bool blank = false;
    bool fanLine = false;
    FanRecord fan; // a fan line's number, name and diameter
    int point = 0; // the point number of a line numbered as a curve point, 1 .. 10; 0 for any other line
    bool readable = false; // a point line whose values are all numbers
    FanFilePoint values;
};

Shape shapeOf(const std::string &line, FanLineColumns c, float version) {
    Shape s;
    if (IsBlank(line)) {
        s.blank = true;
        return s;
    }
    SplitFields(version, line, LineFields);
    const auto &f = LineFields;
    // A fan line: its number where the number stands (or, where the place counts, none), a number or
    // nothing for its diameter, nothing after its third field.
    const std::optional<int> number = wholeNumber(f(c.number));
    if (FieldsBlankFrom(LineFields, 4) && (number || (c.numberOrPlace && IsBlank(f(c.number)))) &&
        (IsBlank(f(c.diameter)) || IsNumber(f(c.diameter)))) {
        s.fanLine = true;
        s.fan.number = number.value_or(0);
        s.fan.name = Trim(f(c.name));
        s.fan.diameter = numberOrZero(f(c.diameter));
    }
    // A curve point: its number 1 .. 10, then the static pressure, the flow, the efficiency and the total
    // pressure (the last two may be missing), nothing after them.
    const std::optional<int> point = wholeNumber(f(1));
    if (!point || *point < 1 || *point > 10)
        return s;
    s.point = *point;
    s.readable = IsNumber(f(2)) && IsNumber(f(3)) && (IsBlank(f(4)) || IsNumber(f(4))) &&
                 (IsBlank(f(5)) || IsNumber(f(5))) && FieldsBlankFrom(LineFields, 6);
    if (s.readable)
        s.values = {StrictValue(f(2)), numberOrZero(f(5)), StrictValue(f(3)),
                    VB::RoundHalfEven(numberOrZero(f(4)))};
    return s;
}

const char *const NoRecord = "it is neither a fan line nor a curve point";

} // namespace

std::string FanRecord::Named() const {
    return "Fan " + std::to_string(number) + (name.empty() ? "" : " (" + name + ")");
}

bool IsFanSectionRecord(const std::string &line, FanLineColumns columns, float version) {
    const Shape s = shapeOf(line, columns, version);
    return s.fanLine || s.point != 0;
}

FanSection ReadFanSection(const std::vector<NumberedLine> &lines, FanLineColumns columns, float version,
                          LeftOutRecords &leftOut) {
    std::vector<Shape> shapes;
    std::vector<const NumberedLine *> kept;
    for (const NumberedLine &l : lines) {
        Shape s = shapeOf(l.text, columns, version);
        if (s.blank)
            continue;
        shapes.push_back(std::move(s));
        kept.push_back(&l);
    }
    FanSection section;
    const std::size_t n = shapes.size();
    std::size_t i = 0;
    while (i < n) {
        if (shapes[i].point != 0 && !shapes[i].fanLine) {
            // Curve points before any fan line, or after a whole fan: their fan line is missing.
            const int first = kept[i]->number;
            int last = first;
            for (; i < n && shapes[i].point != 0 && !shapes[i].fanLine; ++i)
                last = kept[i]->number;
            leftOut.Lines(first, last, "curve points without their fan line");
            continue;
        }
        if (!shapes[i].fanLine) {
            leftOut.Line(kept[i]->number, kept[i]->text, NoRecord);
            ++i;
            continue;
        }
        FanRecord fan = shapes[i].fan;
        ++section.fanLines;
        if (columns.numberOrPlace && fan.number == 0)
            fan.number = section.fanLines;
        const std::string &fanLineText = kept[i]->text;
        int read = 0, last = 0; // points read in order, and the number of the last point line taken
        std::string fault;      // the first thing wrong with the fan
        for (++i; i < n; ++i) {
            const Shape &s = shapes[i];
            if (fault.empty() && read < 10 && s.point == read + 1 && s.readable) {
                fan.points[static_cast<std::size_t>(read++)] = s.values;
                last = s.point;
                continue;
            }
            if (s.fanLine) {
                if (last == 0 && kept[i]->text == fanLineText) {
                    leftOut.Line(kept[i]->number, kept[i]->text, "it repeats the fan line before it");
                    continue;
                }
                // A fan line among the points of this one, which go on behind it, is a stray line.
                const bool pointsGoOn = i + 1 < n && last >= 1 && last < 10 && shapes[i + 1].point > last;
                if (!pointsGoOn)
                    break;
                leftOut.Line(kept[i]->number, kept[i]->text, NoRecord);
                continue;
            }
            if (s.point == 0) {
                leftOut.Line(kept[i]->number, kept[i]->text, NoRecord);
                continue;
            }
            // Point 1 again after further points begins the points of a fan whose fan line is missing.
            if (s.point == 1 && last >= 2)
                break;
            if (fault.empty())
                fault = s.point == read + 1 && read < 10
                            ? "point " + std::to_string(s.point) + " cannot be read"
                        : s.point <= read ? "point " + std::to_string(s.point) + " is there twice"
                                          : "point " + std::to_string(read + 1) + " is missing";
            last = s.point;
        }
        if (fault.empty() && read < 10)
            fault = read == 0 ? "its curve points are missing"
                              : "point " + std::to_string(read + 1) + " is missing";
        if (fault.empty())
            section.fans.push_back(std::move(fan));
        else
            leftOut.Record(fan.Named(), fault);
    }
    return section;
}

bool StoreFanRecord(const FanRecord &fan, int f, LeftOutRecords &leftOut) {
    if (const std::optional<Value> rule = BrokenFanRule(fan)) {
        leftOut.Record(fan.Named(), RangeText(*rule));
        return false;
    }
    FanName(f) = fan.name;
    FanDiameter(f) = static_cast<float>(fan.diameter);
    for (int p = 1; p <= 10; ++p) {
        const FanFilePoint &point = fan.points[static_cast<std::size_t>(p - 1)];
        FanCurvePressure(1, p, f) = static_cast<float>(point.statics);
        FanCurvePressure(2, p, f) = static_cast<float>(point.total);
        FanCurveFlow(p, f) = static_cast<float>(point.flow);
        FanCurveEfficiency(p, f) = static_cast<int>(point.efficiency);
    }
    // Files written before kept some curves by falling pressure: a curve with a rising part came out of
    // order.
    OrderFanPointsByFlow(f);
    return true;
}
