#include "model/network_load.h"

#include "model/Gustrom1.h"
#include "model/defaults_block.h"
#include "model/fan_file.h"
#include "model/fan_records.h"
#include "model/file_dialogs.h"
#include "model/file_note.h"
#include "model/geometry.h"
#include "model/left_out.h"
#include "model/levels_views.h"
#include "model/line_shapes.h"
#include "model/network_save.h"
#include "model/node_keys.h"
#include "model/recent_files.h"
#include "model/record_line.h"
#include "model/recovery_copy.h"
#include "model/results_state.h"
#include "model/text_files.h"
#include "model/upper_layers.h"
#include "model/value_rules.h"
#include "platform/Busy.h"
#include "platform/Dialogs.h"
#include "platform/ShellHooks.h"
#include "platform/System.h"
#include "platform/Text1252.h"
#include "platform/VBError.h"
#include "platform/VBMath.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <vector>

namespace {

// The user answered No to "Do you wish to continue loading?", or the file cannot be read on.
struct LoadStopped {};

bool startsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// The first field of a line as SplitFields cuts it.
std::string_view firstField(std::string_view line, float version) {
    if (version > 2.4f)
        return line.substr(0, line.find('\t'));
    const std::size_t comma = line.find(',');
    return comma == std::string_view::npos ? line.substr(0, 30) : line.substr(0, comma);
}

// The marker lines that end the sections, as every reader of the file finds them. A record line joined with
// the marker still ends the section: the marker stands whole at the end of the line.
bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}
bool isTagsEnd(std::string_view line) {
    return startsWith(line, "End of Tag");
}
constexpr std::string_view FansEnd = "**End of Fan Database**", LevelsEnd = "**END OF RL LIST**",
                           TextsEnd = "**End Of Floating Text";
bool isFansEnd(std::string_view line) {
    return startsWith(line, "**End of Fa") || endsWith(line, FansEnd);
}
bool isLevelsEnd(std::string_view line) {
    return startsWith(line, "**END OF RL") || endsWith(line, LevelsEnd);
}
bool isViewsEnd(std::string_view line, float version) {
    return firstField(line, version) == "End of saved views";
}
bool isTextsEnd(std::string_view line, float version) {
    return firstField(line, version) == TextsEnd || endsWith(line, TextsEnd);
}
// A section's end marker with a record's line run on into it: the record is damaged.
bool joinedToMarker(std::string_view line, std::string_view marker) {
    return line.size() > marker.size() && endsWith(line, marker);
}

// What stands where the airways' heading belongs: the heading, a record (the heading missing), or the
// heading, whole or cut short, run on into the first record (`record`, behind as much of the heading as the
// line holds); anything else is a damaged heading when it begins as the heading does, and damage when not.
enum class HeadingLine { Heading, Missing, Merged, Damaged };

HeadingLine airwayHeading(std::string_view line, float version, std::string_view &record) {
    SplitLine f(line, version);
    if (f.Fits(Shapes::AirwayHeading, version))
        return HeadingLine::Heading;
    record = line;
    if (f.Fits(Shapes::AirwayRecord, version))
        return HeadingLine::Missing;
    const std::string heading = AirwayHeadingLine(version > 2.4f ? '\t' : ',');
    std::size_t common = 0;
    while (common < line.size() && common < heading.size() && line[common] == heading[common])
        ++common;
    for (std::size_t at = common; at > 0; --at) {
        f.Split(line.substr(at), version);
        if (f.Fits(Shapes::AirwayRecord, version)) {
            record = line.substr(at);
            return HeadingLine::Merged;
        }
    }
    return common == line.size() || startsWith(line, "Entry Node") ? HeadingLine::Heading
                                                                   : HeadingLine::Damaged;
}

std::string headingDamage(HeadingLine found) {
    const std::string missing = "The network file is damaged: the heading of the airways (the line beginning "
                                "\"Entry Node\") ";
    if (found == HeadingLine::Missing)
        return missing + "is missing: the line in its place was read as an airway record.";
    if (found == HeadingLine::Merged)
        return missing + "runs on into the first airway record, which was read from behind it.";
    return {};
}

// What the file holds, found before anything changes: a section whose marker line is missing would be read
// to the end of the file and take every section after it, the airways too.
struct FileLayout {
    int64_t airways = 0; // airway records, at most
    std::string damage;  // the message on the first section whose marker line is missing
};

