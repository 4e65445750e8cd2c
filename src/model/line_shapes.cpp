#include "model/line_shapes.h"

#include "model/text_files.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace Holds;

template <std::size_t N> constexpr std::array<FieldShape, N> repeated(FieldShape field) {
    std::array<FieldShape, N> fields{};
    for (FieldShape &f : fields)
        f = field;
    return fields;
}

// clang-format off
constexpr FieldShape FanFileHeaderFields[] = {{"version", Version}, {"revision", Whole, 1.5f}};
constexpr FieldShape FanFileHeadingFields[] = {
    {"Fan Number", 0}, {"Fan Name", 0}, {"Fan Effective Diameter", 0}, {"capacity", Whole, AnyVersion}};
constexpr FieldShape FanFilePointHeadingFields[] = {
    {"Point", 0}, {"Static Pressure (Pa)", 0}, {"Quantity (m3/s)", 0}, {"Efficiency (%)", 0},
    {"Total Pressure (Pa)", 0}};
constexpr FieldShape FanFileFanFields[] = {{"fan number", Whole}, {"name", Text}, {"diameter", Number, 2.6f}};
constexpr FieldShape FanFilePointFields[] = {
    {"point number", Whole}, {"static pressure", Number}, {"quantity", Number}, {"efficiency", Number},
    {"total pressure", NumberOrBlank, 2.6f}};

// The header: the version and the magic word, then the title, the axis flags, the note and the revision.
constexpr FieldShape NetworkHeaderFields[] = {
    {"version", Version}, {"title", Text}, {"x axis", Text}, {"y axis", Text}, {"note", Text, 1.5f},
    {"revision", Text, 1.5f}};
constexpr FieldShape SettingsStartFields[] = {{"Defaults List for Network", 0}};
constexpr FieldShape ViewsStartFields[] = {{"Saved Views", 0}};
constexpr FieldShape ViewsEndFields[] = {{"End of saved views", 0}};
constexpr FieldShape TagsStartFields[] = {{"Tag List", 0}};
constexpr FieldShape TagsEndFields[] = {{"End of Tag List", 0}};
constexpr FieldShape FansEndFields[] = {{"**End of Fan Database**", 0}};
constexpr FieldShape LevelsEndFields[] = {{"**END OF RL LIST**", 0}};
constexpr FieldShape TextsEndFields[] = {{"**End Of Floating Text", 0}};
constexpr FieldShape SettingsEndFields[] = {{"**End of Network Defaults**", 0}};

constexpr FieldShape NetworkFanHeadingFields[] = {
    {"Fan Name/Point", 0}, {"Pressure Pa", 0}, {"Quantity m3/s", 0}, {"Max Fans=", 0},
    {"capacity", Whole, AnyVersion}};
constexpr FieldShape NetworkFanFields[] = {{"name", Text}, {"diameter", Number, 3.0f}, {"fan number", Whole, 3.0f}};
constexpr FieldShape NetworkPointFields[] = {
    {"point number", Whole}, {"static pressure", Number}, {"quantity", Number},
    {"efficiency", Number, 3.0f, 3.0f}, {"total pressure", Number, 3.0f, 3.0f}};

constexpr FieldShape LevelHeadingFields[] = {{"RL Name", 0}, {"RL Max", 0}, {"RL Min", 0}};
constexpr FieldShape LevelFields[] = {{"name", Text}, {"RL High", Number}, {"RL Low", Number}};
constexpr FieldShape FloatingTextFields[] = {{"text", Text}, {"X", Number}, {"Y", Number}, {"Z", Number}};

