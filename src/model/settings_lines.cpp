/*
 * Reads the settings of older network and settings files into the program's shared preset tables
 * and settings variables. SettingsPlaces lists the seven places of a layout in a fixed order, and
 * PlaceSettingsLines splits the non-blank lines, matches them to places and logs in `leftOut` each
 * line it does not use. Each Read function then takes the PlacedSetting at a known index and
 * copies fields into the tables. The PlacedSetting pointers point into the caller's `split`
 * vector, so that vector must outlive them and must not be resized while they are in use.
 */
#include "model/settings_lines.h"

#include "model/Gustrom1.h"
#include "model/levels_views.h"
#include "model/text_files.h"
#include "model/value_rules.h"
#include "platform/VBError.h"
#include "platform/VBMath.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>

namespace {

// A field's number as a measured setting takes it: none where the field holds no number or one beyond a
// single, and the setting keeps its value.
std::optional<float> measured(SplitLine &f, int n) {
    // The test `!(abs(v) <= 3.4e38)` fails for NaN as well as for magnitudes a float cannot hold,
    // so the cast below never overflows.
    const double v = f.Value(n);
    if ((f.Form(n) & Holds::Number) == 0 || !(std::abs(v) <= 3.4e38))
        return std::nullopt;
    return static_cast<float>(v);
}
void setMeasured(float &setting, SplitLine &f, int n) {
    if (const std::optional<float> v = measured(f, n))
        setting = *v;
}
// Reads the leading number and rounds it half to even, clamped to the 16-bit range: "2.5" gives 2,
// "abc" gives 0 and "70000" gives 32767.
int lenientWhole(SplitLine &f, int n) {
    return LenientInteger(LenientValue(f(n)));
}
// The field is first read as "true" or "false" in any case, or as a strict number. Where that
// throws, the leading number decides, so "1x" reads as true and "x" as false.
bool booleanField(SplitLine &f, int n) {
    try {
        return BooleanValue(f(n));
    } catch (const VBError &) {
        return LenientValue(f(n)) != 0;
    }
}

// Names are read from a whole line only: one cut short would blank the names it lost.
void readNames(VBArray<std::string> &table, int first, int count, const PlacedSetting &p) {
    // `whole` is false both for a damaged line and for a missing one, so in either case every name
    // keeps its value.
    if (p.whole)
        for (int i = 0; i < count; ++i)
            table(first + i) = WithoutControlCharacters((*p.line)(i + 1));
}

// Blank values keep the entry's value; `blankIsZero` makes them 0 (as the settings file's older readers did).
void readValues(VBArray<float> &table, int first, int count, const PlacedSetting &p, bool roundFour = false,
                bool blankIsZero = false) {
    // The line is null only where the place got no line at all. A damaged line reaches the loop
    // and is read field by field.
    SplitLine *f = p.line;
    if (f == nullptr)
        return;
    for (int i = 0; i < count; ++i) {
        std::optional<float> v = measured(*f, i + 1);
        // Only an empty field becomes 0. A field that holds text keeps the entry's value.
        if (!v && blankIsZero && f->Form(i + 1) == EmptyField)
            v = 0.0f;
        // Example: 0.123456 becomes 1234.56, rounds to 1235 and is divided back to 0.1235.
        if (v && roundFour)
            v = static_cast<float>(VB::RoundHalfEven(*v * 10000.0) / 10000);
        if (v)
            table(first + i) = *v;
    }
}

} // namespace

std::vector<LinePlace> SettingsPlaces(const LineShape &wallNames, const LineShape &wallValues,
                                      const LineShape &resistanceNames, const LineShape &resistanceValues,
                                      const LineShape &shockNames, const LineShape &shockValues,
                                      const LineShape &settingsLine) {
    // The Read functions index the result of PlaceSettingsLines by this order (0 to 6), so it must
    // match theirs.
    return {{&wallNames, "the line of wall type names"},
            {&wallValues, "the line of wall friction factors"},
            {&resistanceNames, "the line of resistance type names"},
            {&resistanceValues, "the line of resistance values"},
            {&shockNames, "the line of shock type names"},
            {&shockValues, "the line of shock lengths"},
            {&settingsLine, "the settings line"}};
}

