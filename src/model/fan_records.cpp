#include "model/fan_records.h"

#include "model/Gustrom1.h"
#include "model/fan_points.h"
#include "model/line_shapes.h"
#include "model/text_files.h"
#include "model/value_rules.h"
#include "platform/Text1252.h"
#include "platform/VBMath.h"

#include <algorithm>
#include <cmath>

namespace {

// A non-blank line of a fan section and what its shapes make it.
struct Classified {
    const FileLine *line = nullptr;
    bool fan = false;    // it has a fan line's whole shape
    int point = 0;       // it has a curve point's whole shape: the point's number, 1 .. 10; else 0
    FanRecord record;    // a fan line's number, name and diameter
    FanFilePoint values; // a curve point's values
    int fields = 0;      // the fields it holds, at most a point line's
};

Classified classify(const FileLine &l, const FanSectionFormat &format, float version, SplitLine &f) {
    Classified c;
    c.line = &l;
    f.Split(l.text, version);
    c.fan = f.Fits(format.fanLine, version);
    c.fields = std::min(f.Count(), static_cast<int>(format.pointLine.fields.size()));
    const double point = f.Value(1);
    if (f.Fits(format.pointLine, version) && point >= 1 && point <= 10) {
        c.point = static_cast<int>(point);
        c.values = {f.Value(2), f.Value(5), f.Value(3), VB::RoundHalfEven(f.Value(4))};
    }
    if (c.fan) {
        c.record.number = LenientInteger(f.Value(format.number));
        c.record.name = Trim(std::string(f(format.name)));
        ReplaceControlCharacters(c.record.name);
        c.record.diameter = f.Value(format.diameter);
    }
    return c;
}

// The most fans a fan database holds.
int mostFans() {
    return static_cast<int>(RuleOf(Value::MaxFans).high);
}

constexpr const char *NoRecord = "it is neither a whole fan line nor a whole curve point";

} // namespace

std::string FanRecord::Named() const {
    return "Fan " + std::to_string(number) + (name.empty() ? "" : " (" + name + ")");
}

bool IsFanSectionRecord(std::string_view line, const FanSectionFormat &format, float version) {
    SplitLine f;
    const FileLine l{0, line};
    const Classified c = classify(l, format, version, f);
    return c.fan || c.point > 0;
}