// The settings: a version line, the names and values of the three preset tables, one line of settings.
constexpr FieldShape SettingsVersionFields[] = {{"version", Version}, {"GUSTROM3", 0, AnyVersion}};
constexpr auto PresetNameFields = repeated<50>({"name", Text});
constexpr auto PresetValueFields = repeated<50>({"value", NumberOrBlank});
constexpr auto SettingsLineFields = repeated<90>({"setting", Text});
// Fields 2, 4 and 6 hold the power cost, the efficiency and the air density; writers added fields up to 48.
constexpr auto OldSettingsLineFields = [] {
    auto fields = repeated<48>({"setting", Text, AnyVersion});
    for (std::size_t i = 0; i < 6; ++i)
        fields[i] = {"setting", i % 2 == 1 ? NumberOrBlank : Text};
    return fields;
}();
constexpr FieldShape PresetEntryFields[] = {{"entry", Text}, {"name", Text}, {"value", Text}};
constexpr auto FileNames11Fields = repeated<11>({"name", Text});
constexpr auto FileValues11Fields = repeated<11>({"value", NumberOrBlank});
constexpr auto FileNames40Fields = repeated<40>({"name", Text});
constexpr auto FileValues40Fields = repeated<40>({"value", NumberOrBlank});
// The screen buffer, the last field, is taken only where it is there.
constexpr auto FileSettingsLineFields = [] {
    auto fields = repeated<36>({"setting", Text});
    fields[35].since = AnyVersion;
    return fields;
}();

// A saved view: its name and 32 numbers, each read only where it is not blank.
constexpr auto ViewFields = [] {
    auto fields = repeated<33>({"view value", NumberOrBlank, 3.1f});
    fields[0] = {"name", Text};
    return fields;
}();
constexpr FieldShape LayerFields[] = {{"layer number", Whole}, {"name", Text}, {"shown", Text}};

// The airway record: its heading names fields 1 to 37. Fields 4 and 5 are written blank; older writers put
// numbers there.
constexpr FieldShape AirwayRecordFieldShapes[AirwayRecordFields] = {
    {"Entry Node", Text}, {"Exit Node", Text}, {"Branch Name", Text}, {"Blank", NumberOrBlank},
    {"Blank", NumberOrBlank}, {"X1", Number}, {"Y1", Number}, {"Z1", Number}, {"X2", Number}, {"Y2", Number},
    {"Z2", Number}, {"Height", Number}, {"Width", Number}, {"Branch Code", Number}, {"Res Type", Number},
    {"Shock Type", Number}, {"Wall Type", Number}, {"Wall Factor", Number}, {"Shock Factor", Number},
    {"Comment", Text}, {"Resistance", Number}, {"Quantity", Quantity}, {"Fan Number", Number},
    {"No of Fans", Number}, {"Length", Number}, {"Pressure", Number, 3.0f}, {"Contaminant", Number, 3.0f},
    {"Primary Layer", Number, 3.0f}, {"Second Layer", Number, 3.0f}, {"From Node P", Number, 3.0f},
    {"To Node P", Number, 3.0f}, {"Undo No", Number, 3.0f}, {"Airway No", Number, 3.0f},
    {"Icon Loc", Number, 3.0f}, {"Remote Station", Number, 3.0f}, {"No Airways", Number, 3.0f},
    {"Curve Fraction", Number, 3.0f}, {"Smoke 1", Number, 3.1f}, {"Smoke 2", Number, 3.1f}};

// A table's numbers are read by their start, and a cell may be blank (0); no column is left out.
constexpr FieldShape TextRowFields[] = {
    {"X1", Leading}, {"Y1", Leading}, {"Z1", Leading}, {"X2", Leading}, {"Y2", Leading}, {"Z2", Leading},
    {"QUANTITY", Leading}, {"RESISTANCE", Leading}, {"FAN TYPE", Leading}, {"NO FANS", Leading},
    {"BRANCH NAME", Text}, {"ENTRY NODE", Text}, {"EXIT NODE", Text}, {"HEIGHT", Leading}, {"WIDTH/DIAM", Leading},
    {"Airway No", Text}, {"Branch Code", Leading, AnyVersion}, {"Pressure", Leading, AnyVersion}};

// The station settings file: texts of the five channels, their factors and alarms, then the station and the
// realtime settings every line repeats.
constexpr auto StationSettingsFields = [] {
    auto fields = repeated<39>({"setting", Text});
    for (std::size_t i = 15; i < 30; ++i)
        fields[i] = {"factor or alarm", Number};
    return fields;
}();

// A reading holds a number (a unit may follow it), a word a failed sensor sends ("ERR"), or nothing.
constexpr FieldShape StationLineFields[] = {
    {"station", Number}, {"date", Text}, {"time", Text}, {"channel 1", Text}, {"channel 2", Text},
    {"channel 3", Text}, {"channel 4", Text}, {"channel 5", Text}};
