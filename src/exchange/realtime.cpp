#include "exchange/realtime.h"

#include "exchange/remotes.h"
#include "exchange/station_flows.h"
#include "graphics/drawing.h"
#include "graphics/projection.h"
#include "graphics/visible.h"
#include "model/Gustrom1.h"
#include "model/line_shapes.h"
#include "model/results_state.h"
#include "model/safe_file.h"
#include "model/text_files.h"
#include "platform/Busy.h"
#include "platform/Dialogs.h"
#include "platform/ShellHooks.h"
#include "platform/System.h"
#include "platform/Text1252.h"
#include "platform/VBError.h"
#include "solver/driver.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

namespace {

constexpr int InputTimer = 1, OutputTimer = 2;

// Station lines are TAB-separated.
constexpr float ReadingsVersion = 2.9f;

// A redraw or another long operation is running: realtime work waits for the next tick.
bool waiting() {
    return VB::IsBusy() || VB::ScreenPointer() == VB::vbHourglass;
}

void stopInput() {
    Shell().SetRealtimeTimerEnabled(InputTimer, false);
    VB::MsgBox("Error - Can't find correct realtime station file - check directory or file name in TOOLS => "
               "realtime stations");
    Shell().SetMenuChecked("mnuRemote", false);
    RealtimeInputOn = 0;
}

// Whether station s's first channel sets the flow of its airways.
bool setsFlow(int s) {
    const StationFlow kind = StationFlowKind(s);
    return kind == StationFlow::Quantity || kind == StationFlow::Velocity || kind == StationFlow::Pressure;
}

// One station's line. A station number outside the table has no slot: its line is skipped. A line without a
// station line's whole shape (cut short, joined with the next) or with a reading that is not a number ("ERR",
// as a failed sensor sends) leaves the station as it was, since the line is the station's one record and a 0
// in its place would unfix the airway the station sets; the station is said once, until a whole line of
// numbers comes back (a damaged line without a station number is said once). Returns the sentence to say,
// empty when there is none.
std::string storeStationLine() {
    if (IsBlank(CurrentLine))
        return {};
    SplitLine f(CurrentLine, ReadingsVersion);
    const bool whole = f.Fits(Shapes::StationLine, ReadingsVersion);
    const double number = f.Value(1);
    std::string quoted(1, '"');
    quoted.append(CurrentLine, 0, 40);
    quoted.append(CurrentLine.size() > 40 ? "...\"" : "\"");
    std::replace(quoted.begin(), quoted.end(), '\t', ' ');
    if (!whole && !(number >= 1 && number <= MaxStations)) {
        if (std::exchange(StationReadingRefused[0], true))
            return {};
        return "A line of the station file (" + quoted + ") is no " + Shapes::StationLine.what +
               ": it was left out.";
    }
    const int s = StrictInteger(number);
    if (s < 1 || s > MaxStations)
        return {};
    const std::string name = Trim(StationName(s));
    const std::string station = "Station " + std::to_string(s) + (name.empty() ? "" : " (" + name + ")");
    if (!whole)
        return std::exchange(StationReadingRefused[static_cast<size_t>(s)], true)
                   ? std::string()
                   : station + " sent a line (" + quoted + ") that is no " + Shapes::StationLine.what +
                         ": its last readings are kept.";
    for (int c = 1; c <= StationChannels; ++c) {
        // A blank reading reads as 0, except where it would set the flow of the station's airways: there it
        // is no reading, as a sensor's word is none.
        const bool blank = IsBlank(f(c + 3));
        if (!HoldsNoNumber(f(c + 3)) && !(blank && c == 1 && setsFlow(s)))
            continue;
        if (std::exchange(StationReadingRefused[static_cast<size_t>(s)], true))
            return {};
        return station +
               (blank ? " sent no reading for channel " + std::to_string(c)
                      : " sent \"" + Trim(std::string(f(c + 3))) + "\" for channel " + std::to_string(c) +
                            ", which is not a number") +
               ": its last readings are kept.";
    }
    StationReadingRefused[static_cast<size_t>(s)] = false;
    StationFileText(s, 2) = std::string(f(3));
    for (int c = 1; c <= StationChannels; ++c)
        StationReading(s, c) = StrictLong(LenientValue(f(c + 3)));
    return {};
}

// A name without its leading and trailing blanks.
void appendTrimmed(std::string &out, const std::string &s) {
    const auto b = s.find_first_not_of(' ');
    if (b != std::string::npos)
        out.append(s, b, s.find_last_not_of(' ') - b + 1);
}

const char *const ResultsHeading[] = {"Branch No",
                                      "From Node",
                                      "To Node",
                                      "Airway Name",
                                      "X1",
                                      "Y1",
                                      "Z1",
                                      "X2",
                                      "Y2",
                                      "Z2",
                                      "Dim 1",
                                      "Dim 2",
                                      "k factor",
                                      "shock factor",
                                      "resist",
                                      "quantity",
                                      "fan #",
                                      "no fans",
                                      "length",
                                      "pres change",
                                      "smoke",
                                      "prim layer",
                                      "sec layer",
                                      "entry pres",
                                      "exit pres",
                                      "no of airways",
                                      "Remote Station"};

void appendResultsLine(std::string &out, int a, char separator) {
    auto number = [&](auto x) {
        out += '\t';
        if constexpr (std::is_same_v<decltype(x), float>)
            AppendNumberText(out, x, separator);
        else
            AppendNumberText(out, static_cast<int32_t>(x));
    };
    AppendNumberText(out, AirwayNumber(a));
    for (const VBArray<NodeName> *names : {&AirwayStartName, &AirwayEndName, &AirwayName}) {
        out += '\t';
        appendTrimmed(out, (*names)(a).str());
    }
    for (int i = 1; i <= 3; ++i)
        number(AirwayStart(i, a));
    for (int i = 1; i <= 3; ++i)
        number(AirwayEnd(i, a));
    number(AirwaySize(1, a));
    number(AirwaySize(2, a));
    number(AirwayFrictionFactor(a));
    number(AirwayShockLength(a));
    number(AirwayResistance(a));
    number(AirwayFlow(a));
    number(AirwayFan(a));
    number(AirwayFanCount(a));
    number(AirwayLength(a));
    number(AirwayPressure(a));
    number(AirwayContaminant(a));
    number(AirwayPrimaryLayer(a));
    number(AirwaySecondaryLayer(a));
    number(AirwayStartPressure(a));
    number(AirwayEndPressure(a));
    number(AirwayParallelCount(a));
    number(AirwayStation(a));
    out += "\r\n";
}

} // namespace

