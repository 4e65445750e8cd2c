// Results belong to the network as it is: after any change the solve reads, "SIM" at once and the next F12
// balances the changed network.
#include "ShellFixture.h"

#include "common/AirwayEnds.h"
#include "common/FanShapes.h"
#include "common/NetworkGenerator.h"
#include "common/ProgramState.h"
#include "common/RealKeys.h"
#include "common/RecordingSimulationUi.h"
#include "common/ReferenceSolve.h"
#include "common/test_network.h"
#include "graphics/view_state.h"
#include "model/geometry.h"
#include "model/network_save.h"
#include "model/results_state.h"
#include "platform/VBGrid.h"
#include "platform/VBTextBox.h"
#include "settings/frmOptions.h"
#include "simulation/frmError.h"
#include "simulation/frmSmoke.h"
#include "simulation/simulation_windows.h"
#include "simulation/smoke_spread.h"
#include "simulation/smoke_windows.h"
#include "tables/frmFanData.h"
#include "tables/frmRLBase.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace {

using testnet::SlotOfNumber;

constexpr float Tolerance = 0.05f;  // m³/s, Max Allowable Error
constexpr double Past = 0.01;       // m³/s of a balance beyond the joint of its fan's curve
constexpr double Overshoot = 0.005; // of a fan's pressure: its peak above the balance
constexpr int PeakPoint = 6;
constexpr float LeakyBulkhead = 300; // Ns²/m⁸: the bulkhead preset before it is set to a bulkhead's

using Points = std::array<std::array<float, 4>, 10>; // static, total pressure (Pa), flow (m³/s), efficiency

Points pointsOf(int f) {
    Points points;
    for (int p = 1; p <= 10; ++p)
        points[p - 1] = {FanCurvePressure(1, p, f), FanCurvePressure(2, p, f), FanCurveFlow(p, f),
                         static_cast<float>(FanCurveEfficiency(p, f))};
    return points;
}

void setPoints(int f, const Points &points) {
    for (int p = 1; p <= 10; ++p) {
        FanCurvePressure(1, p, f) = points[p - 1][0];
        FanCurvePressure(2, p, f) = points[p - 1][1];
        FanCurveFlow(p, f) = points[p - 1][2];
        FanCurveEfficiency(p, f) = static_cast<int>(points[p - 1][3]);
    }
}

// An airway of typed resistance R (Ns²/m⁸), 4 × 4 m; returns its number.
int32_t add(std::array<int32_t, 3> from, std::array<int32_t, 3> to, double r) {
    const int a = ++AirwayCount;
    SetAirwayEnds(a, from[0], from[1], from[2], to[0], to[1], to[2]);
    AirwayFlags(a) = AirwayFlag::Rectangular;
    AirwaySize(1, a) = AirwaySize(2, a) = 4;
    AirwayParallelCount(a) = AirwayFanCount(a) = 1;
    AirwayWallType(a) = AirwayShockType(a) = AirwayResistanceType(a) = TypedPreset;
    AirwayResistance(a) = static_cast<float>(r);
    AirwayNumber(a) = ++NextAirwayNumber;
    return AirwayNumber(a);
}

// The junctions of the one-mesh network, 100 m below the surface level (RL 0).
constexpr std::array<int32_t, 3> Junction{0, 0, -100}, Second{500, 0, -100};

// The airways (by number) the changes act on: fan 1's, the surface exit (the evasé above it carries its air
// once the surface level is raised), and the fixed quantity a station reading sets.
struct Network {
    int32_t fan = 0, exit = 0, evase = 0, station = 0;
};

class ResultsCurrentTest : public ShellTest {
protected:
    // The program started afresh, as SetUp starts it.
    void Restart() {
        form.reset();
        std::filesystem::remove(folder.path() + "Defaults.dat");
        SetUp();
        MaxError = Tolerance;
        MaxIterations = 300;
    }
    std::string Status() const { return form->LblSim->text().toStdString(); }
    void F12() {
        RealKeys::Click(window(0)->View(), Qt::Key_F12);
        QCoreApplication::processEvents();
    }

