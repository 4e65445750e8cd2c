// The data tables and the settings dialog as the main window opens and closes them.
#include "ShellFixture.h"
#include "common/RealKeys.h"

#include "exchange/frmSummary.h"

#include "graphics/graphics_state.h"
#include "model/network_load.h"
#include "model/network_save.h"
#include "model/results_state.h"
#include "platform/VBControls.h"
#include "platform/VBGrid.h"
#include "platform/Text1252.h"
#include "platform/VBTextBox.h"
#include "settings/frmOptions.h"
#include "tables/frmFanData.h"
#include "tables/frmRLBase.h"
#include "tables/frmRange.h"
#include "tables/frmSpreadSheet.h"
#include "tables/name_lists.h"
#include "tables/spreadsheet_state.h"

#include <QApplication>
#include <QCloseEvent>

#include <functional>

TEST_F(ShellTest, TheSpreadsheetOpensFromToolsAndAsksFirstAtExit) {
    AddAirways(3);
    form->MenuItem("mnuPower")->trigger();
    frmSpreadSheet *sheet = SpreadSheetWindow();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    // Clearing NetworkSaved and setting SheetChanged makes both the sheet and the network count as
    // unsaved, so the exit query asks twice.
    SheetChanged = true;
    NetworkSaved = 0;
    // The prompts must come in this order, the sheet's first. No drops the sheet edits, and Cancel
    // on the network prompt stops the exit.
    boxes->Expect(VB::vbNo, "Save spreadsheet changes to network ?")
        .Expect(VB::vbCancel, "Network Data is not saved - Save it?");
    bool cancel = false;
    // cancel is an out-parameter. The cancelled network prompt sets it to true.
    form->MDIForm_QueryUnload(cancel);
    EXPECT_TRUE(cancel);
    // The sheet stays closed although the exit was cancelled, because the No to its own prompt
    // already closed it.
    EXPECT_EQ(SpreadSheetWindow(), nullptr);
    EXPECT_TRUE(boxes->Done());
}

TEST_F(ShellTest, TheTableDialogsAndTheRangeChooserOpenFromTheirMenus) {
    std::vector<std::string> shown;
    // The driver is handed each modal dialog the menu items open. It records the dialog's type and
    // rejects it, so each trigger returns before the next one runs.
    VB::SetModalDriver([&](QDialog &dialog) {
        if (qobject_cast<frmFanData *>(&dialog))
            shown.push_back("fans");
        else if (qobject_cast<frmRLBase *>(&dialog))
            shown.push_back("levels");
        else if (qobject_cast<frmRange *>(&dialog))
            shown.push_back("range");
        dialog.reject();
    });
    form->MenuItem("mnuFanData")->trigger();
    form->MenuItem("mnuRLBase")->trigger();
    // The test expects ViewMode 3 after this item, even though its range dialog was rejected.
    form->MenuItem("mnuLevels(2)")->trigger();
    // Clearing the driver matters because the lambda captures the local vector by reference and
    // must not run after this test returns.
    VB::SetModalDriver({});
    EXPECT_EQ(shown, (std::vector<std::string>{"fans", "levels", "range"}));
    EXPECT_EQ(ViewMode, 3);
}

TEST_F(ShellTest, NameListsOpenBesideTheMainWindowAndFillOnce) {
    AddAirways(2);
    AirwayName(1) = "Main";
    form->MenuItem("mnuFBName")->trigger();
    auto *list = form->findChild<frmListAirNames *>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->windowFlags() & Qt::WindowStaysOnTopHint);
    // With one of the two airways named, the list holds one entry.
    EXPECT_EQ(list->List1->ListCount(), 1);
    AirwayName(2) = "Decline";
    // Naming the second airway and triggering again still leaves one entry, so a second trigger
    // does not refill an open list.
    form->MenuItem("mnuFBName")->trigger();
    EXPECT_EQ(list->List1->ListCount(), 1);
}

TEST_F(ShellTest, TheOptionsDialogIsOneWindowAndItsUnitSwitchRelabelsTheMainWindow) {
    form->MenuItem("mnuOptionShow")->trigger();
    frmOptions *options = OptionsWindow();
    ASSERT_NE(options, nullptr);
    // A second trigger gives back the same window rather than a new one.
    form->MenuItem("mnuOptionShow")->trigger();
    EXPECT_EQ(OptionsWindow(), options);
    form->CmbDataType->SetListIndex(0); // airflow, in m3/s
    const QString si = form->LblUnit->text();
    // The unit switch applies while the dialog is still open: index 1 gives UnitSystem 2, and the
    // main window's label changes before OK or Cancel.
    options->OptUnitType[1]->click();
    EXPECT_EQ(UnitSystem, 2);
    EXPECT_NE(form->LblUnit->text(), si);
    EXPECT_EQ(options->LblUnit[2]->text(), "ft");
    options->cmdCancel_Click();
    // The window disappears only once deferred deletes run, so they are flushed before checking.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OptionsWindow(), nullptr);
}