FileLayout scanLayout(std::string_view text, float version, bool merge) {
    FileLayout layout;
    std::size_t pos = 0;
    bool ended = false;
    std::string_view line;
    auto next = [&] { return NextTextLine(text, pos, line, ended); };
    auto skip = [&](int lines) {
        for (int i = 0; i < lines && next(); ++i) {
        }
    };
    auto reach = [&](auto isEnd) {
        while (next())
            if (isEnd(line))
                return true;
        return false;
    };
    auto damaged = [&](const std::string &what, const std::string &marker) {
        layout.damage = "The network file is damaged: the " + what + " (the line \"" + marker +
                        "\") is missing.\r\n\r\nNothing was loaded: the network stays as it was.";
        return layout;
    };
    const auto views = [version](std::string_view l) { return isViewsEnd(l, version); };
    const auto texts = [version](std::string_view l) { return isTextsEnd(l, version); };
    next(); // header
    if (version >= 1.5f) {
        if (merge && version > 1.5f) {
            // A merge skips the settings, views and layer names of the file.
            if (!reach(isTagsEnd))
                return damaged("end of the layer names", "End of Tag List");
        } else {
            // Only the settings' own start line is taken: any other would have their lines read as levels.
            if (!reach([](std::string_view l) { return startsWith(l, "Defaults List"); }) ||
                (!merge && !startsWith(line, "Defaults List for Network")))
                return damaged("start of the settings", "Defaults List for Network");
            skip(version <= 2.0f ? 29 : version <= 2.7f ? 7 : 9);
            if (!merge && version != 1.5f) {
                next(); // "Saved Views"
                if (!next() || (!views(line) && !reach(views)))
                    return damaged("end of the saved views", "End of saved views");
                next(); // "Tag List"
                if (!reach(isTagsEnd))
                    return damaged("end of the layer names", "End of Tag List");
            }
        }
        // The fans' heading, unless the end stands in its place.
        if (!next() || (!isFansEnd(line) && !reach(isFansEnd)))
            return damaged("end of the fan database", "**End of Fan Database**");
    }
    // The levels' heading, unless the end stands in its place.
    if (!next() || (!isLevelsEnd(line) && !reach(isLevelsEnd)))
        return damaged("end of the level list", "**END OF RL LIST**");
    if (version >= 2.6f && !reach(texts))
        return damaged("end of the floating texts", "**End Of Floating Text");
    // The airway heading, unless a record stands in its place or behind it.
    bool found = false;
    while ((found = next()) && line.empty()) {
    }
    std::string_view record;
    if (found && airwayHeading(line, version, record) != HeadingLine::Heading)
        ++layout.airways;
    while (next())
        if (!line.empty())
            ++layout.airways;
    return layout;
}

// The airway records a version 1.0 file may hold, at most: each has at least 26 list items. An airway
// spreads over three lines, so its lines are no count of airways.
int64_t version1Airways(std::size_t items) {
    return static_cast<int64_t>(items / 26);
}

// A run-time error inside the load: file errors end it, any other asks whether to go on. Returns
// normally when the load goes on with the next statement.
void loadError(const VBError &e) {
    StatusText = FileErrorText(e.number, "ERROR 53: That file doesn't exist.", "Error occurred loading file");
    if (e.number == 53 || e.number == 68 || e.number == 76) {
        VB::MsgBox(StatusText, VB::vbOKOnly);
        throw LoadStopped{};
    }
    if (VB::MsgBox(StatusText + "\r\nDo you wish to continue loading?", VB::vbYesNo | VB::vbQuestion,
                   "Error") != VB::vbYes)
        throw LoadStopped{};
}

// Runs one statement; an error in it goes to the load's error question.
template <typename F> void statement(F &&f) {
    try {
        f();
    } catch (const VBError &e) {
        loadError(e);
    }
}

float strictSingle(int n) {
    return StrictSingle(StrictValue(LineFields(n)));
}
int lenientWhole(int n) {
    return LenientInteger(LenientValue(LineFields(n)));
}
bool booleanField(int n) {
    const std::string &f = LineFields(n);
    try {
        return BooleanValue(f);
    } catch (const VBError &) {
        return LenientValue(f) != 0;
    }
}

// Names an airway record left out: by its airway number and name, else by its line (or its place among the
// records of a version 1.0 list).
std::string airwayNamed(int32_t airway, const std::string &name, int line, int record) {
    return (airway != 0 ? "Airway " + std::to_string(airway)
            : line > 0  ? "The airway record on line " + std::to_string(line)
                        : "Airway record " + std::to_string(record)) +
           (name.empty() ? "" : " (" + name + ")");
}

// Checks what was stored into slot a from a record and counts it. A record outside the value rules is never
// an airway: the slot is emptied and stays uncounted, and the record is named in `leftOut`.
template <typename Named> bool keepAirway(int a, const Named &named, LeftOutRecords &leftOut) {
    try {
        CheckAirwayRecord(a);
        CheckAirwayEnds(a);
    } catch (const VBError &e) {
        ClearAirway(a);
        AirwayCount = a - 1;
        leftOut.Record(named(), e.what());
        return false;
    }
    AirwayCount = a;
    return true;
}

// Any index read from the file is checked before it is used.
void checkAirwayIndexes(int a) {
    if (AirwayFan(a) < -1 || AirwayFan(a) > MaxFans)
        AirwayFan(a) = 0;
    if (AirwayPrimaryLayer(a) < 1 || AirwayPrimaryLayer(a) > 16)
        AirwayPrimaryLayer(a) = 1;
    if (AirwaySecondaryLayer(a) < 1 || AirwaySecondaryLayer(a) > 48)
        AirwaySecondaryLayer(a) = 1;
    if (AirwayStation(a) < 0 || AirwayStation(a) > MaxStations)
        AirwayStation(a) = 0;
    if (AirwayResistanceType(a) < 0 || AirwayResistanceType(a) > TypedPreset)
        AirwayResistanceType(a) = 0;
    if (AirwayShockType(a) < 0 || AirwayShockType(a) > TypedPreset)
        AirwayShockType(a) = 0;
    if (AirwayWallType(a) < 0 || AirwayWallType(a) > TypedPreset)
        AirwayWallType(a) = 0;
}

class Loader {
public:
    Loader(TextFileReader &in, float version, bool merge) : in_(in), version_(version), merge_(merge) {}

    bool next(std::string &line) { return in_.ReadLine(line); }
    void split(const std::string &line) { SplitFields(version_, line, LineFields); }
    // Reads up to and including the line that ends a section.
    template <typename IsEnd> void skipUntil(IsEnd isEnd) {
        std::string line;
        while (next(line))
            if (isEnd(line))
                return;
    }

    void readPresetLines();
    void readSevenTabLines();
    void readViewsAndTags();
    void readFans(bool estimateDiameters);
    void readLevels();
    void readFloatingTexts();
    void readAirways(int lastSlot);
    // The levels and airway records of a version 1.0 file.
    void readList(const std::vector<ListItem> &items, int lastSlot);

