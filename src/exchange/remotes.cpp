/*
 * Reads and writes the station settings file in the application folder. The file holds one
 * TAB-separated line per station: text fields and number fields for each channel, the station's
 * name and update flag, and the realtime settings, which every line repeats. LoadRemotes maps file
 * lines to station places and parses each whole line into a RemoteLine before storing it, so a
 * line that fails changes nothing. It reports every left-out line in one box and then sets both
 * realtime timers from the intervals. A missing file gets default stations, which are saved at
 * once; SaveRemotes writes the lines back in the order parseLine reads them.
 */
#include "exchange/remotes.h"

#include "model/Gustrom1.h"
#include "model/left_out.h"
#include "model/line_shapes.h"
#include "model/safe_file.h"
#include "model/text_files.h"
#include "platform/Dialogs.h"
#include "platform/ShellHooks.h"
#include "platform/Text1252.h"
#include "platform/VBError.h"
#include "platform/VBMath.h"

#include <QDir>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

std::string settingsPath() {
    return AppFolder + "Remotes.dat";
}

// The station lines are always TAB-separated, whatever settings file was read before them.
constexpr float TabVersion = 2.9f;

// Seconds as a field holds them: the number at its start, kept in print form; an empty field stays unset.
std::string secondsField(const std::string &field) {
    if (Trim(field).empty())
        return {};
    return PrintedNumber(LenientSingle(LenientValue(field)));
}

// One line of the file, converted before anything is stored, so that a line that fails leaves its station
// and the realtime settings as they were.
struct StationLine {
    // Channel c's name, abbreviation and unit come from fields c, 5+c and 10+c of the line.
    std::string name, abbrev, unit;
};

// Field layout: 1–5 names, 6–10 abbreviations, 11–15 units, 16–20 factors, 21–25 alarm lows, 26–30
// alarm highs, 31 station name, 32 update flag, 33 input file, 34 resimulate, 35 input seconds, 36
// alarms, 37 an empty field, 38 output file, 39 output seconds.
struct RemoteLine {
    StationLine channels[StationChannels + 1];
    float factor[StationChannels + 1] = {}, low[StationChannels + 1] = {}, high[StationChannels + 1] = {};
    std::string name;
    int updateFlow = 0;
    std::string inputFile, inputSeconds, outputFile, outputSeconds;
    int resimulate = 0, alarms = 0;
};

// Factors and alarm limits use the strict conversions, which throw VBError on a field that is no
// number, while the flags and seconds use the lenient ones.
float measured(int field) {
    return StrictSingle(StrictValue(LineFields(field)));
}

RemoteLine parseLine(const std::string &line) {
    // The fields land in LineFields; TabVersion makes the split go by TAB.
    SplitFields(TabVersion, line, LineFields);
    RemoteLine r;
    for (int c = 1; c <= StationChannels; ++c) {
        r.channels[c] = {LineFields(c), LineFields(5 + c), LineFields(10 + c)};
        r.factor[c] = measured(15 + c);
        r.low[c] = measured(20 + c);
        r.high[c] = measured(25 + c);
    }
    r.name = LineFields(31);
    r.updateFlow = LenientInteger(LenientValue(LineFields(32)));
    r.inputFile = LineFields(33);
    r.resimulate = LenientInteger(LenientValue(LineFields(34)));
    r.inputSeconds = secondsField(LineFields(35));
    r.alarms = LenientInteger(LenientValue(LineFields(36)));
    r.outputFile = LineFields(38);
    r.outputSeconds = secondsField(LineFields(39));
    // An interval the timer cannot hold throws before store runs. For example, "5" gives 5000 ms
    // and passes, while "3000000" gives 3e9 ms, beyond INT_MAX, and throws.
    if (!TimerIntervalOf(r.inputSeconds) || !TimerIntervalOf(r.outputSeconds))
        throw VBError(VBErr::Overflow, "interval out of range");
    return r;
}

// Writes station s's channel arrays and name, then overwrites the global realtime settings with
// this line's copy.
void store(int s, const RemoteLine &r) {
    for (int c = 1; c <= StationChannels; ++c) {
        StationChannelName(s, c) = r.channels[c].name;
        StationChannelAbbrev(s, c) = r.channels[c].abbrev;
        StationChannelUnit(s, c) = r.channels[c].unit;
        StationFactor(s, c) = r.factor[c];
        StationAlarmLow(s, c) = r.low[c];
        StationAlarmHigh(s, c) = r.high[c];
    }
    StationName(s) = r.name;
    StationUpdateFlow(s) = r.updateFlow;
    // Every line carries the realtime settings; the last line read wins.
    RealtimeInputFile = r.inputFile;
    ResimulateOnInput = r.resimulate;
    InputInterval = r.inputSeconds;
    AlarmsOn = r.alarms;
    RealtimeOutputFile = r.outputFile;
    OutputInterval = r.outputSeconds;
}