TEST_F(ShellTest, AnOpenSettingsDialogTakesTheSettingsOfANetworkLoadedMeanwhile) {
    AddAirways(2);
    ColourTable(5) = 0x123456;
    GraphicsDetail = 4;
    NetworkFileName = folder.path() + "own.sim";
    // The file keeps colour 5 and detail 4. The in-memory values are then changed, so the dialog
    // opens on different settings from the file.
    ASSERT_TRUE(SaveNetwork(0));
    ColourTable(5) = 0x654321;
    GraphicsDetail = 2;
    form->MenuItem("mnuOptionShow")->trigger();
    LoadNetwork();
    ASSERT_EQ(ColourTable(5), 0x123456);
    // OK must not write back the values the dialog opened with; the loaded network's settings
    // survive it.
    OptionsWindow()->cmdOK_Click();
    EXPECT_EQ(ColourTable(5), 0x123456);
    EXPECT_EQ(GraphicsDetail, 4);
}

TEST_F(ShellTest, TheSurfaceRlShowsTheExamplesSurfaceAndATypedOneSurvivesAMerge) {
    StartOnExample("teaching.sim");
    form->MenuItem("mnuOptionShow")->trigger();
    frmOptions *options = OptionsWindow();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->TxtAirRL->Text(), "1000.0");
    options->TxtAirRL->selectAll();
    // selectAll makes the typed digits replace 1000.0 rather than append to it.
    RealKeys::Type(options->TxtAirRL, "1010");
    options->cmdOK_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Merging the same example again: Yes to its fan database, No to the duplicate-branch
    // question. The typed surface RL must outlive the merge and still read 1010.0.
    boxes->ExpectFile(folder.path() + "teaching.sim")
        .Expect(VB::vbYes, "original fan database")
        .Expect(VB::vbNo, "Duplicate branches exist");
    form->MenuItem("mnuMergeFile")->trigger();
    form->MenuItem("mnuOptionShow")->trigger();
    ASSERT_NE(OptionsWindow(), nullptr);
    EXPECT_EQ(OptionsWindow()->TxtAirRL->Text(), "1010.0");
    EXPECT_TRUE(boxes->Done());
}

TEST_F(ShellTest, OpeningANetworkOffersTheSpreadsheetEditsAndRefillsIt) {
    // The network to open: a bulkhead and a fixed-pressure airway under the numbers the sheet shows.
    AddAirways(2);
    for (int a = 1; a <= 2; ++a)
        AirwayNumber(a) = a;
    AirwayResistanceType(1) = 1;
    AirwayFan(2) = -1;
    AirwayPressure(2) = 300;
    const std::string other = folder.path() + "other.sim";
    NetworkFileName = other;
    // other.sim keeps airway 1 as a bulkhead and airway 2 at a fixed 300 pressure. The network
    // shown in the sheet differs from it.
    ASSERT_TRUE(SaveNetwork(0));
    // The network shown in the sheet: plain drives.
    AirwayResistanceType(1) = 0;
    AirwayFan(2) = 0;
    for (int a = 1; a <= 2; ++a)
        VisibleAirways(a) = a;
    VisibleAirways(3) = 0;
    // With the network counted as saved, opening asks only about the sheet edit.
    NetworkSaved = 255;
    form->MenuItem("mnuPower")->trigger();
    frmSpreadSheet *sheet = SpreadSheetWindow();
    ASSERT_NE(sheet, nullptr);
    // Typed, and the edit box still open.
    sheet->Spreadsheet->SetRow(1);
    sheet->Spreadsheet->SetCol(SheetColName);
    // The typed T leaves an unsaved edit in the sheet.
    RealKeys::Type(sheet->Spreadsheet, "T");

    // No discards the typed T, then the file chooser gives other.sim.
    boxes->Expect(VB::vbNo, "Save spreadsheet changes to network ?").ExpectFile(other);
    form->MenuItem("mnuOpenFile")->trigger();
    // The sheet is refilled from the opened file: a header row plus two airway rows.
    ASSERT_EQ(sheet->Spreadsheet->Rows(), 3);
    EXPECT_EQ(sheet->Spreadsheet->TextMatrix(1, SheetColComments), " Bulkhead");
    boxes->Expect(VB::vbYes, "Save spreadsheet changes to network ?");
    // Saving now writes the refilled rows, so the loaded bulkhead and fixed pressure stay rather
    // than the plain drives shown earlier.
    sheet->MenuItem("mnuSaveChanges")->trigger();
    EXPECT_EQ(AirwayResistanceType(1), 1);
    EXPECT_EQ(AirwayFan(2), -1);
    EXPECT_TRUE(boxes->Done());
}

