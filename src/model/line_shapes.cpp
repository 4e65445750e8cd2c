#include "model/line_shapes.h"

#include "model/text_files.h"

#include <cmath>

namespace {

using namespace Holds;

// clang-format off
constexpr FieldShape FanFileHeadingFields[] = {
    {"Fan Number", 0}, {"Fan Name", 0}, {"Fan Effective Diameter", 0}, {"capacity", Whole, AnyVersion}};
constexpr FieldShape FanFilePointHeadingFields[] = {
    {"Point", 0}, {"Static Pressure (Pa)", 0}, {"Quantity (m3/s)", 0}, {"Efficiency (%)", 0},
    {"Total Pressure (Pa)", 0}};
constexpr FieldShape FanFileFanFields[] = {{"fan number", Whole}, {"name", Text}, {"diameter", Number, 2.6f}};
constexpr FieldShape FanFilePointFields[] = {
    {"point number", Whole}, {"static pressure", Number}, {"quantity", Number}, {"efficiency", Number},
    {"total pressure", NumberOrBlank}};

constexpr FieldShape NetworkFanFields[] = {{"name", Text}, {"diameter", Number, 3.0f}, {"fan number", Whole, 3.0f}};
constexpr FieldShape NetworkPointFields[] = {
    {"point number", Whole}, {"static pressure", Number}, {"quantity", Number}, {"efficiency", Number, 0, 3.0f},
    {"total pressure", Number, 2.4f, 3.0f}};

constexpr FieldShape LevelHeadingFields[] = {{"RL Name", 0}, {"RL Max", 0}, {"RL Min", 0}};
constexpr FieldShape LevelFields[] = {{"name", Text}, {"RL High", Number}, {"RL Low", Number}};
constexpr FieldShape FloatingTextFields[] = {{"text", Text}, {"X", Number}, {"Y", Number}, {"Z", Number}};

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

// A reading holds a number (a unit may follow it), a word a failed sensor sends ("ERR"), or nothing.
constexpr FieldShape StationLineFields[] = {
    {"station", Number}, {"date", Text}, {"time", Text}, {"channel 1", Text}, {"channel 2", Text},
    {"channel 3", Text}, {"channel 4", Text}, {"channel 5", Text}};

constexpr FieldShape ListLevelFields[] = {{"name", Quoted}, {"RL High", Number}, {"RL Low", Number}};
// clang-format on

// The airways' heading: the names of the record's first 37 fields. It has no TAB at its end: the field
// behind its last name is the first record's when the two lines run together.
constexpr auto AirwayHeadingFieldShapes = [] {
    std::array<FieldShape, 37> heading{};
    for (std::size_t i = 0; i < heading.size(); ++i)
        heading[i] = {AirwayRecordFieldShapes[i].name, 0};
    return heading;
}();
// The program's own export names two more columns in its heading, which its rows hold.
constexpr auto ExportedRowFields = [] {
    std::array<FieldShape, std::size(TextRowFields)> row{};
    for (std::size_t i = 0; i < row.size(); ++i)
        row[i] = {TextRowFields[i].name, TextRowFields[i].holds};
    return row;
}();
// Version 1.0 list records: the items of the record line's fields 1 to 26, texts quoted, then three items
// that are dropped; a fan's quoted name and the static pressure and quantity of its points 1 to 10.
constexpr auto ListAirwayFields = [] {
    std::array<FieldShape, 29> record{};
    for (std::size_t i = 0; i < 26; ++i)
        record[i] = {AirwayRecordFieldShapes[i].name,
                     AirwayRecordFieldShapes[i].holds == Text ? Quoted : Number};
    for (std::size_t i = 26; i < record.size(); ++i)
        record[i] = {"dropped", Number, AnyVersion};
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

bool fitsField(const FieldShape &field, FieldForm form, std::string_view text, bool older, float version) {
    if ((older || version < field.blankBefore) && form == EmptyField)
        return true;
    if (field.holds == 0)
        return TrimBlanks(text) == field.name;
    return (field.holds & form) != 0;
}

bool requiredIn(const FieldShape &field, float version) {
    return version >= field.since;
}

} // namespace

const LineShape Shapes::FanFileHeading{"heading of the fans", FanFileHeadingFields};
const LineShape Shapes::FanFilePointHeading{"heading of the curve points", FanFilePointHeadingFields};
const LineShape Shapes::FanFileFan{"fan line (a fan number, a name and a diameter)", FanFileFanFields};
const LineShape Shapes::FanFilePoint{
    "curve point (its number, the static pressure, the quantity, the efficiency and the total pressure)",
    FanFilePointFields};
const LineShape Shapes::NetworkFan{"fan line (a name, a diameter and a fan number)", NetworkFanFields};
const LineShape Shapes::NetworkPoint{
    "curve point (its number, the static pressure, the quantity, the efficiency and the total pressure)",
    NetworkPointFields};
const LineShape Shapes::LevelHeading{"heading of the levels", LevelHeadingFields};
const LineShape Shapes::Level{"level (a name, an RL High and an RL Low)", LevelFields};
const LineShape Shapes::FloatingText{"floating text (a text, X, Y and Z)", FloatingTextFields};
const LineShape Shapes::AirwayHeading{"heading of the airways", AirwayHeadingFieldShapes};
const LineShape Shapes::AirwayRecord{"whole airway record", AirwayRecordFieldShapes};
const LineShape Shapes::TextRow{"whole row of the table", TextRowFields};
const LineShape Shapes::ExportedRow{"whole row of the table", ExportedRowFields};
const LineShape Shapes::StationLine{"whole station line (a station, a date, a time and five readings)",
                                    StationLineFields};
const LineShape Shapes::ListLevel{"level (a quoted name and two numbers)", ListLevelFields};
const LineShape Shapes::ListAirway{"whole airway record", ListAirwayFields};
const LineShape Shapes::ListFan{"whole fan (a quoted name and ten points of two numbers)", ListFanFields};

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
    }
    return items;
}

std::optional<std::size_t> ListRecordAt(const std::vector<ListItem> &items, std::size_t start,
                                        const LineShape &shape,
                                        std::initializer_list<const LineShape *> followers) {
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
            if (items[i].startsLine && (next->fields[0].holds & items[i].form) != 0)
                return true;
        return false;
    };
    const auto followed = [&](std::size_t end) {
        if (end == items.size() || begins(end) || (shape.fields.back().holds & items[end].form) == 0)
            return true;
        std::size_t run = end;
        while (run < items.size() && run - end < required - 1 && !begins(run))
            ++run;
        return run - end >= required - 1;
    };
    // The whole record first, then without its optional items.
    for (const std::size_t length : {shape.fields.size(), required}) {
        if (start + length > items.size())
            continue;
        bool fits = true;
        for (std::size_t k = 0; k < length && fits; ++k)
            fits = (shape.fields[k].holds & items[start + k].form) != 0;
        if (fits && (followers.size() == 0 || followed(start + length)))
            return length;
    }
    return std::nullopt;
}

std::size_t NextListRecord(const std::vector<ListItem> &items, std::size_t from,
                           std::initializer_list<const LineShape *> shapes,
                           std::initializer_list<const LineShape *> followers) {
    for (std::size_t i = from; i < items.size(); ++i) {
        if (!items[i].startsLine)
            continue;
        for (const LineShape *shape : shapes)
            if (ListRecordAt(items, i, *shape, followers))
                return i;
    }
    return items.size();
}