// The readings file's heading names its columns, TAB- or comma-separated; its rule is a line of dashes.
constexpr auto ReadingsHeadingFields = [] {
    auto fields = repeated<100>({"column", Text, AnyVersion});
    fields[0] = {"heading", Name};
    return fields;
}();
constexpr FieldShape ReadingsRuleFields[] = {{"rule", Rule}};

constexpr FieldShape ListLevelFields[] = {{"name", Quoted}, {"RL High", Number}, {"RL Low", Number}};
// clang-format on

// The airways' heading: the names of the record's first 37 fields. It has no TAB at its end: the field
// behind its last name is the first record's when the two lines run together.
// Writers before 3.0 named fewer of them.
constexpr auto AirwayHeadingFieldShapes = [] {
    std::array<FieldShape, 37> heading{};
    for (std::size_t i = 0; i < heading.size(); ++i)
        heading[i] = {AirwayRecordFieldShapes[i].name, 0, i < 3 ? 0.0f : 3.0f};
    return heading;
}();
// The program's own export names two more columns in its heading, which its rows hold.
constexpr auto ExportedRowFields = [] {
    std::array<FieldShape, std::size(TextRowFields)> row{};
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = {TextRowFields[i].name, TextRowFields[i].holds};
    return row;
}();
// The table's heading: no number where a row holds one, and no more fields than a row has. Its names are its
// writer's own, and it may name fewer columns.
constexpr auto TextHeadingFields = [] {
    std::array<FieldShape, std::size(TextRowFields)> heading{};
    for (std::size_t i = 0; i < heading.size(); ++i)
        heading[i] = {TextRowFields[i].name, TextRowFields[i].holds == Text ? Text : Name,
                      i == 0 ? 0.0f : AnyVersion};
    return heading;
}();
// Version 1.0 list records: the items of the record line's fields 1 to 26, texts quoted, then three items
// that are dropped; a fan's quoted name and the static pressure and quantity of its points 1 to 10. An
// airway's writer put fields 1 to 19, 20 to 26 and the three others each on a line or run on: no other item
// begins a line.
constexpr auto ListAirwayFields = [] {
    std::array<FieldShape, 29> record{};
    for (std::size_t i = 0; i < 26; ++i)
        record[i] = {AirwayRecordFieldShapes[i].name,
                     AirwayRecordFieldShapes[i].holds == Text ? Quoted : Number, 0, 0, i == 0 || i == 19};
    for (std::size_t i = 26; i < record.size(); ++i)
        record[i] = {"dropped", Number, AnyVersion, 0, i == 26};
    return record;
}();
constexpr auto ListFanFields = [] {
    std::array<FieldShape, 21> fan{};
    fan[0] = {"name", Quoted};
    for (std::size_t i = 1; i < fan.size(); ++i)
        fan[i] = {i % 2 == 1 ? "static pressure" : "quantity", Number};
    return fan;
}();

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20))
            return false;
    return true;
}

// An overflow as other writers print it: "INF", "-INF", "1.#INF", "-1.#INF", "Infinity".
bool isInfinite(std::string_view s) {
    if (!s.empty() && (s.front() == '+' || s.front() == '-'))
        s.remove_prefix(1);
    return equalNoCase(s, "inf") || equalNoCase(s, "1.#inf") || equalNoCase(s, "infinity");
}

// A ruled line's dashes: nothing but "-" and "=".
bool isRule(std::string_view text) {
    text = TrimBlanks(text);
    return !text.empty() && text.find_first_not_of("-=") == std::string_view::npos;
}

bool fitsField(const FieldShape &field, FieldForm form, std::string_view text, bool older, float version) {
    if ((older || version < field.blankBefore) && form == EmptyField)
        return true;
    if (field.holds == 0)
        return TrimBlanks(text) == field.name;
    if ((field.holds & VersionField) != 0) {
        const std::string_view version = TrimBlanks(text);
        if (VersionOf(version) && (version.size() == 3 || version[3] == ' ' || version[3] == '\t'))
            return true;
    }
    if ((field.holds & RuleField) != 0 && isRule(text))
        return true;
    return (field.holds & form) != 0;
}

