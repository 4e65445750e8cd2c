/*
 * Tests the undo log. RecordUndo stores an airway's fields under the current UndoStep, UndoAction
 * takes a whole step back and RedoAction replays it. Results are compared bit for bit over the
 * whole network through airwayText. SetUp sizes the arrays, empties the network and clears the
 * undo steps and the undo file. The helper tools then follow the protocol the real tools must
 * keep: a Before record ahead of each change, an After record after each change or creation, and
 * one increment of UndoStep to close the step. Message boxes are scripted, so any box a test does
 * not expect fails it.
 */
#include "common/RecordingShell.h"
#include "common/ScriptedDialogs.h"
#include "common/TestFolder.h"
#include "model/Gustrom1.h"
#include "model/geometry.h"
#include "model/node_keys.h"
#include "model/results_state.h"
#include "model/undo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Bit-exact text of every stored field of one airway, for comparing whole networks.
std::string airwayText(int a) {
    // Floats are written as their raw 32-bit patterns, so any difference shows, down to the last
    // bit or the sign of a zero.
    std::ostringstream s;
    auto bits = [&](float f) {
        // memcpy reads the bits of the float without breaking the aliasing rules.
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        s << u << '|';
    };
    s << AirwayStartName(a).str() << '|' << AirwayEndName(a).str() << '|' << AirwayName(a).str() << '|'
      << AirwayStartKey(a) << '|' << AirwayEndKey(a) << '|';
    for (int c = 1; c <= 3; ++c)
        s << AirwayStart(c, a) << '|' << AirwayEnd(c, a) << '|';
    bits(AirwaySize(1, a));
    bits(AirwaySize(2, a));
    // The layer-visible mark belongs to the display, not to the stored airway.
    s << (AirwayFlags(a) & ~AirwayFlag::LayerVisible) << '|' << AirwayResistanceType(a) << '|'
      << AirwayShockType(a) << '|' << AirwayWallType(a) << '|';
    bits(AirwayFrictionFactor(a));
    bits(AirwayShockLength(a));
    s << AirwayComment(a).str() << '|';
    bits(AirwayResistance(a));
    bits(AirwayFlow(a));
    s << AirwayFan(a) << '|' << AirwayFanCount(a) << '|';
    bits(AirwayLength(a));
    bits(AirwayPressure(a));
    bits(AirwayContaminant(a));
    s << AirwayPrimaryLayer(a) << '|' << AirwaySecondaryLayer(a) << '|';
    bits(AirwayStartPressure(a));
    bits(AirwayEndPressure(a));
    // The undo stamp and the airway number are part of the text, so a restore must bring back both
    // unchanged.
    s << AirwayUndoStamp(a) << '|' << AirwayNumber(a) << '|';
    bits(AirwayIconPosition(a));
    s << AirwayStation(a) << '|' << AirwayParallelCount(a) << '|' << AirwayCurvePercent(a) << '|'
      << AirwaySmoke(1, a) << '|' << AirwaySmoke(2, a);
    return s.str();
}

// Texts are listed for slots 1 to AirwayCount in slot order, so comparing networks also checks
// that every airway is back at its own slot.
std::vector<std::string> network() {
    std::vector<std::string> all;
    for (int a = 1; a <= AirwayCount; ++a)
        all.push_back(airwayText(a));
    return all;
}

class Undo : public ::testing::Test {
protected:
    TestFolder folder;
    RecordingShell shell;
    ScriptedDialogs unexpected; // any box a test does not script fails it

    void SetUp() override {
        // The limits are set before ReDimNetwork, and the counters are zeroed so that stamps and
        // airway numbers run the same way in every test.
        MaxAirways = 200;
        UndoBufferSize = 1000;
        MaxFloatingTexts = 10;
        ReDimNetwork();
        AirwayCount = 0;
        NextAirwayNumber = 0;
        UndoStampCounter = 0;
        AutoSimulate = false;
        ReversalStepPending = false;
        LevelRange(1, 1) = 1000;
        LevelRange(1, 2) = 1000;
        ResetUndoSteps();
        ResetUndoFile();
    }

    // Fills slot a with a level airway 100 m long starting at x + 1000.
    static void fill(int a, int x) {
        AirwayStartName(a) = "N" + std::to_string(x);
        AirwayEndName(a) = "N" + std::to_string(x + 100);
        AirwayName(a) = "Drive " + std::to_string(x);
        AirwayStart(1, a) = x + 1000;
        AirwayEnd(1, a) = x + 1100;
        AirwayStart(2, a) = AirwayEnd(2, a) = 500;
        AirwayStart(3, a) = AirwayEnd(3, a) = 100;
        AirwaySize(1, a) = 4;
        AirwaySize(2, a) = 5.5f;
        AirwayFlags(a) = AirwayFlag::Rectangular;
        AirwayWallType(a) = 4;
        AirwayFrictionFactor(a) = 0.01f;
        // A flow with many digits shows whether a restored single keeps every bit.
        AirwayFlow(a) = 12.345678f;
        AirwayPrimaryLayer(a) = 1;
        AirwaySecondaryLayer(a) = 1;
    }

