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
#include "model/settings_lines.h"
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
#include <array>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

namespace {

// The user answered No to "Do you wish to continue loading?", or the file cannot be read on.
struct LoadStopped {};

bool startsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

using Lines = std::vector<FileLine>;

// What stands where the airways' heading belongs: the heading, a record (the heading missing), or the
// heading, whole or cut short, run on into the first record (`record`, behind as much of the heading as the
// line holds); anything else is a damaged heading.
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
    // A heading cut short is still the heading; one that goes on with other text is not.
    return common == line.size() ? HeadingLine::Heading : HeadingLine::Damaged;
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

// The file cut into its sections by their marker lines, each a whole line of its own shape, found before
// anything changes: a section whose marker line is missing would be read to the end of the file and take
// every section after it. A record run on into a marker leaves the marker standing.
struct FileLayout {
    Lines beforeSettings; // lines between the header and the settings' start, where no record belongs
    Lines settings;       // from 2.8 on through the settings' own end line
    Lines views, layers, fans, levels, texts, airways;
    // Records run on into the end of the levels and of the floating texts, and of the views and layer names.
    std::vector<std::pair<FileLine, const LineShape *>> joined;
    int64_t airwayCount = 0; // airway records, at most
    std::string damage;      // the message on the first section whose marker line is missing
};

// The record of a line run on into a marker: the line up to the marker.
FileLine recordBefore(const FileLine &line, const LineShape &marker) {
    return {line.number, line.text.substr(0, line.text.rfind(marker.fields[0].name))};
}

FileLayout cutLayout(const Lines &all, float version, bool merge) {
    FileLayout layout;
    std::size_t i = 0;
    const std::size_t n = all.size();
    auto damaged = [&](const std::string &what, const std::string &marker) {
        layout.damage = "The network file is damaged: the " + what + " (the line \"" + marker +
                        "\") is missing.\r\n\r\nNothing was loaded: the network stays as it was.";
        return layout;
    };
    // The lines up to the marker of `end` into `into`, the marker passed; false at the end of the file. A
    // record run on into the marker is `joined` (or, without it, the section's last line).
    auto until = [&](const LineShape &end, Lines *into, bool joinedIsDamage) {
        for (; i < n; ++i) {
            const FileLine &line = all[i];
            if (IsMarkerLine(line.text, end, version)) {
                ++i;
                return true;
            }
            if (RunsIntoMarker(line.text, end, version)) {
                const FileLine record = recordBefore(line, end);
                if (joinedIsDamage)
                    layout.joined.emplace_back(record, &end);
                else if (into != nullptr)
                    into->push_back(record);
                ++i;
                return true;
            }
            if (into != nullptr)
                into->push_back(line);
        }
        return false;
    };
    if (version >= 1.5f) {
        if (merge && version > 1.5f) {
            // A merge skips the settings, views and layer names of the file.
            if (!until(Shapes::TagsEnd, nullptr, false))
                return damaged("end of the layer names", "End of Tag List");
        } else {
            if (!until(Shapes::SettingsStart, &layout.beforeSettings, false))
                return damaged("start of the settings", "Defaults List for Network");
            if (version >= 2.8f) {
                // The settings end where the views begin (a line run on into the views' start line is their
                // last), or at their own end line where the views' start line is missing.
                std::size_t end = i;
                const auto views = [&](std::size_t k) {
                    return IsMarkerLine(all[k].text, Shapes::ViewsStart, version) ||
                           RunsIntoMarker(all[k].text, Shapes::ViewsStart, version);
                };
                while (end < n && !views(end))
                    ++end;
                if (end < n) {
                    layout.settings.assign(all.begin() + static_cast<long>(i),
                                           all.begin() + static_cast<long>(end));
                    if (RunsIntoMarker(all[end].text, Shapes::ViewsStart, version))
                        layout.settings.push_back(recordBefore(all[end], Shapes::ViewsStart));
                } else {
                    end = i;
                    while (end < n && !IsMarkerLine(all[end].text, Shapes::SettingsEnd, version) &&
                           !RunsIntoMarker(all[end].text, Shapes::SettingsEnd, version))
                        ++end;
                    if (end == n)
                        return damaged("end of the settings", "**End of Network Defaults**");
                    layout.settings.assign(all.begin() + static_cast<long>(i),
                                           all.begin() + static_cast<long>(end + 1));
                }
                i = end + 1;
            } else if (version > 1.5f) {
                if (!until(Shapes::ViewsStart, &layout.settings, false))
                    return damaged("start of the saved views", "Saved Views");
            } else {
                // Version 1.5 goes on with the fans: their heading, a fan's line or their end.
                for (; i < n; ++i) {
                    const std::string_view text = all[i].text;
                    if (SplitLine(text, version).Fits(Shapes::NetworkFanHeading, version) ||
                        IsFanSectionRecord(text, NetworkFans, version) ||
                        IsMarkerLine(text, Shapes::FansEnd, version))
                        break;
                    layout.settings.push_back(all[i]);
                }
            }
            if (!merge && version > 1.5f) {
                if (!until(Shapes::ViewsEnd, &layout.views, true))
                    return damaged("end of the saved views", "End of saved views");
                if (!until(Shapes::TagsEnd, &layout.layers, true))
                    return damaged("end of the layer names", "End of Tag List");
            }
        }
        if (!until(Shapes::FansEnd, &layout.fans, false))
            return damaged("end of the fan database", "**End of Fan Database**");
    }
    if (!until(Shapes::LevelsEnd, &layout.levels, true))
        return damaged("end of the level list", "**END OF RL LIST**");
    if (version >= 2.6f && !until(Shapes::TextsEnd, &layout.texts, true))
        return damaged("end of the floating texts", "**End Of Floating Text");
    layout.airways.assign(all.begin() + static_cast<long>(i), all.end());
    // The airway heading, unless a record stands in its place or behind it.
    bool heading = true;
    for (const FileLine &line : layout.airways) {
        if (IsBlank(line.text))
            continue;
        std::string_view record;
        if (std::exchange(heading, false) &&
            airwayHeading(line.text, version, record) == HeadingLine::Heading)
            continue;
        ++layout.airwayCount;
    }
    return layout;
}

// The lines of a text, numbered from `first`.
Lines numberedLines(std::string_view text, int first) {
    Lines lines;
    std::size_t pos = 0;
    bool ended = false;
    std::string_view line;
    for (int number = first; NextTextLine(text, pos, line, ended); ++number)
        lines.push_back({number, line});
    return lines;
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
    Loader(float version, bool merge) : version_(version), merge_(merge) {}

    void readSettings(const FileLayout &layout);
    void readViews(const Lines &lines);
    void readLayers(const Lines &lines);
    void readFans(const Lines &lines, bool estimateDiameters);
    void readLevels(const Lines &lines);
    void readFloatingTexts(const Lines &lines);
    void readAirways(const Lines &lines, int lastSlot);
    // The levels and airway records of a version 1.0 file.
    void readList(const std::vector<ListItem> &items, int lastSlot);
    // A record run on into a section's end line.
    void noteJoined(const FileLine &record, const LineShape &marker);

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
    // Settings lines, saved views and layer names left out or missing.
    LeftOutRecords settingsLeftOut{"the network's settings"};
    LeftOutRecords viewsLeftOut{"the network's saved views"};
    LeftOutRecords layersLeftOut{"the network's layer names"};
    // Airways whose stored Quantity was an overflow, kept with a flow of 0.
    std::vector<std::string> flowsReset;

private:
    // The slot after `previous` for the file's next level, at most `last`; 0 when none is left. A normal
    // load fills the slots in order; a merge takes free slots only, so no level in use is overwritten.
    int nextLevelSlot(int previous, int last) const;
    // A normal load's level list ends at `slot`: the slots after it are emptied.
    static void clearLevelsAfter(int slot);
    float version_;
    bool merge_;
};

int Loader::nextLevelSlot(int previous, int last) const {
    int slot = previous + 1;
    while (merge_ && slot <= last && !IsUnusedLevel(slot))
        ++slot;
    return slot <= last ? slot : 0;
}

void Loader::noteJoined(const FileLine &record, const LineShape &marker) {
    LeftOutRecords &leftOut = &marker == &Shapes::LevelsEnd  ? levelsLeftOut
                              : &marker == &Shapes::TextsEnd ? textsLeftOut
                              : &marker == &Shapes::ViewsEnd ? viewsLeftOut
                                                             : layersLeftOut;
    leftOut.Line(record.number, record.text, "it runs on into the " + std::string(marker.what));
}

void Loader::readSettings(const FileLayout &layout) {
    for (const FileLine &line : layout.beforeSettings)
        if (!IsBlank(line.text))
            settingsLeftOut.Line(line.number, line.text, "it stands before the start of the settings");
    if (version_ <= 2.0f)
        ReadPresetLines(layout.settings, version_, settingsLeftOut);
    else if (version_ <= 2.7f)
        ReadSevenTabLines(layout.settings, version_, settingsLeftOut);
    else
        ReadSettingsBlock(layout.settings, version_, settingsLeftOut);
}

// The lines of a section that begins with its start line, or without it, that are not blank: the start
// line left out, and a record run on into it read from behind it.
Lines recordsAfter(const Lines &lines, const LineShape &start, float version) {
    Lines records;
    bool first = true;
    for (const FileLine &line : lines) {
        if (IsBlank(line.text))
            continue;
        if (!std::exchange(first, false))
            records.push_back(line);
        else if (!IsMarkerLine(line.text, start, version))
            records.push_back({line.number, BehindMarker(line.text, start)});
    }
    return records;
}

void Loader::readViews(const Lines &lines) {
    SplitLine f;
    bool startup = false;
    // Named views are packed into the slots from 6; slot 100 on belongs to the graphics windows. From 2.8 on
    // the views' start line follows the settings' end line.
    int slot = 6;
    for (const FileLine &line : recordsAfter(lines, Shapes::ViewsStart, version_)) {
        const std::string_view text = line.text;
        f.Split(text, version_);
        if (!f.Fits(Shapes::View, version_)) {
            viewsLeftOut.Line(line.number, line.text, "it is no " + std::string(Shapes::View.what));
            continue;
        }
        const std::string name = WithoutControlCharacters(f(1));
        const bool isStartup = !startup && name == "startupview";
        if (!isStartup && slot > 99) {
            viewsLeftOut.Record("View " + name, "every view slot is taken");
            continue;
        }
        if (!ReadViewLine(isStartup ? 0 : slot, f)) {
            viewsLeftOut.Record("View " + name, "a value of it lies beyond the range of its kind");
            continue;
        }
        if (isStartup)
            startup = true;
        else
            ++slot;
    }
}

void Loader::readLayers(const Lines &lines) {
    SplitLine f;
    for (const FileLine &line : recordsAfter(lines, Shapes::TagsStart, version_)) {
        const std::string_view text = line.text;
        f.Split(text, version_);
        bool shown = false;
        bool whole = f.Fits(Shapes::Layer, version_);
        if (whole) {
            try {
                shown = BooleanValue(f(3));
            } catch (const VBError &) {
                whole = false;
            }
        }
        if (!whole) {
            layersLeftOut.Line(line.number, line.text, "it is no " + std::string(Shapes::Layer.what));
            continue;
        }
        const int n = LenientInteger(f.Value(1));
        const std::string name = WithoutControlCharacters(f(2));
        if (n >= 1 && n <= 16) {
            PrimaryLayerName(n) = name;
            PrimaryLayerVisible(n) = shown;
        } else if (n <= -1 && n >= -48) {
            SecondaryLayerName(-n) = name;
            SecondaryLayerVisible(-n) = shown;
        } else {
            layersLeftOut.Record("Layer " + std::to_string(n) + (name.empty() ? "" : " (" + name + ")"),
                                 "its number names no layer");
        }
    }
}

void Loader::readFans(const Lines &section, bool estimateDiameters) {
    // The heading stands first unless a fan's line stands in its place; any other line there is named among
    // the fans' lines.
    Lines lines;
    bool first = true;
    for (const FileLine &line : section) {
        if (IsBlank(line.text))
            continue;
        if (std::exchange(first, false) &&
            SplitLine(line.text, version_).Fits(Shapes::NetworkFanHeading, version_))
            continue;
        lines.push_back(line);
    }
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
            return;
        }
    }
    FanSection read = ReadFanSection(lines, NetworkFans, version_, fansLeftOut);
    // The capacity holds every fan read, within its rule.
    const int needed = FanCapacityFor(MaxFans, read.highest + fanOffset);
    if (needed > MaxFans) {
        MaxFans = needed;
        ReDimNetworkPreserve();
    }
    std::vector<bool> stored(static_cast<std::size_t>(MaxFans) + 1);
    for (FanRecord &fan : read.fans) {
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

void Loader::readLevels(const Lines &lines) {
    int slot = merge_ ? std::clamp(LevelOffset, 0, 248) : std::clamp(LevelOffset, 0, 98);
    SplitLine f;
    bool first = true;
    int place = 1;
    for (const FileLine &line : lines) {
        if (IsBlank(line.text))
            continue;
        f.Split(line.text, version_);
        const bool level = f.Fits(Shapes::Level, version_);
        // The heading stands first unless a level stands in its place; any other line there is damage.
        if (std::exchange(first, false) && !level) {
            if (!f.Fits(Shapes::LevelHeading, version_))
                levelsLeftOut.Line(line.number, line.text,
                                   "it is neither the heading of the levels nor a level");
            continue;
        }
        if (!level) {
            levelsLeftOut.Line(line.number, line.text, "it is no " + std::string(Shapes::Level.what));
            continue;
        }
        const std::string name = WithoutControlCharacters(f(1));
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

void Loader::readFloatingTexts(const Lines &lines) {
    int slot = 0, t = 0;
    SplitLine f;
    for (const FileLine &line : lines) {
        // A blank line holds no text and takes no slot.
        if (IsBlank(line.text))
            continue;
        if (++t > MaxFloatingTexts) {
            textsLeftOut.Line(line.number, line.text, "every floating text slot is taken");
            continue;
        }
        f.Split(line.text, version_);
        // A line whose text is empty makes its slot free. A line of no floating text's shape, or a text whose
        // position lies outside its rules, is left out: its slot stays free.
        const bool empty = f(1).empty();
        const bool whole = !empty && f.Fits(Shapes::FloatingText, version_);
        const double at[3] = {VB::RoundHalfEven(f.Value(2)), VB::RoundHalfEven(f.Value(3)),
                              VB::RoundHalfEven(f.Value(4))};
        const bool kept = whole && PointInRange(at[0], at[1], at[2]);
        const std::string text = WithoutControlCharacters(f(1));
        if (!empty && !whole)
            textsLeftOut.Line(line.number, line.text, "it is no " + std::string(Shapes::FloatingText.what));
        else if (!empty && !kept)
            textsLeftOut.Record(
                "Floating text " + std::to_string(t) + " (" + text + ")",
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
        FloatingTextString(slot) = kept ? text : std::string();
        FloatingTextUsed(slot) = kept;
        if (kept)
            for (int c = 1; c <= 3; ++c)
                FloatingTextPosition(c, slot) = static_cast<int32_t>(at[c - 1]);
    }
}

void Loader::readAirways(const Lines &lines, int lastSlot) {
    std::size_t k = 0;
    bool record = false;
    std::string_view first;
    for (; k < lines.size(); ++k)
        if (!IsBlank(lines[k].text)) {
            std::string_view behind;
            const HeadingLine found = airwayHeading(lines[k].text, version_, behind);
            heading = headingDamage(found);
            record = found != HeadingLine::Heading;
            first = found == HeadingLine::Merged ? behind : lines[k].text;
            if (!record)
                ++k;
            break;
        }
    int a = LoadMode;
    SplitLine f;
    for (; k < lines.size(); ++k, record = false) {
        const std::string_view line = record ? first : lines[k].text;
        const int number = lines[k].number;
        if (IsBlank(line))
            continue;
        if (a > lastSlot) {
            VB::MsgBox("File too big for current Gustrom Settings - Increase Default Size", VB::vbOKOnly);
            break;
        }
        f.Split(line, version_);
        const RecordRead read = ReadAirwayRecord(f, a, version_);
        const auto named = [&] {
            return airwayNamed(LenientLong(f.Value(33)), Trim(std::string(f(3))), number, 0);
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
                airwaysLeftOut.Line(number, line, "it is no " + std::string(Shapes::AirwayRecord.what));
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
    const bool quoted = QuotesTexts(items);
    // The format held 99 levels; merged ones may go to any free slot.
    int slot = merge_ ? std::clamp(LevelOffset, 0, 248) : std::clamp(LevelOffset, 0, 98);
    int a = LoadMode, level = 0, record = 0;
    bool levels = true;
    std::string line;
    for (std::size_t pos = 0; pos < items.size();) {
        // The format holds 99 levels. Where texts are not quoted an airway's last line can have a level's
        // shape: there the count alone ends the levels.
        if (!quoted && level == 99)
            levels = false;
        if (levels) {
            if (const std::optional<std::size_t> length = ListRecordAt(
                    items, pos, Shapes::ListLevel, {&Shapes::ListLevel, &Shapes::ListAirway}, quoted)) {
                const std::string name = WithoutControlCharacters(items[pos].text);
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
            ListRecordAt(items, pos, Shapes::ListAirway, {&Shapes::ListAirway}, quoted);
        if (!length) {
            // Where the items go off, the lines up to the next whole record are left out.
            const std::size_t next =
                levels ? NextListRecord(items, pos + 1, {&Shapes::ListLevel, &Shapes::ListAirway},
                                        {&Shapes::ListLevel, &Shapes::ListAirway}, quoted)
                       : NextListRecord(items, pos + 1, {&Shapes::ListAirway}, {&Shapes::ListAirway}, quoted);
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

bool ReadViewLine(int slot, SplitLine &f) {
    if (!ViewName.InBounds(slot))
        return false;
    // Every value is converted before any is stored: a view with a value beyond its kind is left out whole.
    std::array<std::optional<float>, 27> singles;
    std::array<std::optional<Currency>, 6> currencies;
    const auto blank = [&f](int field) { return f.Form(field) == EmptyField; };
    for (int v = 1; v <= 26; ++v) {
        const int field = v <= 22 ? v + 1 : v + 6;
        if (blank(field))
            continue;
        if (!(std::abs(f.Value(field)) <= FLT_MAX))
            return false;
        singles[static_cast<std::size_t>(v)] = static_cast<float>(f.Value(field));
    }
    for (int v = 1; v <= 5; ++v) {
        if (blank(v + 23)) {
            // A view without its layer display shows every layer.
            if (v == 4)
                currencies[4] = 255 * CurrencyScale;
            continue;
        }
        const double value = f.Value(v + 23);
        if (!(std::abs(value) <= 9e14))
            return false;
        currencies[static_cast<std::size_t>(v)] =
            static_cast<Currency>(VB::RoundHalfEven(value * CurrencyScale));
    }
    ViewName(slot) = WithoutControlCharacters(f(1));
    for (int v = 1; v <= 26; ++v)
        if (singles[static_cast<std::size_t>(v)])
            ViewSingles(slot, v) = *singles[static_cast<std::size_t>(v)];
    for (int v = 1; v <= 5; ++v)
        if (currencies[static_cast<std::size_t>(v)])
            ViewCurrency(slot, v) = *currencies[static_cast<std::size_t>(v)];
    return true;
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
    // Worked out while the file is checked and read.
    std::future<std::string> digest;
    if (noteDigest)
        digest = ContentDigestBeside(text);
    const Lines all = numberedLines(text, 1);
    // The header is the first line that is not blank: its version, the magic word, the title, the axes and
    // the note.
    std::size_t h = 0;
    while (h < all.size() && IsBlank(all[h].text))
        ++h;
    std::string header = h < all.size() ? std::string(all[h].text) : std::string();
    const std::optional<float> found = VersionOf(header);
    if (!found ||
        !startsWith(std::string_view(header).substr(std::min<std::size_t>(4, header.size())), "GUSTROM")) {
        VB::MsgBox("Not a GUSTROM File - Action Aborted", VB::vbExclamation);
        return LoadOutcome::NotOpened;
    }
    float version = 0;
    ReadVersion(header, version);
    SplitFields(version, std::string_view(header).substr(4), LineFields);
    std::string pointed = header;
    pointed[1] = '.';
    // A header without its whole shape gives no title, axes or note: what it holds may be cut.
    const bool headerWhole = SplitLine(pointed, version).Fits(Shapes::NetworkHeader, version);
    const bool version1 = version == 1.0f;
    if (version < 1.1f && !version1) {
        VB::MsgBox("Cannot read file format", VB::vbOKOnly);
        return LoadOutcome::NotOpened;
    }
    const Lines rest(all.begin() + static_cast<long>(std::min(h + 1, all.size())), all.end());
    // Version 1.0 files have no sections: their list items are the levels and then the airways. The lines
    // up to the header are left blank, so that every item keeps the number of its line.
    std::vector<ListItem> items;
    if (version1) {
        std::string list(h + 1, '\n');
        for (const FileLine &line : rest)
            (list += line.text) += '\n';
        TextFileReader in = TextFileReader::FromText(std::move(list));
        items = ReadListItems(in);
    }
    FileLayout layout;
    if (version1)
        layout.airwayCount = version1Airways(items.size());
    else
        layout = cutLayout(rest, version, merge);
    if (!layout.damage.empty()) {
        VB::MsgBox(layout.damage, VB::vbExclamation);
        return LoadOutcome::NotOpened;
    }
    const int64_t lastNeeded = int64_t{LoadMode} + layout.airwayCount - 1;
    if (lastNeeded > AirwayLimit - 1) {
        VB::MsgBox("File too big for current Gustrom Settings - Increase Default Size", VB::vbOKOnly);
        return LoadOutcome::NotOpened;
    }
    const std::string title = headerWhole ? WithoutControlCharacters(LineFields(2)) : std::string();
    std::string note = headerWhole ? LineFields(5) : std::string();
    const double xFlag = headerWhole ? LenientValue(LineFields(3)) : 0,
                 yFlag = headerWhole ? LenientValue(LineFields(4)) : 0;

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
    Loader loader(version, merge);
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
            if (!merge)
                HoldSettingsAsSaved();
            ensureCapacity();
            loader.readList(items, lastSlot);
        } else {
            // A merge keeps the settings, views and layer names of the network in hand.
            if (!merge && version >= 1.5f) {
                settingsRead = true;
                loader.readSettings(layout);
                if (version >= 2.8f)
                    ReDimNetworkPreserve();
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
                if (version > 1.5f) {
                    loader.readViews(layout.views);
                    loader.readLayers(layout.layers);
                }
            }
            if (!merge)
                HoldSettingsAsSaved();
            for (const auto &[record, marker] : layout.joined)
                loader.noteJoined(record, *marker);
            if (version >= 1.5f)
                loader.readFans(layout.fans, estimateDiameters && version < 2.4f);
            loader.readLevels(layout.levels);
            ensureCapacity();
            if (LoadMode >= MaxAirways - 1) {
                VB::MsgBox("File too big for current Gustrom Settings - Increase Default Size", VB::vbOKOnly);
            } else {
                if (version >= 2.6f)
                    loader.readFloatingTexts(layout.texts);
                loader.readAirways(layout.airways, lastSlot);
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
    reportDamage(
        {headerWhole ? std::string()
                     : "The first line of the network file is damaged: its title, axes and note were "
                       "not read.",
         loader.settingsLeftOut.Text(), loader.viewsLeftOut.Text(), loader.layersLeftOut.Text(),
         loader.heading, loader.airwaysLeftOut.Text(), emptyAirways(empty), resetFlows(loader.flowsReset),
         loader.fansLeftOut.Text(), loader.levelsLeftOut.Text(), loader.textsLeftOut.Text()});
    // A merged network differs from every file on disk.
    NetworkSaved = merge ? 0 : 255;
    return LoadOutcome::Loaded;
}
