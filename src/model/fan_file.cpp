#include "model/fan_file.h"

#include "model/Gustrom1.h"
#include "model/comma_values.h"
#include "model/fan_records.h"
#include "model/left_out.h"
#include "model/safe_file.h"
#include "model/text_files.h"
#include "platform/Dialogs.h"
#include "platform/System.h"
#include "platform/Text1252.h"
#include "platform/VBError.h"

#include <QFileInfo>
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

void readCommaFans(TextFileReader &in, LeftOutRecords &leftOut) {
    CommaValueReader values(in);
    for (int f = 1; f <= MaxFans && !values.AtEnd(); ++f) {
        FanRecord fan;
        fan.number = f;
        try {
            fan.name = Trim(values.Text());
            for (FanFilePoint &p : fan.points) {
                p.statics = values.Number();
                p.flow = values.Number();
                p.total = p.statics;
            }
        } catch (const VBError &) {
            leftOut.Record(fan.Named(), "the file ends inside it");
            EmptyFan(f);
            continue;
        }
        if (!StoreFanRecord(fan, f, leftOut))
            EmptyFan(f);
    }
}

// The lines of a file's fans, after the two heading lines; a heading is in its place unless a fan's line
// stands there instead. `capacity` is what the first heading notes, 0 when nothing.
std::vector<NumberedLine> fanLines(TextFileReader &in, float version, int &capacity) {
    std::vector<NumberedLine> lines;
    std::string line;
    capacity = 0;
    for (int heading = 1; heading <= 2 && in.ReadLine(line); ++heading) {
        if (IsFanSectionRecord(line, FanFileColumns, version)) {
            lines.push_back({in.LinesRead(), line});
            break;
        }
        SplitFields(version, line, LineFields);
        if (heading == 1 && !LineFields(4).empty())
            capacity = LenientInteger(LenientValue(LineFields(4)));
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
    if (capacity > MaxFans) {
        MaxFans = capacity;
        ReDimNetworkPreserve();
    }
    std::vector<bool> stored(static_cast<std::size_t>(MaxFans) + 1);
    for (const FanRecord &fan : ReadFanSection(lines, FanFileColumns, version, leftOut).fans) {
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
        if (version == 1.0f) {
            CommaValueReader values(in);
            while (!values.AtEnd()) {
                bool kept = !Trim(values.Text()).empty();
                for (int v = 0; v < 20 && !values.AtEnd(); ++v)
                    kept = values.Number() != 0 || kept;
                count += kept ? 1 : 0;
            }
        } else if (version >= 1.5f) {
            int capacity = 0;
            LeftOutRecords unsaid("the fan database");
            count = ReadFanSection(fanLines(in, version, capacity), FanFileColumns, version, unsaid).fanLines;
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