    // Fan 1 from the surface to the junction, a return of resistance R to a second one, an exit up to RL 0.
    static Network OneMesh(double returnResistance) {
        AirwayCount = 0;
        NextAirwayNumber = 0;
        for (int level = 1; level <= 250; ++level) {
            LevelName(level).clear();
            LevelRange(level, 1) = LevelRange(level, 2) = 0;
        }
        LevelName(1) = "Surface";
        Network n;
        n.fan = add({0, -50, 20}, Junction, 0.01);
        AirwayFan(SlotOfNumber(n.fan)) = 1;
        add(Junction, Second, returnResistance);
        n.exit = add(Second, {500, 0, 0}, 0.01);
        return n;
    }
    // The one mesh with its return of wall preset 2, a leak through the bulkhead preset and 10 m³/s fixed.
    static Network SmallNetwork() {
        testnet::SetLinearFan(1, 1500, 5);
        Network n = OneMesh(0);
        const int ret = SlotOfNumber(n.fan + 1);
        AirwayResistanceType(ret) = 0;
        AirwayWallType(ret) = 2;
        AirwaySize(1, ret) = AirwaySize(2, ret) = 2.5f;
        AirwayResistanceType(SlotOfNumber(add(Junction, {0, 50, -100}, 0))) = 1;
        add({0, 50, -100}, {0, 50, 20}, 0.01);
        n.station = add(Junction, {0, -100, 20}, 0.01);
        AirwayFlags(SlotOfNumber(n.station)) |= AirwayFlag::FixedFlow;
        AirwayFlow(SlotOfNumber(n.station)) = 10;
        return n;
    }
    // A generated mine: its main fan, its fixed quantity, and a bulkhead of the bulkhead preset.
    static Network Mine() {
        const GeneratedNetwork mine = GenerateNetwork(150, 2026);
        return {AirwayNumber(mine.mainFanAirway), AirwayNumber(mine.mainFanAirway), 0,
                AirwayNumber(mine.fixedFlowAirway)};
    }
    // The bulkhead preset leaky, automatic lengths fixed a fifth short, the station reading the fixed
    // quantity in tenths, and an evasé (no resistance yet) down 20 m from the exit's top and up 40 m.
    static void ReadyForChanges(Network &n) {
        ResistanceTypeValue(1) = LeakyBulkhead;
        for (int a = 1; a <= AirwayCount; ++a)
            if (AirwayResistanceType(a) != TypedPreset) {
                CalcAirway(a);
                AirwayFlags(a) |= AirwayFlag::FixedLength;
                AirwayLength(a) = std::floor(AirwayLength(a) * 0.8f);
            }
        const int station = SlotOfNumber(n.station);
        AirwayStation(station) = 1;
        StationChannelName(1, 1) = "QUANTITY";
        StationFactor(1, 1) = 0.1f;
        StationUpdateFlow(1) = 1;
        StationReading(1, 1) = std::lround(AirwayFlow(station) * 10);
        const int exit = SlotOfNumber(n.exit);
        AirwayFlags(exit) &= ~AirwayFlag::SurfaceExit;
        const int32_t x = AirwayEnd(1, exit), y = AirwayEnd(2, exit), z = AirwayEnd(3, exit);
        n.evase = add({x, y, z}, {x + 10, y, z - 20}, 0);
        add({x + 10, y, z - 20}, {x + 20, y, z + 20}, 0);
        CalcAllAirways();
    }
    // Fan 1 reshaped about the last balance: rising at half the system's slope to a peak `Overshoot` above
    // it, then falling 1,000 Pa per m³/s, so the balance stays just past the joint. The evasé takes 5 %.
    static void PeakJustShortOfTheBalance(const Network &n) {
        const int fan = SlotOfNumber(n.fan);
        const double q = AirwayFlow(fan), p = reference::CurvePressure(fan, q);
        const double pPeak = p * (1 + Overshoot), qPeak = q - (pPeak - p) / 1000;
        const double flow[10] = {-q / 4, -q / 5,       -3 * q / 20, -q / 10, -q / 20,
                                 0,      pPeak / 2000, q / 10,      q / 5,   3 * q / 10};
        const double pressure[10] = {-p / 4, -p / 5,     -3 * p / 20,    -p / 10,        -p / 20,
                                     0,      -pPeak / 2, -pPeak * 3 / 4, -pPeak * 7 / 8, -pPeak * 15 / 16};
        for (int i = 1; i <= 10; ++i) {
            FanCurveFlow(i, 1) = static_cast<float>(qPeak + flow[i - 1]);
            FanCurvePressure(1, i, 1) = static_cast<float>(pPeak + pressure[i - 1]);
            FanCurvePressure(2, i, 1) = FanCurvePressure(1, i, 1) + 50;
        }
        for (const int32_t e : {n.evase, n.evase + 1})
            AirwayResistance(SlotOfNumber(e)) = static_cast<float>(0.025 * p / (q * q));
    }
    // The network of `build` readied for the changes and balanced just past the peak of its fan's curve.
    Network Balanced(const std::function<Network()> &build) {
        Network n = build();
        ReadyForChanges(n);
        F12();
        EXPECT_EQ(Status(), "OK");
        PeakJustShortOfTheBalance(n);
        F12();
        EXPECT_EQ(Status(), "OK");
        ExpectFlowsNear(reference::Flows(true), "the balance before the change");
        return n;
    }
    static void ExpectFlowsNear(const std::map<int32_t, double> &expected, const std::string &what) {
        for (int a = 1; a <= AirwayCount; ++a)
            EXPECT_NEAR(AirwayFlow(a), expected.at(AirwayNumber(a)), Tolerance)
                << what << ", airway " << AirwayNumber(a);
    }

