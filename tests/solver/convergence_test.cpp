// When balancing may stop: the flow error still left, estimated from the run's own changes, against the
// flows of the same network solved far past the tolerance.
#include "common/AirwayEnds.h"
#include "common/ModelFixture.h"
#include "common/NetworkGenerator.h"
#include "common/RecordingSimulationUi.h"
#include "common/ReferenceSolve.h"
#include "common/test_network.h"
#include "model/network_load.h"
#include "model/node_keys.h"
#include "model/undo.h"
#include "platform/System.h"
#include "solver/balance.h"
#include "solver/driver.h"
#include "solver/fan_curves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <unordered_map>

namespace {

constexpr double Infinite = std::numeric_limits<double>::infinity();

// The largest flow changes (m³/s) of `sweeps` sweeps, and the changes that the same law gives after them.
struct ChangeSequence {
    const char *what;
    std::function<double(int)> change; // of sweep k, from 1
    int sweeps;
    bool settles; // the changes die away: the error left is the sum of those still to come
};

} // namespace

TEST(FlowErrorLeft, OnlyChangesThatShrinkSteadilyGiveAnErrorAndItCoversTheChangesStillToCome) {
    const double pi = std::acos(-1.0);
    const ChangeSequence cases[] = {
        {"shrinking by a tenth each sweep", [](int k) { return std::pow(0.9, k); }, 40, true},
        // Two parts of the error turning against each other: the last sweep caught the changes at their
        // smallest, at a tenth of their size a few sweeps before.
        {"swelling and shrinking while dying away",
         [pi](int k) { return std::pow(0.95, k) * (1.2 + std::cos(2 * pi * k / 20)); }, 70, true},
        {"standing still", [](int) { return 1e-4; }, 40, false},
        {"growing", [](int k) { return 1e-6 * std::pow(1.1, k); }, 40, false},
        {"swelling and shrinking for ever", [pi](int k) { return 1e-4 * (1.2 + std::cos(2 * pi * k / 20)); },
         70, false},
        {"by turns larger and smaller", [](int k) { return k % 2 ? 2e-4 : 1e-4; }, 41, false},
        {"shrinking, but the last sweep's change grew", [](int k) { return std::pow(0.5, k < 40 ? k : 38); },
         40, false},
        {"too few sweeps to tell", [](int k) { return std::pow(0.1, k); }, 3, false},
    };
    for (const ChangeSequence &c : cases) {
        std::vector<double> changes;
        for (int k = 1; k <= c.sweeps; ++k)
            changes.push_back(c.change(k));
        const double left = FlowErrorLeft(changes);
        if (!c.settles) {
            EXPECT_EQ(left, Infinite) << c.what;
            continue;
        }
        // The flows still move by the sum of the changes to come.
        double toCome = 0;
        for (int k = c.sweeps + 1; c.change(k) > 1e-12 * changes.back(); ++k)
            toCome += c.change(k);
        EXPECT_GE(left, toCome * (1 - 1e-9)) << c.what;
        EXPECT_LE(left, 10 * toCome) << c.what; // an estimate, not a refusal
    }
    EXPECT_EQ(FlowErrorLeft({0.5, 0.2, 0.0}), 0.0) << "flows that no longer move";
}

namespace {

class SolvedNetworks : public ModelTest {
protected:
    RecordingSimulationUi ui;
    void SetUp() override {
        ModelTest::SetUp();
        ActiveWindow = 0;
        VB::SetLocaleDecimalSeparatorOverride('.');
    }
    void TearDown() override {
        ActiveWindow = -1;
        VB::SetLocaleDecimalSeparatorOverride(0);
    }
};

// The flows of a solved network obey both laws: air is neither made nor lost at a junction, and the
// pressures round every closed path of airways that set their own flow add up to nothing.
void expectBothLaws(const std::string &what) {
    std::unordered_map<Currency, double> net, through;
    for (int a = 1; a <= AirwayCount; ++a) {
        net[AirwayEndKey(a)] += AirwayFlow(a);
        net[AirwayStartKey(a)] -= AirwayFlow(a);
        through[AirwayEndKey(a)] += std::fabs(AirwayFlow(a));
    }
    for (const auto &[key, sum] : net) {
        if (key == SurfaceNodeKey)
            continue;
        EXPECT_LE(std::fabs(sum), 1e-5 * through[key] + 1e-6) << what << " junction " << key;
    }

    testnet::ExpectPressuresAgree(reference::Drop, what);
}

// Every airway's flow after a whole run, by airway number, in the direction it was drawn in (m³/s).
std::map<int32_t, double> solvedFlows(const std::function<void()> &load, float maxError, int sweeps) {
    load();
    std::map<int32_t, std::array<int32_t, 3>> drawnStart;
    for (int a = 1; a <= AirwayCount; ++a)
        drawnStart[AirwayNumber(a)] = {AirwayStart(1, a), AirwayStart(2, a), AirwayStart(3, a)};
    MaxError = maxError;
    MaxIterations = sweeps;
    AnalysisMode = 0;
    ShowProgress = 0;
    ScriptedDialogs boxes; // a convergence question fails the test
    Simulate();
    EXPECT_TRUE(NetworkBalanced);
    std::map<int32_t, double> flows;
    for (int a = 1; a <= AirwayCount; ++a) {
        const bool asDrawn = drawnStart[AirwayNumber(a)] ==
                             std::array<int32_t, 3>{AirwayStart(1, a), AirwayStart(2, a), AirwayStart(3, a)};
        flows[AirwayNumber(a)] = asDrawn ? AirwayFlow(a) : -AirwayFlow(a);
    }
    return flows;
}

} // namespace

