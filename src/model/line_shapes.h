#pragma once
// The shape of every line the program reads, written once per file kind and version: the fields its writer
// puts on the line, what each holds, and the versions that may leave a field blank or out. A line is a
// record only when it has one whole shape; readers take up again at the next line that does. Markers,
// headings and version lines are lines of their own shapes: a marker is one only as the whole line.
//
// Shapes per file kind (N a number, W a whole number, T any text, B blank, Q a quoted text, V a version,
// "..." a heading's or marker's own words); a field "blank or out before v" may be blank or missing in files
// older than v:
//   every versioned file         version line: V (a digit, a decimal mark and a digit), then its magic word
//   fan database, TAB versions   version line: V " GUSTROM", W revision; heading: "Fan Number", "Fan Name",
//                                "Fan Effective Diameter", W capacity or out; fan line: W number, T name, N
//                                diameter (blank or out before 2.6); point line: W point 1..10, N static, N
//                                quantity, N efficiency, N or B total (out before 2.6)
//   fan database, version 1.0    version line: V; a fan: a name, then N static and N quantity of points 1..10
//   network file                 header: V " GUSTROM..", T title, T x and y axis flags, T note and revision
//                                (out before 1.5); markers "Defaults List for Network", "Saved Views", "End
//                                of saved views", "Tag List", "End of Tag List", "**End of Fan Database**",
//                                "**END OF RL LIST**", "**End Of Floating Text"
//   settings, from 2.8           V and "GUSTROM3" (or out), six preset lines (50 names; 50 N or B), a
//                                settings line of 90 fields, "**End of Network Defaults**"
//   settings, 2.1 to 2.7         six preset lines as from 2.8, a settings line: N or B in fields 2, 4 and 6,
//                                T the others, fields 7 to 48 out where a writer had not yet written them
//   settings, 1.5 to 2.0         one line per preset entry: T entry (its number, which places the line), T
//                                name, T value
//   settings file, 2.5 to 2.7    V; 11 names, 11 N or B, 40 names, 40 N or B, 11 names, 11 N or B; 36 fields,
//                                the last out where not written
//   saved views                  T name, then 32 N or B (blank or out before 3.1)
//   layer names                  W layer number, T name, T shown
//   network file, fan section    heading: "Fan Name/Point", "Pressure Pa", "Quantity m3/s", "Max Fans=", W
//                                capacity or out; fan line: T name, N diameter, W number (both blank or out
//                                before 3.0); point line: W point 1..10, N static, N quantity, N efficiency
//                                and N total (blank or out before 3.0)
//   network file, levels         heading: "RL Name", "RL Max", "RL Min"; level: T name, N RL High, N RL Low
//   network file, floating texts T text, N X, N Y, N Z
//   network file, airways        heading: the names of the record's fields 1 to 37 (4 to 37 out before 3.0);
//                                record: its 39 fields (T names and comment, N or B fields 4 and 5, N the
//                                others; 26 to 37 blank or out before 3.0, 38 and 39 before 3.1); a Quantity
//                                may be an overflow ("INF")
//   network file, version 1.0    a level: T name, N RL High, N RL Low, its line's whole; an airway: fields
//                                1 to 26 (T names and comment, N the others), then three N or none, its
//                                lines broken only before fields 20 and 27; texts quoted or not
//   TXT exchange file            heading: no number where a row holds one, at most a row's fields; row: L
//                                X1..Z2, quantity, resistance, fan type and fans, T three names, L height and
//                                width, T airway number (not read), then L branch code and pressure, which a
//                                row may leave out unless the heading names them (L a number read by its
//                                start, or B)
//   station settings file        15 T channel texts, 15 N factors and alarms, T name, T update flag, T
//                                readings file, T re-simulate, T seconds, T alarms, T, T results file, T
//                                seconds
//   station readings file        heading: no number first; rule: dashes; station: N station, T date, T time,
//                                five readings (a number first, B or a sensor's word)
// A line holds nothing after its shape's last field but blanks and separators (writers end lines with one; a
// line any text fits holds at most that one). A version 1.0 record begins a line and has none of its kind of
// values left over behind it. Where a version may leave a line's last fields out, its writer left the same
// out on every line of a kind: fan lines that give no number where the others do, and a point line shorter
// than its fan's others, are damaged.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What a field holds.
enum FieldForm : uint16_t {
    EmptyField = 1,     // nothing but blanks
    WholeField = 2,     // a whole number
    FractionField = 4,  // any other number
    InfiniteField = 8,  // an overflow as a foreign writer prints it: "INF", "-1.#INF"
    QuotedField = 16,   // a text in quotes: how version 1.0 files wrote names
    WordField = 32,     // any other text
    LeadingField = 64,  // a number with other text behind it ("12.5 m"), where a number is read by its start
    VersionField = 128, // a file's version: a digit, a decimal mark and a digit, then nothing or a blank and
                        // a word ("3.1 GUSTROM3"); looked for only where a shape asks for it
    RuleField = 256,    // a ruled line's dashes ("-----"); looked for only where a shape asks for it
};
using Forms = uint16_t;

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
// Text that holds no number at its start, or nothing: a heading's name where a row holds a number.
constexpr Forms Name = EmptyField | QuotedField | WordField | InfiniteField;
constexpr Forms Version = VersionField;
constexpr Forms Rule = RuleField;
} // namespace Holds

// A version no file reaches: a field that any file may leave blank or out.
constexpr float AnyVersion = 1e9f;

