/*
 * Tests that meshing a network gives the expected meshes and the expected tree. Each test starts
 * with NewNetwork and builds a small network with the testnet helpers. It then runs either
 * CheckAndMesh or Solve, or the separate steps SortAirways, CheckNetwork, OrderAirwaysForMeshing
 * and FormMeshes in that order. It then reads the meshes as signed airway numbers, the error
 * lines, the airway comments and flags, and the dialogs shown. Where only the meshing's own
 * findings matter, ErrorLevel and Errorlist are reset between the checks and FormMeshes. The last
 * test compares the forest FormMeshes leaves in node and airway arrays with a step-by-step
 * labelled reference.
 */
#include "common/RecordingSimulationUi.h"
#include "common/ScriptedDialogs.h"
#include "common/test_network.h"
#include "solver/balance.h"
#include "solver/checks.h"
#include "solver/fan_curves.h"
#include "solver/meshes.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace testnet;

namespace {

// Mesh m as signed airway numbers (unique numbers, so the test does not depend on slots).
std::vector<int> meshOf(int m) {
    // Mesh m's entries run from MeshStart(m) up to, but not including, MeshStart(m + 1). A
    // negative entry keeps its sign on the airway number, and the bulkhead test reads that sign on
    // a mesh's first entry.
    std::vector<int> mesh;
    for (int i = MeshStart(m); i < MeshStart(m + 1); ++i) {
        const int e = MeshAirwayList(i);
        mesh.push_back(e < 0 ? -AirwayNumber(-e) : AirwayNumber(e));
    }
    return mesh;
}

// A bridge from node 1 to the loop 2-3: nothing can flow through it, so it belongs to the tree.
int bridgeNetwork(int kind) {
    // Two airways each way between 0 and 1, and later between 2 and 3, close two separate loops;
    // the only path between them is the bridge.
    AddAirway(0, 1, 0.5);
    AddAirway(1, 0, 0.5);
    // A kind other than 0, 1 or 2 adds no bridge and returns 1000 alone.
    int bridge = 0;
    if (kind == 0)
        bridge = AddFixedFlow(1, 2, 0.5, 10);
    if (kind == 1)
        bridge = AddBulkhead(1, 2);
    if (kind == 2)
        bridge = AddFanAirway(1, 2, 0.5, 1);
    AddAirway(2, 3, 0.5);
    AddAirway(3, 2, 0.5);
    return 1000 + bridge;
}

} // namespace

TEST(FormMeshes, FanLoopThroughTheSurfaceIsOneMeshOfFanThenOtherAirway) {
    NewNetwork();
    SetLinearFan(1, 1000, 10);
    const int a = AddAirway(0, 1, 0.5);
    const int b = AddFanAirway(1, 0, 0.1, 1);
    ASSERT_TRUE(CheckAndMesh());
    ASSERT_EQ(MeshCount, 1);
    // The fan leads the mesh even though it was added after the plain airway.
    EXPECT_EQ(meshOf(1), (std::vector<int>{1000 + b, 1000 + a}));
}

