/*
 * Tests the joining of airways in series, using a fixture that builds straight test airways, runs
 * SimplifyNetwork with a shared filter and checks the message it reports. Each Run queues the
 * expected OK box before the call. Afterwards it checks that the box was shown, that the "joins
 * were left" line appears only when joins are expected, and that no airway keeps the marker start
 * key. Tests then inspect airway counts, names, coordinates, lengths, flags and UndoStep. They
 * also undo a join to show it reverses as one step.
 */
#include "common/run_fixture.h"
#include "model/results_state.h"
#include "simulation/simplify.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <cstdlib>
#include <string>

using namespace testnet;

namespace {

class Simplify : public SimRunTest {
protected:
    // Shared by every Run call; tests set its options before running, and the case table sets
    // selectedOnly afresh for each case.
    SimplifyFilter filter;

    // An underground airway from node to node (10 m apart per node number, on one line) carrying 5 m³/s,
    // its resistance computed from its geometry.
    static int Drive(int from, int to, float flow = 5) {
        const int a = AddAirway(from, to, 0.1);
        AirwayResistanceType(a) = 0;
        // Length follows the node-number distance, so Drive(2, 4) is 20 m and Drive(2, 0) is 20 m
        // as well.
        AirwayLength(a) = 10.0f * static_cast<float>(std::abs(to - from));
        AirwayFlow(a) = flow;
        return a;
    }
    // Returns 0 when no airway has the name; airway slots start at 1, so 0 never names a real one.
    static int SlotNamed(const std::string &name) {
        for (int a = 1; a <= AirwayCount; ++a)
            if (AirwayName(a).trimmed() == name)
                return a;
        return 0;
    }
    // The run, with its message: the reduction and the joins left to keep resistances (none: no line).
    int Run(int expectedRemoved, int expectedLeft = 0) {
        const std::string reduced =
            "The network size was reduced by " + std::to_string(expectedRemoved) + " airways";
        // With 3 removed and 2 left, the expected text is the reduction line, a CRLF, then "2
        // joins were left to keep".
        boxes.Expect(VB::vbOK, expectedLeft == 0 ? reduced
                                                 : reduced + "\r\n" + std::to_string(expectedLeft) +
                                                       " joins were left to keep");
        const int removed = SimplifyNetwork(filter);
        EXPECT_TRUE(boxes.Done());
        EXPECT_EQ(expectedLeft == 0,
                  boxes.Shown().back().prompt.find("joins were left") == std::string::npos);
        // The start key -9999 × CurrencyScale is the marker value that no airway may still hold
        // after the run.
        for (int a = 1; a <= AirwayCount; ++a)
            EXPECT_NE(AirwayStartKey(a), -9999 * CurrencyScale) << "no marker stays";
        return removed;
    }
};

} // namespace

TEST_F(Simplify, AStraightChainBecomesOneAirwayThatOneUndoSplitsAgain) {
    AirwayName(Drive(1, 2)) = "First";
    AirwayName(Drive(2, 3)) = "Second";
    AirwayName(Drive(3, 4)) = "Third";
    const int step = UndoStep;
    // Three airways in series become one, so 2 are removed and the survivor keeps the first
    // airway's name.
    EXPECT_EQ(Run(2), 2);
    ASSERT_EQ(AirwayCount, 1);
    EXPECT_EQ(AirwayName(1).trimmed(), "First");
    // The joined airway spans the chain's ends: node 1's coordinate 10 to node 4's coordinate 40.
    EXPECT_EQ(AirwayStart(1, 1), 10);
    EXPECT_EQ(AirwayEnd(1, 1), 40);
    EXPECT_EQ(AirwayLength(1), 10) << "the first airway's length until it is recomputed";
    // The whole join counts as one undo step, so a single UndoAction brings back all three
    // airways.
    EXPECT_EQ(UndoStep, step + 1);
    UndoAction();
    EXPECT_EQ(AirwayCount, 3);
    EXPECT_NE(SlotNamed("Second"), 0);
    EXPECT_EQ(AirwayEnd(1, SlotNamed("First")), 20);
}

