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
    ListFans read;
    for (std::size_t pos = 0; pos < items.size();) {
        if (const std::optional<std::size_t> length =
                ListRecordAt(items, pos, Shapes::ListFan, {&Shapes::ListFan})) {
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
        const std::size_t next = NextListRecord(items, pos + 1, {&Shapes::ListFan}, {&Shapes::ListFan});
        // A fan is 21 items: a stretch that is not holds as many fans as its items come nearest to, and one
        // the file ends inside.
        const bool ends = next == items.size() && items[pos].form == QuotedField;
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
            if (items[i].form == QuotedField)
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

// The lines of a file's fans, after the two heading lines; a heading is in its place unless a fan's line
// stands there instead. `capacity` is what the first heading notes, 0 when it notes nothing or is damaged.
std::vector<NumberedLine> fanLines(TextFileReader &in, float version, int &capacity) {
    std::vector<NumberedLine> lines;
    std::string line;
    capacity = 0;
    SplitLine f;
    for (int heading = 1; heading <= 2 && in.ReadLine(line);) {
        if (IsBlank(line))
            continue;
        if (IsFanSectionRecord(line, FanFileFans, version)) {
            lines.push_back({in.LinesRead(), line});
            break;
        }
        f.Split(line, version);
        if (heading == 1 && f.Fits(Shapes::FanFileHeading, version))
            capacity = LenientInteger(f.Value(4));
        // The second heading in the first one's place: the first is missing.
        heading += heading == 1 && f.Fits(Shapes::FanFilePointHeading, version) ? 2 : 1;
    }
    while (in.ReadLine(line))
        lines.push_back({in.LinesRead(), line});
    return lines;
}

void readTabFans(TextFileReader &in, float version, LeftOutRecords &leftOut) {
    for (int f = 1; f <= MaxFans; ++f)
        EmptyFan(f);
    int capacity = 0;
    const std::vector<NumberedLine> lines = fanLines(in, version, capacity);
    const FanSection section = ReadFanSection(lines, FanFileFans, version, leftOut);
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

// The fans a file holds, whole or not, as the reader finds them.
int fansInFile(const std::string &path) {
    int count = 0;
    try {
        TextFileReader in(path);
        std::string line = in.LineInput();
        float version = 0;
        ReadVersion(line, version);
        LeftOutRecords unsaid("the fan database");
        if (version == 1.0f) {
            count = listFans(in, unsaid).count;
        } else if (version >= 1.5f) {
            int capacity = 0;
            count = ReadFanSection(fanLines(in, version, capacity), FanFileFans, version, unsaid).fanLines;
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
        TextFileReader in(fanFilePath());
        std::string header = in.LineInput();
        float version = 0;
        ReadVersion(header, version);
        FileVersion = version;
        SplitFields(version, header, LineFields);
        if (!LineFields(2).empty())
            FanDataRevision = LenientLong(LenientValue(LineFields(2)));
        if (version == 1.0f)
            readCommaFans(in, leftOut);
        else if (version >= 1.5f)
            readTabFans(in, version, leftOut);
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