    // The first key opens the cell's edit box.
    static void TypeInto(VBGrid &grid, VBTextBox &edit, int row, int col, const std::string &text) {
        grid.SetFocus();
        grid.SetRow(row);
        grid.SetCol(col);
        RealKeys::Type(&grid, QString::fromStdString(text.substr(0, 1)));
        RealKeys::Type(&edit, QString::fromStdString(text.substr(1) + "\r"));
    }
    void FanDatabase(const std::function<void(frmFanData &)> &work) {
        withDialog<frmFanData>(form->MenuItem("mnuFanData"), [&](frmFanData &d) {
            d.FanList->SetListIndex(0);
            work(d);
            QTest::mouseClick(d.ExitFan, Qt::LeftButton);
        });
    }
    // The peak of fan 1 lowered 40 Pa through the fan database, typed into its cell.
    void LowerThePeakInTheFanDatabase() {
        FanDatabase([](frmFanData &d) {
            TypeInto(*d.Spreadsheet, *d.TxtEdit, PeakPoint, 1,
                     std::to_string(std::lround(FanCurvePressure(1, PeakPoint, 1)) - 40));
        });
    }
    void Options(const std::function<void(frmOptions &)> &work) {
        form->MenuItem("mnuOptionShow")->trigger();
        frmOptions &d = *OptionsWindow();
        work(d);
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void Retype(VBTextBox *box, const std::string &text) {
        box->selectAll();
        RealKeys::Type(box, QString::fromStdString(text + "\r"));
    }
};

} // namespace