bool requiredIn(const FieldShape &field, float version) {
    return version >= field.since;
}

// A shape any line of its field count fits: every field holds any text.
bool loose(const LineShape &shape) {
    return std::all_of(shape.fields.begin(), shape.fields.end(),
                       [](const FieldShape &f) { return f.holds == Holds::Text; });
}

} // namespace

const LineShape Shapes::FanFileHeader{"version line (the version and the revision)", FanFileHeaderFields};
const LineShape Shapes::FanFileHeading{"heading of the fans", FanFileHeadingFields};
const LineShape Shapes::FanFilePointHeading{"heading of the curve points", FanFilePointHeadingFields};
const LineShape Shapes::FanFileFan{"fan line (a fan number, a name and a diameter)", FanFileFanFields};
const LineShape Shapes::FanFilePoint{
    "curve point (its number, the static pressure, the quantity, the efficiency and the total pressure)",
    FanFilePointFields};
const LineShape Shapes::NetworkHeader{"first line (the version, the title, the axes and the note)",
                                      NetworkHeaderFields};
const LineShape Shapes::SettingsStart{"start of the settings", SettingsStartFields};
const LineShape Shapes::ViewsStart{"start of the saved views", ViewsStartFields};
const LineShape Shapes::ViewsEnd{"end of the saved views", ViewsEndFields};
const LineShape Shapes::TagsStart{"start of the layer names", TagsStartFields};
const LineShape Shapes::TagsEnd{"end of the layer names", TagsEndFields};
const LineShape Shapes::NetworkFanHeading{"heading of the fans", NetworkFanHeadingFields};
const LineShape Shapes::NetworkFan{"fan line (a name, a diameter and a fan number)", NetworkFanFields};
const LineShape Shapes::NetworkPoint{
    "curve point (its number, the static pressure, the quantity, the efficiency and the total pressure)",
    NetworkPointFields};
const LineShape Shapes::FansEnd{"end of the fan database", FansEndFields};
const LineShape Shapes::LevelHeading{"heading of the levels", LevelHeadingFields};
const LineShape Shapes::Level{"level (a name, an RL High and an RL Low)", LevelFields};
const LineShape Shapes::LevelsEnd{"end of the level list", LevelsEndFields};
const LineShape Shapes::FloatingText{"floating text (a text, X, Y and Z)", FloatingTextFields};
const LineShape Shapes::TextsEnd{"end of the floating texts", TextsEndFields};
const LineShape Shapes::AirwayHeading{"heading of the airways", AirwayHeadingFieldShapes};
const LineShape Shapes::AirwayRecord{"whole airway record", AirwayRecordFieldShapes};
const LineShape Shapes::SettingsVersion{"version line of the settings", SettingsVersionFields};
const LineShape Shapes::PresetNames{"line of 50 preset names", PresetNameFields};
const LineShape Shapes::PresetValues{"line of 50 preset values", PresetValueFields};
const LineShape Shapes::SettingsLine{"settings line (90 settings)", SettingsLineFields};
const LineShape Shapes::SettingsEnd{"end of the settings", SettingsEndFields};
const LineShape Shapes::OldSettingsLine{"settings line", OldSettingsLineFields};
const LineShape Shapes::PresetEntry{"preset line (its entry, a name and a value)", PresetEntryFields};
const LineShape Shapes::FileNames11{"line of 11 preset names", FileNames11Fields};
const LineShape Shapes::FileValues11{"line of 11 preset values", FileValues11Fields};
const LineShape Shapes::FileNames40{"line of 40 preset names", FileNames40Fields};
const LineShape Shapes::FileValues40{"line of 40 preset values", FileValues40Fields};
const LineShape Shapes::FileSettingsLine{"settings line (36 settings)", FileSettingsLineFields};
const LineShape Shapes::View{"saved view (a name and 32 numbers)", ViewFields};
const LineShape Shapes::Layer{"layer name (a layer number, a name and whether it is shown)", LayerFields};
const LineShape Shapes::TextHeading{"heading of the table", TextHeadingFields};
const LineShape Shapes::TextRow{"whole row of the table", TextRowFields};
const LineShape Shapes::ExportedRow{"whole row of the table", ExportedRowFields};
const LineShape Shapes::StationSettings{"whole station line (39 fields)", StationSettingsFields};
const LineShape Shapes::ReadingsHeading{"heading of the readings", ReadingsHeadingFields};
const LineShape Shapes::ReadingsRule{"rule under the heading", ReadingsRuleFields};
const LineShape Shapes::StationLine{"whole station line (a station, a date, a time and five readings)",
                                    StationLineFields};