std::vector<PlacedSetting> PlaceSettingsLines(std::span<const LinePlace> places,
                                              std::span<const FileLine> lines, float version,
                                              std::vector<SplitLine> &split, LeftOutRecords &leftOut) {
    // `held`, `split`, `placed.placeOf` and `placed.standsIn` share one index: the position among
    // the non-blank lines.
    std::vector<const FileLine *> held;
    for (const FileLine &line : lines)
        if (!IsBlank(line.text))
            held.push_back(&line);
    // `split` belongs to the caller, so the returned PlacedSetting pointers into it stay valid
    // after this returns.
    split.assign(held.size(), SplitLine());
    for (std::size_t i = 0; i < held.size(); ++i)
        split[i].Split(held[i]->text, version);
    const PlacedLines placed = PlaceLines(places, split, version);
    std::vector<PlacedSetting> of(places.size());
    std::vector<bool> damaged(places.size());
    for (std::size_t i = 0; i < held.size(); ++i) {
        const FileLine &line = *held[i];
        // placeOf marks a line that fills its place whole. standsIn marks a line that occupies a
        // place but is read here as damaged.
        if (placed.placeOf[i] >= 0) {
            of[static_cast<std::size_t>(placed.placeOf[i])] = {&split[i], true};
            continue;
        }
        if (const int in = placed.standsIn[i]; in >= 0) {
            const LinePlace &place = places[static_cast<std::size_t>(in)];
            damaged[static_cast<std::size_t>(in)] = true;
            // A line of numbers with its every field, some of them no number, is read in the fields that are.
            SplitLine &f = split[i];
            const int count = static_cast<int>(place.shape->fields.size());
            // Field-wise reading needs at least the required fields, a first field not of text
            // shape, and blanks in every field past the shape's count. Example: for a 50-field
            // shape, a line of 52 fields whose fields 51 and 52 are blank still qualifies.
            bool fieldWise = f.Count() >= RequiredFields(*place.shape, version) &&
                             place.shape->fields[0].holds != Holds::Text;
            for (int n = count + 1; n <= f.Count() && fieldWise; ++n)
                fieldWise = IsBlank(f(n));
            if (fieldWise) {
                of[static_cast<std::size_t>(in)] = {&f, false};
                leftOut.Partly(
                    line.number, line.text,
                    "some of its fields are not numbers, and what they hold keeps the values it had");
            } else {
                leftOut.Line(line.number, line.text,
                             "it is not " + std::string(place.what) + " whole (" + place.shape->what + ")");
            }
        } else if (i > 0 && held[i - 1]->text == line.text) {
            leftOut.Line(line.number, line.text, "it repeats the line before it");
        } else {
            leftOut.Line(line.number, line.text, "it has no place among the settings' lines");
        }
    }
    // A place whose line was damaged was already reported with that line, so it is not reported as
    // missing as well.
    for (std::size_t j = 0; j < places.size(); ++j)
        if (placed.lineOf[j] < 0 && !damaged[j])
            leftOut.Missing(places[j].what);
    return of;
}

void ReadPresetLines(std::span<const FileLine> lines, float version, LeftOutRecords &leftOut) {
    // One place per entry: wall types 0 to 10, resistance types 0 to 10, shock types 0 to 6, each line
    // numbering its entry.
    struct Table {
        const char *what;
        VBArray<std::string> &names;
        VBArray<float> &values;
        int last;
    };
    const std::array<Table, 3> tables = {{{"wall type", WallTypeName, WallTypeFactor, 10},
                                          {"resistance type", ResistanceTypeName, ResistanceTypeValue, 10},
                                          {"shock type", ShockTypeName, ShockTypeLength, 6}}};
    // The strings are static because each LinePlace keeps a pointer from c_str. They are built on
    // the first call and hold 11 + 11 + 7 = 29 names, in the same order as the loop below.
    static const std::vector<std::string> whats = [&tables] {
        std::vector<std::string> w;
        for (const Table &t : tables)
            for (int i = 0; i <= t.last; ++i)
                w.push_back("the line of " + std::string(t.what) + " " + std::to_string(i));
        return w;
    }();
    std::vector<LinePlace> places;
    for (const Table &t : tables)
        for (int i = 0; i <= t.last; ++i)
            places.push_back({&Shapes::PresetEntry, whats[places.size()].c_str(), i});
    std::vector<SplitLine> split;
    const std::vector<PlacedSetting> of = PlaceSettingsLines(places, lines, version, split, leftOut);
    std::size_t place = 0;
    for (const Table &t : tables)
        for (int i = 0; i <= t.last; ++i)
            if (SplitLine *f = of[place++].whole ? of[place - 1].line : nullptr) {
                t.names(i) = WithoutControlCharacters((*f)(2));
                t.values(i) = LenientSingle(LenientValue((*f)(3)));
            }
    for (int i = 10; i <= 49; ++i) {
        ResistanceTypeName(i).clear();
        ResistanceTypeValue(i) = 0;
    }
}