    int fanOffset = 0;
    // Airway records left out because they could not be read.
    LeftOutRecords airwaysLeftOut{"the network"};
    // Fans left out because they were damaged.
    LeftOutRecords fansLeftOut{"the file's fan database"};
    // What was wrong with the airways' heading; empty when it stood right.
    std::string heading;
    // Levels left out: a line of no level's shape, or an RL outside its rule.
    LeftOutRecords levelsLeftOut{"the network's level list"};
    // Floating texts left out: a line of no floating text's shape, or a position outside its rules.
    LeftOutRecords textsLeftOut{"the network's floating texts"};
    // Airways whose stored Quantity was an overflow, kept with a flow of 0.
    std::vector<std::string> flowsReset;

private:
    // The slot after `previous` for the file's next level, at most `last`; 0 when none is left. A normal
    // load fills the slots in order; a merge takes free slots only, so no level in use is overwritten.
    int nextLevelSlot(int previous, int last) const;
    // A normal load's level list ends at `slot`: the slots after it are emptied.
    static void clearLevelsAfter(int slot);
    TextFileReader &in_;
    float version_;
    bool merge_;
};

int Loader::nextLevelSlot(int previous, int last) const {
    int slot = previous + 1;
    while (merge_ && slot <= last && !IsUnusedLevel(slot))
        ++slot;
    return slot <= last ? slot : 0;
}

void Loader::readPresetLines() {
    std::string line;
    auto readTable = [&](VBArray<std::string> &names, VBArray<float> &values, int last) {
        for (int i = 0; i <= last; ++i) {
            if (!next(line))
                return;
            split(line);
            names(i) = LineFields(2);
            values(i) = LenientSingle(LenientValue(LineFields(3)));
        }
    };
    readTable(WallTypeName, WallTypeFactor, 10);
    readTable(ResistanceTypeName, ResistanceTypeValue, 10);
    for (int i = 10; i <= 49; ++i) {
        ResistanceTypeName(i).clear();
        ResistanceTypeValue(i) = 0;
    }
    readTable(ShockTypeName, ShockTypeLength, 6);
}

void Loader::readSevenTabLines() {
    std::string line;
    auto names = [&](VBArray<std::string> &table) {
        if (!next(line))
            return false;
        split(line);
        for (int i = 0; i <= 49; ++i)
            table(i) = LineFields(i + 1);
        return true;
    };
    auto values = [&](VBArray<float> &table, bool roundFour) {
        if (!next(line))
            return false;
        split(line);
        for (int i = 0; i <= 49; ++i)
            statement([&] {
                double v = StrictValue(LineFields(i + 1));
                if (roundFour)
                    v = VB::RoundHalfEven(v * 10000) / 10000;
                table(i) = StrictSingle(v);
            });
        return true;
    };
    if (!names(WallTypeName) || !values(WallTypeFactor, version_ < 2.4f) || !names(ResistanceTypeName) ||
        !values(ResistanceTypeValue, false) || !names(ShockTypeName) || !values(ShockTypeLength, false) ||
        !next(line))
        return;
    split(line);
    auto set = [](int n) { return LenientValue(LineFields(n)) != 0; };
    auto present = [](int n) { return !LineFields(n).empty(); };
    auto lenientSingle = [](int n) { return LenientSingle(LenientValue(LineFields(n))); };
    statement([&] { PowerCost = strictSingle(2); });
    statement([&] { AirPowerEfficiency = strictSingle(4); });
    statement([&] { AirDensity = strictSingle(6); });
    LayerDisplay = LenientLong(LenientValue(LineFields(7)));
    if (set(8))
        SpinSpeed = lenientSingle(8);
    if (set(9))
        TiltSpeed = lenientSingle(9);
    if (set(10))
        FullRotation = lenientWhole(10);
    ColourScheme = lenientWhole(11);
    AttributeMask = LenientLong(LenientValue(LineFields(12)));
    GraphicsDetail = present(13) ? lenientWhole(13) : 511;
    for (int k = 1; k <= 3; ++k) {
        if (present(13 + k))
            FontName(k) = LineFields(13 + k);
        if (set(16 + k))
            FontBold(k) = lenientWhole(16 + k);
        if (set(19 + k))
            FontSize(k) = lenientWhole(19 + k);
    }
    if (present(23))
        statement([&] { SurfacePressureRL = strictSingle(23); });
    int *exportSizes[5] = {&ExportNodeCircleSize, &ExportArrowSize, &ExportDataSize, &ExportAirwaySize,
                           &ExportNodeSize};
    for (int k = 0; k < 5; ++k)
        if (set(24 + k))
            *exportSizes[k] = lenientWhole(24 + k);
    DataDisplayMode = lenientWhole(29);
    FontBold(4) = lenientWhole(30);
    if (set(31))
        FontSize(4) = lenientWhole(31);
    if (set(32))
        FontName(4) = LineFields(32);
    if (set(33))
        ExportFloatSize = lenientWhole(33);
    if (present(34))
        ScreenBuffer = booleanField(34);
    if (present(35))
        ConfirmActions = booleanField(35);
    if (set(36))
        FontName(4) = LineFields(36);
    if (set(37))
        FontBold(4) = lenientWhole(37);
    if (set(38))
        FontSize(4) = lenientWhole(38);
    if (present(39))
        FontScale = lenientWhole(39);
    for (int k = 0; k <= 6; ++k)
        if (set(40 + k))
            IconSize(k) = lenientWhole(40 + k);
    if (present(47))
        PropertyInheritance = booleanField(47);
    if (present(48))
        AutoInfo = booleanField(48);
}

