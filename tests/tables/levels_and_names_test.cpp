/*
 * Tests the level table window, the level range dialog and the airway name lists against the
 * model's globals. The fixture fills every level before each test. Each test opens the window,
 * works its grid with real key events, and checks the grid text together with the level arrays,
 * the RL window, NetworkSaved and the shell. Expected message boxes are queued with boxes.Expect
 * before the action that should show them, along with the answer to give.
 */
#include "common/RealKeys.h"
#include "graphics/locate.h"
#include "model/units.h"
#include "platform/System.h"
#include "platform/VBControls.h"
#include "platform/VBGrid.h"
#include "platform/VBTextBox.h"
#include "tables/TableFixture.h"
#include "tables/frmRLBase.h"
#include "tables/frmRange.h"
#include "tables/name_lists.h"

#include <QTest>

#include <functional>
#include <memory>

namespace {

// Fixture that opens frmRLBase with level 1 named "Surface" and levels 2 to 249 named L2 to L249,
// each with a 5 m range.
class LevelTableTest : public TableWindowTest<frmRLBase> {
protected:
    void SetUp() override {
        TableWindowTest::SetUp();
        LevelName(1) = "Surface";
        // Level i (2 .. 249) from RL 1000 - 10 i down 5 m.
        for (int level = 2; level <= 249; ++level) {
            LevelName(level) = std::to_string(level);
            LevelName(level).insert(0, 1, 'L');
            // For level 4 the top is 1000 - 40 = 960 and the bottom is 955, the values the OK test
            // expects.
            LevelRange(level, 1) = 1000 - 10 * level;
            LevelRange(level, 2) = 995 - 10 * level;
        }
    }
    void Open() {
        Show();
        // Focus goes to the grid so that the keys the tests send reach it and not another control.
        window->GridRL->SetFocus();
    }
    VBGrid &grid() { return *window->GridRL; }
    // Sets the anchor cell first, then stretches the selection to rowSel and colSel.
    void Select(int row, int col, int rowSel, int colSel) {
        grid().SetRow(row);
        grid().SetCol(col);
        grid().SetRowSel(rowSel);
        grid().SetColSel(colSel);
    }
};

} // namespace

TEST_F(LevelTableTest, ANamelessLevelShowsNoRangesAndDeleteRemovesRowsOnlyAcrossAllThreeColumns) {
    LevelName(3).clear();
    Open();
    // Level 3 has no name, so its RL High cell stays blank even though its range is set.
    EXPECT_EQ(grid().TextMatrix(3, 2), "");
    EXPECT_EQ(grid().TextMatrix(4, 1), "L4");

    // Only the name column is selected, so Delete blanks the names of rows 5 and 6 and the rows
    // stay where they are.
    Select(5, 1, 6, 1);
    RealKeys::Click(&grid(), Qt::Key_Delete);
    EXPECT_EQ(grid().TextMatrix(5, 1), "");
    EXPECT_EQ(grid().TextMatrix(6, 1), "");
    EXPECT_EQ(grid().TextMatrix(7, 1), "L7");

    // With all three columns selected, Delete removes rows 5 and 6. L7 moves up to row 5, L249 to
    // row 247, and row 248 is left empty.
    Select(5, 1, 6, 3);
    RealKeys::Click(&grid(), Qt::Key_Delete);
    EXPECT_FALSE(window->TxtEdit->isVisible()); // Delete types nothing into a cell
    EXPECT_EQ(grid().TextMatrix(5, 1), "L7");
    EXPECT_EQ(grid().TextMatrix(247, 1), "L249");
    EXPECT_EQ(grid().TextMatrix(248, 1), "");
    EXPECT_EQ(grid().TextMatrix(249, 2), "");
    EXPECT_TRUE(window->LevelsChanged);
}

TEST_F(LevelTableTest, OkStoresTheLevelsAndResetsTheWindowOfTheShownLevel) {
    // With the shell scrolled to 4, OK resets the RL window to level 4's stored range, 960 to 955.
    shell.scrollValue = 4;
    Open();
    grid().SetTextMatrix(4, 1, "Decline");
    NetworkSaved = 255;
    window->RLOK_Click();
    EXPECT_EQ(LevelName(4), "Decline");
    EXPECT_EQ(RLWindowHigh, 960);
    EXPECT_EQ(RLWindowLow, 955);
    // The elevation is the midpoint of that range: (960 + 955) / 2 = 957.5.
    EXPECT_DOUBLE_EQ(LevelElevation, 957.5);
    // The shell's level index comes out one below the scroll value.
    EXPECT_EQ(shell.levelIndex, 3);
    EXPECT_EQ(NetworkSaved, 0);
}