const LineShape Shapes::ListLevel{"level (a name and two numbers)", ListLevelFields, true};
const LineShape Shapes::ListAirway{"whole airway record", ListAirwayFields};
const LineShape Shapes::ListFan{"whole fan (a name and ten points of two numbers)", ListFanFields};

FieldForm FormOf(std::string_view field, double &value) {
    std::string_view text;
    switch (ReadField(field, value, text)) {
    case FieldText::Blank:
        return EmptyField;
    case FieldText::Whole:
        return WholeField;
    case FieldText::Fraction:
        return FractionField;
    case FieldText::Leading:
        return isInfinite(text) ? InfiniteField : LeadingField;
    case FieldText::Other:
        break;
    }
    if (isInfinite(text))
        return InfiniteField;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return QuotedField;
    return WordField;
}

std::optional<float> VersionOf(std::string_view line) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (line.size() < 3 || !digit(line[0]) || (line[1] != '.' && line[1] != ',') || !digit(line[2]))
        return std::nullopt;
    return static_cast<float>((line[0] - '0') + (line[2] - '0') / 10.0);
}

void SplitLine::Split(std::string_view line, float version) {
    const bool tabs = version > 2.4f;
    const char separator = tabs ? '\t' : ',';
    std::size_t pos = 0;
    count_ = 0;
    beyond_ = false;
    for (int i = 1; i <= MaxFields; ++i) {
        count_ = i;
        forms_[static_cast<std::size_t>(i)] = 0;
        // Fields are short: a plain search beats a library call for each.
        std::size_t next = pos;
        while (next < line.size() && line[next] != separator)
            ++next;
        if (next == line.size()) {
            std::string_view rest = line.substr(pos);
            if (!tabs && rest.size() > 30)
                rest = rest.substr(0, 30);
            fields_[static_cast<std::size_t>(i)] = rest;
            return;
        }
        fields_[static_cast<std::size_t>(i)] = line.substr(pos, next - pos);
        pos = next + 1;
    }
    const char ignored[] = {' ', '\t', separator, 0};
    beyond_ = line.find_first_not_of(ignored, pos) != std::string_view::npos;
}

int SplitLine::FirstMisfit(const LineShape &shape, float version) {
    const int size = static_cast<int>(shape.fields.size());
    for (int n = 1; n <= size; ++n) {
        const FieldShape &field = shape.fields[static_cast<std::size_t>(n - 1)];
        const bool older = !requiredIn(field, version);
        if (n > count_) {
            if (!older)
                return n;
            continue;
        }
        // Any text fits a text field: it need not be looked at.
        if (field.holds == Holds::Text)
            continue;
        if (!fitsField(field, Form(n), fields_[static_cast<std::size_t>(n)], older, version))
            return n;
    }
    for (int n = size + 1; n <= count_; ++n)
        if (!TrimBlanks(fields_[static_cast<std::size_t>(n)]).empty())
            return n;
    // A line any text fits (names) holds no field beyond the separator its writer put behind the last: one
    // more is a line run on into it.
    if (count_ > size + 1 && loose(shape))
        return size + 2;
    return beyond_ ? MaxFields : 0;
}

int RequiredFields(const LineShape &shape, float version) {
    int required = 0;
    for (const FieldShape &field : shape.fields)
        required += requiredIn(field, version) ? 1 : 0;
    return required;
}

bool SplitLine::Fits(const LineShape &shape, float version) {
    return FirstMisfit(shape, version) == 0;
}

namespace {

// The line without the blanks and separators at its end.
std::string_view withoutTrailing(std::string_view line, float version) {
    const char separator = version > 2.4f ? '\t' : ',';
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == separator))
        line.remove_suffix(1);
    return line;
}

} // namespace

