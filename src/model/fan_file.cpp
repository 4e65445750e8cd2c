#include "model/fan_file.h"

#include "model/Gustrom1.h"
#include "model/fan_records.h"
#include "model/left_out.h"
#include "model/line_shapes.h"
#include "model/safe_file.h"
#include "model/text_files.h"
#include "platform/Dialogs.h"
#include "platform/System.h"
#include "platform/Text1252.h"
#include "platform/VBError.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float FanFileVersion = 2.6f;
// Fans above this number need the capacity noted in the file, so that a reader allocates them.
constexpr int DefaultFanCapacity = 250;

std::string fanFilePath() {
    return AppFolder + "fansdata.dat";
}

bool hasCurve(int f) {
    return FanCurvePressure(1, 1, f) != 0 || FanCurvePressure(2, 1, f) != 0;
}

// A fan is kept in the file when it has a curve or at least a name.
bool worthKeeping(int f) {
    return hasCurve(f) || !FanName(f).empty();
}

// The fans of a version 1.0 file: one after another, each a quoted name and twenty numbers, numbered by
// their place. Where the values go off, the fan there is left out and named, and reading takes up again at
// the next line that begins a whole fan; a stretch of lost values counts as the fans its names and numbers
// make up, so the fans after it keep their numbers.
struct ListFans {
    std::vector<FanRecord> fans; // whole ones
    int count = 0;               // fans the file holds, whole or not
};

ListFans listFans(TextFileReader &in, LeftOutRecords &leftOut) {
    const std::vector<ListItem> items = ReadListItems(in);
    const bool quoted = QuotesTexts(items);
    ListFans read;
    for (std::size_t pos = 0; pos < items.size();) {
        if (const std::optional<std::size_t> length =
                ListRecordAt(items, pos, Shapes::ListFan, {&Shapes::ListFan}, quoted)) {
            FanRecord fan;
            fan.number = ++read.count;
            fan.name = Trim(items[pos].text);
            for (std::size_t p = 0; p < 10; ++p) {
                FanFilePoint &point = fan.points[p];
                point.statics = items[pos + 1 + 2 * p].value;
                point.flow = items[pos + 2 + 2 * p].value;
                point.total = point.statics;
            }
            read.fans.push_back(std::move(fan));
            pos += *length;
            continue;
        }
        const std::size_t next =
            NextListRecord(items, pos + 1, {&Shapes::ListFan}, {&Shapes::ListFan}, quoted);
        // A fan is 21 items: a stretch that is not holds as many fans as its items come nearest to, and one
        // the file ends inside.
        const bool ends = next == items.size() && (items[pos].form == QuotedField || !quoted);
        const int lost =
            std::max(static_cast<int>(std::lround(static_cast<double>(next - pos) / 21)), ends ? 1 : 0);
        const std::string why = ends && lost == 1 ? "the file ends inside it"
                                                  : "its values do not have a whole fan's shape from line " +
                                                        std::to_string(items[pos].line);
        if (lost == 0)
            leftOut.Lines(items[pos].line, items[next - 1].line, items[pos].text, "it holds no whole fan");
        // The names the stretch holds name its fans in turn.
        std::vector<std::string> names;
        for (std::size_t i = pos; i < next; ++i)
            if (items[i].form == QuotedField || (!quoted && items[i].form == WordField))
                names.push_back(Trim(items[i].text));
        for (int k = 0; k < lost; ++k) {
            FanRecord fan;
            fan.number = ++read.count;
            if (static_cast<std::size_t>(k) < names.size())
                fan.name = names[static_cast<std::size_t>(k)];
            leftOut.Record(fan.Named(), why);
        }
        pos = next;
    }
    return read;
}

void readCommaFans(TextFileReader &in, LeftOutRecords &leftOut) {
    const ListFans read = listFans(in, leftOut);
    if (read.count > MaxFans) {
        MaxFans = FanCapacityFor(MaxFans, read.count);
        ReDimNetworkPreserve();
    }
    for (int f = 1; f <= std::min(read.count, MaxFans); ++f)
        EmptyFan(f);
    for (const FanRecord &fan : read.fans) {
        if (fan.number > MaxFans)
            leftOut.Record(fan.Named(), "its number names no slot of the fan database");
        else
            StoreFanRecord(fan, fan.number, leftOut);
    }
}

// A fan database file's lines and the version its version line gives.
struct FanFileLines {
    std::vector<std::string> text;
    std::vector<FileLine> lines; // every line but the version line
    float version = 0;
    std::string header;       // the version line; empty where it is missing
    std::size_t headerAt = 0; // its index among the lines (the count of lines where it is missing)
};