// A curve with a rising part keeps its shape through the fan database, and a file that stored it by falling
// pressure is read in flow order.
TEST_F(ResultsCurrentTest, ACurveShownInTheFanDatabaseOrReadInFallingPressureKeepsItsShapeAndItsBalance) {
    for (const FanShape &shape : {FanShapes[0], FanShapes[1], FanShelf}) {
        SCOPED_TRACE(shape.what);
        Restart();
        SetFanShape(1, shape);
        const double qb = shape.flow[shape.joint - 1] + Past; // on the far side of the joint
        OneMesh(FanShapePressure(shape, qb) / (qb * qb) - 0.02);
        F12();
        ASSERT_EQ(Status(), "OK");
        const std::map<int32_t, double> balance = reference::Flows(true);
        ExpectFlowsNear(balance, "the first run");
        const Points points = pointsOf(1);
        const auto runAgain = [&](const char *what) {
            EXPECT_EQ(pointsOf(1), points) << what;
            MaxError = Tolerance;
            F12();
            EXPECT_EQ(Status(), "OK") << what;
            ExpectFlowsNear(balance, what);
        };
        FanDatabase([](frmFanData &) {});
        EXPECT_EQ(Status(), "OK");
        runAgain("shown in the fan database");

        // Saved by falling pressure, a point equal to an earlier one before it.
        Points falling = points;
        std::reverse(falling.begin(), falling.end());
        std::stable_sort(falling.begin(), falling.end(), [](auto &x, auto &y) { return x[0] > y[0]; });
        ASSERT_NE(falling, points);
        setPoints(1, falling);
        ASSERT_TRUE(SaveNetworkTo(folder.path() + "falling.sim"));
        StartAsInstalled(folder.path() + "falling.sim");
        runAgain("read in falling pressure");
    }
}

// Each change moves the small network's balance across its fan's peak, where the old flows look nearly
// balanced.
TEST_F(ResultsCurrentTest, ASecondRunAfterAnyChangeTheSolveReadsBalancesTheChangedNetwork) {
    const struct {
        const char *what;
        std::function<void()> make;
    } changes[] = {
        {"a fan database point", [this] { LowerThePeakInTheFanDatabase(); }},
        {"a deleted fan",
         [this] {
             FanDatabase([this](frmFanData &d) {
                 boxes->Expect(VB::vbOK, "Are you sure you want to delete fan?");
                 QTest::mouseClick(d.Command2, Qt::LeftButton);
             });
         }},
        {"Reload > Fan Database",
         [this] {
             const float peak = FanCurvePressure(1, PeakPoint, 1);
             FanCurvePressure(1, PeakPoint, 1) = peak - 40;
             ASSERT_TRUE(SaveFanData());
             FanCurvePressure(1, PeakPoint, 1) = peak;
             boxes->Expect(VB::vbOK, "Current fan database will be lost!");
             form->MenuItem("mnuReLoadFan")->trigger();
         }},
        {"air density",
         [this] { Options([](frmOptions &d) { Retype(d.TxtDensity, std::to_string(AirDensity * 1.03)); }); }},
        {"a wall preset",
         [this] {
             Options([](frmOptions &d) {
                 d.CmbWall->SetListIndex(2);
                 Retype(d.TxtWallC, std::to_string(WallTypeFactor(2) * 1.05));
             });
         }},
        {"the bulkhead value",
         [this] {
             Options([](frmOptions &d) {
                 d.CmbRes->SetListIndex(1);
                 Retype(d.TxtRes, "1000000000");
             });
         }},
        {"Unfix all lengths",
         [this] {
             boxes->Expect(VB::vbYes, "All lengths will be unfixed and recalculated - Are you sure?")
                 .Expect(VB::vbOK, "All lengths are now unfixed");
             form->MenuItem("mnuUnFixL")->trigger();
         }},
        {"the surface level",
         [this] {
             withDialog<frmRLBase>(form->MenuItem("mnuRLBase"), [](frmRLBase &t) {
                 const int32_t low = LevelRange(1, 2);
                 TypeInto(*t.GridRL, *t.TxtEdit, 1, 2, std::to_string(low + 10));
                 TypeInto(*t.GridRL, *t.TxtEdit, 1, 3, std::to_string(low + 5));
                 QTest::mouseClick(t.RLOK, Qt::LeftButton);
             });
         }},
        {"a station reading",
         [this] {
             folder.Write("mine.rem", "Station\r\n---\r\n1\td\tt\t" +
                                          std::to_string(StationReading(1, 1) - 6) + "\t0\t0\t0\t0\r\n");
             RealtimeInputFile = folder.path() + "mine.rem";
             RealtimeInputOn = -1;
             form->Timer1_Timer();
             RealtimeInputOn = 0;
         }},
    };
    for (const bool mine : {false, true})
        for (const auto &change : changes) {
            const std::string row = std::string(mine ? "the mine, " : "the small network, ") + change.what;
            Restart();
            const Network n = Balanced(mine ? Mine : SmallNetwork);
            const float peak = FanCurveFlow(PeakPoint, 1);
            change.make();
            QCoreApplication::processEvents();
            EXPECT_TRUE(boxes->Done()) << row;
            EXPECT_EQ(Status(), "SIM") << row;
            F12();
            if (&change == &changes[1]) {
                // No balance without the fan's curve: the airway whose fan is gone is named.
                EXPECT_NE(Status(), "OK") << row;
                const QString line = QString::number(n.fan) + "\tFan not in database";
                EXPECT_EQ(
                    form->Simulation().ErrorWindow()->Errorlist->findItems(line, Qt::MatchExactly).size(), 1)
                    << row;
                continue;
            }
            EXPECT_EQ(Status(), "OK") << row;
            const std::map<int32_t, double> balance = reference::Flows(true);
            ExpectFlowsNear(balance, row);
            EXPECT_TRUE(mine || balance.at(n.fan) < peak) << row << ": the balance moves across the peak";
        }
}

