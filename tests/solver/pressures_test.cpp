/*
 * Checks the solver's airway reversal, the turning of leftover negative flows with its undo log,
 * the connection lists BuildConnections makes and the junction pressures ResolvePressures assigns.
 * Each test builds a network through the fixture's helpers, then reads the global airway arrays,
 * indexed from 1 to AirwayCount. Several tests compare those arrays with a reference the test
 * works out itself, such as pairwiseLinks or a replay of the pressure walk. Table-driven tests
 * call NewNetwork or SetUp at the top of each case, so every case starts from a fresh network.
 */
#include "common/run_fixture.h"
#include "solver/driver.h"
#include "solver/pressures.h"

#include <random>

using namespace testnet;

namespace {

// Every per-airway value a reversal is checked against; the defaulted == compares them all at
// once, so a double reversal can be shown to restore the airway field for field.
struct AirwayState {
    Currency startKey, endKey;
    // Three coordinates per end, copied from the 1-based index c of AirwayStart and AirwayEnd into
    // slots 0 to 2.
    int32_t start[3], end[3];
    std::string startName, endName;
    int32_t flags;
    float flow, icon, startPressure, endPressure, pressure;
    bool operator==(const AirwayState &) const = default;
};

AirwayState stateOf(int a) {
    AirwayState s{};
    s.startKey = AirwayStartKey(a);
    s.endKey = AirwayEndKey(a);
    for (int c = 1; c <= 3; ++c) {
        s.start[c - 1] = AirwayStart(c, a);
        s.end[c - 1] = AirwayEnd(c, a);
    }
    // Names are kept as std::string so that == compares their text.
    s.startName = AirwayStartName(a).str();
    s.endName = AirwayEndName(a).str();
    s.flags = AirwayFlags(a);
    s.flow = AirwayFlow(a);
    s.icon = AirwayIconPosition(a);
    s.startPressure = AirwayStartPressure(a);
    s.endPressure = AirwayEndPressure(a);
    s.pressure = AirwayPressure(a);
    return s;
}

// The connection lists as the plain double loop over all airway pairs gives them.
std::vector<int> pairwiseLinks(std::vector<int32_t> &bounds) {
    std::vector<int> list;
    // bounds is rebuilt from empty, with two entries per (direction, airway): the first and the
    // last index of that airway's run in list.
    bounds.clear();
    // Direction 1 collects the airways whose end meets a's start (upstream), direction 2 those
    // whose start meets a's end (downstream); every airway of direction 1 comes before any of
    // direction 2, the order the test reads AirwayLinks in.
    for (int direction = 1; direction <= 2; ++direction) {
        for (int a = 1; a <= AirwayCount; ++a) {
            bounds.push_back(static_cast<int32_t>(list.size()));
            for (int j = 1; j <= AirwayCount; ++j) {
                const bool linked = direction == 1 ? AirwayEndKey(j) == AirwayStartKey(a)
                                                   : AirwayStartKey(j) == AirwayEndKey(a);
                // j != a keeps an airway whose two ends share a key out of its own list.
                if (j != a && linked)
                    list.push_back(j);
            }
            // An airway with no neighbours gets last = first - 1: with 4 entries already listed it
            // records 4 then 3, an empty run.
            bounds.push_back(static_cast<int32_t>(list.size()) - 1);
        }
    }
    return list;
}

} // namespace