FanSection ReadFanSection(const std::vector<FileLine> &lines, const FanSectionFormat &format, float version,
                          LeftOutRecords &leftOut) {
    std::vector<Classified> c;
    c.reserve(lines.size());
    SplitLine f;
    for (const FileLine &l : lines) {
        if (IsBlank(l.text))
            continue;
        c.push_back(classify(l, format, version, f));
    }
    const std::size_t n = c.size();
    const auto isPoint = [&](std::size_t i, int point) { return c[i].point == point; };
    // A line of both shapes begins a fan where the curve's first point follows it.
    const auto fanAt = [&](std::size_t i) {
        return c[i].fan && (c[i].point == 0 || (i + 1 < n && isPoint(i + 1, 1)));
    };
    // Where the file's version may leave the number out, a fan takes its place among the fans, unless the
    // section's fan lines give their numbers: then one without is damaged.
    const bool mayLeaveNumberOut =
        version < format.fanLine.fields[static_cast<std::size_t>(format.number - 1)].since;
    bool numbered = false;
    for (std::size_t i = 0; i < n; ++i)
        numbered = numbered || (fanAt(i) && c[i].record.number != 0);
    // Lines from `from` that belong to no fan: curve points (a run from point 1 on begins a fan whose fan
    // line is missing or damaged, with the damaged lines just before it) up to the next fan line. Returns
    // where the next fan line or the next run stands; `after` is the highest point seen so far.
    const auto skip = [&](std::size_t from, int after) {
        std::size_t i = from;
        for (; i < n && !fanAt(i); ++i) {
            if (isPoint(i, 1) && after >= 2)
                break;
            after = std::max(after, c[i].point);
        }
        if (i < n && !fanAt(i))
            while (i > from && c[i - 1].point == 0)
                --i;
        return i;
    };
    FanSection section;
    std::size_t i = 0;
    while (i < n) {
        if (!fanAt(i)) {
            if (c[i].point == 0 && (i + 1 >= n || c[i + 1].point == 0)) {
                leftOut.Line(c[i].line->number, c[i].line->text, NoRecord);
                ++i;
                continue;
            }
            // A fan without a whole fan line: the lines up to the next fan line or run of points.
            const std::size_t first = i;
            std::size_t last = i;
            while (last + 1 < n && c[last + 1].point > 0 && !fanAt(last + 1) &&
                   !(isPoint(last + 1, 1) && c[last].point > 0))
                ++last;
            leftOut.Lines(c[first].line->number, c[last].line->number, c[first].line->text,
                          "curve points without a whole fan line");
            i = last + 1;
            continue;
        }
        if (i + 1 < n && fanAt(i + 1) && c[i + 1].line->text == c[i].line->text) {
            leftOut.Line(c[i].line->number, c[i].line->text, "it repeats the fan line after it");
            ++i;
            continue;
        }
        FanRecord fan = c[i].record;
        const std::size_t fanLine = i;
        ++section.fanLines;
        // Where the version may leave a point's last fields out, its writer left out the same on all ten: a
        // point line of fewer fields than the fan's others is cut short.
        int written = 0;
        for (std::size_t p = 0; p < 10 && i + 1 + p < n && isPoint(i + 1 + p, static_cast<int>(p) + 1); ++p)
            written = std::max(written, c[i + 1 + p].fields);
        int read = 0;
        while (read < 10 && i + 1 + static_cast<std::size_t>(read) < n &&
               isPoint(i + 1 + static_cast<std::size_t>(read), read + 1) &&
               c[i + 1 + static_cast<std::size_t>(read)].fields == written) {
            fan.points[static_cast<std::size_t>(read)] = c[i + 1 + static_cast<std::size_t>(read)].values;
            ++read;
        }
        const std::size_t at = i + 1 + static_cast<std::size_t>(read);
        i = at;
        if (read == 10) {
            if (mayLeaveNumberOut && fan.number == 0) {
                if (numbered) {
                    leftOut.Lines(c[fanLine].line->number, c[at - 1].line->number, c[fanLine].line->text,
                                  "its fan line gives no fan number, as the other fan lines do");
                    continue;
                }
                fan.number = section.fanLines;
            }
            if (fan.number <= mostFans())
                section.highest = std::max(section.highest, fan.number);
            section.fans.push_back(std::move(fan));
            continue;
        }
        if (mayLeaveNumberOut && fan.number == 0 && !numbered)
            fan.number = section.fanLines;
        // A fan line among the fan's points, which go on behind it, is a point line cut to a fan line's
        // shape.
        const bool cutPoint = at + 1 < n && c[at].fan && isPoint(at + 1, read + 2);
        i = skip(cutPoint ? at + 1 : at, read);
        const std::string point = "point " + std::to_string(read + 1);
        std::string fault = point + " is missing";
        if (at < n && c[at].point > 0 && c[at].point <= read)
            fault = "point " + std::to_string(c[at].point) + " is there twice";
        else if (at < n && ((c[at].point == 0 && !c[at].fan) || cutPoint))
            fault = point + " cannot be read";
        else if (std::any_of(c.begin() + static_cast<long>(at), c.begin() + static_cast<long>(i),
                             [&](const Classified &l) { return l.point == read + 1; }))
            fault = "its points are out of order";
        else if (read == 0)
            fault = "its curve points are missing";
        // A fan without a number is named by its lines.
        if (fan.number == 0)
            leftOut.Lines(c[fanLine].line->number, c[at - 1].line->number, c[fanLine].line->text, fault);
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

int FanCapacityFor(int capacity, int highest) {
    return std::min(std::max(capacity, highest), mostFans());
}