TEST_F(LevelTableTest, ARefusedHeightKeepsTheTableOpenOnItsCellAndStoresNothing) {
    Open();
    grid().SetTextMatrix(4, 1, "Decline");
    // An RL below the minimum limit, so OK shows the refusal box.
    grid().SetTextMatrix(6, 3, "-10000000");
    NetworkSaved = 255;
    boxes.Expect(VB::vbOK, "Exceeds Minimum RL Limits");
    window->RLOK_Click();
    EXPECT_TRUE(window->isVisible());
    // After the refusal, the cursor goes back to the cell that was refused.
    EXPECT_EQ(std::pair(grid().Row(), grid().Col()), std::pair(6, 3));
    EXPECT_EQ(LevelName(4), "L4");
    EXPECT_EQ(NetworkSaved, 255);
}

TEST_F(LevelTableTest, EscAfterTypingAsksAndNoKeepsTheLevelsWhileSaveStoresEvenUnchanged) {
    // With a comma as the decimal separator, the name column drops the comma and keeps the point.
    VB::SetLocaleDecimalSeparatorOverride(',');
    DecimalSeparator = ',';
    Open();
    // Esc in the edit box drops that cell's edit only; the window stays.
    grid().SetRow(3);
    RealKeys::Type(&grid(), "Y");
    RealKeys::Click(window->TxtEdit, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->TxtEdit->isVisible());
    EXPECT_EQ(grid().TextMatrix(3, 1), "L3");
    // A level name takes no comma and keeps its point.
    grid().SetRow(2);
    // A comma typed as the first key opens no edit box.
    RealKeys::Type(&grid(), ",");
    EXPECT_FALSE(window->TxtEdit->isVisible());
    RealKeys::Type(&grid(), "X");
    RealKeys::Type(window->TxtEdit, ",.1\r");
    EXPECT_EQ(grid().TextMatrix(2, 1), "X.1");
    boxes.Expect(VB::vbNo, "Save level changes to network ?");
    // Esc on the grid asks whether to save, and No closes the window without storing anything.
    RealKeys::Click(&grid(), Qt::Key_Escape);
    EXPECT_EQ(LevelName(2), "L2");
    EXPECT_FALSE(window->isVisible());

    Open();
    // Save writes the grid back even with no edits, which overwrites this change made behind the
    // window.
    LevelName(2) = "Changed behind the window";
    window->mnuSave_Click();
    EXPECT_EQ(LevelName(2), "L2");
    EXPECT_FALSE(window->isVisible());
}

// Each way out is tried twice: Cancel keeps the window open with its edit, then No closes it
// without storing.
TEST_F(LevelTableTest, EveryWayOutAfterAnEditAsksAndCancelThereKeepsTheWindowWithItsEdits) {
    const struct {
        const char *way;
        std::function<void(frmRLBase &)> leave;
    } ways[] = {
        {"File > Exit", [](frmRLBase &w) { w.MenuItem("mnuExit")->trigger(); }},
        {"Esc", [](frmRLBase &w) { RealKeys::Click(w.GridRL, Qt::Key_Escape); }},
        {"close box", [](frmRLBase &w) { w.close(); }},
    };
    for (const auto &way : ways) {
        Open();
        grid().SetRow(2);
        RealKeys::Type(&grid(), "X");
        RealKeys::Type(window->TxtEdit, "\r");
        boxes.Expect(VB::vbCancel, "Save level changes to network ?");
        way.leave(*window);
        ASSERT_FALSE(boxes.Shown().empty()) << way.way;
        EXPECT_EQ(boxes.Shown().back().buttonSet, VB::vbYesNoCancel) << way.way;
        EXPECT_TRUE(window->isVisible()) << way.way;
        EXPECT_EQ(grid().TextMatrix(2, 1), "X") << way.way;
        EXPECT_EQ(LevelName(2), "L2") << way.way;
        boxes.Expect(VB::vbNo, "Save level changes to network ?");
        way.leave(*window);
        EXPECT_FALSE(window->isVisible()) << way.way;
        EXPECT_EQ(LevelName(2), "L2") << way.way;
        EXPECT_TRUE(boxes.Done()) << way.way;
    }
}