TEST_F(Simplify, CombinedLengthsAreAddedAndFixed) {
    Drive(1, 2);
    Drive(2, 4);
    filter.combineLengths = true;
    Run(1);
    // 10 m from Drive(1, 2) plus 20 m from Drive(2, 4) gives 30, and the sum is marked as a fixed
    // length.
    EXPECT_EQ(AirwayLength(1), 30);
    EXPECT_NE(AirwayFlags(1) & AirwayFlag::FixedLength, 0);
}

TEST_F(Simplify, FansFixedQuantitiesSurfaceEndsJunctionsRingsAndUnselectedAirwaysStopAChain) {
    const struct {
        const char *what;
        void (*build)();
        int removed;
        int left = 0; // joins left to keep a resistance, a fan or a fixed flow or pressure
    } cases[] = {
        {"nothing in series",
         [] {
             Drive(1, 2);
             Drive(5, 6);
         },
         0},
        {"a fan",
         [] {
             Drive(1, 2);
             AirwayFan(Drive(2, 3)) = 1;
         },
         0, 1},
        {"a fixed pressure downstream",
         [] {
             Drive(1, 2);
             AirwayFan(Drive(2, 3)) = -1;
         },
         0, 1},
        {"a fixed quantity downstream",
         [] {
             Drive(1, 2);
             AirwayFlags(Drive(2, 3)) |= AirwayFlag::FixedFlow;
         },
         0, 1},
        {"a door downstream",
         [] {
             Drive(1, 2);
             AirwayResistanceType(Drive(2, 3)) = 2;
         },
         0, 1},
        {"a bulkhead downstream",
         [] {
             Drive(1, 2);
             AirwayResistanceType(Drive(2, 3)) = 1;
         },
         0, 1},
        {"a fixed resistance downstream",
         [] {
             Drive(1, 2);
             AirwayResistanceType(Drive(2, 3)) = TypedPreset;
         },
         0, 1},
        {"a fixed resistance upstream",
         [] {
             AirwayResistanceType(Drive(1, 2)) = TypedPreset;
             Drive(2, 3);
         },
         0, 1},
        {"a fixed length, the lengths not combined",
         [] {
             AirwayFlags(Drive(1, 2)) |= AirwayFlag::FixedLength;
             Drive(2, 3);
         },
         0, 1},
        {"a door upstream, extended",
         [] {
             // A door is joinable when it is upstream, so 1 is removed, unless the preset
             // resistance replaces the computed one as in the next case.
             AirwayResistanceType(Drive(1, 2)) = 2;
             Drive(2, 3);
         },
         1},
        {"a door upstream, its preset replacing the computed resistance",
         [] {
             PresetResistanceReplaces = 1;
             AirwayResistanceType(Drive(1, 2)) = 2;
             Drive(2, 3);
         },
         0, 1},
        {"a surface end",
         [] {
             Drive(1, 2);
             // Node 0 is the surface, so the chain stops there even though node 2 has one airway
             // in and one out.
             Drive(2, 0);
         },
         0},
        {"a junction",
         [] {
             Drive(1, 2);
             Drive(2, 3);
             Drive(2, 4);
         },
         0},
        {"a two-airway ring",
         [] {
             Drive(1, 2);
             Drive(2, 1);
         },
         0},
        {"a bend beyond the angle",
         [] {
             Drive(1, 2);
             // Moving the second airway's end coordinate to 50 bends the chain past the filter's
             // angle.
             AirwayEnd(2, Drive(2, 3)) = 50;
         },
         0},
        {"an unselected second airway",
         [] {
             AirwayFlags(Drive(1, 2)) |= AirwayFlag::Selected;
             Drive(2, 3);
         },
         0},
        {"a selected chain",
         [] {
             AirwayFlags(Drive(1, 2)) |= AirwayFlag::Selected;
             AirwayFlags(Drive(2, 3)) |= AirwayFlag::Selected;
         },
         1},
    };
    filter.selectedOnly = false;
    for (const auto &c : cases) {
        NewNetwork(200, 20);
        // Reset before each build because the preset-replacement case sets this global inside its
        // build.
        PresetResistanceReplaces = 0;
        c.build();
        const int before = AirwayCount;
        const int step = UndoStep;
        // Any description containing "selected", "unselected" included, runs with selectedOnly on.
        // This is how an unselected airway stops a chain.
        filter.selectedOnly = std::string(c.what).find("selected") != std::string::npos;
        EXPECT_EQ(Run(c.removed, c.left), c.removed) << c.what;
        EXPECT_EQ(AirwayCount, before - c.removed) << c.what;
        // An undo step is added only when at least one airway was removed.
        EXPECT_EQ(UndoStep, step + (c.removed > 0 ? 1 : 0)) << c.what;
    }
}