// Each case sets every reversible field to a known value, reverses once and checks the swap, then,
// where the case allows, reverses again and expects the original state.
TEST_F(SimRunTest, ReversingAnAirwayTurnsEverythingThatHasADirection) {
    const struct {
        int32_t flags;
        int fan;
        int32_t flagsAfter;
        float pressureAfter; // from 40 Pa
    } cases[] = {
        {AirwayFlag::SurfaceEntry, 0, AirwayFlag::SurfaceExit, 40},
        {AirwayFlag::SurfaceExit, 0, AirwayFlag::SurfaceEntry, 40},
        {AirwayFlag::SurfaceEntry | AirwayFlag::SurfaceExit, 0, AirwayFlag::SurfaceExit, 40},
        {0, 0, 0, 40},
        {AirwayFlag::FixedFlow, 0, AirwayFlag::FixedFlow, -40}, // fixing pressure acts along the airway
        {AirwayFlag::FixedFlow, -1, AirwayFlag::FixedFlow, 40}, // a typed fixed pressure stays
    };
    for (const auto &c : cases) {
        NewNetwork(10, 5);
        const int a = AddAirway(1, 2, 0.1, c.flags);
        AirwayFan(a) = c.fan;
        AirwayStartName(a) = "FROM";
        AirwayEndName(a) = "TO";
        AirwayFlow(a) = -3;
        AirwayIconPosition(a) = 0.25f;
        AirwayStartPressure(a) = -10;
        AirwayEndPressure(a) = -30;
        // Pressure 40 shows the sign rule: only the fixed-flow airway with fan 0 comes back as
        // -40; with fan -1 it stays 40, and airways without FixedFlow keep 40.
        AirwayPressure(a) = 40;
        const AirwayState before = stateOf(a);
        ReverseAirway(a);
        // The expected flags are the case's flags after reversal plus Rectangular, which the
        // airway carries though no case sets it.
        const int32_t other = AirwayFlag::Rectangular;
        EXPECT_EQ(AirwayFlags(a), c.flagsAfter | other);
        EXPECT_EQ(AirwayStartKey(a), before.endKey);
        EXPECT_EQ(AirwayEndKey(a), before.startKey);
        EXPECT_EQ(AirwayStart(1, a), before.end[0]);
        EXPECT_EQ(AirwayEnd(1, a), before.start[0]);
        EXPECT_EQ(AirwayStartName(a).str(), NodeName("TO").str());
        EXPECT_EQ(AirwayEndName(a).str(), NodeName("FROM").str());
        // Flow -3 becomes 3 and icon position 0.25 becomes -0.25, while the end pressures -10 and
        // -30 change places.
        EXPECT_EQ(AirwayFlow(a), 3.0f);
        EXPECT_EQ(AirwayIconPosition(a), -0.25f);
        EXPECT_EQ(AirwayStartPressure(a), -30.0f);
        EXPECT_EQ(AirwayEndPressure(a), -10.0f);
        EXPECT_EQ(AirwayPressure(a), c.pressureAfter);
        // Turned back, an airway with at most one surface flag is exactly as it was.
        if ((c.flags & AirwayFlag::SurfaceEntry) && (c.flags & AirwayFlag::SurfaceExit))
            continue;
        // The case with both surface flags comes out with SurfaceExit alone, so a second reversal
        // cannot restore it and is skipped above.
        ReverseAirway(a);
        EXPECT_EQ(stateOf(a), before);
    }
}

TEST_F(SimRunTest, LeftoverNegativeFlowsTurnOnlyWhereAllowedAndAreUndoable) {
    const struct {
        int fan;
        int32_t flags;
        int answer; // 0: no question expected
        bool turned;
    } cases[] = {
        {0, 0, 0, true},                                  // within the tolerance, ordinary airway
        {1, 0, 0, false},                                 // fan: reported, never turned unasked
        {-1, 0, 0, false},                                // fixed pressure likewise
        {0, AirwayFlag::FixedDirection, VB::vbYes, true}, // fixed direction with consent
        {0, AirwayFlag::FixedDirection, VB::vbNo, false}, // and without
        {1, AirwayFlag::FixedDirection, VB::vbYes, true}, // a fixed-direction fan the user lets turn
    };
    for (const auto &c : cases) {
        // SetUp starts each case on a fresh network, so the log and undo step checked below belong
        // to this case alone.
        SetUp();
        const int a = AddAirway(1, 2, 0.1, c.flags);
        AirwayFan(a) = c.fan;
        // A small negative flow of the kind the case comments call within the tolerance.
        AirwayFlow(a) = -0.04f;
        // A second airway with positive flow, which no case expects to be turned.
        const int steady = AddAirway(2, 3, 0.1);
        AirwayFlow(steady) = 1;
        const AirwayState before = stateOf(a);
        // Cases with answer 0 script no box; Done at the end checks that each scripted answer was
        // used.
        if (c.answer != 0)
            boxes.Expect(c.answer, "Do you want to allow Gustrom to do this ?");
        ReverseFixedDirection();
        EXPECT_EQ(AirwayFlow(a), c.turned ? 0.04f : -0.04f);
        EXPECT_EQ(AirwayStartKey(a), c.turned ? before.endKey : before.startKey);
        // A turn is logged and opens undo step 2 with a reversal step left pending; with no turn
        // the log stays empty and the step stays 1.
        if (c.turned) {
            EXPECT_EQ(LogEntries(), (std::vector<std::pair<int, int>>{{1, 2}, {1, 1}, {1, 3}}));
            EXPECT_EQ(UndoStep, 2);
            EXPECT_TRUE(ReversalStepPending);
        } else {
            EXPECT_TRUE(LogEntries().empty());
            EXPECT_EQ(UndoStep, 1);
            EXPECT_FALSE(ReversalStepPending);
        }
        EXPECT_TRUE(boxes.Done());
    }
}