void Loader::readViewsAndTags() {
    std::string line;
    next(line); // "Saved Views"
    if (!next(line))
        return;
    split(line);
    if (LineFields(1) == "startupview")
        ReadViewLine(0);
    if (!isViewsEnd(line, version_)) {
        // Named views are packed into the slots from 6; slot 100 on belongs to the graphics windows.
        int slot = 6;
        while (next(line)) {
            if (isViewsEnd(line, version_))
                break;
            split(line);
            if (slot <= 99)
                ReadViewLine(slot++);
        }
    }

    next(line); // "Tag List"
    while (next(line)) {
        if (isTagsEnd(line))
            break;
        split(line);
        const int n = lenientWhole(1);
        if (n >= 1 && n <= 16) {
            PrimaryLayerName(n) = LineFields(2);
            PrimaryLayerVisible(n) = booleanField(3);
        } else if (n <= -1 && n >= -48) {
            SecondaryLayerName(-n) = LineFields(2);
            SecondaryLayerVisible(-n) = booleanField(3);
        }
    }
}

void Loader::readFans(bool estimateDiameters) {
    std::string line;
    if (!next(line))
        return;
    // The heading stands first unless a fan's line stands in its place.
    std::vector<NumberedLine> lines;
    if (IsFanSectionRecord(line, NetworkFans, version_))
        lines.push_back({in_.LinesRead(), line});
    if (!merge_) {
        for (int f = 1; f <= MaxFans; ++f)
            EmptyFan(f);
        fanOffset = 0;
    } else {
        fanOffset = 0;
        while (fanOffset < MaxFans && !FanName(fanOffset + 1).empty())
            ++fanOffset;
        if (VB::MsgBox(
                "Do you want the new data to use the original fan database (YES) or add the merged fan "
                "database to the existing fan list (NO)",
                VB::vbYesNo | VB::vbQuestion, "Merge fan database") == VB::vbYes) {
            fanOffset = 0;
            if (!isFansEnd(line))
                skipUntil(isFansEnd);
            return;
        }
    }
    while (!isFansEnd(line) && next(line) && !isFansEnd(line))
        lines.push_back({in_.LinesRead(), line});
    if (joinedToMarker(line, FansEnd))
        lines.push_back({in_.LinesRead(), line.substr(0, line.size() - FansEnd.size())});
    FanSection section = ReadFanSection(lines, NetworkFans, version_, fansLeftOut);
    // The capacity holds every fan read, within its rule.
    const int needed = FanCapacityFor(MaxFans, section.highest + fanOffset);
    if (needed > MaxFans) {
        MaxFans = needed;
        ReDimNetworkPreserve();
    }
    std::vector<bool> stored(static_cast<std::size_t>(MaxFans) + 1);
    for (FanRecord &fan : section.fans) {
        const int f = fan.number + fanOffset;
        if (fan.number < 1 || f > MaxFans) {
            fansLeftOut.Record(fan.Named(), "its number names no slot of the fan database");
            continue;
        }
        if (stored[static_cast<std::size_t>(f)]) {
            fansLeftOut.Record(fan.Named(), "an earlier fan of the file has its number");
            continue;
        }
        if (estimateDiameters && fan.diameter == 0 && fan.points[9].flow > 0) {
            const double d = 2 * std::sqrt(fan.points[9].flow / (21 * ViewPi));
            fan.diameter = VB::RoundHalfEven(d * 100) / 100;
        }
        stored[static_cast<std::size_t>(f)] = StoreFanRecord(fan, f, fansLeftOut);
    }
}

void Loader::readLevels() {
    std::string line;
    if (!next(line))
        return;
    int slot = merge_ ? std::clamp(LevelOffset, 0, 248) : std::clamp(LevelOffset, 0, 98);
    SplitLine f;
    const auto levelLine = [&] {
        f.Split(line, version_);
        return f.Fits(Shapes::Level, version_);
    };
    // The heading stands first unless a level stands in its place; any other line there is damage.
    bool record = !isLevelsEnd(line) && levelLine();
    if (!record && !isLevelsEnd(line) && !IsBlank(line) && !f.Fits(Shapes::LevelHeading, version_))
        levelsLeftOut.Line(in_.LinesRead(), line, "it is neither the heading of the levels nor a level");
    for (int place = 1; record || (next(line) && !isLevelsEnd(line)); record = false) {
        if (IsBlank(line))
            continue;
        if (!record && !levelLine()) {
            levelsLeftOut.Line(in_.LinesRead(), line, "it is no " + std::string(Shapes::Level.what));
            continue;
        }
        const std::string name(f(1));
        const std::string named =
            "Level " + std::to_string(place++) + (name.empty() ? "" : " (" + name + ")");
        const double high = VB::RoundHalfEven(f.Value(2));
        const double low = VB::RoundHalfEven(f.Value(3));
        if (!LevelInRange(high, low)) {
            levelsLeftOut.Record(named, RangeText(Value::Elevation));
            continue;
        }
        // A line that holds no level (no name, both bounds 0) would end the table there and hide the levels
        // after it: it takes no slot.
        if (name.empty() && high == 0 && low == 0)
            continue;
        const int free = nextLevelSlot(slot, 249);
        if (free == 0) {
            levelsLeftOut.Record(named, "every level slot is taken");
            continue;
        }
        slot = free;
        LevelName(slot) = name;
        LevelRange(slot, 1) = static_cast<int32_t>(high);
        LevelRange(slot, 2) = static_cast<int32_t>(low);
    }
    if (joinedToMarker(line, LevelsEnd))
        levelsLeftOut.Line(in_.LinesRead(), line, "it runs on into the end of the list");
    if (!merge_)
        clearLevelsAfter(slot);
}