TEST_F(Simplify, ZeroFlowAirwaysGoOnlyFromCurrentResults) {
    enum class Results { Current, NotBalanced, FanCurveChangedSince };
    for (const Results results : {Results::Current, Results::NotBalanced, Results::FanCurveChangedSince}) {
        NewNetwork(200, 20);
        SetLinearFan(1, 1000, 10);
        Drive(1, 2, 0);
        Drive(5, 6, 3);
        // A fan airway with curve 1 makes the fan-curve change below affect whether the results
        // still hold.
        AirwayFan(Drive(8, 9, 3)) = 1;
        NoteResultsCurrent();
        if (results == Results::NotBalanced)
            InvalidateResults();
        if (results == Results::FanCurveChangedSince)
            FanCurvePressure(1, 4, 1) -= 10; // the flows are no longer the network's
        filter.removeZeroFlow = true;
        const int step = UndoStep;
        if (results == Results::Current) {
            Run(1);
            ASSERT_EQ(AirwayCount, 2);
            // 3 × 3 = 9 shows that both remaining airways carry 3 m³/s, so the zero-flow airway
            // was the one removed.
            EXPECT_EQ(AirwayFlow(1) * AirwayFlow(2), 9);
            EXPECT_EQ(UndoStep, step + 1);
            UndoAction();
            EXPECT_EQ(AirwayCount, 3);
        } else {
            boxes.Expect(VB::vbOK, "Zero flow airways not removed - network not balanced");
            EXPECT_EQ(SimplifyNetwork(filter), 0);
            EXPECT_EQ(AirwayCount, 3);
            // A refused removal leaves both the network and the undo history untouched.
            EXPECT_EQ(UndoStep, step);
        }
    }
}

TEST_F(Simplify, TheWindowRunsWithItsBarsAndBoxes) {
    frmSimplify window;
    // The window opens showing 200 and 15, and moving the HSA bar rewrites TxtA.
    EXPECT_EQ(window.TxtL->text(), "200");
    EXPECT_EQ(window.TxtA->text(), "15");
    window.HSA->setValue(0);
    EXPECT_EQ(window.TxtA->text(), "0");
    EXPECT_EQ(window.CheckR->toolTip(), "Airways with preset resistance will not be filtered");
    AirwayResistanceType(Drive(1, 2)) = 1;
    Drive(2, 3);
    // Ticked, the box keeps the bulkhead out of the chain.
    window.CheckR->click();
    ASSERT_TRUE(window.CheckR->isChecked());
    boxes.Expect(VB::vbOK, "reduced by 0 airways");
    window.CmdSimp->click();
    EXPECT_EQ(AirwayCount, 2);
    window.CheckR->click();
    boxes.Expect(VB::vbOK, "reduced by 1 airways");
    window.CmdSimp->click();
    EXPECT_EQ(AirwayCount, 1);
}

TEST_F(Simplify, AJoinNeverLeavesTwoAirwaysBetweenTheSameNodes) {
    // Without the refusal 1-2-3 would become a second airway from 1 to 3, which the network check refuses.
    for (const bool reversed : {false, true}) {
        NewNetwork(200, 20);
        Drive(1, 2);
        Drive(2, 3);
        // The direct 1–3 airway is tried in both directions; either way the join is refused and
        // all three remain.
        reversed ? Drive(3, 1) : Drive(1, 3);
        Run(0);
        EXPECT_EQ(AirwayCount, 3) << reversed;
    }
}
