// "OK" across the joints of fan curves: flows on the far side of a joint from the balance are never
// called balanced, and a run from them ends within the tolerance of an independent solve.
#include "common/FanShapes.h"
#include "common/ReferenceSolve.h"
#include "common/run_fixture.h"
#include "solver/balance.h"
#include "solver/certification.h"
#include "solver/driver.h"
#include "solver/fan_curves.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace testnet;

namespace {

// The shaped fan alone, with straight fans beside it, or with one after it.
struct Arrangement {
    const char *what;
    int beside;
    bool series;
};
constexpr Arrangement Arrangements[] = {{"one fan", 0, false},
                                        {"two in parallel", 1, false},
                                        {"three in parallel", 2, false},
                                        {"two in series", 0, true}};
constexpr double FanResistance = 0.01; // Ns²/m⁸ of each fan airway

// The shaped fan (model 1) from the surface to node 1, the arrangement's other fans, and one return whose
// resistance puts the shaped fan's balance at qb. Returns its slot; `loop` gets the numbers of the airways
// a circulation through it runs along.
int build(const FanShape &s, const Arrangement &arrangement, double qb, std::vector<int32_t> &loop) {
    NewNetwork(40, 5);
    SetFanShape(1, s);
    const double rise = FanShapePressure(s, qb) - FanResistance * qb * qb; // Pa at node 1
    const int fan = AddFanAirway(0, 1, FanResistance, 1);
    std::vector<int> along{fan};
    double total = qb;
    // Straight fans beside it (models 2 and 3), p0 above the rise, each through a junction of its own so that
    // no two airways join the same ends; q solves FanResistance q² + slope q = p0 - rise.
    for (int k = 0; k < arrangement.beside; ++k) {
        const double p0 = rise + 300 + 200 * k, slope = p0 / 100;
        SetLinearFan(2 + k, p0, slope);
        const double q =
            (-slope + std::sqrt(slope * slope + 4 * FanResistance * (p0 - rise))) / (2 * FanResistance);
        constexpr double Link = 0.001;
        AirwayFlow(AddFanAirway(0, 2 + k, FanResistance - Link, 2 + k)) = static_cast<float>(q);
        AirwayFlow(AddAirway(2 + k, 1, Link)) = static_cast<float>(q);
        total += q;
    }
    if (arrangement.series) {
        SetLinearFan(2, 500 + 5 * qb, 5); // behind it: 500 Pa at qb
        along.push_back(AddFanAirway(1, 5, FanResistance, 2));
        along.push_back(AddAirway(5, 0, (rise + 500 - FanResistance * qb * qb) / (qb * qb)));
    } else {
        along.push_back(AddAirway(1, 0, rise / (total * total)));
    }
    loop.clear();
    for (int a : along) {
        AirwayFlow(a) = static_cast<float>(a == fan ? qb : total);
        loop.push_back(AirwayNumber(a));
    }
    return fan;
}

class JointTest : public SimRunTest {};

} // namespace

TEST_F(JointTest, FlowsOnTheFarSideOfAJointAreNeverOkBeyondTheToleranceOfAnIndependentSolve) {
    int runs = 0, ok = 0;
    for (const FanShape &s : FanShapes)
        for (const Arrangement &arrangement : Arrangements)
            for (const float tolerance : {0.05f, 1e-3f, 1e-4f})
                for (const int side : {1, -1})                   // the balance past the joint, or short of it
                    for (const bool balanceNear : {true, false}) // or else the start just across it
                        for (const double away : {1.0, 3.0, 10.0, 40.0}) {
                            SetUp();
                            SCOPED_TRACE(testing::Message() << s.what << ", " << arrangement.what << " at "
                                                            << tolerance << ", side " << side
                                                            << (balanceNear ? ", the balance" : ", the start")
                                                            << " near, " << away << " tolerances away");
                            const double joint = s.flow[s.joint - 1];
                            const double past = balanceNear ? 0.3 : away - 0.05; // tolerances
                            std::vector<int32_t> loop;
                            const int fan = build(s, arrangement, joint + side * past * tolerance, loop);
                            MaxError = tolerance;
                            CheckFanCurves();
                            const std::map<int32_t, double> balance = reference::Flows(true);
                            // Where the balance lies, as far as single-precision resistances place it.
                            if (tolerance >= 1e-3f) {
                                ASSERT_NEAR(balance.at(AirwayNumber(fan)), joint + side * past * tolerance,
                                            0.05 * tolerance);
                            }
                            // The start: the balance with the shaped fan's circulation `away` tolerances
                            // across the joint.
                            auto start = [&] {
                                for (int a = 1; a <= AirwayCount; ++a)
                                    AirwayFlow(a) = static_cast<float>(
                                        balance.at(AirwayNumber(a)) -
                                        (std::find(loop.begin(), loop.end(), AirwayNumber(a)) != loop.end()
                                             ? side * away * tolerance
                                             : 0.0));
                            };
                            start();
                            ASSERT_TRUE(CheckAndMesh());
                            BuildFanCurves();
                            std::vector<double> flow(AirwayCount + 1, 0.0);
                            double off = 0;
                            for (int a = 1; a <= AirwayCount; ++a) {
                                flow[a] = AirwayFlow(a);
                                off = std::max(off, std::fabs(flow[a] - balance.at(AirwayNumber(a))));
                            }
                            EXPECT_TRUE(!CertifyBalance(flow).balanced || off <= tolerance)
                                << "certified " << off << " off";
                            // A whole run from there.
                            start();
                            MaxIterations = 5000;
                            Simulate();
                            ++runs;
                            EXPECT_LE(LastBalance.sweeps, 20) << "the sweeps crawl";
                            if (!NetworkBalanced)
                                continue;
                            ++ok;
                            // A fan in parallel may be driven backwards into a balance of its own: the
                            // balance nearest to where the run ended.
                            const std::map<int32_t, double> reached = reference::Flows(true);
                            for (int a = 1; a <= AirwayCount; ++a)
                                EXPECT_NEAR(AirwayFlow(a), reached.at(AirwayNumber(a)), tolerance)
                                    << "airway " << AirwayNumber(a);
                        }
    EXPECT_EQ(ok, runs) << "every run ends balanced";
}