void Loader::clearLevelsAfter(int slot) {
    for (int s = slot + 1; s <= 249; ++s) {
        LevelName(s).clear();
        LevelRange(s, 1) = 0;
        LevelRange(s, 2) = 0;
    }
}

void Loader::readFloatingTexts() {
    std::string line;
    bool endSeen = false;
    int slot = 0;
    SplitLine f;
    for (int t = 1; t <= MaxFloatingTexts; ++t) {
        if (!next(line))
            return;
        if (isTextsEnd(line, version_)) {
            endSeen = true;
            break;
        }
        f.Split(line, version_);
        // A line whose text is empty makes its slot free. A line of no floating text's shape, or a text whose
        // position lies outside its rules, is left out: its slot stays free.
        const bool empty = f(1).empty();
        const bool whole = !empty && f.Fits(Shapes::FloatingText, version_);
        const double at[3] = {VB::RoundHalfEven(f.Value(2)), VB::RoundHalfEven(f.Value(3)),
                              VB::RoundHalfEven(f.Value(4))};
        const bool kept = whole && PointInRange(at[0], at[1], at[2]);
        if (!empty && !whole)
            textsLeftOut.Line(in_.LinesRead(), line, "it is no " + std::string(Shapes::FloatingText.what));
        else if (!empty && !kept)
            textsLeftOut.Record(
                "Floating text " + std::to_string(t) + " (" + std::string(f(1)) + ")",
                RangeText(PointInRange(at[0], at[1], 0) ? Value::Elevation : Value::PlanCoordinate));
        if (merge_) {
            // Merged texts take free slots and leave the network's own texts alone.
            if (!kept)
                continue;
            do
                ++slot;
            while (slot <= MaxFloatingTexts && FloatingTextUsed(slot));
            if (slot > MaxFloatingTexts)
                continue;
        } else {
            slot = t;
        }
        FloatingTextString(slot) = kept ? std::string(f(1)) : std::string();
        FloatingTextUsed(slot) = kept;
        if (kept)
            for (int c = 1; c <= 3; ++c)
                FloatingTextPosition(c, slot) = static_cast<int32_t>(at[c - 1]);
    }
    if (joinedToMarker(line, TextsEnd))
        textsLeftOut.Line(in_.LinesRead(), line, "it runs on into the end of the floating texts");
    if (!endSeen)
        skipUntil([this](std::string_view l) { return isTextsEnd(l, version_); });
}

void Loader::readAirways(int lastSlot) {
    std::string line;
    bool record = false;
    while (next(line))
        if (!IsBlank(line)) {
            std::string_view behind;
            const HeadingLine found = airwayHeading(line, version_, behind);
            heading = headingDamage(found);
            record = found != HeadingLine::Heading;
            if (found == HeadingLine::Merged)
                line = std::string(behind);
            break;
        }
    int a = LoadMode;
    SplitLine f;
    for (; record || next(line); record = false) {
        if (IsBlank(line))
            continue;
        if (a > lastSlot) {
            VB::MsgBox("File too big for current Gustrom Settings - Increase Default Size", VB::vbOKOnly);
            break;
        }
        f.Split(line, version_);
        const RecordRead read = ReadAirwayRecord(f, a, version_);
        const auto named = [&] {
            return airwayNamed(LenientLong(f.Value(33)), Trim(std::string(f(3))), in_.LinesRead(), 0);
        };
        if (read.outcome == RecordRead::NoShape) {
            // A heading among the records holds none. A line of a record's width is named as the airway with
            // the field that does not fit; any other by its text.
            const int misfit = f.FirstMisfit(Shapes::AirwayRecord, version_);
            if (f.Fits(Shapes::AirwayHeading, version_))
                continue;
            if (misfit <= AirwayRecordFields && f.Count() >= RequiredFields(Shapes::AirwayRecord, version_) &&
                f.Count() <= AirwayRecordFields + 1) {
                const FieldShape &field = Shapes::AirwayRecord.fields[static_cast<std::size_t>(misfit - 1)];
                airwaysLeftOut.Record(named(), "its " + std::string(field.name) + " is not a number");
            } else {
                airwaysLeftOut.Line(in_.LinesRead(), line,
                                    "it is no " + std::string(Shapes::AirwayRecord.what));
            }
            continue;
        }
        if (read.outcome == RecordRead::Refused) {
            ClearAirway(a);
            airwaysLeftOut.Record(named(), read.why);
            continue;
        }
        if (!keepAirway(a, named, airwaysLeftOut))
            continue;
        if (read.flowOverflow)
            flowsReset.push_back(named());
        AirwayUndoStamp(a) = 0;
        checkAirwayIndexes(a);
        ++a;
    }
}