TEST_F(SimRunTest, ReversalsAfterTheFinishStepJoinItsUndoStep) {
    const int a = AddAirway(1, 2, 0.1);
    // a's flow of -2 is for the finish step to turn; b's -0.01 is left for ReverseFixedDirection.
    AirwayFlow(a) = -2;
    const int b = AddAirway(2, 3, 0.1);
    AirwayFlow(b) = -0.01f;
    ErrorLevel = 0;
    // With ErrorLevel 0 the finish step turns a and opens undo step 2.
    ReverseNegativeFlows(true);
    EXPECT_EQ(UndoStep, 2);
    ReverseFixedDirection();
    EXPECT_EQ(LogEntries(), (std::vector<std::pair<int, int>>{{1, 2}, {1, 1}, {1, 2}, {1, 1}, {1, 3}}));
    // b's reversal joins the same step, its log entries following a's, so no step 3 is opened.
    EXPECT_EQ(UndoStep, 2);
    EXPECT_TRUE(ReversalStepPending);
}

TEST_F(SimRunTest, FinishStepOfAStoppedOrTroubleshootingRunReversesNothing) {
    const struct {
        bool afterBalancing;
        int mode, errorLevel;
        uint8_t runState;
        bool failedCaption;
    } cases[] = {
        {false, 0, 0, 0, false}, {false, 0, 1, 0, true},  {false, 0, 0, 255, true}, {true, 0, 1, 0, true},
        {true, 0, 0, 255, true}, {false, 1, 0, 0, false}, {false, -1, 1, 0, true},
    };
    // In every row the flow of -2 stays and UndoSlot stays 1; the failure caption is expected
    // exactly in the rows with errorLevel 1 or runState 255.
    for (const auto &c : cases) {
        SetUp();
        const int a = AddAirway(1, 2, 0.1);
        AirwayFlow(a) = -2;
        AnalysisMode = c.mode;
        ErrorLevel = c.errorLevel;
        RunState = c.runState;
        // Cleared so that only the caption this call adds is checked.
        ui.stages.clear();
        ReverseNegativeFlows(c.afterBalancing);
        EXPECT_EQ(AirwayFlow(a), -2.0f);
        EXPECT_EQ(UndoSlot, 1);
        EXPECT_EQ(!ui.stages.empty() && ui.stages.back() == "Simulation Failed !", c.failedCaption);
    }
}

TEST_F(SimRunTest, ParallelAirwaysShareTheirRunsAndNeverListEachOther) {
    // in1 and in2 feed node 1, a and b both run from 1 to 2, and out leaves node 2.
    const int in1 = AddAirway(5, 1, 0.1), in2 = AddAirway(6, 1, 0.1);
    const int a = AddAirway(1, 2, 0.1), b = AddAirway(1, 2, 0.2);
    const int out = AddAirway(2, 7, 0.1);
    BuildConnections();
    // Reads airway x's run in one direction: AirwayLinks(direction, 1, x) to
    // AirwayLinks(direction, 2, x), both inclusive, as indexes into AirwayLinkList.
    auto run = [](int direction, int x) {
        std::vector<int> r;
        for (int32_t p = AirwayLinks(direction, 1, x); p <= AirwayLinks(direction, 2, x); ++p)
            r.push_back(AirwayLinkList(p));
        return r;
    };
    // a and b share both ends, but neither starts where the other ends, so each lists the same
    // neighbours and never the other.
    for (const int x : {a, b}) {
        EXPECT_EQ(run(1, x), (std::vector<int>{in1, in2}));
        EXPECT_EQ(run(2, x), std::vector<int>{out});
    }
    EXPECT_EQ(run(2, in1), (std::vector<int>{a, b}));
    EXPECT_EQ(run(1, out), (std::vector<int>{a, b}));
    EXPECT_TRUE(run(1, in1).empty());
    // in1 starts at node 5, which nothing feeds, so its upstream run is empty, with its last index
    // one below its first.
    EXPECT_EQ(AirwayLinks(1, 2, in1), AirwayLinks(1, 1, in1) - 1);
}

