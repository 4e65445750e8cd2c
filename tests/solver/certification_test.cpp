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
            for (const float tolerance : {0.05f, 1e-3f})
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
                            ASSERT_NEAR(balance.at(AirwayNumber(fan)), joint + side * past * tolerance,
                                        0.05 * tolerance);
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

// A fixed pressure of 100 Pa round a loop of 1 Ns²/m⁸ in all (balanced at 10 m³/s).
void drivenLoop() {
    const int driven = AddAirway(0, 1, 0.25);
    AirwayFan(driven) = -1;
    AirwayPressure(driven) = 100;
    AddAirway(1, 2, 0.25);
    AddAirway(2, 0, 0.5);
}

} // namespace

TEST_F(JointTest, EachRuleOfTheCertificate) {
    const struct {
        const char *rule;
        std::function<void()> build;
        double flow;      // m³/s of every airway
        double tolerance; // m³/s
        std::function<void(const BalanceCertificate &)> check;
    } rows[] = {
        // At 10.2 m³/s the correction is 0.198 m³/s and the allowance for the next ones 0.0019: half of
        // 0.399 lies between them.
        {"the allowance counts in the bound", drivenLoop, 10.2, 0.399,
         [](const BalanceCertificate &c) { EXPECT_FALSE(c.balanced); }},
        // At 5 m³/s the correction is 7.5 m³/s and the next 5.6: it shrank by a quarter, and a tail at that
        // rate (22.5) would fit within half of 70.
        {"a correction shrinking by less than half tells nothing of the rest", drivenLoop, 5, 70,
         [](const BalanceCertificate &c) { EXPECT_FALSE(c.balanced); }},
        {"a level piece of a curve is not a rising one",
         [] {
             SetLinearFan(1, 1000, 10);
             for (const int p : {4, 5})
                 for (const int k : {1, 2})
                     FanCurvePressure(k, p, 1) = FanCurvePressure(k, 3, 1);
             AddFanAirway(0, 1, 0, 1);
             AddAirway(1, 0, 800 / 25.0 / 25.0);
         },
         25, 0.05, [](const BalanceCertificate &c) { EXPECT_TRUE(c.risingFans.empty()); }},
        {"no balance across a drop of the curve", [] { fanThatDropsAtOnce(); }, 50 - 1e-3, 0.05,
         [](const BalanceCertificate &c) { EXPECT_FALSE(c.balanced); }},
    };
    for (const auto &row : rows) {
        SetUp();
        row.build();
        MaxError = static_cast<float>(row.tolerance);
        CheckFanCurves();
        ASSERT_TRUE(CheckAndMesh()) << row.rule;
        BuildFanCurves();
        SCOPED_TRACE(row.rule);
        row.check(CertifyBalance(std::vector<double>(AirwayCount + 1, row.flow)));
    }
    // A fan on a rising piece that the corrections cannot certify is named as near its stall: the run ends
    // not balanced, without sweeping on to the question.
    SetUp();
    const int fan = AirwayNumber(fanThatDropsAtOnce());
    for (int a = 1; a <= AirwayCount; ++a)
        AirwayFlow(a) = 49;
    MaxError = 0.05f;
    MaxIterations = 5000;
    Simulate();
    EXPECT_EQ(LinesWith("near the stall of its curve"),
              std::vector<std::string>{std::to_string(fan) +
                                       "\tNot balanced: the fan works near the stall of its curve"});
}