// Typing the same name back, "L2", counts as no change, so Cancel shows no box and the RL window
// and level index are left alone.
TEST_F(LevelTableTest, LeavingWithNothingChangedChangesNothingAndAsksNothing) {
    const struct {
        const char *way;
        std::function<void(frmRLBase &)> leave;
    } ways[] = {
        {"OK with nothing typed", [](frmRLBase &w) { w.RLOK_Click(); }},
        {"Cancel after a name typed as it was",
         [](frmRLBase &w) {
             RealKeys::Type(w.GridRL, "L");
             RealKeys::Type(w.TxtEdit, "2\r");
             w.RLCancel_Click();
         }},
    };
    for (const auto &way : ways) {
        shell.scrollValue = 4;
        RLWindowHigh = 123;
        Open();
        grid().SetRow(2);
        way.leave(*window);
        EXPECT_FALSE(window->isVisible()) << way.way;
        EXPECT_EQ(RLWindowHigh, 123) << way.way;
        EXPECT_TRUE(shell.levelIndexSet.empty()) << way.way;
    }
}

// The range runs from the top of the first chosen level to the bottom of the second. Case 2→3
// gives 500 to 300, and case 4→5 gives 300 to 480.
TEST_F(LevelTableTest, TheRangeRunsFromTheTopOfOneLevelToTheBottomOfTheOtherInEitherOrder) {
    LevelRange(2, 1) = 500;
    LevelRange(3, 2) = 300;
    LevelRange(4, 1) = 300;
    LevelRange(5, 2) = 480;
    struct Case {
        int from, to;
        int32_t low, high;
        float working;
    };
    // The working elevation is the bottom of the second chosen level: 300 in the first case, 480
    // in the second.
    for (const Case &c : {Case{2, 3, 300, 500, 300}, Case{4, 5, 300, 480, 480}}) {
        frmRange range;
        range.Form_Load();
        // List index = level − 1.
        range.CmbRL1->SetListIndex(c.from - 1);
        range.CmbRL2->SetListIndex(c.to - 1);
        range.Command1_Click();
        EXPECT_EQ(RLWindowLow, c.low) << c.from;
        EXPECT_EQ(RLWindowHigh, c.high) << c.from;
        EXPECT_EQ(WorkingElevation, c.working) << c.from;
    }
    frmRange range;
    range.Form_Load();
    range.CmbRL1->SetListIndex(8);
    // Command2 leaves the RL window as it was.
    range.Command2_Click();
    EXPECT_EQ(RLWindowHigh, 480);
    // OK with no level chosen in one list changes nothing either.
    range.CmbRL2->SetListIndex(-1);
    range.Command1_Click();
    EXPECT_EQ(RLWindowHigh, 480);
    EXPECT_EQ(WorkingElevation, 480);
}

TEST_F(ModelTest, NameListsHoldEachTrimmedNameOnceAndAClickFindsItsAirways) {
    ScriptedDialogs boxes;
    LevelName(2) = "Main level"; // the level the found airways lie on
    LevelRange(2, 1) = 200;
    LevelRange(2, 2) = 0;
    // No airways exist yet, so the name list starts empty.
    EXPECT_TRUE(DistinctNames(4).empty());
    const char *names[] = {"Main", "Main", " Main", "MAIN", "", "Decline"};
    for (const char *name : names) {
        // Each new airway is placed 100 further along x so that no two overlap.
        const int a = AddAirway(AirwayCount * 100, 0, 100, AirwayCount * 100 + 50, 0, 100);
        AirwayName(a) = name;
        std::string node = "N";
        node += name;
        AirwayStartName(a) = node;
    }
    AirwayEndName(6) = "Exit only";
    // The empty name is dropped and " Main" merges with "Main" after trimming. "MAIN" stays
    // separate because case counts.
    EXPECT_EQ(DistinctNames(4), (std::vector<std::string>{"Decline", "Main", "MAIN"}));
    EXPECT_EQ(AirwayName(3).trimmed(), "Main");

    frmListAirNodes nodes;
    nodes.Form_Load();
    // The six start names, two of them alike, give five entries. The end name set on airway 6 is
    // not among them.
    EXPECT_EQ(nodes.List1->ListCount(), 5);
    for (int i = 0; i < nodes.List1->ListCount(); ++i)
        EXPECT_NE(nodes.List1->List(i), "Exit only");

    frmListAirNames branches;
    branches.Form_Load();
    SearchPosition = 0;
    branches.List1->SetListIndex(0); // "Decline"
    // Clicking a name sets the search text in upper case, with search kind 4.
    EXPECT_EQ(SearchText, "DECLINE");
    EXPECT_EQ(SearchKind, 4);
    EXPECT_EQ(SearchPosition, 7);
}