TEST_F(SolvedNetworks, AtTheDefaultToleranceEveryFlowLiesWithinItOfTheSolution) {
    auto example = [](const char *name) {
        return [name] {
            NetworkFileName = std::string(GUSTROM_SOURCE_DIR) + "/examples/" + name;
            LoadMode = 1;
            ASSERT_EQ(LoadNetwork(), LoadOutcome::Loaded);
        };
    };
    // Every case as a user runs it: the default tolerance and the shipped Max Iterations.
    const struct {
        const char *what;
        std::function<void()> load;
    } cases[] = {
        {"examples/teaching.sim", example("teaching.sim")},
        {"examples/mine.sim", example("mine.sim")},
        {"a generated mine of 5,000 airways",
         [] {
             GenerateNetwork(5000, 7);
             LevelRange(1, 1) = LevelRange(1, 2) = 1000; // its surface
         }},
        // A slower part of the error surfaces only after the faster ones have died away.
        {"a generated mine of 2,000 airways",
         [] {
             GenerateNetwork(2000, 8);
             LevelRange(1, 1) = LevelRange(1, 2) = 1000;
         }},
        // Panels of drives and cross-cuts on four levels.
        {"a generated multi-level mine of 5,000 airways", [] { GenerateMultiLevelMine(5000, 11); }},
        // Levels so wide and so often joined that their junctions are eliminated by nested dissection.
        {"a generated grid mine of 32,000 airways",
         [] {
             UndoBufferSize = 70000; // the reversals of half its airways, recorded before and after
             GenerateGridMine(6, 50, 2, 4);
         }},
    };
    for (const auto &c : cases) {
        const std::map<int32_t, double> solution = solvedFlows(c.load, 1e-7f, 30000);
        expectBothLaws(c.what);
        const std::map<int32_t, double> flows = solvedFlows(c.load, 0.05f, 50);
        ASSERT_EQ(flows.size(), solution.size()) << c.what;
        for (const auto &[number, q] : flows)
            EXPECT_NEAR(q, solution.at(number), 0.05) << c.what << " airway " << number;
    }
}

TEST_F(SolvedNetworks, AMultiLevelMineOf30000AirwaysBalancesWithNoMessageAndNoQuestion) {
    GenerateMultiLevelMine(30000, 5);
    MaxError = 0.05f;
    MaxIterations = 50;
    AnalysisMode = 0;
    ShowProgress = 0;
    ScriptedDialogs boxes; // the mesh memory message or a convergence question fails the test
    Simulate();
    EXPECT_TRUE(NetworkBalanced);
    EXPECT_EQ(Errorlist, std::vector<std::string>{});
}