    // The draw tool: a new airway recorded once, then the step is complete.
    static int draw(int x) {
        const int a = ++AirwayCount;
        fill(a, x);
        UpdateNodeKeys();
        RecordUndo(a, UndoCode::After, UndoStep);
        ++UndoStep;
        return a;
    }

    // An edit of one or more airways as one step.
    template <typename F> static void edit(const std::vector<int> &airways, F change) {
        for (int a : airways) {
            RecordUndo(a, UndoCode::Before, UndoStep);
            change(a);
            RecordUndo(a, UndoCode::After, UndoStep);
        }
        ++UndoStep;
    }

    // The delete tool on a fence: every airway recorded before it is cleared, then packed.
    static void remove(const std::vector<int> &airways) {
        for (int a : airways) {
            RecordUndo(a, UndoCode::Before, UndoStep);
            ClearAirway(a);
        }
        PackAirways();
        ++UndoStep;
    }
};

// Two draws make steps 1 and 2 and leave UndoStep at 3. Undo removes the second airway and sets
// UndoStep to 2; redo rebuilds it bit for bit and sets UndoStep back to 3.
TEST_F(Undo, DrawnAirwayIsRemovedByUndoAndBroughtBackWholeByRedo) {
    draw(0);
    const int a2 = draw(200);
    const auto drawn = network();
    const std::string second = airwayText(a2);

    UndoAction();
    EXPECT_EQ(AirwayCount, 1);
    EXPECT_EQ(network(), std::vector<std::string>(drawn.begin(), drawn.begin() + 1));
    EXPECT_EQ(UndoStep, 2);

    RedoAction();
    EXPECT_EQ(AirwayCount, 2);
    EXPECT_EQ(airwayText(2), second);
    EXPECT_EQ(network(), drawn);
    EXPECT_EQ(UndoStep, 3);
}

// The edit gives the airway a new stamp. Undo must restore the old stamp along with the old
// values, and redo must restore the new ones.
TEST_F(Undo, EditIsTakenBackWithOldStampAndRedoneWithNewValues) {
    const int a = draw(0);
    const auto before = network();
    const int32_t oldStamp = AirwayUndoStamp(a);
    edit({a}, [](int b) {
        AirwaySize(1, b) = 7;
        AirwayName(b) = "Renamed";
        AirwayFlow(b) = -3;
    });
    const auto edited = network();
    EXPECT_NE(AirwayUndoStamp(a), oldStamp);

    UndoAction();
    EXPECT_EQ(network(), before);
    EXPECT_EQ(AirwayUndoStamp(1), oldStamp);

    RedoAction();
    EXPECT_EQ(network(), edited);
}

// Undo on an empty log, and redo with nothing undone, each show one OK box and change nothing;
// UndoStep stays at 1.
TEST_F(Undo, StartAndEndOfTheLogAreReported) {
    ScriptedDialogs boxes;
    boxes.Expect(VB::vbOK, "No more actions to undo");
    UndoAction();
    EXPECT_EQ(UndoStep, 1);

    draw(0);
    boxes.Expect(VB::vbOK, "No more actions available to redo");
    RedoAction();
    EXPECT_EQ(AirwayCount, 1);
    EXPECT_TRUE(boxes.Done());
    EXPECT_EQ(boxes.Shown().size(), 2u);
}

// Deleting slots 2, 4 and 5 out of six packs the rest down to three. A single undo must bring back
// all three deleted airways.
TEST_F(Undo, OneStepCoversAWholeFenceAction) {
    for (int i = 0; i < 6; ++i)
        draw(i * 1000);
    const auto full = network();
    remove({2, 4, 5});
    ASSERT_EQ(AirwayCount, 3);
    const auto afterDelete = network();

    UndoAction();
    ASSERT_EQ(AirwayCount, 6);
    // Every recorded airway is back unchanged, at its own slot.
    EXPECT_EQ(network(), full);

    RedoAction();
    EXPECT_EQ(network(), afterDelete);
}

// Draws get numbers 1, 2 and 3. After b is deleted and the others are renumbered 1 and 2,
// restoring b's old number 2 would repeat one, so b is expected back at slot 2 with the next
// number, 3.
TEST_F(Undo, AnAirwayBroughtBackAfterARenumberingNeverRepeatsANumber) {
    draw(0);
    const int b = draw(200);
    draw(400);
    remove({b});
    RenumberAirways(1, true); // 1 and 3 become 1 and 2
    UndoAction();
    ASSERT_EQ(AirwayCount, 3);
    std::vector<int32_t> numbers;
    for (int a = 1; a <= AirwayCount; ++a)
        numbers.push_back(AirwayNumber(a));
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(AirwayName(2).trimmed(), "Drive 200");
    EXPECT_EQ(AirwayNumber(2), 3);
}

