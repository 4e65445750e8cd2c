/*
 * Writes and reads the network defaults block. The block is a version line, then name and value
 * lines for wall types, resistance types and shock types (50 tab-separated entries each), then one
 * line of 90 settings and an end marker. The settings line is a static table of fields, each
 * pairing a printer and a parser bound by reference to one setting, so writing and reading share
 * one column order. Reading places the lines by their shape and converts each field, and a field
 * that fails keeps its old value. Range checks, a default area, the remote menus and the autosave
 * timer follow.
 */
#include "model/defaults_block.h"

#include "model/Gustrom1.h"
#include "model/settings_lines.h"
#include "model/units.h"
#include "model/value_rules.h"
#include "platform/ShellHooks.h"
#include "platform/System.h"
#include "platform/Text1252.h"
#include "platform/VBError.h"
#include "platform/VBMath.h"

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <vector>

namespace {

constexpr int PresetCount = 50; // entries 0..49 of each preset table
constexpr int SettingsFields = 90;
const char *const EndMarker = "**End of Network Defaults**";

// One field of the settings line: how it is printed and how its text is read back.
struct SettingField {
    std::function<void(TextFileWriter &)> write;
    std::function<void(const std::string &)> read;
};

SettingField text(std::string &v) {
    // Control characters are removed both when printing and when reading back.
    return {[&v](TextFileWriter &o) { o.Print(WithoutControlCharacters(v)); },
            [&v](const std::string &f) { v = WithoutControlCharacters(f); }};
}

SettingField strictInteger(int &v) {
    // A VBError thrown by the strict conversion is caught by skippingErrors in the reader, which
    // keeps the setting's previous value.
    return {[&v](TextFileWriter &o) { o.PrintNumber(static_cast<int32_t>(v)); },
            [&v](const std::string &f) { v = StrictInteger(StrictValue(f)); }};
}

SettingField strictSingle(float &v) {
    return {[&v](TextFileWriter &o) { o.PrintNumber(v); },
            [&v](const std::string &f) { v = StrictSingle(StrictValue(f)); }};
}

SettingField strictDouble(double &v) {
    return {[&v](TextFileWriter &o) { o.PrintNumber(v); },
            [&v](const std::string &f) { v = StrictValue(f); }};
}

// Lenient whole numbers; `zeroBecomes` replaces a 0 read (0 = no replacement).
SettingField lenientInteger(int &v, int zeroBecomes = 0) {
    return {[&v](TextFileWriter &o) { o.PrintNumber(static_cast<int32_t>(v)); },
            [&v, zeroBecomes](const std::string &f) {
                v = LenientInteger(LenientValue(f));
                if (v == 0 && zeroBecomes != 0)
                    v = zeroBecomes;
            }};
}

SettingField lenientLong(int32_t &v) {
    return {[&v](TextFileWriter &o) { o.PrintNumber(v); },
            [&v](const std::string &f) { v = LenientLong(LenientValue(f)); }};
}

SettingField lenientSingle(float &v, float zeroBecomes = 0) {
    return {[&v](TextFileWriter &o) { o.PrintNumber(v); },
            [&v, zeroBecomes](const std::string &f) {
                v = LenientSingle(LenientValue(f));
                if (v == 0 && zeroBecomes != 0)
                    v = zeroBecomes;
            }};
}

SettingField boolean(bool &v) {
    return {[&v](TextFileWriter &o) { o.PrintBoolean(v); },
            [&v](const std::string &f) { v = BooleanValue(f); }};
}

// Written for older readers, read but not applied: the current capacities stay in force.
SettingField notApplied(int32_t &v) {
    return {[&v](TextFileWriter &o) { o.PrintNumber(v); },
            [](const std::string &f) { (void)LenientValue(f); }};
}

const std::vector<SettingField> &settingsLine() {
    // The table is built on first use. The push order is the column order of the line, so
    // inserting or moving a field shifts every later column for both writer and reader. The table
    // must hold exactly SettingsFields entries, because the write and read loops index that many.
    static const std::vector<SettingField> fields = [] {
        std::vector<SettingField> f;
        f.push_back(strictInteger(MinNodeSpacing));
        f.push_back(strictDouble(GridSpacing));
        f.push_back(strictInteger(PickDivisor));
        f.push_back(strictInteger(DefaultDriveWallType));
        f.push_back(strictSingle(DefaultShockLength));
        f.push_back(strictSingle(DefaultDriveHeight));
        f.push_back(strictSingle(DefaultDriveWidth));
        f.push_back(strictSingle(DefaultRaiseDiameter));
        f.push_back(text(SurfaceName));
        f.push_back(strictInteger(MaxIterations));
        f.push_back(strictSingle(MaxError));
        f.push_back(notApplied(MaxAirways));
        f.push_back(strictSingle(PowerCost));
        f.push_back(strictSingle(AirPowerEfficiency));
        f.push_back(strictSingle(AirDensity));
        f.push_back(lenientLong(LayerDisplay));
        f.push_back(strictSingle(SpinSpeed));
        f.push_back(strictSingle(TiltSpeed));
        f.push_back(lenientInteger(FullRotation));
        f.push_back(lenientInteger(ColourScheme));
        f.push_back(lenientLong(AttributeMask));
        f.push_back(lenientInteger(GraphicsDetail));
        f.push_back(lenientSingle(SurfacePressureRL));
        f.push_back(lenientInteger(ExportNodeCircleSize));
        f.push_back(lenientInteger(ExportArrowSize));
        f.push_back(lenientInteger(ExportDataSize));
        f.push_back(lenientInteger(ExportAirwaySize));
        f.push_back(lenientInteger(ExportNodeSize));
        f.push_back(lenientInteger(DataDisplayMode));
        f.push_back(lenientInteger(ExportFloatSize));
        f.push_back(boolean(ScreenBuffer));
        f.push_back(lenientInteger(FontScale));
        f.push_back(boolean(PropertyInheritance));
        // Each of the four fonts takes three consecutive columns: name, bold and size. The name is
        // trimmed on read.
        for (int k = 1; k <= 4; ++k) {
            std::string &name = FontName(k);
            f.push_back(
                {[&name](TextFileWriter &o) { o.Print(WithoutControlCharacters(name)); },
                 [&name](const std::string &field) { name = WithoutControlCharacters(Trim(field)); }});
            f.push_back(lenientInteger(FontBold(k)));
            f.push_back(lenientInteger(FontSize(k)));
        }
        // The icon entries are stored in this fixed order, so changing it would move values
        // between icons when existing files are read.
        for (const int k : {0, 1, 4, 3, 2, 6, 5}) {
            f.push_back(lenientInteger(IconSize(k)));
            f.push_back(lenientInteger(IconScale(k)));
        }
        for (int i = 0; i <= 7; ++i)
            f.push_back(lenientLong(ColourTable(i)));
        f.push_back(strictSingle(PowerZoomSpeed));
        // The fan capacity stays within what the settings dialog allows.
        f.push_back({[](TextFileWriter &o) { o.PrintNumber(static_cast<int32_t>(MaxFans)); },
                     [](const std::string &field) {
                         const int v = LenientInteger(LenientValue(field));
                         // A 0 gives 250; any other value goes through Nearest with the
                         // Value::MaxFans rule.
                         MaxFans = v == 0 ? 250 : static_cast<int>(Nearest(Value::MaxFans, v));
                     }});
        f.push_back({[](TextFileWriter &o) { o.PrintNumber(static_cast<int32_t>(PresetResistanceReplaces)); },
                     [](const std::string &field) {
                         // The value is clamped to 0..255 before narrowing to uint8_t, so 300
                         // gives 255 and -5 gives 0 instead of wrapping.
                         PresetResistanceReplaces =
                             static_cast<uint8_t>(std::clamp(LenientLong(LenientValue(field)), 0, 255));
                     }});
        f.push_back(lenientInteger(UnlimitedSpeed));
        f.push_back(lenientInteger(UnitSystem, 1));
        f.push_back(lenientSingle(PerspectiveDepth, 1500));
        f.push_back(boolean(LayerInheritance));
        f.push_back(lenientSingle(DefaultPerimeter));
        f.push_back(lenientSingle(DefaultArea));
        f.push_back(lenientInteger(UseDefaultArea));
        f.push_back(notApplied(DefaultCurvePercent));
        f.push_back(lenientInteger(RealtimeEnabled));
        f.push_back(lenientLong(NextAirwayNumber));
        f.push_back(boolean(AutoInfo));
        f.push_back(lenientInteger(ScrollZoomOff));
        f.push_back(lenientLong(AutosaveMinutes));
        f.push_back(lenientInteger(SmokeSourceMode));
        f.push_back(lenientInteger(RightClickEditOff));
        f.push_back(lenientSingle(DefaultScaleWidth, 500));
        f.push_back(lenientSingle(DefaultCentreX, 1000));
        f.push_back(lenientSingle(DefaultCentreY, 1000));
        f.push_back(lenientSingle(MinShownFlow));
        f.push_back(lenientSingle(MaxShownFlow, 1000));
        return f;
    }();
    return fields;
}

void writeNames(TextFileWriter &out, const VBArray<std::string> &names) {
    for (int i = 0; i < PresetCount; ++i) {
        out.Print(WithoutControlCharacters(names(i)));
        out.Tab();
    }
    out.EndLine();
}

void writeValues(TextFileWriter &out, const VBArray<float> &values) {
    for (int i = 0; i < PresetCount; ++i) {
        out.PrintNumber(values(i));
        out.Tab();
    }
    out.EndLine();
}

// Runs one field's conversion; a field that does not convert leaves its setting as it was.
template <typename F> void skippingErrors(F &&read) {
    try {
        read();
    } catch (const VBError &) {
    }
}

} // namespace