namespace {

// How a generated mine is edited before it is run, as users edit theirs.
enum class Edit { TwentyAtOneHundredth, TwentyAtOneMillionth, OneWithoutResistance, WildStoredFlows };

// Ordinary airways of the network: no fan, no fixed quantity, no bulkhead.
std::vector<int> ordinaryAirways() {
    std::vector<int> ordinary;
    for (int a = 1; a <= AirwayCount; ++a)
        if (AirwayFan(a) == 0 && !(AirwayFlags(a) & AirwayFlag::FixedFlow) &&
            AirwayResistanceType(a) != BulkheadPreset && AirwayResistance(a) < 1000)
            ordinary.push_back(a);
    return ordinary;
}

void editMine(int airways, Edit edit) {
    GenerateMultiLevelMine(airways, 23);
    ResetUndoSteps(); // as a network opened anew: its reversals go to an empty undo log
    std::mt19937 random(static_cast<uint32_t>(airways) + static_cast<uint32_t>(edit));
    const std::vector<int> ordinary = ordinaryAirways();
    auto typed = [&](int count, float resistance) {
        for (int k = 0; k < count; ++k) {
            const int a = ordinary[random() % ordinary.size()];
            AirwayResistanceType(a) = 50;
            AirwayResistance(a) = resistance;
        }
    };
    switch (edit) {
    case Edit::TwentyAtOneHundredth:
        return typed(20, 0.01f);
    case Edit::TwentyAtOneMillionth:
        return typed(20, 1e-6f);
    case Edit::OneWithoutResistance:
        return typed(1, 0.0f);
    case Edit::WildStoredFlows: {
        std::uniform_real_distribution<float> wild(-5000, 5000);
        for (int a : ordinary)
            AirwayFlow(a) = wild(random);
        return;
    }
    }
}

class EditedMines : public SolvedNetworks, public ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(EditedMines, BalanceAtTheDefaultsWithinTheToleranceOfTheSolution) {
    const int airways = GetParam();
    for (Edit edit : {Edit::TwentyAtOneHundredth, Edit::TwentyAtOneMillionth, Edit::OneWithoutResistance,
                      Edit::WildStoredFlows}) {
        const std::string what = std::to_string(airways) + " airways, edit " + std::to_string(int(edit));
        const std::map<int32_t, double> solution =
            solvedFlows([&] { editMine(airways, edit); }, 1e-7f, 30000);
        expectBothLaws(what);
        const std::map<int32_t, double> flows = solvedFlows([&] { editMine(airways, edit); }, 0.05f, 50);
        ASSERT_EQ(flows.size(), solution.size()) << what;
        for (const auto &[number, q] : flows)
            EXPECT_NEAR(q, solution.at(number), 0.05) << what << " airway " << number;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, EditedMines, ::testing::Values(5000, 17000, 30000));

namespace {

// A ring of airways: each airway's number, with +1 where the ring runs as the airway is drawn.
using Ring = std::vector<std::pair<int32_t, int>>;

// Gives `count` meshes of four ordinary airways below the surface, each on junctions of its own,
// resistance r (Ns²/m⁸): every second one a ring, the others but for one airway, chains of three. Returns
// the rings.
std::vector<Ring> ringsAndChains(int count, float r) {
    RunState = ErrorLevel = 0; // as a run meshes it
    testnet::CheckAndMesh();
    const std::vector<int> ordinary = ordinaryAirways();
    std::set<Currency> taken{SurfaceNodeKey};
    std::vector<Ring> rings;
    for (int m = 1; m <= MeshCount && count > 0; ++m) {
        const int first = MeshStart(m), last = MeshStart(m + 1);
        Ring ring;
        for (int i = first; i < last && last - first == 4; ++i) {
            const int a = std::abs(MeshAirwayList(i));
            if (std::binary_search(ordinary.begin(), ordinary.end(), a) && !taken.count(AirwayStartKey(a)) &&
                !taken.count(AirwayEndKey(a)))
                ring.emplace_back(a, i == first || MeshAirwayList(i) > 0 ? 1 : -1);
        }
        if (ring.size() != 4)
            continue;
        ring.resize(4 - count % 2);
        for (auto &[a, along] : ring) {
            taken.insert({AirwayStartKey(a), AirwayEndKey(a)});
            AirwayResistanceType(a) = TypedPreset;
            AirwayResistance(a) = r;
            a = AirwayNumber(a);
        }
        if (count-- % 2 == 0)
            rings.push_back(ring);
    }
    return rings;
}

} // namespace

TEST_F(SolvedNetworks, TinyOrNoResistancesAndStagnantAirwaysBalanceWithinTheToleranceOfAnIndependentSolve) {
    // Rings and chains of airways of tiny or no resistance (the independent solve takes 0 and 1e-20 alike,
    // as 1e-15 Ns²/m⁸); then none (-1), but fans at a tenth of their pressure leave many drives stagnant.
    const struct {
        int airways;
        float r, fans;
        std::vector<float> tolerances;
    } cases[] = {{5000, 0, 1, {0.05f, 1e-3f}},       {5000, 1e-20f, 1, {0.05f, 1e-3f}},
                 {5000, 1e-9f, 1, {0.05f, 1e-3f}},   {30000, 0, 1, {0.05f, 1e-3f}},
                 {30000, 1e-20f, 1, {0.05f, 1e-3f}}, {30000, 1e-9f, 1, {0.05f, 1e-3f}},
                 {17486, -1, 0.1f, {1e-5f}}};
    std::map<int32_t, double> solution;
    for (const auto &c : cases) {
        std::vector<Ring> rings;
        const auto load = [&] {
            // The reversals of airways drawn against the flow and of stagnant ones, recorded before and
            // after.
            UndoBufferSize = 4 * c.airways;
            GenerateNetwork(c.airways, 7);
            LevelRange(1, 1) = LevelRange(1, 2) = 1000; // its surface
            for (int p = 1; p <= 10; ++p)
                for (const int f : {1, 2})
                    FanCurvePressure(1, p, f) *= c.fans, FanCurvePressure(2, p, f) *= c.fans;
            rings = c.r < 0 ? rings : ringsAndChains(28, c.r);
            ResetUndoSteps(); // as a network opened anew: its reversals go to an empty undo log
        };
        load();
        ASSERT_EQ(rings.size(), c.r < 0 ? 0u : 14u);
        CheckFanCurves();
        if (c.r != 1e-20f)
            solution = reference::Flows();

        for (const float tolerance : c.tolerances) {
            SCOPED_TRACE(testing::Message() << c.airways << " airways, R " << c.r << " at " << tolerance);
            // Balanced in 50 sweeps, with no question; every case's largest flow is held finer than it.
            const std::map<int32_t, double> flows = solvedFlows(load, tolerance, 50);
            // A ring's split below what the independent solve resolves: that of equal resistances, whose
            // pressures round it add up to nothing within what the tolerance allows.
            std::set<int32_t> split;
            for (const Ring &ring : rings) {
                double sum = 0, slope = 0; // Pa and Pa per m³/s, at a resistance of 1
                for (const auto &[number, along] : ring) {
                    const double q = along * flows.at(number);
                    sum += q * std::fabs(q), slope += 2 * std::fabs(q);
                    split.insert(c.r < 1e-15f ? number : 0);
                }
                EXPECT_LE(std::fabs(sum), tolerance / 2 * slope);
            }
            for (const auto &[number, q] : flows)
                if (!split.count(number)) {
                    EXPECT_NEAR(q, solution.at(number), tolerance) << "airway " << number;
                }
        }
    }
}

namespace {

// Types every ordinary drive of the mine's second level at 10^U(-10, -8) Ns²/m⁸, as "no resistance", or
// at 0.
void typeLevelWithoutResistance(bool zero, uint32_t seed) {
    std::mt19937 random(seed);
    std::set<int32_t> elevations;
    for (int a = 1; a <= AirwayCount; ++a)
        if (AirwayStart(3, a) == AirwayEnd(3, a) && AirwayStart(3, a) < 1000)
            elevations.insert(AirwayStart(3, a));
    const int32_t level = *std::next(elevations.rbegin());
    std::uniform_real_distribution<double> exponent(-10, -8);
    for (int a : ordinaryAirways())
        if (AirwayStart(3, a) == level && AirwayEnd(3, a) == level) {
            AirwayResistanceType(a) = TypedPreset;
            AirwayResistance(a) = zero ? 0.0f : static_cast<float>(std::pow(10.0, exponent(random)));
        }
}

// Adds a worked-out district of 20 x 20 junctions (drives of 0.5 Ns²/m⁸), joined to the mine only by two
// seals of resistance `seal` (Ns²/m⁸) from two junctions of one of its levels.
void addSealedDistrict(double seal) {
    int d = 1, e = 2;
    while (AirwayStart(3, d) != AirwayEnd(3, d) || AirwayStart(3, d) >= 900)
        ++d;
    while (AirwayStart(3, e) != AirwayStart(3, d) || AirwayStart(1, e) == AirwayStart(1, d))
        ++e;
    constexpr int Side = 20, Spacing = 7;
    const int32_t x0 = AirwayStart(1, d) + 20000, y0 = AirwayStart(2, d) + 20000, z = AirwayStart(3, d);
    MaxAirways = AirwayCount + 2 * Side * (Side - 1) + 4;
    ReDimNetworkPreserve();
    auto add = [](std::array<int32_t, 3> s, std::array<int32_t, 3> t, double r) {
        const int a = ++AirwayCount;
        SetAirwayEnds(a, s[0], s[1], s[2], t[0], t[1], t[2]);
        AirwayFlags(a) = AirwayFlag::Rectangular;
        AirwaySize(1, a) = AirwaySize(2, a) = 4;
        AirwayResistanceType(a) = TypedPreset;
        AirwayResistance(a) = static_cast<float>(r);
        AirwayParallelCount(a) = 1;
        AirwayPrimaryLayer(a) = AirwaySecondaryLayer(a) = 1;
        AirwayNumber(a) = a;
    };
    auto at = [&](int i, int j) { return std::array<int32_t, 3>{x0 + Spacing * i, y0 + Spacing * j, z}; };
    for (int i = 0; i < Side; ++i)
        for (int j = 0; j < Side; ++j) {
            if (i + 1 < Side)
                add(at(i, j), at(i + 1, j), 0.5);
            if (j + 1 < Side)
                add(at(i, j), at(i, j + 1), 0.5);
        }
    add({AirwayStart(1, d), AirwayStart(2, d), z}, at(0, 0), seal);
    add(at(Side - 1, Side - 1), {AirwayStart(1, e), AirwayStart(2, e), z}, seal);
}

} // namespace

namespace {

// Stoppings and leakage paths making up half or more of the airways decide nothing of how the rest of the
// mine is solved; nor does a level typed as without resistance, a web of rings of such airways, nor a
// district sealed off from the mine around its fans.
struct LeakyMine {
    const char *what;
    int airways;
    double leakage;      // share of the airways
    int level;           // a level typed at 1e-10 .. 1e-8 (1) or at 0 (2)
    double seals = 0;    // Ns²/m⁸: the seals of a district joined to the mine by them alone (0: none)
    bool spread = false; // a third of the ordinary airways at 10^U(-6, 9) Ns²/m⁸, bulkheads excluded
};
const LeakyMine leakyMines[] = {
    {"1,000 airways, 60 % leakage", 1000, 0.6, 0},
    {"5,000 airways, 50 % leakage", 5000, 0.5, 0},
    {"30,000 airways, 70 % leakage", 30000, 0.7, 0},
    {"5,000 airways, a level at 1e-10 .. 1e-8", 5000, 0, 1},
    {"5,000 airways, a level at 0", 5000, 0, 2},
    {"5,000 airways, a district behind seals of 1e7", 5000, 0, 0, 1e7},
    {"5,000 airways, 40 % leakage, a third from 1e-6 to 1e9", 5000, 0.4, 0, 0, true}};

class LeakyMines : public SolvedNetworks, public ::testing::WithParamInterface<LeakyMine> {};

} // namespace

TEST_P(LeakyMines, BalanceInAFewSweepsWithinTheToleranceOfAnIndependentSolve) {
    const LeakyMine &c = GetParam();
    const auto load = [&] {
        UndoBufferSize = 4 * c.airways; // the reversals, recorded before and after: sized with the network
        GenerateMultiLevelMine(static_cast<int>(std::lround(c.airways * (1 - c.leakage))), 31);
        if (c.leakage > 0) {
            ASSERT_TRUE(AddLeakage(c.leakage, 17)) << "too few junctions near each other for the leakage";
        }
        if (c.level > 0)
            typeLevelWithoutResistance(c.level == 2, 5);
        if (c.seals > 0)
            addSealedDistrict(c.seals);
        if (c.spread) {
            std::mt19937 random(23);
            std::uniform_real_distribution<double> exponent(-6, std::log10(0.99e9));
            const std::vector<int> ordinary = ordinaryAirways();
            for (std::size_t k = 0; k < ordinary.size(); k += 3) {
                AirwayResistanceType(ordinary[k]) = TypedPreset;
                AirwayResistance(ordinary[k]) = static_cast<float>(std::pow(10.0, exponent(random)));
            }
        }
        UpdateNodeKeys();
        ResetUndoSteps();
    };
    load();
    CheckFanCurves();
    const std::map<int32_t, double> solution = reference::Flows();
    for (const float tolerance : {0.05f, 1e-3f}) {
        SCOPED_TRACE(testing::Message() << c.what << " at " << tolerance);
        const std::map<int32_t, double> flows = solvedFlows(load, tolerance, 50);
        EXPECT_LE(LastBalance.sweeps, 10);
        for (const auto &[number, q] : flows)
            EXPECT_NEAR(q, solution.at(number), tolerance) << "airway " << number;
    }
}

INSTANTIATE_TEST_SUITE_P(Families, LeakyMines, ::testing::ValuesIn(leakyMines));