TEST_F(Undo, WallAndShockCodesAndLongNamesSurviveUndoAndRedo) {
    const int a = draw(0);
    const std::string forty(40, 'W');
    // The first edit sets codes of 10 and 6, names of 40 characters, a comment and a typed
    // friction factor. A second edit follows, so that the first undo has to restore all of these
    // exactly.
    edit({a}, [&](int b) {
        AirwayWallType(b) = 10;
        AirwayShockType(b) = 6;
        AirwayResistanceType(b) = 10;
        AirwayStartName(b) = forty;
        AirwayEndName(b) = std::string(40, 'E');
        AirwayName(b) = std::string(40, 'N');
        AirwayComment(b) = "checked ok";
        AirwayFrictionFactor(b) = 0.0123457f;
    });
    const auto edited = network();
    edit({a}, [](int b) { AirwayWallType(b) = 3; });

    UndoAction();
    EXPECT_EQ(network(), edited);
    EXPECT_EQ(AirwayWallType(1), 10);
    EXPECT_EQ(AirwayShockType(1), 6);
    EXPECT_EQ(AirwayResistanceType(1), 10);
    EXPECT_EQ(AirwayStartName(1).str(), forty);

    // Two undos reach the freshly drawn airway, and one redo must then replay the first edit
    // alone.
    UndoAction();
    RedoAction();
    EXPECT_EQ(network(), edited);
}

TEST_F(Undo, NewEditAfterUndoReplacesTheUndoneStep) {
    draw(0);
    draw(200);
    // UndoSlot here is the log slot that draw(400) will write into.
    const int slotOfStep3 = UndoSlot;
    draw(400);
    UndoAction();
    ASSERT_EQ(AirwayCount, 2);

    // After the undo, the new draw reuses that slot for step 3 with the new airway's stamp, so the
    // undone step can no longer be redone. AirwayStart(1, 3) is 1600, which comes from x = 600.
    draw(600);
    EXPECT_EQ(UndoLog(1, slotOfStep3), 3);
    EXPECT_EQ(UndoLog(3, slotOfStep3), AirwayUndoStamp(3));
    EXPECT_EQ(UndoSlot, slotOfStep3 + 1);

    ScriptedDialogs boxes;
    boxes.Expect(VB::vbOK, "No more actions available to redo");
    RedoAction();
    EXPECT_EQ(AirwayCount, 3);
    EXPECT_EQ(AirwayStart(1, 3), 1600);
}

TEST_F(Undo, DrawAndEditInOneStepIsTakenBackTogether) {
    draw(0);
    const auto one = network();
    // A tool that creates an airway and then adjusts it within the same action.
    const int a = ++AirwayCount;
    fill(a, 500);
    UpdateNodeKeys();
    RecordUndo(a, UndoCode::After, UndoStep);
    RecordUndo(a, UndoCode::Before, UndoStep);
    AirwayFlow(a) = 99;
    RecordUndo(a, UndoCode::After, UndoStep);
    ++UndoStep;
    const auto two = network();

    UndoAction();
    EXPECT_EQ(network(), one);
    RedoAction();
    EXPECT_EQ(network(), two);
}

TEST_F(Undo, PendingReversalStepIsUndoneWithTheStepBeforeIt) {
    draw(0);
    const auto one = network();
    draw(300);
    // The solver reverses airway 1 under a step of its own.
    edit({1}, [](int b) {
        std::swap(AirwayStart(1, b), AirwayEnd(1, b));
        AirwayFlow(b) = -AirwayFlow(b);
    });
    // NoteRunStep marks the solver's edit as a run step. One UndoAction is then expected to take
    // back both that step and the draw before it, moving UndoStep from 4 to 2.
    NoteRunStep(UndoStep - 1);

    UndoAction();
    EXPECT_EQ(network(), one);
    EXPECT_EQ(UndoStep, 2);
}

TEST_F(Undo, FullBufferIsReportedOnceAndRecordingGoesOnAtSlotOne) {
    // With only four slots, the fourth draw fills the buffer and shows one box. After it UndoSlot
    // is back at 1, the fifth draw's step 5 lands in slot 1, and no second box appears.
    UndoBufferSize = 4;
    ReDimNetwork();
    ResetUndoSteps();
    ResetUndoFile();
    ScriptedDialogs boxes;
    draw(0);
    draw(200);
    draw(400);
    boxes.Expect(VB::vbOK, "Undo buffer full - clearing buffer ...");
    draw(600);
    EXPECT_EQ(UndoSlot, 1);
    draw(800);
    EXPECT_EQ(UndoLog(1, 1), 5);
    EXPECT_EQ(UndoSlot, 2);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    // The newest step is still undone correctly from the wrapped slot.
    UndoAction();
    EXPECT_EQ(AirwayCount, 4);
}