void WriteNetworkDefaults(TextFileWriter &out) {
    // The block is always stamped 3.1; HoldSettingsAsSaved reads it back with that same version.
    out.Print(NumberText(3.1f));
    out.Tab();
    out.Print("GUSTROM3");
    out.EndLine();
    writeNames(out, WallTypeName);
    writeValues(out, WallTypeFactor);
    writeNames(out, ResistanceTypeName);
    writeValues(out, ResistanceTypeValue);
    writeNames(out, ShockTypeName);
    writeValues(out, ShockTypeLength);
    const auto &fields = settingsLine();
    // The settings are separated by tabs with none after the last, unlike the preset lines, which
    // end every entry with a tab.
    for (int n = 0; n < SettingsFields; ++n) {
        fields[static_cast<std::size_t>(n)].write(out);
        if (n + 1 < SettingsFields)
            out.Tab();
    }
    out.EndLine();
    out.Print(EndMarker);
    out.EndLine();
}

std::string NetworkDefaultsText() {
    TextFileWriter out;
    WriteNetworkDefaults(out);
    return out.Text();
}

void NoteNetworkDefaultsChange(const std::string &before) {
    // The network is marked unsaved only when one exists (it has airways or a file name) and the
    // block written now differs from the text captured before the change.
    if ((AirwayCount > 0 || !NetworkFileName.empty()) && NetworkDefaultsText() != before)
        NetworkSaved = 0;
}