// After a curve change the smoke spread solves first; realtime output writes no results until a run has.
TEST_F(ResultsCurrentTest, SmokeAndRealtimeOutputAfterAFanCurveChangeUseNoOldFlows) {
    const struct {
        const char *what;
        std::function<void()> use, check;
    } uses[] = {
        {"smoke spread",
         [this] {
             form->MenuItem("mnuFire")->trigger();
             form->Smoke().Dialog()->OK->click();
         },
         [this] {
             EXPECT_EQ(SmokeMode, 1);
             EXPECT_EQ(Status(), "OK");
             ExpectFlowsNear(reference::Flows(true), "the spread's flows");
         }},
        {"realtime output",
         [this] {
             RealtimeOutputOn = -1;
             RealtimeOutputFile = folder.path() + "results.txt";
             form->Timer2_Timer();
             RealtimeOutputOn = 0;
         },
         [this] {
             const std::string text = folder.Read("results.txt");
             EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << "the heading alone";
         }},
    };
    for (const auto &u : uses) {
        Restart();
        const Network n = Balanced(SmallNetwork);
        AirwayFlags(SlotOfNumber(n.fan)) |= AirwayFlag::ContaminantSource;
        AirwayContaminant(SlotOfNumber(n.fan)) = 100;
        LowerThePeakInTheFanDatabase();
        u.use();
        SCOPED_TRACE(u.what);
        u.check();
    }
}

// A station measuring the air against its airway's drawn direction, polled five times: each poll's run
// balances around the measured flow in the measured direction, shows "OK", and the output written after it
// holds its results.
TEST_F(ResultsCurrentTest, EveryRealtimePollKeepsTheMeasuredDirectionShowsOkAndWritesItsResults) {
    Restart();
    const int32_t station = SmallNetwork().fan + 1; // the return, from x 0 to x 500
    ViewMode = 4; // every level shown: the drawing shows the station's readings
    F12();
    FitNetwork();
    AirwayStation(SlotOfNumber(station)) = 1;
    StationChannelName(1, 1) = "QUANTITY";
    StationFactor(1, 1) = 0.1f;
    StationUpdateFlow(1) = ResimulateOnInput = 1;
    RealtimeInputFile = folder.path() + "mine.rem";
    RealtimeOutputFile = folder.path() + "results.txt";
    RealtimeInputOn = RealtimeOutputOn = -1;
    for (const int reading : {-40, -45, -50, -55, -60}) {
        folder.Write("mine.rem", "S\r\n-\r\n1\td\tt\t" + std::to_string(reading) + "\t0\t0\t0\t0\r\n");
        form->Timer1_Timer();
        form->Timer2_Timer();
        const int a = SlotOfNumber(station);
        EXPECT_FLOAT_EQ(AirwayStart(1, a) == 0 ? AirwayFlow(a) : -AirwayFlow(a), reading / 10.0f);
        EXPECT_EQ(Status(), "OK") << reading;
        ExpectFlowsNear(reference::Flows(), "poll " + std::to_string(reading));
        const std::string text = folder.Read("results.txt");
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), AirwayCount + 1) << reading;
    }
}