// Reads the file's lines and finds its version line: the first line of its shape before the fans' lines,
// whatever stands before it. Where there is none, the file is read as the current version, and said.
FanFileLines readFanFileLines(const std::string &path, LeftOutRecords &leftOut) {
    FanFileLines file;
    file.text = ReadTextLines(path);
    std::size_t header = file.text.size();
    for (std::size_t i = 0; i < file.text.size(); ++i) {
        const std::string_view line = file.text[i];
        if (const std::optional<float> v = VersionOf(TrimBlanks(line))) {
            if (SplitLine(TrimBlanks(line), *v).Fits(Shapes::FanFileHeader, *v)) {
                header = i;
                file.version = *v;
                break;
            }
        }
        if (IsFanSectionRecord(line, FanFileFans, FanFileVersion))
            break;
    }
    file.headerAt = header;
    if (header == file.text.size()) {
        file.version = FanFileVersion;
        leftOut.Missing("The version line");
    } else {
        file.header = file.text[header];
    }
    for (std::size_t i = 0; i < file.text.size(); ++i)
        if (i != header)
            file.lines.push_back({static_cast<int>(i) + 1, file.text[i]});
    return file;
}

// The lines of a file's fans, after the two heading lines. Before the first fan's line, a line of a
// heading's shape is a heading, and one that begins as a heading does is a heading cut short; any other is
// left for the fans' reader to name. `capacity` is what the first heading notes, 0 when it notes nothing.
std::vector<FileLine> fanLines(const std::vector<FileLine> &all, float version, int &capacity) {
    std::vector<FileLine> lines;
    capacity = 0;
    SplitLine f;
    std::size_t i = 0;
    for (; i < all.size() && !IsFanSectionRecord(all[i].text, FanFileFans, version); ++i) {
        const FileLine &line = all[i];
        if (IsBlank(line.text))
            continue;
        f.Split(line.text, version);
        if (f.Fits(Shapes::FanFileHeading, version))
            capacity = LenientInteger(f.Value(4));
        else if (!f.Fits(Shapes::FanFilePointHeading, version) &&
                 TrimBlanks(f(1)) != Shapes::FanFileHeading.fields[0].name &&
                 TrimBlanks(f(1)) != Shapes::FanFilePointHeading.fields[0].name)
            lines.push_back(line);
    }
    lines.insert(lines.end(), all.begin() + static_cast<long>(i), all.end());
    return lines;
}

void readTabFans(const FanFileLines &file, LeftOutRecords &leftOut) {
    for (int f = 1; f <= MaxFans; ++f)
        EmptyFan(f);
    int capacity = 0;
    const FanSection section =
        ReadFanSection(fanLines(file.lines, file.version, capacity), FanFileFans, file.version, leftOut);
    // A heading that cannot be read notes no capacity: the fans read give it.
    const int needed = FanCapacityFor(capacity, section.highest);
    if (needed > MaxFans) {
        MaxFans = needed;
        ReDimNetworkPreserve();
    }
    std::vector<bool> stored(static_cast<std::size_t>(MaxFans) + 1);
    for (const FanRecord &fan : section.fans) {
        const int f = fan.number;
        if (f < 1 || f > MaxFans)
            leftOut.Record(fan.Named(), "its number names no slot of the fan database");
        else if (stored[static_cast<std::size_t>(f)])
            leftOut.Record(fan.Named(), "an earlier fan of the file has its number");
        else
            stored[static_cast<std::size_t>(f)] = StoreFanRecord(fan, f, leftOut);
    }
}

// The lines of a version 1.0 file as list items read them, its version line left blank so that every item
// keeps the number of its line.
TextFileReader listText(const FanFileLines &file) {
    std::string text;
    for (std::size_t i = 0; i < file.text.size(); ++i)
        (text += i == file.headerAt ? std::string() : file.text[i]) += "\r\n";
    return TextFileReader::FromText(std::move(text));
}

// The fans a file holds, whole or not, as the reader finds them.
int fansInFile(const std::string &path) {
    int count = 0;
    try {
        LeftOutRecords unsaid("the fan database");
        const FanFileLines file = readFanFileLines(path, unsaid);
        if (file.version == 1.0f) {
            TextFileReader in = listText(file);
            count = listFans(in, unsaid).count;
        } else if (file.version >= 1.5f) {
            int capacity = 0;
            count = ReadFanSection(fanLines(file.lines, file.version, capacity), FanFileFans, file.version,
                                   unsaid)
                        .fanLines;
        }
    } catch (const VBError &) {
    }
    return count;
}