bool RealtimeOutputFailed = false;
std::array<bool, MaxStations + 1> StationReadingRefused{};

void RemoteRoutine() {
    if (waiting())
        return;
    std::string refused;
    try {
        TextFileReader in(RealtimePath(RealtimeInputFile));
        // The heading and its rule carry nothing the program uses. They are the lines before the first
        // station's: a heading holds no number at its start, the rule is dashes (once cut in two, two lines
        // of them); after the rule every other line is a station's, the first of which may run on into it.
        enum { Heading, Ruled, Stations } part = Heading;
        int stations = 0;
        SplitLine f;
        while (in.ReadLine(CurrentLine)) {
            if (IsBlank(CurrentLine))
                continue;
            if (part != Stations) {
                f.Split(CurrentLine, ReadingsVersion);
                if (f.Fits(Shapes::ReadingsRule, ReadingsVersion)) {
                    part = Ruled;
                    continue;
                }
                if (part == Heading && f.Fits(Shapes::ReadingsHeading, ReadingsVersion) &&
                    CurrentLine.find_first_not_of("-=") == 0)
                    continue;
                part = Stations;
                const std::size_t dashes = CurrentLine.find_first_not_of("-=");
                if (dashes > 0 && SplitLine(std::string_view(CurrentLine).substr(dashes), ReadingsVersion)
                                      .Fits(Shapes::StationLine, ReadingsVersion))
                    CurrentLine.erase(0, dashes);
            }
            SplitFields(ReadingsVersion, CurrentLine, LineFields);
            // A last line that stops short of its eight fields is still being written: its missing
            // readings would read as 0 and unfix the airways its station sets.
            if (!in.LineEnded() && LineFieldCount < 8)
                break;
            ++stations;
            const std::string said = storeStationLine();
            if (!said.empty())
                refused += (refused.empty() ? "" : "\r\n") + said;
        }
        if (stations == 0)
            throw VBError(VBErr::InputPastEnd, "no station line");
    } catch (const VBError &) {
        stopInput();
        return;
    }
    if (!refused.empty())
        VB::MsgBox(refused, VB::vbExclamation);
    // Each reading once, before the run, so that the run balances around the measured flows and the
    // drawings after it show its results.
    ApplyStationFlows();
    // Only the redraw right after new readings beeps at passed alarms.
    if (VB::ScreenPointer() != VB::vbHourglass) {
        const QScopedValueRollback beep(AlarmBeep, -1);
        Redraw();
    }
    if (ResimulateOnInput != 0) {
        // A plain airflow run: a troubleshooting mode left from before would repeat its own work at
        // every poll.
        ShowProgress = 0;
        AnalysisMode = 0;
        Simulate();
        SetVisibleAirways();
        RotateView();
        if (VB::ScreenPointer() != VB::vbHourglass)
            Redraw();
    }
}

void RealOutRoutine() {
    if (waiting())
        return;
    const char separator = VB::LocaleDecimalSeparator();
    std::string text;
    text.reserve(static_cast<size_t>(AirwayCount + 1) * 200);
    for (const char *name : ResultsHeading) {
        if (name != ResultsHeading[0])
            text += '\t';
        text += name;
    }
    text += "\r\n";
    // Results that no run balanced (a failed run, or an edit since) are no results: the heading alone.
    if (ResultsCurrent())
        for (int a = 1; a <= AirwayCount; ++a)
            appendResultsLine(text, a, separator);
    try {
        ReplaceFileContents(RealtimePath(RealtimeOutputFile), text);
        RealtimeOutputFailed = false;
    } catch (const VBError &) {
        // One box while the fault lasts: ticks go on while it is open.
        if (!RealtimeOutputFailed) {
            RealtimeOutputFailed = true;
            VB::MsgBox("Error writing realtime values");
        }
    }
}

void ToggleRealtimeInput() {
    const bool on = RealtimeInputOn == 0;
    Shell().SetMenuChecked("mnuRemote", on);
    RealtimeInputOn = on ? -1 : 0;
    Shell().SetRealtimeTimerEnabled(InputTimer, on);
    if (on)
        RemoteRoutine();
    Redraw();
}

void ToggleRealtimeOutput() {
    const bool on = RealtimeOutputOn == 0;
    Shell().SetMenuChecked("mnuRealOutStart", on);
    RealtimeOutputOn = on ? -1 : 0;
    Shell().SetRealtimeTimerEnabled(OutputTimer, on);
    if (on) {
        RealtimeOutputFailed = false;
        RealOutRoutine();
    }
    Redraw();
}