TEST_F(SimRunTest, ConnectionListsMatchThePairwiseComparison) {
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        NewNetwork(400, 5);
        std::mt19937 random(seed);
        // Seed 1 gives 12 nodes and 60 attempts, seed 4 gives 33 nodes and 240; the draws include
        // node 0, so some airways touch the surface.
        const int nodes = 5 + static_cast<int>(seed) * 7;
        for (int i = 0; i < 60 * static_cast<int>(seed); ++i) {
            const int from = static_cast<int>(random() % nodes), to = static_cast<int>(random() % nodes);
            // Self-loops are skipped, so fewer airways than attempts may be added.
            if (from != to)
                AddAirway(from, to, 0.1); // node 0 is the surface
        }
        std::vector<int32_t> bounds;
        // The reference comes from the keys alone, taken before BuildConnections runs.
        const std::vector<int> expected = pairwiseLinks(bounds);
        BuildConnections();
        std::vector<int32_t> got;
        for (int direction = 1; direction <= 2; ++direction)
            for (int a = 1; a <= AirwayCount; ++a) {
                got.push_back(AirwayLinks(direction, 1, a));
                got.push_back(AirwayLinks(direction, 2, a));
            }
        // Both bound lists are in the same direction-then-airway order, so they compare element by
        // element.
        EXPECT_EQ(got, bounds) << seed;
        // AirwayLinkList may hold more slots than are used; asserting its size first keeps the
        // element reads below in range.
        ASSERT_GE(AirwayLinkList.UBound() + 1, static_cast<int>(expected.size()));
        for (std::size_t p = 0; p < expected.size(); ++p)
            EXPECT_EQ(AirwayLinkList(static_cast<int>(p)), expected[p]) << seed << " at " << p;
    }
}

TEST_F(SimRunTest, WithoutASurfaceStartEveryJunctionIsZero) {
    // a and b form a loop between nodes 1 and 2 with no airway from the surface, so nothing seeds
    // the walk; the 77 written beforehand must be overwritten by 0 at every end.
    const int a = AddAirway(1, 2, 0.1), b = AddAirway(2, 1, 0.1);
    AirwayFlow(a) = AirwayFlow(b) = 5;
    AirwayStartPressure(a) = AirwayEndPressure(b) = 77;
    ResolvePressures();
    for (int x = 1; x <= AirwayCount; ++x) {
        EXPECT_EQ(AirwayStartPressure(x), 0.0f);
        EXPECT_EQ(AirwayEndPressure(x), 0.0f);
    }
}

TEST_F(SimRunTest, UnreachedAirwaysKeepTheUnresolvedMark) {
    // in and out join node 1 to the surface; island and back loop between nodes 8 and 9, which no
    // surface airway reaches.
    const int in = AddAirway(0, 1, 0.01), out = AddAirway(1, 0, 0.01);
    const int island = AddAirway(8, 9, 0.01), back = AddAirway(9, 8, 0.01);
    for (const int a : {in, out})
        AirwayFlow(a) = 10;
    for (const int a : {island, back})
        AirwayFlow(a) = 0;
    ResolvePressures();
    int unresolved = 0;
    for (int a = 1; a <= AirwayCount; ++a)
        if (AirwayEndPressure(a) == -9999999.0f) {
            ++unresolved;
            EXPECT_EQ(AirwayStartPressure(a), 0.0f);
        }
    EXPECT_EQ(unresolved, 2);
}

TEST_F(SimRunTest, JunctionPressuresAgreeAtEveryNodeOfABalancedNetwork) {
    // Each seed builds a 6 x 6 grid, balances it with Simulate and checks that pressures meet at
    // every junction.
    for (const unsigned seed : {7u, 8u, 9u}) {
        SetUp();
        SetLinearFan(1, 2500, 10);
        std::mt19937 random(seed);
        constexpr int Side = 6;
        // Row r, column c maps to nodes 1 to 36, leaving node 0 for the surface: row 2, column 3
        // is node 16.
        auto node = [](int r, int c) { return 1 + r * Side + c; };
        // Resistances from 0.010 to 0.059 in steps of 0.001.
        auto r = [&] { return 0.01 + 0.001 * static_cast<double>(random() % 50); };
        auto either = [&](int x, int y) {
            // One random draw picks the direction, so cross-cuts may be drawn against their flow.
            return random() % 2 ? AddAirway(x, y, r()) : AddAirway(y, x, r());
        };
        // Rows run east from an intake to an exhaust (one through the fan); the cross-cuts between rows
        // are drawn either way, so some come out against the flow.
        for (int row = 0; row < Side; ++row) {
            AddAirway(0, node(row, 0), 0.02);
            if (row == Side - 1)
                AddFanAirway(node(row, Side - 1), 0, 0.01, 1);
            else
                AddAirway(node(row, Side - 1), 0, 0.5);
            for (int col = 0; col < Side; ++col) {
                if (col + 1 < Side)
                    AddAirway(node(row, col), node(row, col + 1), r());
                if (row + 1 < Side)
                    either(node(row, col), node(row + 1, col));
            }
        }
        // A fixed-flow airway and a bulkhead across the grid bring those airway kinds into the
        // balance.
        AddFixedFlow(node(2, 2), node(3, 3), 0.02, 5);
        AddBulkhead(node(1, 3), node(2, 4));
        Simulate();
        // A run ending at ErrorLevel 1 stops this seed's checks.
        ASSERT_NE(ErrorLevel, 1) << seed;
        int compared = 0;
        for (int a = 1; a <= AirwayCount; ++a) {
            // Negative flows beyond the tolerance must have been turned by the run.
            EXPECT_GE(AirwayFlow(a), -MaxError) << seed;
            // Airways ending at the surface are checked separately below, against surface
            // pressure.
            if (AirwayEndKey(a) == SurfaceNodeKey)
                continue;
            for (int b = 1; b <= AirwayCount; ++b) {
                if (AirwayStartKey(b) != AirwayEndKey(a))
                    continue;
                ASSERT_NE(AirwayEndPressure(a), -9999999.0f);
                ASSERT_NE(AirwayEndPressure(b), -9999999.0f);
                // For every airway b leaving the node where a ends, b's start pressure must agree
                // with a's end pressure to 0.5 Pa, and neither may carry the unresolved mark.
                EXPECT_NEAR(AirwayStartPressure(b), AirwayEndPressure(a), 0.5)
                    << seed << ": " << a << " " << b;
                ++compared;
            }
        }
        // More than 72 comparisons guards against the check passing because it found few pairs.
        EXPECT_GT(compared, 2 * Side * Side);
        EXPECT_GT(UndoSlot, 1) << seed; // some cross-cuts were turned round
        // Where air leaves for the surface it arrives at surface pressure.
        for (int a = 1; a <= AirwayCount; ++a)
            if (AirwayEndKey(a) == SurfaceNodeKey) {
                EXPECT_NEAR(AirwayEndPressure(a), 0.0, 0.5) << seed << ": " << a;
            }
    }
}