struct FieldShape {
    const char *name;       // as a heading writes it and a message names the field
    Forms holds;            // 0: the field is its name (a heading)
    float since = 0;        // files of older versions may leave the field blank or out
    float blankBefore = 0;  // files of older versions may leave it blank
    bool beginsLine = true; // a version 1.0 record's item that may begin a line
};

struct LineShape {
    const char
        *what; // as a message says what a line is not: "it is no level (a name, an RL High and an RL Low)"
    std::span<const FieldShape> fields;
    bool wholeLine = false; // a version 1.0 record that is its line's whole
};

// The shapes, by file kind.
struct Shapes {
    static const LineShape FanFileHeader, FanFileHeading, FanFilePointHeading, FanFileFan, FanFilePoint;
    static const LineShape NetworkHeader, SettingsStart, ViewsStart, ViewsEnd, TagsStart, TagsEnd;
    static const LineShape NetworkFanHeading, NetworkFan, NetworkPoint, FansEnd;
    static const LineShape LevelHeading, Level, LevelsEnd, FloatingText, TextsEnd;
    static const LineShape AirwayHeading, AirwayRecord;
    // Settings: the block of 2.8 on (also the settings file's from 2.8), the older layouts of network files
    // and the settings file's TAB lines of 2.5 to 2.7.
    static const LineShape SettingsVersion, PresetNames, PresetValues, SettingsLine, SettingsEnd;
    static const LineShape OldSettingsLine, PresetEntry;
    static const LineShape FileNames11, FileValues11, FileNames40, FileValues40, FileSettingsLine;
    static const LineShape View, Layer;
    static const LineShape TextHeading, TextRow, ExportedRow;
    static const LineShape StationSettings;
    static const LineShape ReadingsHeading, ReadingsRule, StationLine;
    // Version 1.0 list records.
    static const LineShape ListLevel, ListAirway, ListFan;
};
// Fields of the airway record.
constexpr int AirwayRecordFields = 39;

// The fields a line of the shape holds in a file of `version`.
int RequiredFields(const LineShape &shape, float version);

// What a field holds, and its number when it holds one (else 0).
FieldForm FormOf(std::string_view field, double &value);

// The version a file's first line gives, read from its first three characters with either decimal mark; none
// when they are no version.
std::optional<float> VersionOf(std::string_view line);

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
    std::array<uint8_t, MaxFields + 1> forms_{}; // 0 until found (FormOf never gives the looked-for forms)
    int count_ = 0;
    bool beyond_ = false; // text behind the hundredth separator
};

// A line of a file and its number there (the first line being 1).
struct FileLine {
    int number = 0;
    std::string_view text;
};
// Whether a line is the marker of `shape` (a shape of one literal field) and nothing else.
bool IsMarkerLine(std::string_view line, const LineShape &shape, float version);
// Whether a line is a record run on into the marker of `shape`: the marker stands whole at the line's end.
bool RunsIntoMarker(std::string_view line, const LineShape &shape, float version);
// A line that begins with the marker of `shape` run on into a record: the record behind it; else the line.
std::string_view BehindMarker(std::string_view line, const LineShape &shape);

// A block whose lines stand in a fixed order, each place holding a line of its own shape (a settings block):
// the line each place takes, found by the lines' shapes and never by their count. A place whose line is
// missing takes none; a damaged line stands in the place of its own line; a line that has no place, or
// stands where its place is already taken, holds none; two lines that stand in each other's place are taken
// where they belong. A line whose shape fits a place of names and a place of numbers goes to the numbers'
// place first.
struct LinePlace {
    const LineShape *shape;
    const char *what; // what the place's line holds, as a message names it: "the friction factors"
    int key = -1;     // where the line numbers its place in field 1 (an entry of a table), that number
};
struct PlacedLines {
    std::vector<int> lineOf;   // for each place, the index of its line; -1 when it has none
    std::vector<int> placeOf;  // for each line, the index of its place; -1 when it holds none
    std::vector<int> standsIn; // for each line that holds none, the place whose line it is, damaged; -1 none
};
// `lines` holds the non-blank lines in file order, split for a file of `version`.
PlacedLines PlaceLines(std::span<const LinePlace> places, std::vector<SplitLine> &lines, float version);

// Version 1.0 files are list items read one after another across lines: a quoted text keeps its commas.
struct ListItem {
    std::string text; // quotes removed
    FieldForm form;
    double value = 0;
    int line = 0; // its line in the file
    bool startsLine = false;
    bool endsLine = false;
};
// The items of the lines that remain in a file; blank lines hold none. `firstLine` is the number of the line
// read next.
class TextFileReader;
std::vector<ListItem> ReadListItems(TextFileReader &in);
// Whether a file's list items quote their texts. The texts of a file that quotes them are the quoted items; a
// file that quotes none may hold any item where a text stands.
bool QuotesTexts(const std::vector<ListItem> &items);

// The number of items of a record of `shape` that begins at items[start], at the start of a line: its whole
// fields, or its required ones. With `followers`, a record only where no values of its kind are left over
// behind it before one of them begins. None when no record of the shape stands there. `quoted`: texts are
// quoted items (QuotesTexts).
std::optional<std::size_t> ListRecordAt(const std::vector<ListItem> &items, std::size_t start,
                                        const LineShape &shape,
                                        std::initializer_list<const LineShape *> followers, bool quoted);
// The first item at or after `from` that begins a line and a record of one of `shapes` (with `followers`, as
// ListRecordAt takes them); items.size() when none does.
std::size_t NextListRecord(const std::vector<ListItem> &items, std::size_t from,
                           std::initializer_list<const LineShape *> shapes,
                           std::initializer_list<const LineShape *> followers, bool quoted);