TEST_F(JointTest, ARunAgainOnFlowsWhoseCurveChangedUnderThemFindsTheNewBalance) {
    // The peak lowered by 15 Pa under a balance just past it: the balance moves onto the rising piece.
    // However the run learns that its last results stood, the flows it keeps are the new balance's.
    for (const float tolerance : {0.05f, 1e-3f}) {
        SetUp();
        std::vector<int32_t> loop;
        const int fan = build(FanShapes[0], Arrangements[0], 60 + 0.2 * tolerance, loop);
        MaxError = tolerance;
        CheckFanCurves();
        ASSERT_TRUE(Solve());
        for (const int k : {1, 2})
            FanCurvePressure(k, 6, 1) -= 15;
        CheckFanCurves();
        const std::map<int32_t, double> balance = reference::Flows(true);
        ASSERT_LT(balance.at(AirwayNumber(fan)), 60 - 3 * tolerance);
        ASSERT_TRUE(CheckAndMesh());
        BuildFanCurves();
        BalanceAirflows(true);
        EXPECT_TRUE(LastBalance.converged) << tolerance;
        for (int a = 1; a <= AirwayCount; ++a)
            EXPECT_NEAR(AirwayFlow(a), balance.at(AirwayNumber(a)), tolerance) << tolerance;
    }
}

namespace {

// One loop: the fan (model 1, without resistance) from the surface to node 1 and the return of resistance r
// (Ns²/m⁸) back; the fan's curve is the shape's.
void loop(const FanShape &shape, double r) {
    SetFanShape(1, shape);
    AddFanAirway(0, 1, 0, 1);
    AddAirway(1, 0, r);
}

// Rising 30 Pa per m³/s from 40 to a peak at 60 m³/s, touched at 50 m³/s by a system of 0.3 Ns²/m⁸, and
// falling before it: a system a little steeper meets the curve only at 39.35 m³/s.
constexpr FanShape Fold = {"a fold",
                           {10, 20, 30, 40, 60, 61, 70, 80, 90, 100},
                           {900, 800, 674.9f, 450, 1050, 200, 150, 100, 50, 20},
                           5};
// Falling to 530 Pa at 108.646 m³/s, there rising at once to 700 Pa, then falling slowly: a system through
// the top of the rise meets the curve again only some 2.5 m³/s below.
constexpr FanShape VerticalRise = {"a vertical rise",
                                   {80, 90, 100, 108.646f, 108.646f, 115, 120, 130, 140, 150},
                                   {1400, 1200, 1000, 530, 700, 650, 600, 500, 400, 300},
                                   5};
// Rising 100 Pa per m³/s to a peak of 1,200 Pa at 60 m³/s: a system just above the peak meets the curve
// only on the steep fall before the rise, at 45.2 m³/s.
constexpr FanShape SteepPeak = {"a steep-sided peak",
                                {10, 20, 30, 40, 50, 60, 70, 80, 90, 100},
                                {1500, 1400, 1300, 1200, 200, 1200, 1150, 900, 600, 300},
                                6};
// Falling, with a step up at 50 m³/s: a system between the step's two pressures balances on either side of
// it, never at it.
constexpr FanShape StepUp = {"a step up",
                             {10, 20, 30, 40, 50, 50, 60, 70, 80, 90},
                             {2000, 1800, 1600, 1400, 1000, 1200, 1100, 900, 700, 500},
                             5};
// Falling 20 Pa per m³/s to point 5 at 50 m³/s, then 40: joints between falling pieces.
constexpr FanShape Kinked = {"a kinked fall",
                             {10, 20, 30, 40, 50, 60, 70, 80, 90, 100},
                             {1800, 1600, 1400, 1200, 1000, 600, 200, 150, 100, 50},
                             5};
// The curve of the fan near its fold (SimRunTest): rising 50 Pa per m³/s from 30 to 50 m³/s.
constexpr FanShape Rising = {"a rising run",
                             {10, 20, 30, 50, 60, 70, 80, 90, 100, 110},
                             {400, 450, 500, 1500, 1600, 1550, 1400, 1100, 700, 200},
                             3};

// `count` loops of the kinked fan through the surface, each balanced at 1,000 Pa and 50 m³/s: at its joint.
void kinkedLoops(int count) {
    SetFanShape(1, Kinked);
    for (int i = 1; i <= count; ++i) {
        AddFanAirway(0, i, 0, 1);
        AddAirway(i, 0, 1000 / 2500.0);
    }
}

} // namespace