void setDefaultStations() {
    for (int s = 1; s <= MaxStations; ++s) {
        for (int c = 1; c <= StationChannels; ++c) {
            StationChannelName(s, c).clear();
            StationChannelAbbrev(s, c).clear();
            StationChannelUnit(s, c).clear();
            StationFactor(s, c) = s <= 20 ? 1.0f : 0.0f;
            StationAlarmLow(s, c) = 0;
            StationAlarmHigh(s, c) = 0;
        }
        StationName(s) = s <= 20 ? "Station " + VB::Str(s) : std::string();
        StationUpdateFlow(s) = 0;
    }
    const char *const channels[][3] = {{"Velocity", "Vel", "m/s"},
                                       {"Oxygen", "O2", "%"},
                                       {"Methane", "CH4", "%"},
                                       {"Carbon Monoxide", "CO", "ppm"},
                                       {"Carbon Dioxide", "CO2", "%"}};
    for (int c = 1; c <= StationChannels; ++c) {
        StationChannelName(1, c) = channels[c - 1][0];
        StationChannelAbbrev(1, c) = channels[c - 1][1];
        StationChannelUnit(1, c) = channels[c - 1][2];
    }
    InputInterval = PrintedNumber(10.0f);
    RealtimeInputFile = AppFolder + "Gustrom.rem";
    ResimulateOnInput = 0;
    AlarmsOn = 0;
    RealtimeOutputFile.clear();
    OutputInterval.clear();
}

} // namespace

// Blank text gives 0. Text that is no number, or that lies outside 0..INT_MAX once rounded to
// milliseconds, gives nullopt. For example, "2.5" gives 2500 and "-1" gives nullopt.
std::optional<int> TimerIntervalOf(const std::string &seconds) {
    if (Trim(seconds).empty())
        return 0;
    double value = 0;
    try {
        value = StrictValue(seconds);
    } catch (const VBError &) {
        return std::nullopt;
    }
    const double ms = std::nearbyint(value * 1000.0);
    // Written negated so that NaN is rejected too, since every comparison with NaN is false.
    if (!(ms >= 0 && ms <= INT_MAX))
        return std::nullopt;
    return static_cast<int>(ms);
}

// An empty name stays empty and an absolute path is kept; a relative name such as "readings.txt"
// becomes AppFolder + "readings.txt".
std::string RealtimePath(const std::string &path) {
    if (path.empty() || QDir::isAbsolutePath(QString::fromLatin1(path.c_str())))
        return path;
    return AppFolder + path;
}