void Loader::readList(const std::vector<ListItem> &items, int lastSlot) {
    // The format held 99 levels; merged ones may go to any free slot.
    int slot = merge_ ? std::clamp(LevelOffset, 0, 248) : std::clamp(LevelOffset, 0, 98);
    int a = LoadMode, level = 0, record = 0;
    bool levels = true;
    std::string line;
    for (std::size_t pos = 0; pos < items.size();) {
        if (levels) {
            if (const std::optional<std::size_t> length =
                    ListRecordAt(items, pos, Shapes::ListLevel, {&Shapes::ListLevel, &Shapes::ListAirway})) {
                const std::string &name = items[pos].text;
                const double high = VB::RoundHalfEven(items[pos + 1].value);
                const double low = VB::RoundHalfEven(items[pos + 2].value);
                pos += *length;
                ++level;
                if (!LevelInRange(high, low)) {
                    levelsLeftOut.Record("Level " + std::to_string(level) + " (" + name + ")",
                                         RangeText(Value::Elevation));
                    continue;
                }
                if (const int free = nextLevelSlot(slot, 249)) {
                    slot = free;
                    LevelName(slot) = name;
                    LevelRange(slot, 1) = static_cast<int32_t>(high);
                    LevelRange(slot, 2) = static_cast<int32_t>(low);
                }
                continue;
            }
        }
        const std::optional<std::size_t> length =
            ListRecordAt(items, pos, Shapes::ListAirway, {&Shapes::ListAirway});
        if (!length) {
            // Where the items go off, the lines up to the next whole record are left out.
            const std::size_t next =
                levels ? NextListRecord(items, pos + 1, {&Shapes::ListLevel, &Shapes::ListAirway},
                                        {&Shapes::ListLevel, &Shapes::ListAirway})
                       : NextListRecord(items, pos + 1, {&Shapes::ListAirway}, {&Shapes::ListAirway});
            std::string text;
            for (std::size_t i = pos; i < next && items[i].line == items[pos].line; ++i)
                text += (i == pos ? "" : ",") + items[i].text;
            (levels ? levelsLeftOut : airwaysLeftOut)
                .Lines(items[pos].line, items[next - 1].line, text,
                       "it holds no whole " + std::string(levels ? "level or " : "") + "airway record");
            pos = next;
            continue;
        }
        levels = false;
        ++record;
        if (a > lastSlot) {
            VB::MsgBox("File too big for current Gustrom Settings - Increase Default Size", VB::vbOKOnly);
            break;
        }
        line.clear();
        for (std::size_t k = 0; k < 26; ++k) {
            std::string item = items[pos + k].text;
            std::replace(item.begin(), item.end(), '\t', ' ');
            line += item;
            line += '\t';
        }
        const std::string named = airwayNamed(0, Trim(items[pos + 2].text), 0, record);
        pos += *length;
        try {
            AirwayFromRecord(line, a, 3.0f);
        } catch (const VBError &e) {
            ClearAirway(a);
            airwaysLeftOut.Record(named, e.what());
            continue;
        }
        if (!keepAirway(
                a, [&] { return named; }, airwaysLeftOut))
            continue;
        // The list records marked typed values with the old codes.
        if (AirwayResistanceType(a) == 10)
            AirwayResistanceType(a) = TypedPreset;
        if (AirwayWallType(a) == 10)
            AirwayWallType(a) = TypedPreset;
        if (AirwayShockType(a) == 6)
            AirwayShockType(a) = TypedPreset;
        AirwayUndoStamp(a) = 0;
        checkAirwayIndexes(a);
        ++a;
    }
    if (!merge_)
        clearLevelsAfter(slot);
}

