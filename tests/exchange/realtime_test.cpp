// Realtime input (polls of the station readings file) and realtime output (the results file).
#include "common/FileMutations.h"
#include "common/ModelFixture.h"
#include "common/NetworkGenerator.h"
#include "exchange/frmRemote.h"
#include "exchange/realtime.h"
#include "graphics/DrawingFixture.h"
#include "model/network_load.h"
#include "model/results_state.h"
#include "platform/Busy.h"
#include "platform/System.h"
#include "platform/Text1252.h"
#include "platform/VBControls.h"
#include "solver/driver.h"

#include <QPushButton>
#include <QTest>

#include <cmath>
#include <initializer_list>

namespace {

// Column heading of the readings file. ReadingsText puts it first, then a line of dashes, and only
// after those come the station lines.
const std::string Header = "Station, Date, Time, Vel, O2, CH4, CO, CO2";

// Builds a readings file: the heading, 45 dashes, then one line per station. Every line ends with
// `end`, so a test can try CRLF, LF and CR in turn. ReadingsText({}) gives the two heading lines
// alone.
std::string ReadingsText(std::initializer_list<std::string> stations, const std::string &end = "\r\n") {
    std::string text = Header + end + std::string(45, '-') + end;
    for (const std::string &line : stations)
        text += line + end;
    return text;
}

class Realtime : public ModelTest {
protected:
    // Points both realtime files into the test folder and fixes '.' as decimal separator, so
    // "12.5" parses whatever the locale. Input is switched on (-1) and resimulation off, so a poll
    // only stores readings.
    void SetUp() override {
        ModelTest::SetUp();
        VB::SetLocaleDecimalSeparatorOverride('.');
        RealtimeInputFile = folder.path() + "mine.rem";
        RealtimeOutputFile = folder.path() + "results.txt";
        ResimulateOnInput = 0;
        RealtimeInputOn = -1;
    }
    // Switches both realtime modes off and restores the pointer and decimal separator, so no later
    // test inherits them.
    void TearDown() override {
        RealtimeInputOn = RealtimeOutputOn = 0;
        VB::SetScreenPointer(VB::vbDefault);
        VB::SetLocaleDecimalSeparatorOverride(0);
    }
    // Channels 1 to StationChannels of station s in order, so a whole station line can be compared
    // at once.
    std::vector<int32_t> Readings(int s) const {
        std::vector<int32_t> r;
        for (int c = 1; c <= StationChannels; ++c)
            r.push_back(StationReading(s, c));
        return r;
    }
};

// Each poll rounds halves to even: 12.5 gives 12, 13.5 gives 14, -2.5 gives -2 and 0.4 gives 0. A
// blank field gives 0. Station 2 appears twice, and its later line (5 to 9 at 10:00:03) wins even
// with a trailing tab. Station 3 is absent from the file and keeps what it had.
TEST_F(Realtime, APollStoresReadingsHalvesToEvenAndTheLaterLineOfAStation) {
    for (const char *end : {"\r\n", "\n", "\r"}) {
        // Values the file never sends, so the test can tell that an absent station is left alone.
        StationReading(3, 1) = 77;
        StationFileText(3, 2) = "earlier";
        folder.Write("mine.rem",
                     ReadingsText({"1\t8/12/26\t10:00:01\t12.5\t13.5\t\t-2.5\t0.4",
                                   "2\t8/12/26\t10:00:02\t1\t1\t1\t1\t1", "60\td\tt\t1\t1\t1\t1\t1",
                                   "2\t8/12/26\t10:00:03\t5\t6\t7\t8\t9\t"},
                                  end));
        ScriptedDialogs boxes; // no message
        RemoteRoutine();
        EXPECT_EQ(Readings(1), (std::vector<int32_t>{12, 14, 0, -2, 0}));
        // Field 2 of a station's file text holds the time column of its line.
        EXPECT_EQ(StationFileText(1, 2), "10:00:01");
        EXPECT_EQ(Readings(2), (std::vector<int32_t>{5, 6, 7, 8, 9}));
        EXPECT_EQ(StationFileText(2, 2), "10:00:03");
        EXPECT_EQ(StationReading(3, 1), 77);
        EXPECT_EQ(StationFileText(3, 2), "earlier");
        EXPECT_EQ(RealtimeInputOn, -1);
    }
}

TEST_F(Realtime, ALastLineStillBeingWrittenIsLeftUnread) {
    StationReading(4, 1) = 500;
    StationReading(3, 2) = 300;
    ScriptedDialogs boxes;
    // A short line with its line end was cut: its station keeps its readings, and is said.
    boxes.Expect(VB::vbOK, "Station 3 (Station  3) sent a line (\"3 d t 7\") that is no whole station line");
    // The file holds a whole line for station 2, a short line for station 3 with its line end, and
    // a short last line for station 4 with none. Only station 3's line brings the box.
    folder.Write("mine.rem", ReadingsText({"2\td\tt\t1\t2\t3\t4\t5", "3\td\tt\t7"}) + "4\td\t10:00:05\t5");
    RemoteRoutine();
    // Station 4's unfinished line stored nothing, and station 2's whole line was still taken.
    EXPECT_EQ(StationReading(4, 1), 500);
    EXPECT_EQ(StationReading(2, 5), 5);
    EXPECT_EQ(StationReading(3, 2), 300);
    // A whole last line without its line end, as a hand-made file may have it, is read.
    folder.Write("mine.rem", ReadingsText({}) + "4\td\tt\t1\t2\t3\t4\t5");
    RemoteRoutine();
    EXPECT_EQ(StationReading(4, 5), 5);
    EXPECT_EQ(RealtimeInputOn, -1);
}

// Each of the three files ends the realtime input. Input goes to 0, timer 1 stops and the
// "mnuRemote" tick is cleared, with one message box.
TEST_F(Realtime, AFileThatCannotBeReadTurnsInputOff) {
    const struct {
        const char *what;
        std::string text;
    } cases[] = {{"the two heading lines only", ReadingsText({})},
                 {"no file", ""},
                 {"a station number beyond the integer range", ReadingsText({"40000\td\tt\t1\t1\t1\t1\t1"})}};
    for (const auto &c : cases) {
        // Deleted first so the "no file" case really has none; removing a missing file does
        // nothing here.
        std::remove((folder.path() + "mine.rem").c_str());
        if (!c.text.empty())
            folder.Write("mine.rem", c.text);
        // Input, timer and tick are set on again every round, since the previous case turned them
        // off.
        RealtimeInputOn = -1;
        shell.timerEnabled[1] = true;
        shell.menuChecked["mnuRemote"] = true;
        ScriptedDialogs boxes;
        boxes.Expect(VB::vbOK,
                     "Error - Can't find correct realtime station file - check directory or file name "
                     "in TOOLS => realtime stations");
        RemoteRoutine();
        EXPECT_TRUE(boxes.Done()) << c.what;
        EXPECT_EQ(RealtimeInputOn, 0) << c.what;
        EXPECT_FALSE(shell.timerEnabled[1]) << c.what;
        EXPECT_FALSE(shell.menuChecked["mnuRemote"]) << c.what;
    }
}

// A busy scope and an hourglass pointer both count as a long operation. Neither a poll nor a
// results write may touch anything then.
TEST_F(Realtime, NothingIsReadOrWrittenWhileALongOperationRuns) {
    folder.Write("mine.rem", ReadingsText({"1\td\tt\t5\t5\t5\t5\t5"}));
    folder.Write("results.txt", "old");
    StationReading(1, 1) = 3;
    AddAirway(0, 0, 0, 100, 0, 0);
    {
        VB::BusyScope busy;
        RemoteRoutine();
        RealOutRoutine();
    }
    // The hourglass pointer alone, outside any busy scope, must also hold both routines back.
    VB::SetScreenPointer(VB::vbHourglass);
    RemoteRoutine();
    RealOutRoutine();
    // The reading of 5 was not stored and the results file still holds "old".
    EXPECT_EQ(StationReading(1, 1), 3);
    EXPECT_EQ(folder.Read("results.txt"), "old");
}

// Channel "VELOCITY" with factor 0.01 turns 500 into 5 m/s. The airway is 4 by 5, so 20 m², and
// its flow is fixed at 5 × 20 = 100.
TEST_F(Realtime, AVelocityReadingFixesTheFlowOfEveryLinkedAirwayDrawnOrNot) {
    const int a = AddAirway(0, 0, 0, 100, 0, 0);
    AirwaySize(1, a) = 4;
    AirwaySize(2, a) = 5;
    AirwayStation(a) = 4;
    StationChannelName(4, 1) = "VELOCITY";
    StationFactor(4, 1) = 0.01f;
    StationUpdateFlow(4) = 1;
    ActiveWindow = -1; // nothing is drawn
    folder.Write("mine.rem", ReadingsText({"4\td\tt\t500\t0\t0\t0\t0"}));
    RemoteRoutine();
    EXPECT_FLOAT_EQ(AirwayFlow(a), 100);
    EXPECT_NE(AirwayFlags(a) & AirwayFlag::FixedFlow, 0);
}

// A failed sensor's "ERR" leaves its station's readings, time and fixed flow as they were, said once until
// a line of numbers comes back; a real 0 still unfixes the airway.
TEST_F(Realtime, AReadingThatIsNoNumberKeepsTheStationsLastReadingsAndIsSaidOnce) {
    const int a = AddAirway(0, 0, 0, 100, 0, 0);
    AirwayStation(a) = 4;
    StationName(4) = "Vent";
    StationChannelName(4, 1) = "QUANTITY";
    StationFactor(4, 1) = 1;
    StationUpdateFlow(4) = 1;
    ActiveWindow = -1;
    // One row per poll: the flow reading, the CO reading, the message expected, the airway flow
    // expected afterwards, and the last channel.
    const struct {
        const char *quantity, *co;
        const char *said; // nullptr: no box
        float flow;       // m³/s; 0 unfixed
        const char *fifth = "9";
    } polls[] = {
        {"25", "3", nullptr, 25},
        {"ERR", "4", "Station 4 (Vent) sent \"ERR\" for channel 1, which is not a number", 25},
        {"26", "ERR", nullptr, 25}, // said once until numbers come back
        {"0", "5", nullptr, 0},
        {"ERR", "5", "Station 4 (Vent) sent \"ERR\"", 0},
        {"30", "6", nullptr, 0, "ERR"}, // the last channel too
        {"27", "5", nullptr, 27},
        {"", "5", "Station 4 (Vent) sent no reading for channel 1", 27}, // a blank flow reading is none
    };
    for (const auto &p : polls) {
        // The time field is the flow reading plus "s". The stored time text therefore shows which
        // poll's line was last taken; "ERR" keeps the earlier "25s".
        folder.Write("mine.rem", ReadingsText({"4\td\t" + std::string(p.quantity) + "s\t" + p.quantity +
                                               "\t0\t0\t" + p.co + "\t" + p.fifth}));
        ScriptedDialogs boxes;
        if (p.said)
            boxes.Expect(VB::vbOK, p.said);
        RemoteRoutine();
        EXPECT_TRUE(boxes.Done()) << p.quantity;
        // Row 3 shows a rejected line keeps the whole station. "26" with CO "ERR" leaves the flow
        // at 25, not 26.
        EXPECT_EQ(AirwayFlow(a), p.flow) << p.quantity << " " << p.co;
        EXPECT_EQ((AirwayFlags(a) & AirwayFlag::FixedFlow) != 0, p.flow != 0) << p.quantity;
        // Flow and time text move together, so the time is the expected flow plus "s". After the
        // "0" poll this is "0s", kept through the later "ERR" and "30" rows until "27s".
        EXPECT_EQ(StationFileText(4, 2), std::to_string(static_cast<int>(p.flow)) + "s") << p.quantity;
        // Every taken line sends 9 in channel 5, and rejected lines keep it, so it never changes.
        EXPECT_EQ(StationReading(4, 5), 9) << p.quantity;
    }
    EXPECT_EQ(RealtimeInputOn, -1);
}

TEST_F(Realtime, UntickingUpdateAirflowInTheStationEditorReleasesTheFixAtTheNextPoll) {
    const GeneratedNetwork net = GenerateNetwork(60, 7);
    MaxIterations = 300; // enough sweeps to balance fully
    ShowProgress = 0;
    Simulate();
    // An ordinary drive, its freely balanced flow noted.
    int a = 1;
    // Takes the first airway that is not the generated fixed-flow one, has no fan and carries at
    // least 1 m³/s. A reading 5 above its free flow then visibly moves it.
    while (a == net.fixedFlowAirway || AirwayFan(a) != 0 || std::fabs(AirwayFlow(a)) < 1)
        ++a;
    const float free = AirwayFlow(a);
    AirwayStation(a) = 1;
    StationChannelName(1, 1) = "QUANTITY";
    StationFactor(1, 1) = 1;
    // The reading is the rounded free flow plus 5, so a fixed airway is held away from its
    // balanced value.
    folder.Write("mine.rem",
                 ReadingsText({"1\td\tt\t" + std::to_string(std::lround(free) + 5) + "\t0\t0\t0\t0"}));
    // The first round leaves "update airflow" ticked and the second unticks it. Each round polls
    // once after OK.
    for (const bool update : {true, false}) {
        frmRemote editor;
        editor.show();
        // Clicks only when the box differs from the wanted state, near its left edge at half
        // height, so one click sets it.
        if (editor.ChkUpdateQ->isChecked() != update)
            QTest::mouseClick(editor.ChkUpdateQ, Qt::LeftButton, {},
                              QPoint(6, editor.ChkUpdateQ->height() / 2));
        // OK stores the editor's setting before the poll reads the file.
        QTest::mouseClick(editor.cmdOK, Qt::LeftButton);
        RemoteRoutine();
        EXPECT_EQ((AirwayFlags(a) & AirwayFlag::FixedFlow) != 0, update);
    }
    // With the fix released, the solver balances the airway freely again.
    Simulate();
    EXPECT_TRUE(NetworkBalanced);
    EXPECT_NEAR(AirwayFlow(a), free, 0.1); // balanced again, not held at the last reading
}

// Every poll with resimulation on runs a plain airflow simulation. It resets a troubleshooting
// mode of 3 to 0 and leaves the network balanced.
TEST_F(Realtime, WithResimulationEveryPollRunsAPlainAirflowSimulation) {
    GenerateNetwork(60, 7);
    MaxIterations = 300; // enough sweeps to balance fully
    ResimulateOnInput = 1;
    folder.Write("mine.rem", ReadingsText({"1\td\tt\t1\t1\t1\t1\t1"}));
    ScriptedDialogs boxes;
    for (int poll = 1; poll <= 2; ++poll) {
        AnalysisMode = 3; // left by a troubleshooting run
        // Cleared before each poll, so NetworkBalanced shows this poll's run and not the last.
        InvalidateResults();
        RemoteRoutine();
        EXPECT_TRUE(NetworkBalanced) << poll;
        EXPECT_EQ(AnalysisMode, 0) << poll;
    }
}

TEST_F(Realtime, ARunThatFailsOnNewReadingsLeavesNoResultsMarkedBalanced) {
    NetworkFileName = std::string(GUSTROM_SOURCE_DIR) + "/examples/teaching.sim";
    LoadMode = 1;
    ASSERT_EQ(LoadNetwork(), LoadOutcome::Loaded);
    ShowProgress = 0;
    AnalysisMode = 0;
    Simulate();
    ASSERT_TRUE(NetworkBalanced);
    ASSERT_EQ(shell.simCaption, "OK");
    // The two lengths of the intake shaft, one after the other, measured at flows that differ.
    int station = 0;
    // Gives stations 1 and 2, in airway order, to the two airways named "Intake shaft". Each gets
    // a quantity channel with factor 1 that fixes flow.
    for (int a = 1; a <= AirwayCount; ++a)
        if (Trim(AirwayName(a).str()) == "Intake shaft") {
            AirwayStation(a) = ++station;
            StationChannelName(station, 1) = "QUANTITY";
            StationFactor(station, 1) = 1;
            StationUpdateFlow(station) = 1;
        }
    ASSERT_EQ(station, 2);
    // Fixing 60 and then 70 m³/s on lengths in series cannot balance. The run fails with
    // ErrorLevel 1 and caption "SIM", without a box.
    folder.Write("mine.rem", ReadingsText({"1\td\tt\t60\t0\t0\t0\t0", "2\td\tt\t70\t0\t0\t0\t0"}));
    ResimulateOnInput = 1;
    ScriptedDialogs boxes; // no box
    RemoteRoutine();
    EXPECT_EQ(ErrorLevel, 1);
    EXPECT_FALSE(NetworkBalanced);
    EXPECT_EQ(shell.simCaption, "SIM");
    RealOutRoutine();
    const std::string text = folder.Read("results.txt");
    // Failed results are not written out; only the heading line with its one line end remains.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << "the heading alone";
}

TEST_F(Realtime, TheResultsFileHasTheHeadingAndOneLineOf27FieldsPerSlot) {
    // The expected line shows the writing rules. The start name "  North " is trimmed to "North",
    // the empty name stays an empty field, and the fan -1 and entry pressure -0.25 are written as
    // set.
    const int a = AddAirway(10, -20, 30, 40, 50, -60);
    AirwayNumber(a) = 7;
    AirwayStartName(a) = "  North ";
    AirwayName(a) = "";
    AirwayFlow(a) = 12.5f;
    AirwayFan(a) = -1;
    AirwayStation(a) = 3;
    AirwayStartPressure(a) = -0.25f;
    // The count rises past the airway, adding an empty slot that gets its own line: heading plus
    // two lines, three line ends.
    ++AirwayCount; // an empty slot is written like any other
    // Marks the results as current, without which only the heading is written.
    NoteResultsCurrent();
    RealOutRoutine();
    const std::string text = folder.Read("results.txt");
    const std::string heading = "Branch No\tFrom Node\tTo Node\tAirway Name\tX1\tY1\tZ1\tX2\tY2\tZ2\tDim "
                                "1\tDim 2\tk factor\tshock factor\t"
                                "resist\tquantity\tfan #\tno fans\tlength\tpres change\tsmoke\tprim "
                                "layer\tsec layer\tentry pres\texit "
                                "pres\tno of airways\tRemote Station\r\n";
    ASSERT_EQ(text.substr(0, heading.size()), heading);
    const std::string first = text.substr(heading.size(), text.find("\r\n", heading.size()) - heading.size());
    EXPECT_EQ(first, "7\tNorth\t\t\t10\t-20\t30\t40\t50\t-60\t4\t4\t0.012\t0\t0\t12.5\t-"
                     "1\t0\t0\t0\t0\t1\t1\t-0.25\t0\t1\t3");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    // A value the solve reads changed, and nothing has asked about the results since: the heading alone.
    MaxError *= 2;
    RealOutRoutine();
    EXPECT_EQ(folder.Read("results.txt"), heading);
}

TEST_F(Realtime, AFailedWriteSaysSoOnceUntilAWriteSucceeds) {
    // Kept so a write can succeed again later in the test.
    const std::string good = RealtimeOutputFile;
    RealOutRoutine(); // a write that succeeds
    RealtimeOutputFile = folder.path() + "no such folder/results.txt";
    ScriptedDialogs boxes;
    boxes.Expect(VB::vbOK, "Error writing realtime values");
    // Three failing ticks give one box, not three.
    for (int tick = 0; tick < 3; ++tick)
        RealOutRoutine();
    EXPECT_TRUE(boxes.Done());
    RealtimeOutputFile = good;
    // A success in between makes the next failure speak again.
    RealOutRoutine();
    RealtimeOutputFile = folder.path() + "no such folder/results.txt";
    boxes.Expect(VB::vbOK, "Error writing realtime values");
    RealOutRoutine();
    EXPECT_TRUE(boxes.Done());
    // Output turned on again tells the user once more.
    boxes.Expect(VB::vbOK, "Error writing realtime values");
    ToggleRealtimeOutput();
    EXPECT_TRUE(boxes.Done());
}

// Each toggle acts at once. Switching on polls the file (reading 5 stored) and writes results,
// starts timers 1 and 2 and ticks both menus; toggling again undoes all of it.
TEST_F(Realtime, ActivateCommandsRunOnceAtOnceAndTurnOff) {
    folder.Write("mine.rem", ReadingsText({"1\td\tt\t5\t5\t5\t5\t5"}));
    RealtimeInputOn = 0;
    ToggleRealtimeInput();
    ToggleRealtimeOutput();
    EXPECT_EQ(RealtimeInputOn, -1);
    EXPECT_EQ(RealtimeOutputOn, -1);
    EXPECT_EQ(StationReading(1, 1), 5);
    EXPECT_FALSE(folder.Read("results.txt").empty());
    EXPECT_TRUE(shell.timerEnabled[1] && shell.timerEnabled[2]);
    EXPECT_TRUE(shell.menuChecked["mnuRemote"] && shell.menuChecked["mnuRealOutStart"]);
    ToggleRealtimeInput();
    ToggleRealtimeOutput();
    EXPECT_EQ(RealtimeInputOn, 0);
    EXPECT_EQ(RealtimeOutputOn, 0);
    EXPECT_FALSE(shell.timerEnabled[1] || shell.timerEnabled[2]);
    EXPECT_FALSE(shell.menuChecked["mnuRemote"] || shell.menuChecked["mnuRealOutStart"]);
}

// A poll with a window to draw in.
class RealtimeDrawing : public DrawingTest {
protected:
    // Folder for this fixture's readings file.
    TestFolder folder;
    void TearDown() override {
        RealtimeInputOn = 0;
        DrawingTest::TearDown();
    }
};

// Oxygen 180 × 0.1 = 18 lies below the low alarm of 19.5. Each poll beeps once, while redrawing
// the same alarm text does not.
TEST_F(RealtimeDrawing, APassedAlarmBeepsOncePerPollNotAtLaterRedraws) {
    GraphicsDetail = 2; // texts drawn
    const int a = AddAirway(-100, 0, 0, 100, 0, 0);
    AirwayStation(a) = 1;
    Show({a});
    // Update flag 0, so the reading raises the alarm without fixing any flow.
    StationUpdateFlow(1) = 0;
    StationChannelName(1, 2) = "Oxygen";
    StationChannelAbbrev(1, 2) = "O2";
    StationFactor(1, 2) = 0.1f;
    StationAlarmLow(1, 2) = 19.5f;
    AlarmsOn = 1;
    RealtimeInputOn = -1;
    RealtimeInputFile = folder.path() + "mine.rem";
    folder.Write("mine.rem", ReadingsText({"1\td\tt\t0\t180\t0\t0\t0"}));
    const int before = VB::BeepCount();
    RemoteRoutine();
    EXPECT_EQ(VB::BeepCount(), before + 1);
    Redraw();
    EXPECT_EQ(VB::BeepCount(), before + 1);
    RemoteRoutine();
    EXPECT_EQ(VB::BeepCount(), before + 2);
}

// 400 randomly damaged copies of a good file must each poll without breaking. Input is set on
// again every time since a bad file turns it off. RandomAnswers answers the boxes, and at least
// one box must have shown.
TEST_F(Realtime, DamagedReadingsFilesNeverBreakThePoll) {
    const std::string good = ReadingsText(
        {"1\t8/12/26\t10:00:01\t12\t13\t14\t15\t16", "2\td\tt\t1\t2\t3\t4\t5", "20\td\tt\t1\t2\t3\t4\t5"});
    std::mt19937 random(20261209);
    RandomAnswers answers(random);
    for (int n = 0; n < 400; ++n) {
        folder.Write("mine.rem", Mutate(good, random));
        RealtimeInputOn = -1;
        RemoteRoutine();
    }
    EXPECT_GT(answers.boxes, 0);
}

} // namespace