void LoadRemotes() {
    // A station is its line's place in the file, which holds one line for each of the fifty. Beyond the
    // fifty, blank lines and then lines that repeat the one before them are no stations; a line in its place
    // that is blank or damaged leaves its station as it was, named, and one that holds two stations' fields
    // (two lines run together) takes both places.
    LeftOutRecords leftOut("the station settings file");
    try {
        const std::vector<std::string> lines = ReadTextLines(settingsPath());
        // Trailing blank lines are dropped before counting, so a final newline or blank tail never
        // counts as extra lines.
        std::size_t held = lines.size();
        while (held > 0 && IsBlank(lines[held - 1]))
            --held;
        std::size_t extra = held > MaxStations ? held - MaxStations : 0;
        std::vector<std::size_t> places;
        for (std::size_t i = 0; i < held; ++i)
            if (extra > 0 && IsBlank(lines[i]))
                --extra;
            else
                places.push_back(i);
        SplitLine f;
        // Still beyond the fifty, the last damaged lines are a damaged line's pieces: they hold no place.
        std::vector<bool> dropped(lines.size());
        // Walks the places from the last one while lines remain to be explained away. A misfit
        // line that equals the one before it is not dropped here; it is left to the repeat rule
        // below.
        for (std::size_t k = places.size(); k-- > 0 && extra > 0 && places.size() > MaxStations;) {
            f.Split(lines[places[k]], TabVersion);
            if (!f.Fits(Shapes::StationSettings, TabVersion) &&
                (k == 0 || lines[places[k]] != lines[places[k - 1]])) {
                dropped[places[k]] = true;
                --extra;
                leftOut.Line(static_cast<int>(places[k]) + 1, lines[places[k]],
                             "it is no " + std::string(Shapes::StationSettings.what));
            }
        }
        // s is the last station place filled; it can jump by more than one when a line holds
        // run-together stations.
        int s = 0;
        for (std::size_t k = 0; k < places.size(); ++k) {
            const std::size_t i = places[k];
            const int number = static_cast<int>(i) + 1;
            if (dropped[i])
                continue;
            CurrentLine = lines[i];
            // A repeat is skipped only while extra remains; after that, an identical line takes
            // its own station place.
            if (extra > 0 && k > 0 && CurrentLine == lines[places[k - 1]]) {
                --extra;
                leftOut.Line(number, CurrentLine, "it repeats the line before it");
                continue;
            }
            if (s == MaxStations) {
                leftOut.Line(number, CurrentLine, "the fifty stations stand before it");
                continue;
            }
            ++s;
            const std::string station = "station " + std::to_string(s) + " keeps the settings it had";
            f.Split(CurrentLine, TabVersion);
            if (IsBlank(CurrentLine)) {
                leftOut.Line(number, CurrentLine, "it is blank, and " + station);
                continue;
            }
            if (!f.Fits(Shapes::StationSettings, TabVersion)) {
                const int fields = static_cast<int>(Shapes::StationSettings.fields.size());
                // Rounds the field count to whole station shapes, with at least 1. For example, if
                // the shape held 40 fields, 81 fields give (81+20)/40 = 2 stations and 25 fields
                // give 1.
                const int held = std::max(1, (f.Count() + fields / 2) / fields);
                s += held - 1;
                leftOut.Line(number, CurrentLine,
                             "it is no " + std::string(Shapes::StationSettings.what) + ", and " +
                                 (held == 1 ? station
                                            : "stations " + std::to_string(s - held + 1) + " to " +
                                                  std::to_string(s) + " keep the settings they had"));
                continue;
            }
            try {
                // parseLine converts everything before store writes anything, so a throw leaves
                // the station and the realtime settings as they were.
                store(s, parseLine(CurrentLine));
            } catch (const VBError &) {
                leftOut.Line(number, CurrentLine,
                             "its polling seconds lie beyond what a timer can hold, and " + station);
            }
        }
    } catch (const VBError &e) {
        // Only a missing file gets the defaults, written at once so the next load finds it; any
        // other read error keeps whatever the arrays already held.
        if (e.number == VBErr::FileNotFound) {
            setDefaultStations();
            SaveRemotes();
        } else {
            VB::MsgBox("Error reading remote file");
        }
    }
    if (!leftOut.Empty())
        VB::MsgBox(leftOut.Text(), VB::vbExclamation);
    // The timers follow the settings as they now stand, which are always valid intervals.
    Shell().SetRealtimeTimerInterval(1, TimerIntervalOf(InputInterval).value_or(0));
    Shell().SetRealtimeTimerInterval(2, TimerIntervalOf(OutputInterval).value_or(0));
}

// Builds the whole text for every station before the file is touched, repeating the realtime
// settings on each line so that any single line carries them.
void SaveRemotes() {
    TextFileWriter out;
    for (int s = 1; s <= MaxStations; ++s) {
        for (const VBArray<std::string, 2> *texts :
             {&StationChannelName, &StationChannelAbbrev, &StationChannelUnit})
            for (int c = 1; c <= StationChannels; ++c) {
                out.Print((*texts)(s, c));
                out.Tab();
            }
        for (const VBArray<float, 2> *numbers : {&StationFactor, &StationAlarmLow, &StationAlarmHigh})
            for (int c = 1; c <= StationChannels; ++c) {
                out.PrintNumber((*numbers)(s, c));
                out.Tab();
            }
        out.Print(StationName(s));
        out.Tab();
        out.PrintNumber(static_cast<int32_t>(StationUpdateFlow(s)));
        out.Tab();
        out.Print(RealtimeInputFile);
        out.Tab();
        out.PrintNumber(static_cast<int32_t>(ResimulateOnInput));
        out.Tab();
        out.Print(InputInterval);
        out.Tab();
        out.PrintNumber(static_cast<int32_t>(AlarmsOn));
        out.Tab();
        // Field 37, which parseLine skips.
        out.Tab(); // an unused field
        out.Print(RealtimeOutputFile);
        out.Tab();
        out.Print(OutputInterval);
        out.EndLine();
    }
    try {
        // On failure only a message is shown; the settings in memory stay as they were.
        ReplaceFileContents(settingsPath(), out.Text());
    } catch (const VBError &) {
        VB::MsgBox("Error writing remote file");
    }
}
