/*
 * Exercises the fan data window through its fan list, name and diameter boxes, curve grid, edit
 * box, menus and chart, using simulated clicks, keys and scripted message boxes. StandardFan
 * writes a fan with predictable numbers, ShowFan selects it and Cell types or reads grid text.
 * Results are read from the global fan arrays, where pressure index 1 is the static curve and 2
 * the total, and from NetworkSaved, which edits reset to 0. OK stores the edits; Cancel, Esc, the
 * exit menu and closing ask whether to save, and No restores the database as it was opened.
 */
#include "common/RealKeys.h"
#include "model/units.h"
#include "platform/PictureBoxView.h"
#include "platform/System.h"
#include "platform/VBControls.h"
#include "platform/VBGrid.h"
#include "platform/VBTextBox.h"
#include "tables/TableFixture.h"
#include "tables/frmFanData.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <set>

namespace {

// Fixture for the frmFanData window; its helpers address fans by their 1-based number and grid
// cells by point row (1 to 10) and column: 1 static, 2 total, 3 flow, 4 efficiency.
class FanDataTest : public TableWindowTest<frmFanData> {
protected:
    // A fan of ten points: static pressure falling from 1000 Pa by 100, total 50 Pa above, flow rising
    // by 10 m³/s, efficiency 60 %.
    static void StandardFan(int f, const std::string &name) {
        FanName(f) = name;
        for (int p = 1; p <= 10; ++p) {
            // Point 1 is 1000/1050 Pa at 10 m³/s; point 10 is 100/150 Pa at 100 m³/s.
            FanCurvePressure(1, p, f) = static_cast<float>(1100 - 100 * p);
            FanCurvePressure(2, p, f) = static_cast<float>(1150 - 100 * p);
            FanCurveFlow(p, f) = static_cast<float>(10 * p);
            FanCurveEfficiency(p, f) = 60;
        }
    }
    // The list is 0-based and fans are 1-based, so fan 7 is list entry 6.
    void ShowFan(int f) { window->FanList->SetListIndex(f - 1); }
    VBGrid &grid() { return *window->Spreadsheet; }
    void Cell(int row, int col, const std::string &text) { grid().SetTextMatrix(row, col, text); }
    std::string Cell(int row, int col) { return grid().TextMatrix(row, col); }
};

} // namespace

TEST_F(FanDataTest, TheListNamesEverySlotAndTheCheckBoxesFollowTheCurves) {
    StandardFan(7, "Main fan");
    StandardFan(3, "Static only");
    for (int p = 1; p <= 10; ++p)
        FanCurvePressure(2, p, 3) = 0;
    Show();
    EXPECT_EQ(window->FanList->List(6), " 7 Main fan");
    EXPECT_EQ(window->FanList->List(0), " 1 -none-");
    ShowFan(3);
    // With no total curve, its box is unchecked and column 2 is hidden at width 0 with blank
    // cells.
    EXPECT_FALSE(window->ChkTotal->isChecked());
    EXPECT_EQ(grid().ColWidth(2), 0);
    EXPECT_EQ(Cell(1, 2), "");
    // Clicking the static box while it is the only pressure column shown leaves it checked.
    QTest::mouseClick(window->ChkStatic, Qt::LeftButton);
    EXPECT_TRUE(window->ChkStatic->isChecked()); // one pressure column always shows
}