TEST_F(JointTest, EveryOkLiesWithinTheToleranceOfAStableBalanceAndEveryReachableOneIsFound) {
    const struct {
        const char *what;
        std::function<void()> build;
        float tolerance;            // m³/s
        std::vector<double> starts; // m³/s of every airway, or of each loop in turn
    } rows[] = {
        {"a fold, 7.5e-6 Pa above", [] { loop(Fold, 0.30000003); }, 0.05f, {51}},
        {"a fold, 7.5e-6 Pa above", [] { loop(Fold, 0.30000003); }, 0.05f, {65}},
        {"a fold, 7.5e-6 Pa above", [] { loop(Fold, 0.30000003); }, 0.05f, {80}},
        {"a fold, 7.5e-3 Pa above", [] { loop(Fold, 0.300003); }, 1.0f, {51}},
        {"a vertical rise, at its top",
         [] { loop(VerticalRise, 700 / (108.646 * 108.646)); },
         0.05f,
         {108.646}},
        {"a steep-sided peak, just past it", [] { loop(SteepPeak, 1200.01 / 3600); }, 0.05f, {60.01}},
        {"a step up, at it", [] { loop(StepUp, 1100 / 2500.0); }, 0.05f, {50}},
        {"a step up, at it", [] { loop(StepUp, 1100 / 2500.0); }, 1e-4f, {50}},
        {"five fans at a joint", [] { kinkedLoops(5); }, 0.05f, {50}},
        {"eight fans at a joint", [] { kinkedLoops(8); }, 1e-3f, {50}},
        {"seven fans near a joint",
         [] { kinkedLoops(7); },
         1e-3f,
         {50 + 5e-6, 50 - 5e-6, 50 + 5e-5, 50 - 5e-5, 50 + 5e-4, 50 - 5e-4, 50 + 2e-4}},
        // 0.2 % short of the fold: balanced at 40.08 and 28 m³/s, the unstable balance at 39.92 between.
        {"a fan short of its fold, 4 tolerances off",
         [] { loop(Rising, 0.625 * (1 - 4e-6)); },
         0.05f,
         {39.88}},
        {"a fan short of its fold, 4 tolerances off",
         [] { loop(Rising, 0.625 * (1 - 4e-6)); },
         1e-3f,
         {40.076}},
        {"a fan short of its fold, at the unstable balance",
         [] { loop(Rising, 0.625 * (1 - 4e-6)); },
         1e-4f,
         {39.92}},
    };
    for (const auto &row : rows) {
        SetUp();
        SCOPED_TRACE(testing::Message() << row.what << " at " << row.tolerance << " from " << row.starts[0]);
        row.build();
        for (int a = 1; a <= AirwayCount; ++a) // each loop's fan, then its return
            AirwayFlow(a) =
                static_cast<float>(row.starts[std::min<std::size_t>((a - 1) / 2, row.starts.size() - 1)]);
        MaxError = row.tolerance;
        MaxIterations = 5000;
        Simulate();
        EXPECT_TRUE(NetworkBalanced) << "a stable balance was in reach";
        EXPECT_LE(LastBalance.sweeps, 20);
        if (!NetworkBalanced)
            continue;
        const std::map<int32_t, double> reached = reference::Flows(true);
        EXPECT_TRUE(reference::Stable(reached));
        for (int a = 1; a <= AirwayCount; ++a)
            EXPECT_NEAR(AirwayFlow(a), reached.at(AirwayNumber(a)), row.tolerance)
                << "airway " << AirwayNumber(a);
    }
}