std::string fileBytes(const std::string &path) {
    std::error_code error;
    const std::filesystem::path file(path);
    if (!std::filesystem::is_regular_file(file, error)) {
        const std::filesystem::path folder = file.parent_path();
        if (!folder.empty() && !std::filesystem::is_directory(folder, error))
            throw VBError(VBErr::PathNotFound, "path not found");
        throw VBError(53, "file not found");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw VBError(75, "path/file access error");
    std::string bytes;
    in.seekg(0, std::ios::end);
    bytes.resize(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// Level the display starts on: 2 when there are two or more levels.
int startLevel() {
    int n = 1;
    while (n <= 250 && !IsUnusedLevel(n))
        ++n;
    return std::max(n, 2) - 1 >= 2 ? 2 : 1;
}

// The airway records a load found to hold no airway.
std::string emptyAirways(int empty) {
    return LeftOutText("airway record", "airway records", "the network",
                       {{empty, "held no airway (no branch code and every coordinate 0)"}});
}

// The airways kept with a flow of 0 because their stored Quantity was an overflow.
std::string resetFlows(const std::vector<std::string> &named) {
    if (named.empty())
        return {};
    std::string text;
    for (std::size_t i = 0; i < named.size() && i < 12; ++i)
        text += (i == 0 ? "" : ", ") + named[i];
    if (named.size() > 12)
        text += " and " + std::to_string(named.size() - 12) + " more";
    return text + (named.size() == 1 ? " was" : " were") +
           " kept with a flow of 0: the stored Quantity was an overflow (\"INF\"), which a run replaces.";
}

// One message on all the damage a whole load stepped over.
void reportDamage(std::initializer_list<std::string> texts) {
    std::string said;
    for (const std::string &text : texts)
        if (!text.empty())
            said += (said.empty() ? "" : "\r\n") + text;
    if (!said.empty())
        VB::MsgBox(said, VB::vbExclamation);
}

// Rebuilds everything derived from the loaded data; returns how many loaded records held no airway.
int rebuildAfterLoad(bool merge, int firstMerged, int fanOffset) {
    FillLevelList();
    const int level = startLevel();
    LevelScrollValue = level;
    RLWindowLow = LevelRange(level, 2);
    RLWindowHigh = LevelRange(level, 1);
    LevelElevation = (static_cast<double>(RLWindowHigh) + RLWindowLow) / 2;
    for (int i = 1; i <= 48; ++i)
        SecondaryLayerVisible(i) = true;
    for (int i = 1; i <= 8; ++i)
        PrimaryLayerVisible(i) = true;
    Shell().SetGraphicsWindowLook(ActiveWindow, ColourTable(3), ScreenBuffer);
    if (merge)
        for (int a = firstMerged; a <= AirwayCount; ++a)
            if (AirwayFan(a) > 0) {
                AirwayFan(a) += fanOffset;
                if (AirwayFan(a) > MaxFans)
                    AirwayFan(a) = 0;
            }
    const int loaded = AirwayCount;
    UpdateNodeKeys();
    const int empty = loaded - AirwayCount;
    CalcAllAirways();
    // A resistance that comes from its preset is known only now: a bulkhead read with another resistance
    // stops here, as it would at its reopening.
    for (int a = 1; a <= AirwayCount; ++a)
        StopBulkheadFlow(a);
    FillViewList();

    Upper().ShowViewListTopInPlan();
    if (ViewName(0).empty()) {
        Upper().SetVisibleAirways();
        Upper().FitNetwork();
        if (Shell().LevelScrollGetValue() != level)
            Shell().LevelScrollSetValue(level);
        else
            Upper().Redraw();
        Upper().ShowWindowTitle();
        Shell().LevelListSetIndex(level - 1);
    } else {
        Upper().RestoreView(0);
        Upper().Redraw();
        Upper().ShowWindowTitle();
        // A stored single-level view puts the level controls on its level.
        const int shown = static_cast<int>(LevelScrollValue);
        if (ViewMode == 1 && shown >= 1 && shown <= Shell().LevelScrollGetMax()) {
            Shell().LevelScrollSetValue(shown);
            Shell().LevelListSetIndex(shown - 1);
        }
    }
    if (AirwayCount > 0 && VisibleAirways(1) == 0) {
        Upper().FitNetwork();
        Upper().Redraw();
    }
    // The unit label and the window's caption: after a view of several levels no level choice has set it.
    Shell().ShowDisplayChoice();
    InvalidateResults();
    ShowFileNote();
    Upper().CentreOfVisible();
    // New airways go on the level the controls show, not at the mean elevation of the network.
    Upper().ShowWorkingLevel();
    // No other window goes on showing what the network was before.
    Upper().ShowNetworkInEveryWindow(!merge);
    return empty;
}

} // namespace

void ReadViewLine(int slot) {
    if (!ViewName.InBounds(slot))
        return;
    ViewName(slot) = LineFields(1);
    auto single = [&](int field, int index) {
        if (!LineFields(field).empty())
            statement([&] { ViewSingles(slot, index) = strictSingle(field); });
    };
    for (int f = 1; f <= 22; ++f)
        single(f + 1, f);
    for (int f = 1; f <= 5; ++f) {
        if (LineFields(f + 23).empty()) {
            if (f == 4)
                ViewCurrency(slot, 4) = 255 * CurrencyScale;
            continue;
        }
        statement([&] {
            const double v = StrictValue(LineFields(f + 23));
            if (!(std::abs(v) <= 9e14))
                throw VBError(6, "overflow");
            ViewCurrency(slot, f) = static_cast<Currency>(VB::RoundHalfEven(v * CurrencyScale));
        });
    }
    for (int f = 23; f <= 26; ++f)
        single(f + 6, f);
}

void SkipToEndOfTag(TextFileReader &in) {
    std::string line;
    while (in.ReadLine(line))
        if (isTagsEnd(line))
            return;
}

LoadOutcome LoadNetwork() {
    // The load redraws as it ends, which lets events run: none may start a command on the half-read network.
    VB::BusyScope busy;
    if (!busy.Acquired())
        return LoadOutcome::NotOpened;
    if (ActiveWindow == -1) {
        ActiveWindow = 0;
        SetViewCaption();
    }
    if (NetworkFileName.empty())
        return LoadOutcome::NotOpened;
    const bool merge = LoadMode > 1;
    if (LoadMode < 1)
        LoadMode = 1;

    // Everything that can refuse the file is checked before anything changes.
    std::string text;
    try {
        text = fileBytes(NetworkFileName);
    } catch (const VBError &e) {
        try {
            loadError(e);
        } catch (const LoadStopped &) {
        }
        return LoadOutcome::NotOpened;
    }
    // Only the file that becomes the network's own is compared at its next save.
    const std::string path = NetworkFileName;
    const bool noteDigest = !merge && !IsRecoveryCopy(path);
    TextFileReader in = TextFileReader::FromText(std::move(text));
    // Worked out while the file is checked and read; declared after `in`, whose text it reads, so as to end
    // first.
    std::future<std::string> digest;
    if (noteDigest)
        digest = ContentDigestBeside(in.Text());
    std::string header;
    in.ReadLine(header);
    float version = 0;
    bool readable = true;
    try {
        ReadVersion(header, version);
        SplitFields(version, header.size() > 4 ? std::string_view(header).substr(4) : std::string_view(),
                    LineFields);
    } catch (const VBError &) {
        readable = false;
    }
    if (!readable || !startsWith(LineFields(1), "GUSTROM")) {
        VB::MsgBox("Not a GUSTROM File - Action Aborted", VB::vbExclamation);
        return LoadOutcome::NotOpened;
    }
    const bool version1 = version == 1.0f;
    if (version < 1.1f && !version1) {
        VB::MsgBox("Cannot read file format", VB::vbOKOnly);
        return LoadOutcome::NotOpened;
    }
    // Version 1.0 files have no sections: their list items are the levels and then the airways.
    std::vector<ListItem> items;
    if (version1)
        items = ReadListItems(in);
    const FileLayout layout =
        version1 ? FileLayout{version1Airways(items.size()), {}} : scanLayout(in.Text(), version, merge);
    if (!layout.damage.empty()) {
        VB::MsgBox(layout.damage, VB::vbExclamation);
        return LoadOutcome::NotOpened;
    }
    const int64_t lastNeeded = int64_t{LoadMode} + layout.airways - 1;
    if (lastNeeded > AirwayLimit - 1) {
        VB::MsgBox("File too big for current Gustrom Settings - Increase Default Size", VB::vbOKOnly);
        return LoadOutcome::NotOpened;
    }
    const std::string title = LineFields(2);
    std::string note = LineFields(5);
    const double xFlag = LenientValue(LineFields(3)), yFlag = LenientValue(LineFields(4));

    if (!IsRecoveryCopy(NetworkFileName)) {
        if (MoveToTopOfRecentFiles(NetworkFileName))
            AddRecentFile();
    }
    // A merge keeps the settings of the network in hand, its surface RL with them: the merged file's
    // settings are skipped.
    if (!merge)
        SurfacePressureRL = 99999;
    if (IsMasterFileName(NetworkFileName))
        VB::MsgBox("Caution - a MASTER SMM file is being loaded - this file will only be saved as a normal "
                   "SIM file unless otherwise specified in the SAVE dialog box",
                   VB::vbOKOnly);
    VB::SetScreenPointer(VB::vbHourglass);
    // Any flag other than 1 is a normal axis. A merge keeps the axes of the network in hand.
    if (!merge) {
        AxisSignX = VB::RoundHalfEven(1 - 2 * xFlag) == -1 ? -1 : 1;
        AxisSignY = VB::RoundHalfEven(1 - 2 * yFlag) == -1 ? -1 : 1;
    }

    const int firstMerged = LoadMode;
    Loader loader(in, version, merge);
    bool stopped = false;
    bool settingsRead = false;
    try {
        bool estimateDiameters = false;
        if (!merge) {
            ClearNetwork();
            NetworkTitle = title;
            FileNote = DecodeText(note);
            if (version < 2.4f && !version1)
                estimateDiameters =
                    VB::MsgBox(
                        "Gustrom now has a 'TOTAL PRESSURE' estimating function for fan power "
                        "calculation\r\n\r\nAllow Gustrom to estimate fan diameters and use this function?  ",
                        VB::vbYesNo | VB::vbQuestion, "Total Pressures") == VB::vbYes;
        }
        int lastSlot = MaxAirways - 1;
        auto ensureCapacity = [&] {
            // A file larger than the current capacity grows the arrays instead of loading part of it.
            if (lastNeeded + 1 > MaxAirways) {
                MaxAirways = static_cast<int32_t>(std::min<int64_t>(lastNeeded + 1, AirwayLimit));
                ReDimNetworkPreserve();
            }
            lastSlot = MaxAirways - 1;
        };
        if (version1) {
            ensureCapacity();
            loader.readList(items, lastSlot);
        } else {
            // The file's sections all have their marker lines (the layout was checked before).
            auto settingsStart = [](std::string_view l) { return startsWith(l, "Defaults List"); };
            if (merge) {
                if (version > 1.5f) {
                    SkipToEndOfTag(in);
                } else if (version >= 1.5f) {
                    loader.skipUntil(settingsStart);
                    for (int i = 0; i < 29; ++i) {
                        std::string skipped;
                        loader.next(skipped);
                    }
                }
            } else if (version >= 1.5f) {
                loader.skipUntil(settingsStart);
                settingsRead = true;
                if (version <= 2.0f) {
                    loader.readPresetLines();
                } else if (version <= 2.7f) {
                    loader.readSevenTabLines();
                } else if (loader.next(CurrentLine)) {
                    statement([&] { ReadSettingsBlock(in); });
                    ReDimNetworkPreserve();
                }
                HoldSettingsInRange();
                Shell().SetMenuChecked("mnuConfirm", ConfirmActions);
                Shell().SetGraphicsWindowLook(ActiveWindow, ColourTable(3), ScreenBuffer);
                if (version <= 2.7f) {
                    if (ResistanceTypeValue(1) >= 1000)
                        ResistanceTypeValue(1) = 10000;
                    GraphicsDetail |= 0x100;
                    for (int k = 1; k <= 4; ++k)
                        FontName(k) = "Arial";
                }
                if (version != 1.5f)
                    loader.readViewsAndTags();
            }
            if (version >= 1.5f)
                loader.readFans(estimateDiameters && version < 2.4f);
            loader.readLevels();
            ensureCapacity();
            if (LoadMode >= MaxAirways - 1) {
                VB::MsgBox("File too big for current Gustrom Settings - Increase Default Size", VB::vbOKOnly);
            } else {
                if (version >= 2.6f)
                    loader.readFloatingTexts();
                loader.readAirways(lastSlot);
            }
        }
    } catch (const LoadStopped &) {
        stopped = true;
    } catch (const VBError &e) {
        // An error outside any single statement cannot be stepped over: the load ends there.
        try {
            loadError(e);
        } catch (const LoadStopped &) {
        }
        stopped = true;
    }

    // The file is the network's own from the first record read, whether or not the load was ended.
    if (noteDigest)
        NoteNetworkFileDigest(path, digest.get());
    const int empty = rebuildAfterLoad(merge, firstMerged, loader.fanOffset);
    if (settingsRead)
        Shell().SettingsReplaced();
    VB::SetScreenPointer(VB::vbDefault);
    if (stopped) {
        // What was read stays, but it is no longer that file: a save has to ask for a name.
        NetworkFileName.clear();
        NetworkSaved = 0;
        return LoadOutcome::Stopped;
    }
    // A load the user ended has left out the rest of the file at the user's word; a whole load tells.
    reportDamage({loader.heading, loader.airwaysLeftOut.Text(), emptyAirways(empty),
                  resetFlows(loader.flowsReset), loader.fansLeftOut.Text(), loader.levelsLeftOut.Text(),
                  loader.textsLeftOut.Text()});
    // A merged network differs from every file on disk.
    NetworkSaved = merge ? 0 : 255;
    return LoadOutcome::Loaded;
}