TEST_F(FanDataTest, ReadBackOrdersPointsFillsGapsAndNamesAFanWithData) {
    StandardFan(12, "");
    Show();
    ShowFan(12);
    // Rows typed in rising pressure; row 2's flow emptied; rows 5 .. 10 empty.
    const char *rows[4][4] = {{"100", "150", "40", "120"},
                              {"200", "250", "", "50"},
                              {"300", "350", "20", "50"},
                              {"400", "450", "-5", "40"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            Cell(r + 1, c + 1, rows[r][c]);
    for (int r = 5; r <= 10; ++r)
        for (int c = 1; c <= 4; ++c)
            Cell(r, c, "");
    // StoreGrid reads the grid back into fan 12; the empty name becomes a numbered default
    // everywhere it shows, and NetworkSaved is reset.
    window->StoreGrid();
    const int f = 12;
    EXPECT_EQ(FanName(12), "Fan #12");
    EXPECT_EQ(window->TxtFanName->Text(), "Fan #12");
    EXPECT_EQ(window->FanList->List(11), " 12 Fan #12");
    // Rising flow, equal flows in the order typed; the empty rows repeated the fourth, whose flow of -5 is
    // stored as 0.
    const float statics[] = {400, 400, 400, 400, 400, 400, 400, 300, 100, 200};
    // Sorted by rising flow: row 4 (flow -5 stored as 0, static 400) and its six copies give
    // points 1 to 7, row 3 (flow 20) gives point 8, then rows 1 and 2, both at flow 40 once row
    // 2's empty flow takes row 1's, give points 9 and 10 in typed order.
    for (int p = 1; p <= 10; ++p)
        EXPECT_EQ(FanCurvePressure(1, p, f), statics[p - 1]) << p;
    EXPECT_EQ(FanCurveFlow(1, f), 0);
    EXPECT_EQ(FanCurveFlow(10, f), 40); // the emptied cell took the point above
    // Point 9 is row 1, whose typed efficiency of 120 is stored as 100.
    EXPECT_EQ(FanCurveEfficiency(9, f), 100);
    EXPECT_EQ(NetworkSaved, 0);
}

TEST_F(FanDataTest, AColumnEmptiedByDeleteIsStoredByOk) {
    StandardFan(1, "Main");
    Show();
    grid().SetFocus();
    grid().SetRow(1);
    grid().SetCol(4);
    grid().SetRowSel(10);
    // Delete on rows 1 to 10 of the efficiency column clears it whole, and OK stores every point
    // as 0.
    RealKeys::Click(&grid(), Qt::Key_Delete);
    window->ExitFan->click();
    for (int p = 1; p <= 10; ++p)
        EXPECT_EQ(FanCurveEfficiency(p, 1), 0) << p;
}

TEST_F(FanDataTest, AnEfficiencyCurveFromZeroToZeroSurvivesBeingShown) {
    StandardFan(2, "Booster");
    for (int p = 1; p <= 10; ++p)
        FanCurveEfficiency(p, 2) = p == 1 || p == 10 ? 0 : 35 + 5 * p;
    AirPowerEfficiency = 0.8f;
    Show();
    ShowFan(2);
    // Showing the fan must not alter the curve with zero ends.
    EXPECT_EQ(FanCurveEfficiency(5, 2), 60);
    EXPECT_EQ(Cell(5, 4), "60");
    NetworkSaved = 255;
    window->TxtFanName->SetFocus();
    window->TxtFanName->selectAll();
    // The comma is refused as typed, and the name is stored at once, clearing NetworkSaved.
    QTest::keyClicks(window->TxtFanName, "Main,");
    EXPECT_EQ(window->TxtFanName->Text(), "Main");
    EXPECT_EQ(FanName(2), "Main");
    EXPECT_EQ(NetworkSaved, 0);
    // OK reports both zero points, then replaces them with AirPowerEfficiency as a percentage: 0.8
    // gives 80, while point 5 keeps 60.
    boxes.Expect(VB::vbOK, "Your fan curve contains 2 zero efficiency value(s)");
    window->ExitFan_Click();
    EXPECT_EQ(FanCurveEfficiency(1, 2), 80);
    EXPECT_EQ(FanCurveEfficiency(10, 2), 80);
    EXPECT_EQ(FanCurveEfficiency(5, 2), 60);
    EXPECT_TRUE(boxes.Done());
}

TEST_F(FanDataTest, ANameEndingInPunctuationIsStoredAsTyped) {
    StandardFan(1, "Main");
    StandardFan(2, "Booster");
    Show();
    for (const auto &[fan, typed] : {std::pair{1, "Intake-"}, std::pair{2, "Fan 2."}}) {
        ShowFan(fan);
        window->TxtFanName->SetFocus();
        window->TxtFanName->selectAll();
        RealKeys::Type(window->TxtFanName, typed);
    }
    // The list shows the new name before OK, and a trailing '-' or '.' is kept both there and in
    // the stored name.
    EXPECT_EQ(window->FanList->List(1), " 2 Fan 2.");
    window->ExitFan->click();
    EXPECT_EQ(FanName(1), "Intake-");
    EXPECT_EQ(FanName(2), "Fan 2.");
}

TEST_F(FanDataTest, TheDiameterBoxKeepsTheDiameterForTextThatIsNoNumber) {
    StandardFan(1, "Main");
    Show();
    // A zero diameter shows as n/a, and leaving the box with that text keeps the diameter 0.
    EXPECT_EQ(window->TxtOutDiam->Text(), "n/a");
    window->TxtOutDiam->SetFocus();
    window->Spreadsheet->SetFocus(); // leaves "n/a"
    EXPECT_EQ(FanDiameter(1), 0);
    NetworkSaved = 255;
    window->TxtOutDiam->SetFocus();
    window->TxtOutDiam->SetText("2.5");
    // Return stores 2.5 and marks the network changed.
    RealKeys::Click(window->TxtOutDiam, Qt::Key_Return);
    EXPECT_FLOAT_EQ(FanDiameter(1), 2.5f);
    EXPECT_EQ(NetworkSaved, 0);
    // A refused diameter keeps the window open on it, the fan's diameter as it was.
    window->TxtOutDiam->selectAll();
    // -1 is refused on OK: the window stays open with -1 selected, and the stored diameter stays
    // 2.5.
    RealKeys::Type(window->TxtOutDiam, "-1");
    boxes.Expect(VB::vbOK, "Fan diameter must be a number from 0");
    window->ExitFan_Click();
    EXPECT_TRUE(boxes.Done());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->TxtOutDiam->selectedText(), "-1");
    EXPECT_FLOAT_EQ(FanDiameter(1), 2.5f);
}

TEST_F(FanDataTest, EstimatesGoThroughTheVelocityPressure) {
    FanName(1) = "Axial";
    FanDiameter(1) = 1;
    AirDensity = 1.2f;
    for (int p = 1; p <= 10; ++p) {
        FanCurveFlow(p, 1) = 10;
        FanCurvePressure(2, p, 1) = 1000;
    }
    Show();
    NetworkSaved = 255;
    // Velocity pressure for 1 m diameter at 10 m³/s: speed 10 / 0.785 = 12.7 m/s, and 0.6 x 12.7²
    // = 97.3 Pa, so 1000 - 97.3 = 902.7, expected as 902.
    window->StaticFan(1);
    EXPECT_EQ(FanCurvePressure(1, 1, 1), 902);
    EXPECT_EQ(NetworkSaved, 0) << "the network file carries the fans";
    // Back to total: 902 + 97.3 = 999.3, expected as 999.
    window->TotalFan(1);
    EXPECT_EQ(FanCurvePressure(2, 1, 1), 999);

    for (int f = 2; f <= 4; ++f)
        StandardFan(f, "No diameter " + std::to_string(f));
    // Estimating all fans reports each fan without a diameter by its number and carries on with
    // the rest.
    boxes.Expect(VB::vbOK, "Gustrom will attempt to calculate a total fan curve for all fans")
        .Expect(VB::vbOK, "No fan diameter has been entered for Fan 2.  Cannot estimate")
        .Expect(VB::vbOK, "Fan 3.")
        .Expect(VB::vbOK, "Fan 4.");
    // The 5 still in the edit box counts as fan 1's first static pressure: 5 + 97.3 gives 102, and
    // fan 3, which has no diameter, keeps its total of 1050.
    RealKeys::Type(&grid(), "5"); // the first static pressure, still being typed
    window->mnuTotalAll_Click();
    EXPECT_EQ(FanCurvePressure(2, 1, 1), 102);
    EXPECT_EQ(FanCurvePressure(2, 1, 3), 1050);
    // A fan without a total curve keeps its static one.
    for (int p = 1; p <= 10; ++p)
        FanCurvePressure(2, p, 3) = 0;
    boxes.Expect(VB::vbOK, "static fan curve for all fans");
    window->mnuStaticAll_Click();
    // Fan 3's static curve stays 1000 when its total curve is all zeros.
    EXPECT_EQ(FanCurvePressure(1, 1, 3), 1000);
    // A diameter still being typed is the one estimated with: velocity pressure 0.6 (10 / pi)^2 = 6.08 Pa.
    window->TxtOutDiam->SetFocus();
    window->TxtOutDiam->selectAll();
    RealKeys::Type(window->TxtOutDiam, "2");
    boxes.Expect(VB::vbOK, "calculate a total fan curve based on");
    window->mnuTotalCurrent_Click();
    // With the typed diameter of 2 m the velocity pressure is 6.08 Pa, so the total is the static
    // plus 6.
    EXPECT_EQ(FanCurvePressure(2, 1, 1), FanCurvePressure(1, 1, 1) + 6);
    EXPECT_TRUE(boxes.Done());
}

TEST_F(FanDataTest, DeleteCancelCopyAndPaste) {
    StandardFan(5, "Old");
    StandardFan(1, "First");
    Show();
    ShowFan(5);
    boxes.Expect(VB::vbOK, "Are you sure you want to delete fan?");
    NetworkSaved = 255;
    // Deleting fan 5 clears its name, pressures and flows but keeps its efficiencies of 60,
    // selects fan 1 and marks the network changed.
    window->Command2_Click();
    EXPECT_EQ(NetworkSaved, 0);
    EXPECT_EQ(FanName(5), "");
    EXPECT_EQ(FanCurvePressure(1, 3, 5), 0);
    EXPECT_EQ(FanCurveFlow(3, 5), 0);
    EXPECT_EQ(FanCurveEfficiency(3, 5), 60);
    EXPECT_EQ(CurrentFan, 1);

    // Copy of rows 2 .. 3, columns 1 .. 2.
    grid().SetRow(2);
    grid().SetCol(1);
    grid().SetRowSel(3);
    grid().SetColSel(2);
    // Copy writes the selection with one decimal, a tab between columns and CRLF after each row.
    window->mnuCopy_Click();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "900.0\t950.0\r\n800.0\t850.0\r\n");

    // One line pasted over four selected rows fills all four.
    QGuiApplication::clipboard()->setText("100\r\n");
    grid().SetRow(1);
    grid().SetCol(3);
    grid().SetRowSel(4);
    // The single pasted line fills rows 1 to 4 of the flow column; re-sorted by rising flow, the
    // flows 50 to 100 of points 5 to 10 come first and the four 100s join the end.
    window->mnuPaste_Click();
    const float flows[] = {50, 60, 70, 80, 90, 100, 100, 100, 100, 100}; // in rising flow
    for (int p = 1; p <= 10; ++p)
        EXPECT_EQ(FanCurveFlow(p, 1), flows[p - 1]) << p;
    // Delete empties the selection (here a whole column) and types nothing; Esc in the edit box drops that
    // cell's edit only.
    grid().SetFocus();
    grid().SetRow(1);
    grid().SetRowSel(10);
    // A whole-column Delete empties the flow column without opening the edit box.
    RealKeys::Click(&grid(), Qt::Key_Delete);
    grid().SetRow(6);
    EXPECT_EQ(Cell(6, 3), "");
    EXPECT_FALSE(window->TxtEdit->isVisible());
    // Typing in the grid opens the edit box on the cell; Esc there discards only that edit and
    // keeps the window open.
    RealKeys::Type(&grid(), "9");
    RealKeys::Type(window->TxtEdit, "5");
    RealKeys::Click(window->TxtEdit, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->TxtEdit->isVisible());
    EXPECT_EQ(Cell(6, 3), "");
    // Cancel answered No gives back the database the window opened on: the deleted fan, the pasted
    // flows and the committed cell.
    grid().SetRow(2);
    grid().SetCol(4);
    QTest::keyClick(&grid(), Qt::Key_7);
    // Down after 7 commits the edit to point 2's efficiency at once, before any OK.
    QTest::keyClick(window->TxtEdit, Qt::Key_Down);
    ASSERT_EQ(FanCurveEfficiency(2, 1), 7);
    boxes.Expect(VB::vbNo, "Save fan changes to network ?");
    // No to the save question restores everything since opening: point 2's 60, point 4's original
    // flow of 40 and fan 5.
    window->Cancel->click();
    EXPECT_EQ(FanCurveEfficiency(2, 1), 60);
    EXPECT_EQ(FanCurveFlow(4, 1), 40);
    EXPECT_EQ(FanName(5), "Old");
}