TEST(FormMeshes, MeshesFollowTheTreeAroundEachChordAndDropTheCommonStretch) {
    NewNetwork();
    // Tree S-1-2-3 of light airways; chords close loops at different depths.
    const int s1 = AddAirway(0, 1, 0.1);
    const int a12 = AddAirway(1, 2, 0.1);
    const int a23 = AddAirway(2, 3, 0.1);
    const int c31 = AddAirway(3, 1, 5);
    const int c30 = AddAirway(3, 0, 5);
    ASSERT_TRUE(CheckAndMesh());
    ASSERT_EQ(MeshCount, 2);
    // The meshes are sorted on both sides because the order in which they are numbered is not
    // asserted.
    std::vector<std::vector<int>> meshes{meshOf(1), meshOf(2)};
    std::sort(meshes.begin(), meshes.end());
    // Chord 3-1 closes only 1-2-3, so S-1 drops out as the stretch common to both ends. Chord 3-0
    // runs back through the whole tree path, S-1-2-3.
    std::vector<std::vector<int>> expected{{1000 + c31, 1000 + a12, 1000 + a23},
                                           {1000 + c30, 1000 + s1, 1000 + a12, 1000 + a23}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(meshes, expected);
}

TEST(FormMeshes, FixedFlowTreeAirwayRestrictsFlowInEveryMode) {
    // Only the number of reported lines changes per mode; each mode must report the fixed-flow
    // bridge once.
    for (int mode : {0, -1, 1, 3, 4}) {
        NewNetwork();
        AnalysisMode = mode;
        const int bridge = bridgeNetwork(0);
        SortAirways();
        CheckNetwork();
        // The checks already find that the fixed flow cannot leave the far side; the meshing, reached
        // here all the same, reports the airway it had to take into the tree.
        ASSERT_EQ(LinesWith("\tFixed quantities do not balance").size(), 1u);
        // These are cleared so the checks' imbalance line and error level do not count toward what
        // FormMeshes reports.
        ErrorLevel = 0;
        Errorlist.clear();
        OrderAirwaysForMeshing();
        FormMeshes();
        EXPECT_EQ(ErrorLevel, 1) << mode;
        ASSERT_EQ(LinesWith("\tFIX restricting flow").size(), 1u) << mode;
        EXPECT_EQ(LinesWith("\tFIX restricting flow")[0], std::to_string(bridge) + "\tFIX restricting flow");
        EXPECT_EQ(AirwayComment(SlotOfNumber(bridge)).trimmed(), "Bad Fix");
    }
}

TEST(FormMeshes, BulkheadChordIsAFixedMeshWithNoFlow) {
    NewNetwork();
    SetLinearFan(1, 1000, 10);
    AddAirway(0, 1, 0.2);
    AddAirway(1, 2, 0.2);
    const int fan = AddFanAirway(2, 0, 0.1, 1);
    const int bulkhead = AddBulkhead(1, 0);
    // A starting flow of 30 shows that the solve itself forces the bulkhead's flow to zero.
    AirwayFlow(bulkhead) = 30;
    ASSERT_TRUE(Solve());
    ASSERT_EQ(MeshCount, 2);
    int fixedMeshes = 0;
    for (int m = 1; m <= MeshCount; ++m) {
        const auto mesh = meshOf(m);
        // A mesh whose first entry is negative is the fixed one, and the bulkhead must lead it.
        if (mesh[0] < 0) {
            ++fixedMeshes;
            EXPECT_EQ(mesh[0], -(1000 + bulkhead));
        }
    }
    EXPECT_EQ(fixedMeshes, 1);
    EXPECT_EQ(AirwayFlow(SlotOfNumber(1000 + bulkhead)), 0.0f);
    EXPECT_GT(AirwayFlow(SlotOfNumber(1000 + fan)), 1.0f);
}

TEST(FormMeshes, TroubleshootingModesReportHeavyTreeAirways) {
    struct Case {
        int mode;
        int kind; // bridge of bridgeNetwork
        const char *line;
        const char *comment;
        const char *box;
    };
    const Case cases[] = {
        {1, 1, "BBH not required", "Bad BBH",
         "CAUTION - Bulkheads are present which MAY restrict meshes formation."},
        {3, 2, "Fan restricted", "Bad Fan", "WARNING - Fans are present which restrict other fans."},
    };
    for (const Case &c : cases) {
        NewNetwork();
        SetLinearFan(1, 1000, 10);
        AnalysisMode = c.mode;
        const int bridge = bridgeNetwork(c.kind);
        // Exactly one box, answered OK, is expected; Done fails if it was not shown.
        ScriptedDialogs boxes;
        boxes.Expect(VB::vbOK, c.box);
        CheckAndMesh();
        EXPECT_TRUE(boxes.Done()) << c.mode;
        EXPECT_EQ(boxes.Shown().at(0).title, "Possible meshing problems");
        EXPECT_EQ(ErrorLevel, 1);
        // The finding is reported through the box and the error line, yet MeshingFinding stays 0.
        EXPECT_EQ(MeshingFinding, 0);
        ASSERT_EQ(LinesWith(c.line).size(), 1u) << c.mode;
        EXPECT_EQ(LinesWith(c.line)[0], std::to_string(bridge) + "\t" + c.line);
        EXPECT_EQ(AirwayComment(SlotOfNumber(bridge)).trimmed(), c.comment);
        EXPECT_NE(AirwayFlags(SlotOfNumber(bridge)) & AirwayFlag::ErrorMark, 0);
    }
    // A plain run reports neither.
    NewNetwork();
    bridgeNetwork(1);
    CheckAndMesh();
    EXPECT_TRUE(Errorlist.empty());
}

TEST(FormMeshes, RemovingUnnecessaryBulkheadsMakesThemAutomatic) {
    // Both answers are tried. Yes also expects a second box counting one removed bulkhead; No
    // expects nothing more.
    for (int answer : {VB::vbYes, VB::vbNo}) {
        NewNetwork();
        AnalysisMode = 2;
        const int bridge = bridgeNetwork(1);
        ScriptedDialogs boxes;
        boxes.Expect(answer, "WARNING - This will remove redundant bulkheads from the network.  Continue ?");
        if (answer == VB::vbYes)
            boxes.Expect(VB::vbOK, "There were 1 unnecessary bulkheads removed from the network");
        CheckAndMesh();
        EXPECT_TRUE(boxes.Done());
        EXPECT_EQ(ErrorLevel, 1);
        // No meshes are counted after the question, whichever answer was given.
        EXPECT_EQ(MeshCount, 0);
        const int a = SlotOfNumber(bridge);
        // Yes turns the bulkhead into resistance type 0 below 1e9. No leaves it at type 1 and at
        // or above 1e9.
        EXPECT_EQ(AirwayResistanceType(a), answer == VB::vbYes ? 0 : 1);
        EXPECT_EQ(AirwayResistance(a) < 1e9f, answer == VB::vbYes);
    }
}

TEST(OrderAirwaysForMeshing, HeavyAirwaysFirstAndEqualWeightsHigherSlotFirst) {
    NewNetwork();
    SetLinearFan(1, 1000, 10);
    AddAirway(0, 1, 0.3);
    AddAirway(1, 2, 0.3);
    AddAirway(2, 0, 0.1);
    AddFanAirway(2, 1, 0.05, 1);
    AddFixedFlow(1, 0, 0.01, 5);
    SortAirways();
    CheckNetwork();
    OrderAirwaysForMeshing();
    // Adjacent positions in AirwayMeshOrder are checked in pairs: weights never rise, and on a tie
    // the higher slot comes first.
    for (int i = 2; i <= AirwayCount; ++i) {
        const int before = AirwayMeshOrder(i - 1), after = AirwayMeshOrder(i);
        EXPECT_TRUE(AirwayWeight(before) > AirwayWeight(after) ||
                    (AirwayWeight(before) == AirwayWeight(after) && before > after));
    }
    // Only the first two positions are asserted to be HeavyWeight.
    EXPECT_EQ(AirwayWeight(AirwayMeshOrder(1)), HeavyWeight);
    EXPECT_EQ(AirwayWeight(AirwayMeshOrder(2)), HeavyWeight);
}

TEST(FormMeshes, MoreMeshesThanHalfTheCapacityAndAShortMeshListAreMeshedWhole) {
    // Five loops through the surface in a network of exactly the capacity.
    NewNetwork(10);
    for (int n = 1; n <= 5; ++n) {
        AddAirway(0, n, 0.5);
        AddAirway(n, 0, 0.7);
    }
    ASSERT_TRUE(CheckAndMesh());
    EXPECT_EQ(MeshCount, 5);
    for (int m = 1; m <= MeshCount; ++m)
        EXPECT_EQ(meshOf(m).size(), 2u);

    NewNetwork(10);
    for (int n = 1; n <= 5; ++n) {
        AddAirway(0, n, 0.5);
        AddAirway(n, 0, 0.7);
    }
    // A list too short for the meshes grows to what they need.
    MeshAirwayList.ReDim(Bounds{0, 7});
    // No box is expected, so any message shown fails the test.
    ScriptedDialogs boxes; // any message fails
    ASSERT_TRUE(CheckAndMesh());
    EXPECT_EQ(MeshCount, 5);
    EXPECT_EQ(MeshStart(MeshCount + 1), 11);
    for (int m = 1; m <= MeshCount; ++m)
        EXPECT_EQ(meshOf(m).size(), 2u);
}

TEST(FormMeshes, StopRequestEndsTheTreePassWithoutMeshes) {
    NewNetwork();
    AddAirway(0, 1, 0.5);
    AddAirway(1, 0, 0.7);
    SortAirways();
    CheckNetwork();
    OrderAirwaysForMeshing();
    MeshCount = 0;
    // A RunState of 255 asks FormMeshes to stop.
    RunState = 255;
    FormMeshes();
    EXPECT_EQ(MeshCount, 0);
    // No start node was negated, so no airway was made a chord before the stop.
    for (int a = 1; a <= AirwayCount; ++a)
        EXPECT_GT(AirwayStartNode(a), 0);
}

namespace {

struct Forest {
    // Every array is indexed from 1, by airway for startNode and endNode and by node for
    // treeAirway and label; index 0 is unused.
    std::vector<int> startNode, endNode, treeAirway, label;
};

// The spanning forest built step by step with tree labels and re-rooting: the reference for FormMeshes.
Forest labelledForestReference() {
    Forest f;
    const int n = AirwayCount;
    f.startNode.assign(n + 1, 0);
    f.endNode.assign(n + 1, 0);
    for (int a = 1; a <= n; ++a) {
        f.startNode[a] = AirwayStartNode(a);
        f.endNode[a] = AirwayEndNode(a);
    }
    f.treeAirway.assign(NodeCount + 1, 0);
    f.label.assign(NodeCount + 1, 0);
    // Tree 1 is seeded at the start node of slot 1, so the counter of trees starts at 1.
    f.label[f.startNode[1]] = 1;
    int trees = 1;
    // Airways are taken from the last position of the mesh order back to the first, so from
    // lightest to heaviest.
    for (int pos = n; pos >= 1; --pos) {
        const int a = AirwayMeshOrder(pos);
        const int s = f.startNode[a], e = f.endNode[a];
        const int ls = f.label[s], le = f.label[e];
        // When neither end is in a tree yet, both start a new tree rooted at e, and s points to
        // the airway.
        if (ls == 0 && le == 0) {
            ++trees;
            f.label[s] = f.label[e] = trees;
            f.treeAirway[s] = a;
        } else if (ls == 0) {
            f.label[s] = le;
            f.treeAirway[s] = a;
        } else if (le == 0) {
            f.label[e] = ls;
            f.treeAirway[e] = -a;
        } else if (ls != le) {
            // When the airway joins two trees, the higher-labelled one is re-rooted at the node it
            // touches. The tree airways met on the way to its old root are reversed, and those
            // nodes take the lower label.
            const int high = std::max(ls, le), low = std::min(ls, le);
            int c = a;
            int node = f.label[s] == high ? s : e;
            for (;;) {
                const int old = std::abs(f.treeAirway[node]);
                f.treeAirway[node] = node == f.startNode[c] ? c : -c;
                f.label[node] = low;
                // An old tree airway of 0 means the walk has reached the old root.
                if (old == 0)
                    break;
                c = old;
                // The next node is the end of the old airway still labelled high, the one nearer
                // the old root.
                node = f.label[f.startNode[c]] == high ? f.startNode[c] : f.endNode[c];
            }
            // Nodes of the higher tree that the walk did not pass are relabelled too, so one label
            // remains.
            for (int v = 1; v <= NodeCount; ++v)
                if (f.label[v] == high)
                    f.label[v] = low;
        } else {
            // An airway inside one tree is a chord, marked by its negated start node. A fixed flow
            // or a resistance of at least 1e9 also has its end node negated.
            f.startNode[a] = -s;
            if ((AirwayFlags(a) & AirwayFlag::FixedFlow) || AirwayResistance(a) >= 1e9f)
                f.endNode[a] = -e;
        }
    }
    return f;
}

} // namespace

TEST(FormMeshes, ForestMatchesTheLabelledTreeBuildOnRandomNetworks) {
    std::mt19937 random(777);
    for (int trial = 0; trial < 60; ++trial) {
        NewNetwork(400);
        SetLinearFan(1, 1000, 10);
        // The set skips self-loops and any repeated directed pair.
        std::set<std::pair<int, int>> used;
        // Few distinct resistances, so that many weights tie.
        auto r = [&] { return 0.1 * (1 + random() % 3); };
        auto add = [&](int from, int to) {
            if (from == to || !used.insert({from, to}).second)
                return;
            switch (random() % 8) {
            case 0:
                AddFanAirway(from, to, r(), 1);
                break;
            case 1:
                AddBulkhead(from, to);
                break;
            case 2:
                AddFixedFlow(from, to, r(), 3);
                break;
            default:
                AddAirway(from, to, r());
            }
        };
        // A ring through the surface and a separate ring underground, each with cross airways.
        const int first = 5 + static_cast<int>(random() % 30), second = 3 + static_cast<int>(random() % 10);
        add(0, 1);
        for (int i = 1; i < first; ++i)
            add(i, i + 1);
        add(first, 0);
        for (int i = 0; i < second; ++i)
            add(100 + i, 100 + (i + 1) % second);
        for (int k = 0; k < first * 2; ++k)
            add(static_cast<int>(random() % (first + 1)), 1 + random() % first);
        for (int k = 0; k < second; ++k)
            add(100 + random() % second, 100 + random() % second);
        SortAirways();
        CheckNetwork();
        // Random fixed flows need not balance; the forest is built all the same.
        for (const std::string &line : Errorlist)
            ASSERT_NE(line.find("\tFixed quantities do not balance"), std::string::npos) << line;
        ErrorLevel = 0;
        OrderAirwaysForMeshing();
        // The reference is built before FormMeshes, which rewrites the start and end nodes the
        // reference reads.
        const Forest expected = labelledForestReference();
        Errorlist.clear();
        FormMeshes();
        for (int a = 1; a <= AirwayCount; ++a) {
            EXPECT_EQ(AirwayStartNode(a), expected.startNode[a]) << trial << " airway " << a;
            EXPECT_EQ(AirwayEndNode(a), expected.endNode[a]) << trial << " airway " << a;
        }
        for (int v = 1; v <= NodeCount; ++v) {
            EXPECT_EQ(NodeTreeAirway(v), expected.treeAirway[v]) << trial << " node " << v;
            EXPECT_EQ(NodeLabel(v), expected.label[v]) << trial << " node " << v;
        }
    }
}