// Random flows that need not balance make a node's pressure depend on which incoming airway
// supplies it, so ResolvePressures is checked against a replay of the walk.
TEST_F(SimRunTest, JunctionWalkTakesEachNodePressureFromTheFirstAirwayThePassesReach) {
    // Flows that do not balance, so a node's pressure depends on which airway into it is taken.
    for (const unsigned seed : {11u, 12u, 13u, 14u, 15u}) {
        NewNetwork(300, 5);
        std::mt19937 random(seed);
        const int nodes = 30;
        for (int i = 0; i < 150; ++i) {
            const int from = static_cast<int>(random() % nodes), to = static_cast<int>(random() % nodes);
            if (from == to || (from == 0 && to == 0))
                continue;
            const int a = AddAirway(from, to, 0.01 + 0.01 * static_cast<double>(random() % 10));
            // Whole flows from -20 to 20.
            AirwayFlow(a) = static_cast<float>(static_cast<int>(random() % 41) - 20);
        }
        ResolvePressures();
        // The walk as whole passes in slot order until nothing changes, on the order the walk left.
        const int n = AirwayCount;
        std::vector<float> start(n + 1, 0.0f), end(n + 1, -9999999.0f);
        auto source = [](int b) {
            const double q = AirwayFlow(b);
            // The pressure change along b is -R q|q|: R 0.02 with q -10 gives +2, with q 10 gives
            // -2.
            return -static_cast<double>(AirwayResistance(b)) * q * std::fabs(q);
        };
        // Airways leaving the surface start at 0 and end at their own change.
        for (int a = 1; a <= n; ++a)
            if (AirwayStartKey(a) == SurfaceNodeKey)
                end[a] = static_cast<float>(source(a));
        // Passes go in slot order until one changes nothing; a downstream airway takes its start
        // from the first resolved airway into its node and is never reassigned.
        for (bool changed = true; changed;) {
            changed = false;
            for (int a = 1; a <= n; ++a) {
                // Unresolved airways have nothing to pass on, and surface-bound ones end at the
                // surface, which feeds nothing onward.
                if (end[a] == -9999999.0f || AirwayEndKey(a) == SurfaceNodeKey)
                    continue;
                for (int b = 1; b <= n; ++b)
                    if (AirwayStartKey(b) == AirwayEndKey(a) && end[b] == -9999999.0f) {
                        start[b] = end[a];
                        end[b] = static_cast<float>(static_cast<double>(end[a]) + source(b));
                        changed = true;
                    }
            }
        }
        for (int a = 1; a <= n; ++a) {
            // Exact equality: the walk must take its pressures in the same order, not merely reach
            // the same sums.
            EXPECT_EQ(AirwayStartPressure(a), start[a]) << seed << " " << a;
            EXPECT_EQ(AirwayEndPressure(a), end[a]) << seed << " " << a;
        }
    }
}