TEST_F(FanDataTest, EscGivesBackTheFanDatabaseAndTheSavedFlag) {
    StandardFan(1, "Main");
    NetworkSaved = 255;
    Show();
    window->TxtFanName->SetFocus();
    window->TxtFanName->selectAll();
    RealKeys::Type(window->TxtFanName, "Booster");
    ASSERT_EQ(FanName(1), "Booster");
    grid().SetFocus();
    boxes.Expect(VB::vbNo, "Save fan changes to network ?");
    // Esc from the grid asks to save; No closes the window, restores the name and puts
    // NetworkSaved back as it was on opening.
    RealKeys::Click(&grid(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(FanName(1), "Main");
    EXPECT_EQ(NetworkSaved, 255);
}

TEST_F(FanDataTest, EveryEditIsOfferedForSavingOnEveryWayOutAndCancelThereKeepsTheWindow) {
    // A text snapshot of fans 1 to 3; std::to_string prints floats to six decimals, so a restored
    // database must match to that precision.
    const auto database = [] {
        std::string text;
        for (int f = 1; f <= 3; ++f) {
            text += FanName(f) + ' ' + std::to_string(FanDiameter(f));
            for (int p = 1; p <= 10; ++p)
                text += ' ' + std::to_string(FanCurvePressure(1, p, f)) + '/' +
                        std::to_string(FanCurvePressure(2, p, f)) + '/' + std::to_string(FanCurveFlow(p, f)) +
                        '/' + std::to_string(FanCurveEfficiency(p, f));
            text += '\n';
        }
        return text;
    };
    // The three ways out the cases use: the exit menu, closing the window and Esc.
    const std::function<void()> exitMenu = [this] { window->MenuItem("mnuex")->trigger(); };
    const std::function<void()> closeBox = [this] { window->close(); };
    const std::function<void()> esc = [] { RealKeys::Click(nullptr, Qt::Key_Escape); };
    const struct {
        const char *edit;
        std::function<void()> make;
        std::function<bool()> made;
        std::function<void()> leave;
    } cases[] = {
        {"paste into a curve point",
         [this] {
             QGuiApplication::clipboard()->setText("77\r\n");
             grid().SetFocus();
             grid().SetRow(2);
             grid().SetCol(3);
             RealKeys::Click(&grid(), Qt::Key_V, Qt::ControlModifier);
         },
         [] {
             for (int p = 1; p <= 10; ++p)
                 if (FanCurveFlow(p, 1) == 77)
                     return true;
             return false;
         },
         exitMenu},
        {"rename",
         [this] {
             window->TxtFanName->SetFocus();
             window->TxtFanName->selectAll();
             RealKeys::Type(window->TxtFanName, "Intake");
         },
         [] { return FanName(1) == "Intake"; }, closeBox},
        {"diameter typed and left unstored",
         [this] {
             window->TxtOutDiam->SetFocus();
             window->TxtOutDiam->selectAll();
             // The diameter is typed but never confirmed, yet it still counts as an edit to offer
             // for saving.
             RealKeys::Type(window->TxtOutDiam, "2.5");
         },
         [] { return FanDiameter(1) == 2.5f; }, esc},
        {"delete",
         [this] {
             boxes.Expect(VB::vbOK, "Are you sure you want to delete fan?");
             window->Command2->click();
         },
         [] { return FanName(1).empty(); }, esc},
        {"estimate",
         [this] {
             boxes.Expect(VB::vbOK, "Gustrom will attempt to calculate a static fan curve based on");
             // The static estimate moves point 1's static pressure off its standard 1000.
             window->MenuItem("mnuStaticCurrent")->trigger();
         },
         [] { return FanCurvePressure(1, 1, 1) != 1000; }, closeBox},
    };
    for (const auto &c : cases) {
        StandardFan(1, "Main");
        FanDiameter(1) = 1;
        NetworkSaved = 255;
        const std::string opened = database();
        Show();
        c.make();
        // Cancel in the Yes/No/Cancel question must keep the window open with the edit still in
        // place.
        boxes.Expect(VB::vbCancel, "Save fan changes to network ?");
        c.leave();
        ASSERT_FALSE(boxes.Shown().empty()) << c.edit;
        EXPECT_EQ(boxes.Shown().back().buttonSet, VB::vbYesNoCancel) << c.edit;
        EXPECT_TRUE(window->isVisible()) << c.edit;
        EXPECT_TRUE(c.made()) << c.edit;
        // Leaving again with No must close the window and give back both the opened database and
        // NetworkSaved.
        boxes.Expect(VB::vbNo, "Save fan changes to network ?");
        c.leave();
        EXPECT_FALSE(window->isVisible()) << c.edit;
        EXPECT_EQ(database(), opened) << c.edit;
        EXPECT_EQ(NetworkSaved, 255) << c.edit;
        EXPECT_TRUE(boxes.Done()) << c.edit;
    }
}

TEST_F(FanDataTest, OkAfterOnlyLookingAtTheFansLeavesEveryValueAsItWas) {
    StandardFan(1, "Main");
    StandardFan(2, "Booster");
    // Values finer than the grid shows them.
    FanCurveFlow(4, 1) = 40.04f;
    FanCurvePressure(1, 4, 1) = 700.06f;
    NetworkSaved = 255;
    Show();
    ShowFan(2);
    ShowFan(1);
    // OK after only switching fans must not replace 40.04 and 700.06 with the grid's one-decimal
    // text (40.0 and 700.1), nor mark the network changed.
    window->ExitFan->click();
    EXPECT_EQ(FanCurveFlow(4, 1), 40.04f);
    EXPECT_EQ(FanCurvePressure(1, 4, 1), 700.06f);
    EXPECT_EQ(NetworkSaved, 255);
}

TEST_F(FanDataTest, AnEmptiedOrUnreadableCurveCellIsGivenBackWithAWord) {
    StandardFan(1, "Main");
    Show();
    // Keys in the grid open the cell (flow of point 3, 30.0), keys in the box change it and Return leaves.
    for (const auto &[opening, typed] : {std::pair{"\b", "\b\b\b\b\r"}, std::pair{"a", "bc\r"}}) {
        grid().SetFocus();
        grid().SetRow(3);
        grid().SetCol(3);
        RealKeys::Type(&grid(), opening);
        // Backspacing the cell empty, or typing letters, is refused with a box, and both the cell
        // and the stored flow keep 30.0.
        boxes.Expect(VB::vbOK, "A curve point needs a number: the cell keeps 30.0.");
        RealKeys::Type(window->TxtEdit, typed);
        EXPECT_EQ(Cell(3, 3), "30.0") << typed;
        EXPECT_EQ(FanCurveFlow(3, 1), 30) << typed;
        EXPECT_TRUE(boxes.Done()) << typed;
    }
    // A cell given back on leaving for OK keeps the window open on it.
    grid().SetRow(3);
    RealKeys::Type(&grid(), "a");
    boxes.Expect(VB::vbOK, "A curve point needs a number: the cell keeps 30.0.");
    // OK stops on the refused cell and leaves the window open.
    window->ExitFan_Click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(boxes.Done());
    // Delete on part of a column keeps it too.
    grid().SetRow(3);
    grid().SetCol(3);
    boxes.Expect(VB::vbOK, "A curve point needs a number: a column is cleared whole or not at all.");
    // Delete on a single cell of a column is refused; only a whole column may be cleared.
    RealKeys::Click(&grid(), Qt::Key_Delete);
    EXPECT_EQ(Cell(3, 3), "30.0");
    EXPECT_TRUE(boxes.Done());
    // Nothing changed: Cancel closes without a question (an unscripted box fails the test).
    window->Cancel->click();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(FanDataTest, TheChartDrawsEachCurveInItsColourAndOnlyTheFrameWithoutFlow) {
    StandardFan(1, "Main");
    Show();
    // Collects every colour in the chart's image, with the alpha byte masked off so that QBColor
    // values compare by RGB.
    const auto colours = [this] {
        std::set<QRgb> found;
        const QImage &image = window->PicFan->Picture().Image();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                found.insert(image.pixel(x, y) & 0xFFFFFF);
        return found;
    };
    std::set<QRgb> drawn = colours();
    // Efficiency in magenta (5), nothing in the blue of a system line.
    EXPECT_FALSE(drawn.count(PictureBox::ToRgb(PictureBox::QBColor(1)) & 0xFFFFFF));
    // With flows present, QBColor 0, 5, 2, 4 and 6 all appear.
    for (int c : {0, 5, 2, 4, 6})
        EXPECT_TRUE(drawn.count(PictureBox::ToRgb(PictureBox::QBColor(c)) & 0xFFFFFF)) << c;

    // With every flow 0 the curves go, so colours 5, 2, 4 and 6 must vanish after storing and
    // redrawing.
    for (int p = 1; p <= 10; ++p)
        Cell(p, 3, "0");
    window->StoreGrid();
    window->DrawFanCurve();
    drawn = colours();
    for (int c : {5, 2, 4, 6})
        EXPECT_FALSE(drawn.count(PictureBox::ToRgb(PictureBox::QBColor(c)) & 0xFFFFFF)) << c;
}

TEST_F(FanDataTest, WhileACurveIsTypedTheAxesAreLabelledWithItsLargestPressureAndFlow) {
    Show();
    ShowFan(2);
    // Types into a cell as a user would: the first character, typed in the grid, opens the edit
    // box, the rest goes into the box, and Return commits.
    const auto type = [this](int row, int col, const std::string &text) {
        grid().SetFocus();
        grid().SetRow(row);
        grid().SetCol(col);
        RealKeys::Type(&grid(), QString::fromStdString(text.substr(0, 1)));
        RealKeys::Type(window->TxtEdit, QString::fromStdString(text.substr(1) + "\r"));
    };
    // Two points of a new fan, the other rows still empty.
    type(1, 1, "1000");
    type(1, 3, "10");
    type(2, 1, "800");
    type(2, 3, "20");
    std::vector<DrawnPrimitive> drawn;
    // Recording collects the drawing calls, so the axis labels can be read as text.
    window->PicFan->Picture().Recording = &drawn;
    window->DrawFanCurve();
    window->PicFan->Picture().Recording = nullptr;
    std::set<std::string> labels;
    for (const DrawnPrimitive &p : drawn)
        if (p.kind == DrawnPrimitive::Text)
            labels.insert(p.text);
    // The labels use the largest pressure typed, 1000, and the largest flow, 20, in FormatValue's
    // form.
    EXPECT_TRUE(labels.count(FormatValue(1000, 8, 1, 0))) << "pressure axis";
    EXPECT_TRUE(labels.count(FormatValue(20, 4, 1, 0))) << "flow axis";
    // The stored points fall in pressure.
    EXPECT_EQ(FanCurvePressure(1, 1, 2), 1000);
    EXPECT_EQ(FanCurvePressure(1, 10, 2), 800);
}

TEST_F(FanDataTest, ChartAndGridGrowWithTheWindowAndNoLabelLiesOnAnotherOrInThePlot) {
    StandardFan(1, "Main");
    Show();
    PictureBox &pic = window->PicFan->Picture();
    const int opened = pic.PixelWidth(), openedColumn = grid().ColWidth(3);
    // The first pass keeps the opened size, so neither width may grow; the second adds 500 x 300
    // pixels, and both widths must grow.
    for (const QSize grown : {QSize(0, 0), QSize(500, 300)}) {
        window->resize(window->size() + grown);
        QCoreApplication::processEvents();
        EXPECT_EQ(pic.PixelWidth() > opened && grid().ColWidth(3) > openedColumn, !grown.isEmpty());
        std::vector<DrawnPrimitive> drawn;
        pic.Recording = &drawn;
        window->DrawFanCurve();
        pic.Recording = nullptr;
        // Each label's box in pixels, measured in its font, lies in the picture, outside the plot square
        // and its frame (on no curve and no axis) and apart from the others.
        std::vector<QRectF> labels;
        pic.FontName = "MS Serif";
        for (const DrawnPrimitive &p : drawn)
            if (p.kind == DrawnPrimitive::Text) {
                pic.FontSize = p.fontSize;
                labels.emplace_back(QPointF(pic.ToPixelX(p.x1), pic.ToPixelY(p.y1)),
                                    QPointF(pic.ToPixelX(p.x1 + pic.TextWidth(p.text)),
                                            pic.ToPixelY(p.y1 + pic.TextHeight(p.text))));
            }
        ASSERT_EQ(labels.size(), 7u);
        // The plot square runs from 0 to 1000 chart units on both axes, widened by a pixel on each
        // side to take in its frame.
        const QRectF plot(QPointF(pic.ToPixelX(0) - 1, pic.ToPixelY(0) - 1),
                          QPointF(pic.ToPixelX(1000) + 1, pic.ToPixelY(1000) + 1));
        for (size_t i = 0; i < labels.size(); ++i) {
            EXPECT_TRUE(QRectF(0, 0, pic.PixelWidth(), pic.PixelHeight()).contains(labels[i])) << i;
            // A label may touch neither the plot nor another label, checked at both window sizes.
            EXPECT_FALSE(labels[i].intersects(plot)) << i << " at " << grown.width();
            for (size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(labels[i].intersects(labels[j])) << i << " on " << j << " at " << grown.width();
        }
    }
}