bool IsMarkerLine(std::string_view line, const LineShape &shape, float version) {
    return TrimBlanks(withoutTrailing(line, version)) == shape.fields[0].name;
}

bool RunsIntoMarker(std::string_view line, const LineShape &shape, float version) {
    const std::string_view marker = shape.fields[0].name;
    line = withoutTrailing(line, version);
    return line.size() > marker.size() && line.substr(line.size() - marker.size()) == marker &&
           !IsBlank(line.substr(0, line.size() - marker.size()));
}

std::string_view BehindMarker(std::string_view line, const LineShape &shape) {
    const std::string_view marker = shape.fields[0].name;
    return line.substr(0, marker.size()) == marker && !IsBlank(line.substr(marker.size()))
               ? line.substr(marker.size())
               : line;
}

PlacedLines PlaceLines(std::span<const LinePlace> places, std::vector<SplitLine> &lines, float version) {
    const std::size_t n = lines.size(), m = places.size();
    // What each line fits: a place, and whether it fits a place of numbers.
    std::vector<std::vector<bool>> fits(n, std::vector<bool>(m));
    std::vector<bool> strict(n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < m; ++j) {
            const LinePlace &place = places[j];
            bool fit = lines[i].Fits(*place.shape, version);
            if (fit && place.key >= 0 && lines[i].Form(1) == WholeField)
                fit = lines[i].Value(1) == place.key;
            fits[i][j] = fit;
            strict[i] = strict[i] || (fit && !loose(*place.shape));
        }
    // The fewest damaged lines and missing places over the rest of the block from line i and place j: a line
    // left out or a place without its line costs 10, two lines in each other's place 9, and a line of numbers
    // in a place of names 5.
    constexpr int Stray = 10, Swapped = 9, Loose = 5;
    const auto taking = [&](std::size_t i, std::size_t j) {
        return strict[i] && loose(*places[j].shape) ? Loose : 0;
    };
    std::vector<std::vector<int>> cost(n + 1, std::vector<int>(m + 1));
    for (std::size_t i = n + 1; i-- > 0;)
        for (std::size_t j = m + 1; j-- > 0;) {
            if (i == n || j == m) {
                cost[i][j] = Stray * static_cast<int>((n - i) + (m - j));
                continue;
            }
            int best = Stray + std::min(cost[i + 1][j], cost[i][j + 1]);
            if (fits[i][j])
                best = std::min(best, taking(i, j) + cost[i + 1][j + 1]);
            else
                best = std::min(best, Stray + cost[i + 1][j + 1]);
            if (i + 1 < n && j + 1 < m && fits[i][j + 1] && fits[i + 1][j])
                best = std::min(best, Swapped + taking(i, j + 1) + taking(i + 1, j) + cost[i + 2][j + 2]);
            cost[i][j] = best;
        }
    PlacedLines placed{std::vector<int>(m, -1), std::vector<int>(n, -1), std::vector<int>(n, -1)};
    for (std::size_t i = 0, j = 0; i < n || j < m;) {
        const int here = cost[i][j];
        if (i < n && j < m && fits[i][j] && here == taking(i, j) + cost[i + 1][j + 1]) {
            placed.lineOf[j] = static_cast<int>(i);
            placed.placeOf[i++] = static_cast<int>(j++);
        } else if (i + 1 < n && j + 1 < m && fits[i][j + 1] && fits[i + 1][j] &&
                   here == Swapped + taking(i, j + 1) + taking(i + 1, j) + cost[i + 2][j + 2]) {
            placed.lineOf[j] = static_cast<int>(i + 1);
            placed.lineOf[j + 1] = static_cast<int>(i);
            placed.placeOf[i] = static_cast<int>(j + 1);
            placed.placeOf[i + 1] = static_cast<int>(j);
            i += 2;
            j += 2;
        } else if (i < n && j < m && !fits[i][j] && here == Stray + cost[i + 1][j + 1]) {
            placed.standsIn[i++] = static_cast<int>(j++);
        } else if (i < n && (j == m || here == Stray + cost[i + 1][j])) {
            ++i;
        } else {
            ++j;
        }
    }
    return placed;
}

