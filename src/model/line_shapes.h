#pragma once
// The shape of every record line the program reads, written once per file kind and version: the fields
// its writer puts on the line, what each holds, and the versions that may leave a field blank or out. A
// line is a record only when it has one whole shape; readers take up again at the next line that does.
//
// Shapes per file kind (N a number, W a whole number, T any text, B blank, Q a quoted text, "..." the
// heading's own name); a field "blank or out before v" may be blank or missing in files older than v:
//   fan database, TAB versions   heading: "Fan Number", "Fan Name", "Fan Effective Diameter", W capacity or
//                                out; fan line: W number, T name, N diameter (blank or out before 2.6);
//                                point line: W point 1..10, N static, N quantity, N efficiency, N or B total
//   fan database, version 1.0    a fan: Q name, then N static and N quantity of points 1..10
//   network file, fan section    fan line: T name, N diameter, W number (both blank or out before 3.0);
//                                point line: W point 1..10, N static, N quantity, N efficiency, N total
//                                (both blank before 3.0, the total out before 2.4)
//   network file, levels         heading: "RL Name", "RL Max", "RL Min"; level: T name, N RL High, N RL Low
//   network file, floating texts T text, N X, N Y, N Z
//   network file, airways        heading: the names of the record's fields 1 to 37; record: its 39 fields
//                                (T names and comment, N or B fields 4 and 5, N the others; 26 to 37 blank or
//                                out before 3.0, 38 and 39 before 3.1); a Quantity may be an overflow ("INF")
//   network file, version 1.0    a level: Q name, N RL High, N RL Low; an airway: fields 1 to 26 (Q names and
//                                comment, N the others), then three N or none
//   TXT exchange file            row: L X1..Z2, quantity, resistance, fan type and fans, T three names, L
//                                height and width, T airway number (not read), then L branch code and
//                                pressure, which a row may leave out unless the heading names them (L a
//                                number read by its start, or B); heading: the first line with no number at
//                                the start of a field where a row has one
//   station readings file        N station, T date, T time, five readings (a number first, B or a sensor's
//                                word)
// A line holds nothing after its shape's last field but blanks and separators (writers end lines with one).
// A version 1.0 record begins a line and has none of its kind of values left over behind it.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What a field holds.
enum FieldForm : uint8_t {
    EmptyField = 1,    // nothing but blanks
    WholeField = 2,    // a whole number
    FractionField = 4, // any other number
    InfiniteField = 8, // an overflow as a foreign writer prints it: "INF", "-1.#INF"
    QuotedField = 16,  // a text in quotes: how version 1.0 files wrote names
    WordField = 32,    // any other text
    LeadingField = 64, // a number with other text behind it ("12.5 m"), where a number is read by its start
};
using Forms = uint8_t;

namespace Holds {
constexpr Forms Text =
    EmptyField | WholeField | FractionField | InfiniteField | QuotedField | WordField | LeadingField;
constexpr Forms Blank = EmptyField;
constexpr Forms Whole = WholeField;
constexpr Forms Number = WholeField | FractionField;
constexpr Forms NumberOrBlank = Number | EmptyField;
constexpr Forms Quantity = Number | InfiniteField;
constexpr Forms Quoted = QuotedField;
// A number read by its start, or nothing (0).
constexpr Forms Leading = Number | LeadingField | EmptyField;
} // namespace Holds

// A version no file reaches: a field that any file may leave blank or out.
constexpr float AnyVersion = 1e9f;

struct FieldShape {
    const char *name;      // as a heading writes it and a message names the field
    Forms holds;           // 0: the field is its name (a heading)
    float since = 0;       // files of older versions may leave the field blank or out
    float blankBefore = 0; // files of older versions may leave it blank
};

struct LineShape {
    const char
        *what; // as a message says what a line is not: "it is no level (a name, an RL High and an RL Low)"
    std::span<const FieldShape> fields;
};

// The shapes, by file kind.
struct Shapes {
    static const LineShape FanFileHeading, FanFilePointHeading, FanFileFan, FanFilePoint;
    static const LineShape NetworkFan, NetworkPoint;
    static const LineShape LevelHeading, Level, FloatingText;
    static const LineShape AirwayHeading, AirwayRecord;
    static const LineShape TextRow, ExportedRow;
    static const LineShape StationLine;
    // Version 1.0 list records.
    static const LineShape ListLevel, ListAirway, ListFan;
};
// Fields of the airway record.
constexpr int AirwayRecordFields = 39;

// The fields a line of the shape holds in a file of `version`.
int RequiredFields(const LineShape &shape, float version);

// What a field holds, and its number when it holds one (else 0).
FieldForm FormOf(std::string_view field, double &value);

// One line cut into fields as the field splitter cuts it (TAB above version 2.4, comma at and below, at most
// 100 fields), without copying them; the forms and numbers of the fields are found as a shape asks for them.
class SplitLine {
public:
    SplitLine() = default;
    SplitLine(std::string_view line, float version) { Split(line, version); }
    void Split(std::string_view line, float version);
    int Count() const { return count_; }
    // Field n (from 1); empty beyond the line's fields.
    std::string_view operator()(int n) const {
        return n >= 1 && n <= count_ ? fields_[n] : std::string_view();
    }
    FieldForm Form(int n) {
        if (n < 1 || n > count_)
            return EmptyField;
        uint8_t &form = forms_[static_cast<std::size_t>(n)];
        if (form == 0)
            form = FormOf(fields_[static_cast<std::size_t>(n)], values_[static_cast<std::size_t>(n)]);
        return static_cast<FieldForm>(form);
    }
    // The number field n holds (0 when none).
    double Value(int n) {
        Form(n);
        return n >= 1 && n <= count_ ? values_[static_cast<std::size_t>(n)] : 0;
    }
    // Whether the line has the whole shape for a file of `version`.
    bool Fits(const LineShape &shape, float version);
    // The first field of the shape that the line does not fit; 0 when it fits.
    int FirstMisfit(const LineShape &shape, float version);

private:
    static constexpr int MaxFields = 100;
    std::array<std::string_view, MaxFields + 1> fields_{};
    std::array<double, MaxFields + 1> values_{};
    std::array<uint8_t, MaxFields + 1> forms_{}; // 0 until found
    int count_ = 0;
    bool beyond_ = false; // text behind the hundredth separator
};

// Version 1.0 files are list items read one after another across lines: a quoted text keeps its commas.
struct ListItem {
    std::string text; // quotes removed
    FieldForm form;
    double value = 0;
    int line = 0; // its line in the file
    bool startsLine = false;
};
// The items of the lines that remain in a file; blank lines hold none. `firstLine` is the number of the line
// read next.
class TextFileReader;
std::vector<ListItem> ReadListItems(TextFileReader &in);

// The number of items of a record of `shape` that begins at items[start], at the start of a line: its whole
// fields, or its required ones. With `followers`, a record only where no values of its kind are left over
// behind it before one of them begins. None when no record of the shape stands there.
std::optional<std::size_t> ListRecordAt(const std::vector<ListItem> &items, std::size_t start,
                                        const LineShape &shape,
                                        std::initializer_list<const LineShape *> followers);
// The first item at or after `from` that begins a line and a record of one of `shapes` (with `followers`, as
// ListRecordAt takes them); items.size() when none does.
std::size_t NextListRecord(const std::vector<ListItem> &items, std::size_t from,
                           std::initializer_list<const LineShape *> shapes,
                           std::initializer_list<const LineShape *> followers);