namespace {

// A fan whose curve rises 10 Pa per m³/s to 1,000 Pa at 50 m³/s and there drops at once to 999.5 Pa
// (two points at one flow), then falls 5 Pa per m³/s, from the surface to node 1; the system back to the
// surface needs 999.75 Pa at 50 m³/s. Either piece carried on across the drop would balance within a
// hundredth of a cubic metre per second of 50, on the other side of it: the network has no balance.
int fanThatDropsAtOnce() {
    const float flows[] = {10, 20, 30, 40, 50, 50, 60, 70, 80, 90};
    const float pressures[] = {600, 700, 800, 900, 1000, 999.5f, 949.5f, 899.5f, 849.5f, 799.5f};
    FanName(1) = "Drops at once";
    for (int p = 1; p <= 10; ++p) {
        FanCurveFlow(p, 1) = flows[p - 1];
        FanCurvePressure(1, p, 1) = pressures[p - 1];
        FanCurvePressure(2, p, 1) = pressures[p - 1] + 50;
    }
    const int fan = AddFanAirway(0, 1, 0, 1);
    AddAirway(1, 0, 999.75 / 2500);
    return fan;
}

} // namespace

TEST_F(JointTest, EachRuleOfTheCertificate) {
    const struct {
        const char *rule;
        std::function<void()> build;
        double flow;      // m³/s of every airway
        double tolerance; // m³/s
        bool balanced;
    } rows[] = {
        {"a level piece of a curve is not a rising one",
         [] {
             SetLinearFan(1, 1000, 10);
             for (const int p : {4, 5})
                 for (const int k : {1, 2})
                     FanCurvePressure(k, p, 1) = FanCurvePressure(k, 3, 1);
             AddFanAirway(0, 1, 0, 1);
             AddAirway(1, 0, 800 / 25.0 / 25.0);
         },
         25, 0.05, true},
        {"no balance across a drop of the curve", [] { fanThatDropsAtOnce(); }, 50 - 1e-3, 0.05, false},
        {"no balance beside a fold", [] { loop(Fold, 0.30000003); }, 50.02, 0.05, false},
        {"no balance at the top of a rise", [] { loop(VerticalRise, 700 / (108.646 * 108.646)); }, 108.646,
         0.05, false},
        {"a rise outweighed by the system holds a stable balance", [] { loop(Rising, 0.625 * (1 - 4e-6)); },
         40.0800001, 0.05, true},
        {"the system outweighed by a rise holds none", [] { loop(Rising, 0.625 * (1 - 4e-6)); }, 39.92, 0.05,
         false},
        {"a rise takes its share of what holds it", [] { loop(Rising, 0.625 * (1 - 4e-6)); }, 40.08 + 0.03,
         0.05, false},
        {"a region holding the end of a curve is never certified", [] { loop(Kinked, 1800 / 100.0); }, 10,
         0.05, false},
        {"a joint of two falling pieces counts both", [] { kinkedLoops(1); }, 50, 0.05, true},
        // 1e-4 Pa round 1 Ns²/m⁸: balanced at 0.01 m³/s, 0.03 from flows of -0.02.
        {"friction's chord through no flow is at most 0.828 of its slope",
         [] {
             const int driven = AddAirway(0, 1, 0.25);
             AirwayFan(driven) = -1;
             AirwayPressure(driven) = 1e-4f;
             AddAirway(1, 2, 0.25);
             AddAirway(2, 0, 0.5);
         },
         -0.02, 0.05, false},
        // 100 Pa round 1.00001 Ns²/m⁸, 1e-5 of it in one airway: balanced at 9.99995 m³/s.
        {"a branch of little slope is held by the stiff ones beside it",
         [] {
             const int driven = AddAirway(0, 1, 0.25);
             AirwayFan(driven) = -1;
             AirwayPressure(driven) = 100;
             AddAirway(1, 2, 1e-5);
             AddAirway(2, 0, 0.75);
         },
         9.99995 + 0.002, 0.05, true},
    };
    for (const auto &row : rows) {
        SetUp();
        row.build();
        MaxError = static_cast<float>(row.tolerance);
        CheckFanCurves();
        ASSERT_TRUE(CheckAndMesh()) << row.rule;
        BuildFanCurves();
        EXPECT_EQ(CertifyBalance(std::vector<double>(AirwayCount + 1, row.flow)).balanced, row.balanced)
            << row.rule;
    }
    // A fan whose curve holds no balance near its flows is named as near its stall: the run ends not
    // balanced, within a few sweeps.
    SetUp();
    const int fan = AirwayNumber(fanThatDropsAtOnce());
    for (int a = 1; a <= AirwayCount; ++a)
        AirwayFlow(a) = 49;
    MaxError = 0.05f;
    MaxIterations = 5000;
    Simulate();
    EXPECT_LE(LastBalance.sweeps, 20);
    EXPECT_EQ(LinesWith("near the stall of its curve"),
              std::vector<std::string>{std::to_string(fan) +
                                       "\tNot balanced: the fan works near the stall of its curve"});
}