TEST_F(ShellTest, ARowInsertedInTheSpreadsheetAndLeftBlankIsNoAirway) {
    StartOnExample("teaching.sim");
    form->MenuItem("mnuPower")->trigger();
    frmSpreadSheet *sheet = SpreadSheetWindow();
    ASSERT_NE(sheet, nullptr);
    sheet->Spreadsheet->SetRow(1);
    sheet->MenuItem("mnuInsert2")->trigger();
    boxes->Expect(VB::vbYes, "Save spreadsheet changes to network ?");
    sheet->MenuItem("mnuSaveChanges")->trigger();
    form->MenuItem("mnuSummary")->trigger();
    auto *summary = form->findChild<frmSummary *>();
    ASSERT_NE(summary, nullptr);
    // The example has ten airways, and the blank inserted row adds none.
    EXPECT_EQ(summary->LblNA->text(), "10");
}

TEST_F(ShellTest, TheSummarySaysWhetherItsFlowsAreTheResultsOfTheNetworkAsItStands) {
    StartOnExample("teaching.sim");
    const std::pair<std::function<void()>, const char *> cases[] = {
        {[] {}, "Not current results"}, // opened
        {[this] { form->MenuItem("mnuExecute")->trigger(); }, "From the results of the last run"},
        {[] { AirwayResistance(4) *= 2; }, "Not current results"}, // edited
        {NoteNotBalanced, "Not results: the last run did not balance"}};
    // The cases run in order on one network, so the edit follows the run and NoteNotBalanced
    // follows the edit.
    for (const auto &[before, says] : cases) {
        before();
        form->MenuItem("mnuSummary")->trigger();
        EXPECT_TRUE(form->findChild<frmSummary *>()->LblResults->text().startsWith(says)) << says;
        // OK closes each summary before the next case opens one.
        form->findChild<frmSummary *>()->OK->click();
    }
}

TEST_F(ShellTest, AnOpenSpreadsheetFollowsUndoAndARunInTheMainWindowAndSavesNothingOlder) {
    StartOnExample("teaching.sim");
    form->MenuItem("mnuPower")->trigger();
    frmSpreadSheet *sheet = SpreadSheetWindow();
    ASSERT_NE(sheet, nullptr);
    VBGrid &grid = *sheet->Spreadsheet;
    int row = 1;
    // Rows need not follow airway order, so the row showing airway 1 is searched for.
    while (row < grid.Rows() && sheet->RowAirway(row) != 1)
        ++row;
    ASSERT_LT(row, grid.Rows());
    const float resistance = AirwayResistance(1);
    ASSERT_NEAR(resistance, 0.00152517, 1e-8);
    // The first key opens the edit box, which takes the rest.
    const auto typeAndSave = [&](int col, const QString &text) {
        grid.SetRow(row);
        grid.SetCol(col);
        RealKeys::Type(&grid, text.left(1));
        // The rest of the text goes to TxtEdit. The closing "\r" commits it before the save asks
        // its question.
        RealKeys::Type(sheet->TxtEdit, text.mid(1) + "\r");
        boxes->Expect(VB::vbYes, "Save spreadsheet changes to network ?");
        sheet->MenuItem("mnuSaveChanges")->trigger();
    };
    typeAndSave(SheetColResistance, "0.5");
    ASSERT_FLOAT_EQ(AirwayResistance(1), 0.5f);

    // Undo and a run in the main window: the sheet shows the network as they leave it.
    form->MenuItem("mnuUndo")->trigger();
    // The sheet's refresh is checked only after pending events have run.
    QCoreApplication::processEvents();
    EXPECT_FLOAT_EQ(AirwayResistance(1), resistance);
    // The sheet shows 0.00152517 rounded to seven decimals.
    EXPECT_EQ(grid.TextMatrix(row, SheetColResistance), "0.0015252");
    // F12 on the view runs the network, and the sheet's flow column follows the result.
    RealKeys::Click(window(0)->View(), Qt::Key_F12);
    QCoreApplication::processEvents();
    ASSERT_NEAR(AirwayFlow(1), 240.98, 0.01);
    EXPECT_NEAR(std::stod(grid.TextMatrix(row, SheetColFlow)), 240.98, 0.01);

    // A save of another cell writes that cell alone.
    typeAndSave(SheetColName, "Intake");
    EXPECT_EQ(Trim(AirwayName(1)), "Intake");
    // The name save leaves the undone resistance and the run's flow alone, so only the edited cell
    // is written.
    EXPECT_FLOAT_EQ(AirwayResistance(1), resistance);
    EXPECT_NEAR(AirwayFlow(1), 240.98, 0.01);

    // An edit not yet saved is offered before the sheet follows a change made elsewhere.
    grid.SetRow(row);
    grid.SetCol(SheetColName);
    RealKeys::Type(&grid, "D");
    RealKeys::Type(sheet->TxtEdit, "rive\r");
    // No discards "Drive", and the sheet then shows the name the network holds after the undo.
    boxes->Expect(VB::vbNo, "Save spreadsheet changes to network ?");
    form->MenuItem("mnuUndo")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.TextMatrix(row, SheetColName), Trim(AirwayName(1)));
    EXPECT_TRUE(boxes->Done());
}