TEST_F(Undo, RecordingMarksResultsOutOfDateOnceNotOncePerAirway) {
    // NoteResultsCurrent marks the results as current. The first record after it resets the SIM
    // label and colours and clears NetworkBalanced.
    NoteResultsCurrent();
    draw(0);
    EXPECT_FALSE(NetworkBalanced);
    EXPECT_EQ(shell.simCaption, "SIM");
    EXPECT_EQ(shell.simColour, 255 + 192 * 256 + 128 * 65536);
    EXPECT_EQ(shell.comboColour, 255 + 255 * 256 + 192 * 65536);
    for (int i = 1; i < 50; ++i)
        draw(200 * i);
    // An edit of every airway as one step, and one more after results were noted again.
    const int marked = shell.simLabelSets;
    std::vector<int> all(50);
    std::iota(all.begin(), all.end(), 1);
    edit(all, [](int a) { AirwaySize(1, a) = 3; });
    // While the results are already out of date, a 50-airway edit leaves the label-set count
    // unchanged. After NoteResultsCurrent, the next edit adds exactly two label sets, not one per
    // airway.
    EXPECT_EQ(shell.simLabelSets, marked);
    NoteResultsCurrent();
    edit(all, [](int a) { AirwaySize(1, a) = 2; });
    EXPECT_EQ(shell.simLabelSets, marked + 2);
    EXPECT_EQ(shell.simCaption, "SIM");
    EXPECT_FALSE(NetworkBalanced);
}

TEST_F(Undo, EditOfAFullNetworkIsUndoneWithoutLosingAirways) {
    // All five slots of a network sized for five airways are in use. Undoing the two-airway edit
    // must keep all five and show no box.
    MaxAirways = 5;
    ReDimNetwork();
    for (int i = 0; i < 5; ++i)
        draw(i * 1000);
    const auto full = network();
    edit({2, 3}, [](int b) { AirwaySize(2, b) = 9; });

    ScriptedDialogs boxes; // no message box may appear
    UndoAction();
    ASSERT_EQ(AirwayCount, 5);
    EXPECT_EQ(network(), full);
}

TEST_F(Undo, StampsBeyondSixteenBitsStillFindTheirAirway) {
    // Stamps start above 65535. Airway 2's stamp is then set exactly 65536 below airway 1's, so a
    // match on the low 16 bits alone would pick airway 2 instead.
    UndoStampCounter = 70000;
    draw(0);
    draw(200);
    const auto two = network();
    edit({1}, [](int b) { AirwayFlow(b) = 1; });
    // An airway whose stamp agrees in the low 16 bits only must not be taken for the edited one.
    AirwayUndoStamp(2) = AirwayUndoStamp(1) - 65536;
    const auto decoy = airwayText(2);

    UndoAction();
    ASSERT_EQ(AirwayCount, 2);
    EXPECT_EQ(airwayText(1), two[0]);
    EXPECT_EQ(airwayText(2), decoy);
}

TEST_F(Undo, RecordsStayInThisProcessAndLeaveSharedTempFilesAlone) {
    // An existing undo.dat in the temp folder, which GetTempDir shows is the test folder, must
    // stay byte for byte as written through recording, undo and redo.
    folder.Write("undo.dat", "another copy's records");
    ResetUndoFile();
    draw(0);
    UndoAction();
    RedoAction();
    EXPECT_EQ(folder.Read("undo.dat"), "another copy's records");
    EXPECT_EQ(GetTempDir(), folder.path());
}

TEST_F(Undo, AirwayChangedTwiceInOneStepIsRedoneOnce) {
    draw(0);
    draw(300);
    const auto before = network();
    // A move that touches airway 1 at both ends records it twice in the same step.
    RecordUndo(1, UndoCode::Before, UndoStep);
    AirwayStart(2, 1) = 700;
    RecordUndo(1, UndoCode::After, UndoStep);
    RecordUndo(1, UndoCode::Before, UndoStep);
    AirwayEnd(2, 1) = 700;
    RecordUndo(1, UndoCode::After, UndoStep);
    ++UndoStep;
    UpdateNodeKeys();
    const std::string moved = airwayText(1);

    UndoAction();
    EXPECT_EQ(network(), before);

    RedoAction();
    ASSERT_EQ(AirwayCount, 2);
    EXPECT_EQ(airwayText(1), moved);
}

} // namespace