std::string fansText(int count) {
    return std::to_string(count) + (count == 1 ? " fan" : " fans");
}

} // namespace

std::string FanFileReplacement() {
    if (!QFileInfo::exists(ToQt(fanFilePath())))
        return {};
    int toWrite = 0;
    for (int f = 1; f <= MaxFans; ++f)
        toWrite += worthKeeping(f) ? 1 : 0;
    return "The fan database file " + fanFilePath() + " holds " + fansText(fansInFile(fanFilePath())) +
           " and will hold " + fansText(toWrite) + ".";
}

void LoadFanData() {
    FanDataChanged = 255;
    FileVersion = 0;
    LeftOutRecords leftOut("the fan database");
    try {
        const FanFileLines file = readFanFileLines(fanFilePath(), leftOut);
        FileVersion = file.version;
        if (!file.header.empty()) {
            std::string header(TrimBlanks(file.header));
            float version = 0;
            ReadVersion(header, version);
            SplitFields(version, header, LineFields);
            if (!LineFields(2).empty())
                FanDataRevision = LenientLong(LenientValue(LineFields(2)));
        }
        if (file.version == 1.0f) {
            TextFileReader in = listText(file);
            readCommaFans(in, leftOut);
        } else if (file.version >= 1.5f) {
            readTabFans(file, leftOut);
        }
    } catch (const VBError &e) {
        const std::string text =
            FileErrorText(e.number, "Can't find FAN DATABASE",
                          "ERROR " + std::to_string(e.number) + " occurred while loading fans.");
        VB::MsgBox(text, VB::vbExclamation);
        VB::SetScreenPointer(VB::vbDefault);
    }
    if (!leftOut.Empty())
        VB::MsgBox(leftOut.Text(), VB::vbExclamation);
}

void EmptyFan(int f) {
    FanName(f).clear();
    FanDiameter(f) = 0;
    for (int p = 1; p <= 10; ++p) {
        FanCurvePressure(1, p, f) = 0;
        FanCurvePressure(2, p, f) = 0;
        FanCurveFlow(p, f) = 0;
        FanCurveEfficiency(p, f) = 0;
    }
}

bool SaveFanData() {
    // A file may hold the highest revision there is: it stays the highest.
    const int32_t revision = FanDataRevision < INT32_MAX ? FanDataRevision + 1 : INT32_MAX;
    const char separator = VB::LocaleDecimalSeparator();
    int highest = 0;
    for (int f = 1; f <= MaxFans; ++f)
        if (worthKeeping(f))
            highest = f;
    std::string out;
    AppendNumberText(out, FanFileVersion, separator);
    out += " GUSTROM\t";
    AppendNumberText(out, revision);
    out += "\r\nFan Number\tFan Name\tFan Effective Diameter";
    if (highest > DefaultFanCapacity) {
        out += '\t';
        AppendNumberText(out, static_cast<int32_t>(MaxFans));
    }
    out += "\r\nPoint\tStatic Pressure (Pa)\tQuantity (m3/s)\tEfficiency (%)\tTotal Pressure (Pa)\r\n";
    for (int f = 1; f <= highest; ++f) {
        if (!worthKeeping(f))
            continue;
        AppendNumberText(out, static_cast<int32_t>(f));
        out += '\t';
        // A control character in a name would break the line structure of the file.
        std::string name = FanName(f);
        ReplaceControlCharacters(name);
        out += name;
        out += '\t';
        AppendNumberText(out, FanDiameter(f), separator);
        out += "\r\n";
        for (int p = 1; p <= 10; ++p) {
            AppendNumberText(out, static_cast<int32_t>(p));
            out += '\t';
            AppendNumberText(out, FanCurvePressure(1, p, f), separator);
            out += '\t';
            AppendNumberText(out, FanCurveFlow(p, f), separator);
            out += '\t';
            AppendNumberText(out, static_cast<int32_t>(FanCurveEfficiency(p, f)));
            out += '\t';
            AppendNumberText(out, FanCurvePressure(2, p, f), separator);
            out += "\r\n";
        }
    }
    try {
        ReplaceFileContents(fanFilePath(), out);
    } catch (const VBError &) {
        VB::MsgBox("Error saving the fan database", VB::vbExclamation);
        return false;
    }
    FanDataRevision = revision;
    FanDataChanged = 255;
    return true;
}