void ReadSevenTabLines(std::span<const FileLine> lines, float version, LeftOutRecords &leftOut) {
    const std::vector<LinePlace> places =
        SettingsPlaces(Shapes::PresetNames, Shapes::PresetValues, Shapes::PresetNames, Shapes::PresetValues,
                       Shapes::PresetNames, Shapes::PresetValues, Shapes::OldSettingsLine);
    std::vector<SplitLine> split;
    const std::vector<PlacedSetting> of = PlaceSettingsLines(places, lines, version, split, leftOut);
    readNames(WallTypeName, 0, 50, of[0]);
    // Friction factors are rounded to four decimals only for files before version 2.4.
    readValues(WallTypeFactor, 0, 50, of[1], version < 2.4f);
    readNames(ResistanceTypeName, 0, 50, of[2]);
    readValues(ResistanceTypeValue, 0, 50, of[3]);
    readNames(ShockTypeName, 0, 50, of[4]);
    readValues(ShockTypeLength, 0, 50, of[5]);
    // Unlike the value lines, a damaged settings line is not read here at all.
    if (!of[6].whole)
        return;
    SplitLine &f = *of[6].line;
    // Fields read "if set" only where their number is not 0, "if present" only where they are not blank.
    const auto set = [&f](int n) { return LenientValue(f(n)) != 0; };
    const auto present = [&f](int n) { return !f(n).empty(); };
    setMeasured(PowerCost, f, 2);
    setMeasured(AirPowerEfficiency, f, 4);
    setMeasured(AirDensity, f, 6);
    // LayerDisplay, ColourScheme and AttributeMask are always assigned, and they become 0 where
    // their field holds no number.
    LayerDisplay = LenientLong(LenientValue(f(7)));
    if (set(8))
        SpinSpeed = LenientSingle(LenientValue(f(8)));
    if (set(9))
        TiltSpeed = LenientSingle(LenientValue(f(9)));
    if (set(10))
        FullRotation = lenientWhole(f, 10);
    ColourScheme = lenientWhole(f, 11);
    AttributeMask = LenientLong(LenientValue(f(12)));
    // An empty field 13 gives GraphicsDetail 511.
    GraphicsDetail = present(13) ? lenientWhole(f, 13) : 511;
    for (int k = 1; k <= 3; ++k) {
        if (present(13 + k))
            FontName(k) = WithoutControlCharacters(f(13 + k));
        if (set(16 + k))
            FontBold(k) = lenientWhole(f, 16 + k);
        if (set(19 + k))
            FontSize(k) = lenientWhole(f, 19 + k);
    }
    if (present(23))
        setMeasured(SurfacePressureRL, f, 23);
    // Fields 24 to 28 map in this order onto the five export sizes.
    int *exportSizes[5] = {&ExportNodeCircleSize, &ExportArrowSize, &ExportDataSize, &ExportAirwaySize,
                           &ExportNodeSize};
    for (int k = 0; k < 5; ++k)
        if (set(24 + k))
            *exportSizes[k] = lenientWhole(f, 24 + k);
    DataDisplayMode = lenientWhole(f, 29);
    // Field 30 sets FontBold(4) outright, but a nonzero field 37 below overrides it. The same
    // holds for fields 36 to 38 over 31 and 32.
    FontBold(4) = lenientWhole(f, 30);
    if (set(31))
        FontSize(4) = lenientWhole(f, 31);
    if (set(32))
        FontName(4) = WithoutControlCharacters(f(32));
    if (set(33))
        ExportFloatSize = lenientWhole(f, 33);
    if (present(34))
        ScreenBuffer = booleanField(f, 34);
    if (present(35))
        ConfirmActions = booleanField(f, 35);
    if (set(36))
        FontName(4) = WithoutControlCharacters(f(36));
    if (set(37))
        FontBold(4) = lenientWhole(f, 37);
    if (set(38))
        FontSize(4) = lenientWhole(f, 38);
    if (present(39))
        FontScale = lenientWhole(f, 39);
    for (int k = 0; k <= 6; ++k)
        if (set(40 + k))
            IconSize(k) = lenientWhole(f, 40 + k);
    if (present(47))
        PropertyInheritance = booleanField(f, 47);
    if (present(48))
        AutoInfo = booleanField(f, 48);
}