// A station measuring against its airway's drawn direction: a reading means the same air after the run turns
// it round, a save and open afresh, a renumbering; the fan as solved independently with that flow fixed.
TEST_F(ResultsCurrentTest, AStationKeepsItsMeasuredDirectionAcrossARestartAndARenumbering) {
    for (const bool restart : {true, false}) {
        SCOPED_TRACE(restart ? "saved and opened afresh" : "renumbered");
        Restart();
        const Network n = SmallNetwork();
        F12();
        const int ret = SlotOfNumber(n.fan + 1); // from x 0 to x 500
        AirwayStation(ret) = 1;
        AirwayFlags(ret) |= AirwayFlag::FixedFlow;
        AirwayFlow(ret) = -4;
        const double fanFlow = reference::Flows().at(n.fan);
        for (int poll = 1; poll <= 3; ++poll) {
            if (poll == 3 && restart) {
                ASSERT_TRUE(SaveNetworkTo(folder.path() + "station.sim"));
                form.reset();
                boxes.reset();
                ResetProgramState();
                boxes = std::make_unique<ScriptedDialogs>();
                Restart();
                boxes->ExpectFile(folder.path() + "station.sim");
                form->MenuItem("mnuOpenFile")->trigger();
            } else if (poll == 3) {
                boxes->Expect(VB::vbOK, "Airways renumbered");
                form->MenuItem("mnuResetAir")->trigger();
            }
            StationChannelName(1, 1) = "QUANTITY";
            StationFactor(1, 1) = 0.1f;
            StationUpdateFlow(1) = ResimulateOnInput = 1;
            RealtimeInputOn = -1;
            RealtimeInputFile = folder.path() + "mine.rem";
            folder.Write("mine.rem", "S\r\n-\r\n1\td\tt\t-40\t0\t0\t0\t0\r\n");
            form->Timer1_Timer();
            int station = 0, fan = 0;
            for (int a = 1; a <= AirwayCount; ++a) {
                station = AirwayStation(a) == 1 ? a : station;
                fan = AirwayFan(a) == 1 ? a : fan;
            }
            // Turned round by the first run, its air as measured.
            EXPECT_EQ(AirwayStart(1, station), 500) << poll;
            EXPECT_FLOAT_EQ(AirwayFlow(station), 4) << poll;
            EXPECT_NEAR(AirwayFlow(fan), fanFlow, Tolerance) << poll;
        }
    }
}

// A run that turns a fixed-direction airway round leaves the slots out of their order; the smoke spread and
// trace after it sort them again and take that run's results, without a second run.
TEST_F(ResultsCurrentTest, SmokeAfterARunThatTurnedAFixedDirectionRoundUsesThatRun) {
    for (const bool trace : {false, true}) {
        Restart();
        const Network n = SmallNetwork();
        // Beside the return, drawn against its air.
        AirwayFlags(SlotOfNumber(add(Second, Junction, 0.05))) |= AirwayFlag::FixedDirection;
        AirwayFlags(SlotOfNumber(n.fan)) |= AirwayFlag::ContaminantSource;
        AirwayContaminant(SlotOfNumber(n.fan)) = 100;
        RecordingSimulationUi runs;
        boxes->Expect(VB::vbYes, "require reversing");
        F12();
        trace ? SmokeTrace() : form->MenuItem("mnuFire")->trigger();
        if (!trace)
            form->Smoke().Dialog()->OK->click();
        EXPECT_TRUE(boxes->Done());
        EXPECT_EQ(std::count(runs.stages.begin(), runs.stages.end(), "Checking airways"), 1);
        EXPECT_EQ(Status(), "OK");
        EXPECT_TRUE(ResultsCurrent());
    }
}