void HoldSettingsAsSaved() {
    // The block itself, written and read back: the one writer and the one reader decide the form.
    const float version = FileVersion;
    const std::string block = NetworkDefaultsText();
    std::vector<FileLine> lines;
    std::size_t pos = 0;
    bool ended = false;
    std::string_view line;
    while (NextTextLine(block, pos, line, ended))
        lines.push_back({static_cast<int>(lines.size()) + 1, line});
    LeftOutRecords unsaid("the settings");
    // The current values pass through the same conversions, range checks and side effects that
    // reading a file would apply.
    ReadSettingsBlock(lines, 3.1f, unsaid);
    FileVersion = version;
}

void ReadSettingsBlock(std::span<const FileLine> lines, float fileVersion, LeftOutRecords &leftOut) {
    // The block carries its own version, which decides how its lines split; either decimal mark reads.
    FileVersion = fileVersion;
    // Only the first non-blank line is examined. If it has the version line's shape, its version
    // replaces the one passed in; otherwise the passed version stands.
    for (const FileLine &line : lines)
        if (!IsBlank(line.text)) {
            if (SplitLine(line.text, 3.0f).Fits(Shapes::SettingsVersion, 3.0f))
                FileVersion = *VersionOf(TrimBlanks(line.text));
            break;
        }
    std::vector<LinePlace> places =
        SettingsPlaces(Shapes::PresetNames, Shapes::PresetValues, Shapes::PresetNames, Shapes::PresetValues,
                       Shapes::PresetNames, Shapes::PresetValues, Shapes::SettingsLine);
    // After these two inserts, index 0 is the version line, 1 to 6 are the wall, resistance and
    // shock name/value pairs, 7 is the settings line and 8 is the end marker. The of[] indices
    // below rely on this order.
    places.insert(places.begin(), {&Shapes::SettingsVersion, "the version line of the settings"});
    places.push_back({&Shapes::SettingsEnd, "the end of the settings (\"**End of Network Defaults**\")"});
    // The settings line run on into the end line: both stand whole, each its own line.
    std::vector<FileLine> own;
    for (const FileLine &line : lines) {
        if (!RunsIntoMarker(line.text, Shapes::SettingsEnd, FileVersion)) {
            own.push_back(line);
            continue;
        }
        // The split falls at the last occurrence of the marker text, leaving the settings before
        // it and the marker after it, both on the same line number.
        const std::size_t end = line.text.rfind(Shapes::SettingsEnd.fields[0].name);
        own.push_back({line.number, line.text.substr(0, end)});
        own.push_back({line.number, line.text.substr(end)});
    }
    std::vector<SplitLine> split;
    const std::vector<PlacedSetting> placed = PlaceSettingsLines(places, own, FileVersion, split, leftOut);
    // A line that is not there keeps every setting it holds; a field that does not convert keeps its own.
    // Names come from whole lines only; a line of numbers is read in every field that holds one.
    std::vector<SplitLine *> of(places.size());
    for (std::size_t j = 0; j < of.size(); ++j)
        if (placed[j].whole || places[j].shape == &Shapes::PresetValues)
            of[j] = placed[j].line;
    const auto field = [](SplitLine *f, int n) { return std::string((*f)(n)); };
    auto readBlock = [&]() {
        if (SplitLine *f = of[1])
            for (int i = 0; i < PresetCount; ++i)
                WallTypeName(i) = WithoutControlCharacters(field(f, i + 1));
        // A blank factor or length reads as 0; a field that is no number keeps its value.
        const auto values = [&field](SplitLine *f, VBArray<float> &table, auto convert) {
            if (f != nullptr)
                for (int i = 0; i < PresetCount; ++i)
                    skippingErrors([&, i] {
                        const std::string v = field(f, i + 1);
                        // For example, a blank entry stores 0, while "abc" throws inside
                        // StrictValue and leaves the old value.
                        table(i) = IsBlank(v) ? 0.0f : convert(StrictSingle(StrictValue(v)));
                    });
        };
        values(of[2], WallTypeFactor, [](float factor) {
            // Blocks before 2.4 held the friction factor for a density of 1.2 kg/m³.
            return FileVersion < 2.4f ? StrictSingle(StrictValue(FormatPattern(factor / 1.2, "0.0000")))
                                      : factor;
        });
        if (SplitLine *f = of[3])
            for (int i = 0; i < PresetCount; ++i) {
                const std::string v = field(f, i + 1);
                // Only resistance names replace an empty entry, with "undefined"; wall and shock
                // names keep empty text.
                ResistanceTypeName(i) = v.empty() ? std::string("undefined") : WithoutControlCharacters(v);
            }
        if (SplitLine *f = of[4]) {
            for (int i = 0; i < PresetCount; ++i)
                skippingErrors(
                    [&, i] { ResistanceTypeValue(i) = StrictSingle(StrictValue(field(f, i + 1))); });
            // An entry 1 of 100000 or more is replaced by BulkheadResistance.
            if (ResistanceTypeValue(1) >= 100000)
                ResistanceTypeValue(1) = static_cast<float>(BulkheadResistance);
        }
        if (SplitLine *f = of[5])
            for (int i = 0; i < PresetCount; ++i)
                ShockTypeName(i) = WithoutControlCharacters(field(f, i + 1));
        values(of[6], ShockTypeLength, [](float length) { return length; });
        if (SplitLine *f = of[7]) {
            const auto &fields = settingsLine();
            // Settings fields are numbered from 1 in the split line, matching the preset entries,
            // which also start at field 1.
            for (int n = 1; n <= SettingsFields; ++n)
                skippingErrors([&, n] { fields[static_cast<std::size_t>(n - 1)].read(field(f, n)); });
        }
    };
    readBlock();
    // Range checks run only after every field has been converted, so they see the final
    // combination of values.
    HoldSettingsInRange();

    // A zero default area resets both the area and the perimeter, to 25 and 20.
    if (DefaultArea == 0) {
        DefaultArea = 25;
        DefaultPerimeter = 20;
    }
    Shell().ShowRemoteMenus(RealtimeEnabled != 0);
    // Minutes below 1 switch the recovery copy off rather than run the timer without pause.
    const int64_t interval = static_cast<int64_t>(AutosaveMinutes) * 6000;
    Shell().SetAutosaveTimer(AutosaveMinutes > 0,
                             static_cast<int>(std::clamp<int64_t>(interval, 0, INT_MAX)));
}