void ReadSettingsFileLines(std::span<const FileLine> lines, float version, LeftOutRecords &leftOut) {
    const std::vector<LinePlace> places =
        SettingsPlaces(Shapes::FileNames11, Shapes::FileValues11, Shapes::FileNames40, Shapes::FileValues40,
                       Shapes::FileNames11, Shapes::FileValues11, Shapes::FileSettingsLine);
    std::vector<SplitLine> split;
    const std::vector<PlacedSetting> of = PlaceSettingsLines(places, lines, version, split, leftOut);
    readNames(WallTypeName, 0, 11, of[0]);
    // In this layout a blank value reads as 0 rather than keeping the entry's value.
    readValues(WallTypeFactor, 0, 11, of[1], false, true);
    // Resistance names and values fill entries 11 to 50, while walls and shocks fill 0 to 10.
    readNames(ResistanceTypeName, 11, 40, of[2]);
    readValues(ResistanceTypeValue, 11, 40, of[3], false, true);
    // Entry 1 is set from BulkheadResistance whenever a values line was placed, whole or damaged.
    if (of[3].line != nullptr)
        ResistanceTypeValue(1) = static_cast<float>(BulkheadResistance);
    readNames(ShockTypeName, 0, 11, of[4]);
    readValues(ShockTypeLength, 0, 11, of[5], false, true);
    if (of[6].whole) {
        SplitLine &f = *of[6].line;
        const auto whole = [&f](int n) { return lenientWhole(f, n); };
        // A measured field that is no number keeps its setting; a blank one reads as 0.
        const auto number = [&f](float &setting, int n) {
            if (f.Form(n) == EmptyField)
                setting = 0;
            else
                setMeasured(setting, f, n);
        };
        MinNodeSpacing = whole(1);
        // GridSpacing goes through a float copy because `number` takes a float reference.
        float grid = static_cast<float>(GridSpacing);
        number(grid, 2);
        GridSpacing = grid;
        PickDivisor = whole(3);
        DefaultDriveWallType = whole(8);
        number(DefaultShockLength, 9);
        number(DefaultDriveHeight, 10);
        number(DefaultDriveWidth, 11);
        number(DefaultRaiseDiameter, 12);
        SurfaceName = WithoutControlCharacters(f(13));
        MaxIterations = whole(14);
        number(MaxError, 15);
        number(PowerCost, 24);
        number(AirPowerEfficiency, 25);
        DefaultRaiseWallType = whole(26);
        number(AirDensity, 27);
        const int fans = whole(28);
        // A count of 0 gives 250. Any other count goes through Nearest with Value::MaxFans.
        MaxFans = fans == 0 ? 250 : static_cast<int>(Nearest(Value::MaxFans, fans));
        number(SpinSpeed, 29);
        number(TiltSpeed, 30);
        FullRotation = whole(31);
        ColourScheme = whole(32);
        AttributeMask = LenientLong(LenientValue(f(33)));
        GraphicsDetail = whole(34);
        number(SurfacePressure, 35);
        // An empty field 36 keeps ScreenBuffer. Any other text is read by booleanField.
        if (!f(36).empty())
            ScreenBuffer = booleanField(f, 36);
    }
    // The active graphics window takes the picture retention setting.
    SetViewCaption();
}