std::vector<ListItem> ReadListItems(TextFileReader &in) {
    std::vector<ListItem> items;
    std::string line;
    while (in.ReadLine(line)) {
        if (TrimBlanks(line).empty())
            continue;
        const std::size_t first = items.size();
        std::size_t i = 0;
        while (i <= line.size()) {
            while (i < line.size() && line[i] == ' ')
                ++i;
            ListItem item;
            item.line = in.LinesRead();
            const std::size_t comma = line.find(',', i);
            if (i < line.size() && line[i] == '"' && line.find('"', i + 1) != std::string::npos) {
                // A quoted text ends at its closing quote; only blanks may stand between it and the comma.
                const std::size_t close = line.find('"', i + 1);
                item.text = line.substr(i + 1, close - i - 1);
                const std::size_t after = line.find(',', close);
                const bool clean =
                    TrimBlanks(std::string_view(line).substr(
                                   close + 1, (after == std::string::npos ? line.size() : after) - close - 1))
                        .empty();
                item.form = clean ? QuotedField : WordField;
                i = after == std::string::npos ? line.size() + 1 : after + 1;
            } else {
                const std::size_t end = comma == std::string::npos ? line.size() : comma;
                const std::string_view text = TrimBlanks(std::string_view(line).substr(i, end - i));
                item.text = std::string(text);
                item.form = FormOf(text, item.value);
                i = end + 1;
            }
            items.push_back(std::move(item));
        }
        items[first].startsLine = true;
        items.back().endsLine = true;
    }
    return items;
}

bool QuotesTexts(const std::vector<ListItem> &items) {
    return std::any_of(items.begin(), items.end(), [](const ListItem &i) { return i.form == QuotedField; });
}

namespace {

// Whether an item fits a list field: a text field takes a quoted item in a file that quotes its texts, any
// item in one that does not.
bool fitsItem(const FieldShape &field, const ListItem &item, bool quoted) {
    if (field.holds == Holds::Quoted && !quoted)
        return true;
    return (field.holds & item.form) != 0;
}

} // namespace

std::optional<std::size_t> ListRecordAt(const std::vector<ListItem> &items, std::size_t start,
                                        const LineShape &shape,
                                        std::initializer_list<const LineShape *> followers, bool quoted) {
    if (start >= items.size() || !items[start].startsLine)
        return std::nullopt;
    std::size_t required = 0;
    for (const FieldShape &field : shape.fields)
        if (field.since < AnyVersion)
            ++required;
    // Values of the record's kind left over behind it, up to where the next record begins, are its own
    // doubled or shifted: the record is not whole. As many as a record's but its first are the next record's,
    // whose first item is lost.
    const auto begins = [&](std::size_t i) {
        for (const LineShape *next : followers)
            if (items[i].startsLine && fitsItem(next->fields[0], items[i], quoted))
                return true;
        return false;
    };
    const auto followed = [&](std::size_t end) {
        if (end == items.size() || begins(end) || !fitsItem(shape.fields.back(), items[end], quoted))
            return true;
        std::size_t run = end;
        while (run < items.size() && run - end < required - 1 && !begins(run))
            ++run;
        return run - end >= required - 1;
    };
    // The whole record first, then without its optional items.
    for (const std::size_t length : {shape.fields.size(), required}) {
        if (start + length > items.size() || (shape.wholeLine && !items[start + length - 1].endsLine))
            continue;
        bool fits = true;
        for (std::size_t k = 0; k < length && fits; ++k)
            fits = fitsItem(shape.fields[k], items[start + k], quoted) &&
                   (!items[start + k].startsLine || shape.fields[k].beginsLine);
        if (fits && (followers.size() == 0 || followed(start + length)))
            return length;
    }
    return std::nullopt;
}

std::size_t NextListRecord(const std::vector<ListItem> &items, std::size_t from,
                           std::initializer_list<const LineShape *> shapes,
                           std::initializer_list<const LineShape *> followers, bool quoted) {
    for (std::size_t i = from; i < items.size(); ++i) {
        if (!items[i].startsLine)
            continue;
        for (const LineShape *shape : shapes)
            if (ListRecordAt(items, i, *shape, followers, quoted))
                return i;
    }
    return items.size();
}
