/*
 * Tests of the main window's menu bar, through the fixture's form, scripted message and file
 * boxes, temporary folder and graphics windows. Each test sets the program's global state,
 * triggers menu items or calls their click handlers, then checks the globals, the files on disk
 * and the boxes that were shown. The start-state test walks the built menu tree and compares it
 * with ExpectedTree, translating that tree's flags into what the walk can see. RepaintCounter
 * swaps a picture's Changed callback for a counter and puts the old one back when it goes out of
 * scope. Answers must be queued on the scripted boxes before the trigger that shows them.
 */
#include "ShellFixture.h"

#include "common/NetworkGenerator.h"
#include "exchange/export.h"
#include "graphics/drawing.h"
#include "graphics/view_state.h"
#include "model/file_dialogs.h"
#include "model/geometry.h"
#include "model/network_save.h"
#include "model/recovery_copy.h"
#include "platform/Busy.h"
#include "platform/FileLock.h"
#include "platform/Printer.h"
#include "platform/System.h"
#include "platform/VBControls.h"
#include "platform/VBError.h"

#include <QMenuBar>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The menu tree: depth, control name ("-" for a separator, a name after it when it has one), caption,
// then H hidden, C checked, D disabled by design (the web page: by a build without its address), L disabled
// until its work is built.
const char *const ExpectedTree = R"(0 mnuFile &File
1 mnuNewFile &New File
1 mnuOpenFile &Open File [Ctrl+O]
1 mnuMergeFile &Merge File
1 mnuRld Reload
2 ReloadDef Defaults
2 mnuReLoadFan Fan Database
1 -
1 mnuSaveFile &Save [Ctrl+S]
1 mnuSaveAs Sav&e As
1 mnuSSp Save Special
2 mnuSaveFan Fans
2 mnuSaveDef Defaults
2 mnuSvScreen Screen Bitmap
1 -
1 mnuImport Import Data
2 MnuDXF DXF file
2 mnuImportData TXT file
1 mnuExport Export Data
2 mnuDXFexp DXF file
3 MnuDXFScreen DXF Screen Coords
3 mnuDXFTrue DXF True Coords
2 mnuExportData TXT file
1 -
1 mnuComment Title Note
1 mnuMessage File Memo
1 -
1 mnuPsetup Print Setup
1 mnuPrint &Print [Ctrl+P]
1 -
1 mnuOld(1) &1 |H
1 mnuOld(2) &2 |H
1 mnuOld(3) &3 |H
1 mnuOld(4) &4 |H
1 mnuOld(5) &5 |H
1 mnuOld(6) &6 |H
1 mnuOld(7) &7 |H
1 mnuOld(8) &8 |H
1 mnuOld(9) &9 |H
1 -
1 mnuExit &Exit
0 mnuEdit Edit
1 mnuUndo Undo [Ctrl+Z]
1 mnuRedo Redo [Ctrl+Y]
1 -
1 mnuCP Copy-Paste
2 mnuCopy2 to defaults
2 mnuCpyPst to airway
1 mnuDeselect Deselect
1 mnucpAttrib Options
1 mnuMods Tools |H
2 mnuBar(1) Add Airway
2 mnuBar(3) Move |HD
2 mnuBar(4) Reverse |HD
2 mnuBar(5) Delete |HD
2 mnuBar(6) Add Fan |HD
2 mnuBar(7) Name |HD
2 mnuBar(8) Contaminate |HD
2 mnuBar(9) Edit |HD
2 mnuBar(10) Info |HD
2 mnuBar(12) Insert Node |HD
1 -
1 mnufind Find
2 mnuFinder(0) Follow Airway |H
2 mnuFinder(1) Errors |C
2 mnuFinder(2) Bad Fans
2 mnuFinder(3) Branch Number
2 mnuFinder(4) Branch Name
2 mnuFinder(5) Node Name
2 mnuFinder(6) Fixed Flows
2 mnuFinder(7) Fixed Pressure
2 mnuFinder(8) Fixed Directions
2 mnuFinder(9) Zero lengths
1 mnuFL Find by List
2 mnuFBName Branch Name
2 mnuFNName Node Name
1 mnuConfirm Confirmations |HD
0 mnuView View
1 mnuRefresh Refresh
1 mnuFitAll Fit All
1 -
1 mnuSaveView Save View
1 mnuDelView Delete View
1 -
1 mnuDisp Display |H
2 mnuZoom &Zoom
2 mnuFit &Fit |HD
2 mnuRedraw Redraw |HD
1 mnuGridFlag Grid
1 mnuViewType View Type |H
2 mnuPlanS Plan
2 mnu3d 3D
2 mnuDisplayOpt Options
1 mnuShowLayers Layers
1 mnuRLR Levels
2 mnuLevels(0) Single
2 mnuLevels(1) Multiple
2 mnuLevels(2) Range
2 mnuLevels(3) All
1 mnuDatas Data Type
2 MnuQFlag(1) Airflow
3 mnuAirflow(1) Quantity m3/s
3 mnuAirflow(2) Velocity m/s
2 MnuQFlag(2) Pressure
3 mnuPressure(1) Loss  Pa
3 mnuPressure(2) Boost Pa
3 mnuPressure(3) Load  kg
3 mnuPressure(4) Node relative Pa
3 mnuPressure(5) Node atmos kPa
3 mnuPressure(6) Node barometric kPa
2 MnuQFlag(3) Airway data
3 mnuBranch(1) Resistance
3 mnuBranch(2) Shock Length
3 mnuBranch(3) Friction Factor
3 mnuBranch(4) Dimensions
3 mnuBranch(5) Airway Length
3 mnuBranch(6) Coordinates
2 MnuQFlag(4) Energy
3 mnuCost(1) Friction Power
3 mnuCost(2) Fan/Fix Power
3 mnuCost(3) Friction cost
3 mnuCost(4) Fan/Fix cost
2 MnuQFlag(5) Other
3 mnuOther(1) Airway Number
3 mnuOther(2) Layer Number
3 mnuOther(3) Layer Name
3 mnuOther(4) Contaminant
3 mnuOther(5) Spread Time
1 -
1 mnuViewData View Options
0 mnuRun Run
1 mnuExecute Airflow Simulation [F12]
1 mnuFire Smoke Simulation
1 mnuTrace Sourcing Simulation
1 -
1 mnuRT2 Realtime
2 mnuRemote Activate Input
2 mnuRealOutStart Activate Output
1 -mnuRemote2
1 mnuSummary Summary
0 mnuDefaults Tools
1 mnuFanData Fans
1 mnuRLBase Levels
1 mnuPower Spreadsheet
1 -
1 mnuSimp Simplify
1 mnuremdup Remove duplicates
1 mnuAf Airflow Display
2 mnuPres Preserve
2 mnuRmvFlow Remove
1 mnuairdata Airways
2 mnuL Lengths
3 mnuFixL Fix All
3 mnuUnFixL Unfix All
2 mnuAutoName Auto Name Airway
2 mnuAutoNodes Auto Name Nodes
2 mnuResetAir Renumber Airways
2 mnuchecknumbers Check numbering
2 mnuRevCoord Swap XY Axis
1 mnuSmokes Smoke
2 mnuClrSmoke Clear Smoke Tracking
2 mnuClrSources Clear Smoke Sourcing
1 mnuRD Realtime Data
2 mnuRemoteStation Input
2 mnuRealOut Output
1 mnuSimOpt Troubleshoot
2 mnuFindResFans Find Restrictive Fans
2 mnuDupAir Find Duplicate Airways
2 mnuub Unnecessary bulkheads
3 mnuProblems Find
3 mnuRemoveRedund Remove
2 mnnuNonConverge Non-converging Airways
2 mnuResetAirflows Re-seed Airflows
1 -
1 mnuOptionShow Options
1 mnuReverse Reverse coordinate axis |H
0 mnuWindow Window
1 mnuNewWindow New
1 -
1 mnuTileH Tile Horizontally
1 mnuTileV Tile Vertically
1 MnuTileC Cascade
1 -
1 mnuFreeze Freeze/Unfreeze
1 -
1 mnuWindowView(0) View 1
1 mnuWindowView(1) View 2 |H
1 mnuWindowView(2) View 3 |H
1 mnuWindowView(3) View 4 |H
1 mnuWindowView(4) View 5 |H
0 mnuHelpMenu Help
1 mnuHelp Contents
1 -
1 mnuAbout About Gustrom Software
1 -
1 mnuWebPage Gustrom Web Page |D
)";

// One line per entry as the walk sees it: disabled shows as "X", whatever the reason.
void walk(const QList<QAction *> &actions, int depth, std::vector<std::string> &lines) {
    // Walks depth first, so a submenu's lines follow the line of the item that opens it, in the
    // same order as ExpectedTree.
    for (QAction *a : actions) {
        std::string line = std::to_string(depth) + " ";
        // A separator prints "-" directly followed by its object name, giving "-" for an unnamed
        // separator and "-mnuRemote2" for the named one.
        if (a->isSeparator())
            line += "-" + a->objectName().toStdString();
        else
            line += a->objectName().toStdString() + " " + a->text().toStdString() +
                    (a->shortcut().isEmpty() ? "" : " [" + a->shortcut().toString().toStdString() + "]");
        // Flags are appended in the fixed order H, C, X, so the expected tree's "|HD" must become
        // "|HX" to match.
        std::string flags;
        // Visibility is read before the action is made visible for the enabled check.
        const bool visible = a->isVisible();
        // A hidden action also reports itself disabled: its own state shows once it is visible.
        a->setVisible(true);
        // The saved value is used here because the action is visible at this point.
        if (!visible)
            flags += "H";
        if (a->isChecked())
            flags += "C";
        if (!a->isEnabled())
            flags += "X";
        // Puts the visibility back, so walking the tree leaves each item as it was found.
        a->setVisible(visible);
        // Nothing is appended for an item with no flags; its line ends after the caption or
        // shortcut.
        if (!flags.empty())
            line += " |" + flags;
        lines.push_back(line);
        // Recurses one level deeper for each item that opens a submenu.
        if (a->menu() != nullptr)
            walk(a->menu()->actions(), depth + 1, lines);
    }
}

// Counts the repaints of a graphics window while it lives.
struct RepaintCounter {
    // Held by reference, so the picture must outlive the counter.
    PictureBox &picture;
    // The callback that was installed before; the destructor restores it.
    std::function<void()> previous;
    int count = 0;
    // The old callback is copied before it is replaced. The new one only counts and does not call
    // the old one.
    explicit RepaintCounter(PictureBox &p) : picture(p), previous(p.Changed) {
        // The lambda captures this, so each count lands in this counter's own field.
        picture.Changed = [this] { ++count; };
    }
    // Restoring on destruction lets a counter be scoped to one trigger, as in the data-type loop,
    // or placed in a block, as with the two windows in the refresh test.
    ~RepaintCounter() { picture.Changed = previous; }
};

} // namespace

TEST_F(ShellTest, MenuBarHoldsEveryItemInItsPlaceWithItsStartState) {
    // The states the window is built with, before start-up fills the recent files and turns the grid on.
    form.reset();
    // A new form replaces the fixture's started one, so the check sees the states the constructor
    // sets.
    form = std::make_unique<MainForm>();
    // Each line of the raw string becomes one expected entry, after its D flags are translated.
    std::vector<std::string> expected;
    std::istringstream in(ExpectedTree);
    for (std::string line; std::getline(in, line);) {
        // Disabled at start: the walk sees it as disabled.
        if (const auto bar = line.find(" |"); bar != std::string::npos) {
            std::string flags;
            for (char c : line.substr(bar + 2))
                flags += c == 'D' ? 'X' : c;
            line = line.substr(0, bar) + " |" + flags;
        }
        expected.push_back(line);
    }
    std::vector<std::string> actual;
    // Starts at depth 0 with the top-level menus, as the tree's first column expects.
    walk(form->menuBar()->actions(), 0, actual);
    EXPECT_EQ(actual, expected);
}

TEST_F(ShellTest, DataTypeItemsDrawTheQuantityTheirCaptionsNameWithOneRedraw) {
    // Three airways give the window something to redraw.
    AddAirways(3);
    // Each item and the quantity its caption names (as the data-value combo captions it).
    const std::pair<const char *, const char *> items[] = {
        {"mnuAirflow(1)", "Quantity"},        {"mnuAirflow(2)", "Velocity"},
        {"mnuPressure(1)", "Total Loss"},     {"mnuPressure(2)", "Boost"},
        {"mnuPressure(3)", "Regulator Load"}, {"mnuPressure(4)", "Relative"},
        {"mnuPressure(5)", "Absolute"},       {"mnuPressure(6)", "Barometric"},
        {"mnuBranch(1)", "Resistance"},       {"mnuBranch(2)", "Shock Length"},
        {"mnuBranch(3)", "Friction Factor"},  {"mnuBranch(4)", "Dimensions"},
        {"mnuBranch(5)", "Airway Length"},    {"mnuBranch(6)", "Coordinates"},
        {"mnuCost(1)", "Friction Power"},     {"mnuCost(2)", "Fan/Fix Power"},
        {"mnuCost(3)", "Friction Cost"},      {"mnuCost(4)", "Fan/Fix Cost"},
        {"mnuOther(1)", "Airway Number"},     {"mnuOther(2)", "Layer Number"},
        {"mnuOther(3)", "Layer Name"},        {"mnuOther(4)", "Contaminant"},
        {"mnuOther(5)", "Spread Time"}};
    // The caption is checked two ways: through DataTypeCaption decoded from DataCode, and through
    // the combo's current text.
    for (const auto &[name, quantity] : items) {
        QAction *item = form->MenuItem(name);
        // A fresh counter for each item, so the count covers this trigger only.
        RepaintCounter repaints(window(0)->Picture());
        item->trigger();
        // DataCode holds two digits, a tens digit and a units digit. For example 23 is passed as
        // (2, 3).
        EXPECT_EQ(DataTypeCaption(DataCode / 10, DataCode % 10), quantity) << name;
        EXPECT_EQ(form->CmbDataVal->currentText().toStdString(), quantity) << name;
        // Exactly one repaint: a second one would mean the item redraws twice.
        EXPECT_EQ(repaints.count, 1) << name;
        // A unit at the end of the caption is the unit of the quantity drawn.
        const QString unit = item->text().section(' ', -1);
        // The unit label is checked only when that word is one of the unit texts in rows 1 to 15.
        // For a caption without a unit no row matches and nothing is checked.
        for (int row = 1; row <= 15; ++row) {
            if (unit.toStdString() == UnitText(row, 1)) {
                EXPECT_EQ(form->LblUnit->text(), unit) << name;
            }
        }
    }
}

// FileDialogs() accumulates across saves, so the counts below are running totals.
TEST_F(ShellTest, SaveAsksForANameOnlyForUnnamedAndMasterNetworks) {
    AddAirways(2);
    // First an unnamed network, then a name ending in ".Smm". Both must raise the file dialog,
    // giving totals of 1 and then 2. Each dialog is cancelled.
    for (const std::string &name : {std::string(), folder.path() + "x.Smm"}) {
        NetworkFileName = name;
        boxes->ExpectFile(std::nullopt);
        form->mnuSaveFile_Click();
        EXPECT_EQ(boxes->FileDialogs().size(), name.empty() ? 1u : 2u);
    }
    // A ".sim" name with MasterFile cleared saves straight to disk: the total stays at 2 and the
    // file appears.
    NetworkFileName = folder.path() + "named.sim";
    MasterFile = false;
    form->mnuSaveFile_Click();
    EXPECT_EQ(boxes->FileDialogs().size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(NetworkFileName));
}

TEST_F(ShellTest, ARefusedSaveAsKeepsTheFileNameAndTitle) {
    AddAirways(2);
    NetworkFileName = folder.path() + "old.sim";
    // Puts the old name into the window title, so the refused save can be checked against it.
    SetFileName();
    const QString title = form->windowTitle();
    ASSERT_TRUE(title.contains("old.sim"));
    // The main window's title whenever a box is up.
    struct TitleAtEachBox : ScriptedDialogs {
        const QWidget *main = nullptr;
        std::vector<QString> titles;
        int Message(const VB::MessageRequest &request) override {
            titles.push_back(main->windowTitle());
            return ScriptedDialogs::Message(request);
        }
    } refusal;
    refusal.main = form.get();
    // The file dialog returns new.sim, then the refusal message is answered OK.
    refusal.ExpectFile(folder.path() + "new.sim").Expect(VB::vbOK, "Clear gas simulation first !");
    // A smoke simulation in progress is what the refusal message names.
    SmokeMode = 1;
    form->MenuItem("mnuSaveAs")->trigger();
    // Exactly one box was shown, and the title while it was up was still the old one.
    EXPECT_EQ(refusal.titles, std::vector<QString>{title});
    EXPECT_EQ(form->windowTitle(), title);
    EXPECT_EQ(NetworkFileName, folder.path() + "old.sim");
    // The refused save writes nothing under the new name.
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "new.sim"));
}

TEST_F(ShellTest, SaveOverAFileAnotherProgramChangedAsksNamingItAndNoWritesNothing) {
    StartOnExample("teaching.sim");
    const std::string path = folder.path() + "teaching.sim";
    // Unchanged since it was opened: no question.
    form->MenuItem("mnuSaveFile")->trigger();
    // Another program renames an airway and saves.
    std::string theirs = folder.Read("teaching.sim");
    // "900 drive" is nine characters, so exactly that text is replaced by "900 Drive A".
    theirs.replace(theirs.find("900 drive"), 9, "900 Drive A");
    folder.Write("teaching.sim", theirs);
    // The recovery copy is no save over the file: it asks nothing.
    ASSERT_TRUE(SaveNetwork(1));
    // No is queued, so the file on disk must survive untouched.
    boxes->Expect(VB::vbNo, "The file " + path + " has been changed on disk");
    form->MenuItem("mnuSaveFile")->trigger();
    ASSERT_EQ(boxes->Shown().size(), 1u);
    EXPECT_EQ(boxes->Shown()[0].buttonSet, VB::vbYesNo);
    // Button 2 of Yes/No is No, so pressing Return keeps the other program's file.
    EXPECT_EQ(boxes->Shown()[0].defaultButton, 2) << "Return would replace their file";
    EXPECT_EQ(folder.Read("teaching.sim"), theirs);
    boxes->Expect(VB::vbYes, "has been changed on disk");
    form->MenuItem("mnuSaveFile")->trigger();
    // After Yes, the other program's rename is gone from the file.
    EXPECT_EQ(folder.Read("teaching.sim").find("900 Drive A"), std::string::npos);
    // What this program wrote is what it knows now: the next save asks nothing.
    form->MenuItem("mnuSaveFile")->trigger();
    // The running total stays at 2: the third save showed no box.
    EXPECT_EQ(boxes->Shown().size(), 2u);

    // A merge leaves the network under its own file, which it still knows as last written.
    std::filesystem::copy_file(std::string(GUSTROM_SOURCE_DIR) + "/examples/mine.sim",
                               folder.path() + "mine.sim");
    // The merged file's question about the original fan database is answered Yes.
    boxes->ExpectFile(folder.path() + "mine.sim").Expect(VB::vbYes, "original fan database");
    form->MenuItem("mnuMergeFile")->trigger();
    // The merge succeeded; the 310 airways are checked before the file is changed behind the
    // program again.
    ASSERT_EQ(AirwayCount, 310);
    folder.Write("teaching.sim", theirs);
    boxes->Expect(VB::vbNo, "The file " + path + " has been changed on disk");
    form->MenuItem("mnuSaveFile")->trigger();
    // After the merge the program still compares against its own last write, so the outside change
    // is caught and No keeps it.
    EXPECT_EQ(folder.Read("teaching.sim"), theirs);
    // Every queued answer was used.
    EXPECT_TRUE(boxes->Done());
}

TEST_F(ShellTest, OpeningAFileAnotherRunningProgramHasOpenAsksAndNoOpensNothing) {
    StartOnExample("teaching.sim");
    const std::string path = folder.path() + "teaching.sim";
    // That program runs on as another one, which keeps the file open and holds the lock that notes it.
    const std::string copy = RecoveryCopyPath();
    // Releases this program's own lock on the recovery copy, so that the lock below can be taken
    // as another program's.
    LetGoOfRecoveryCopy();
    // The lock file's path is the recovery copy's path with its last four characters replaced by
    // ".lock".
    VB::FileLock otherProgram(copy.substr(0, copy.size() - 4) + ".lock", false);
    ASSERT_TRUE(otherProgram.Held());
    // File > New first, so that the open below starts from an empty network.
    boxes->Expect(VB::vbOK, "Current Data will be lost ?");
    form->MenuItem("mnuNewFile")->trigger();
    boxes->ExpectFile(path).Expect(VB::vbNo,
                                   "The file " + path + " is open in another running Gustrom program");
    form->MenuItem("mnuOpenFile")->trigger();
    // Default button 2 is No, so pressing Return does not open a file that is in use elsewhere.
    EXPECT_EQ(boxes->Shown().back().defaultButton, 2) << "Return would open it";
    // Answering No loads nothing and leaves the network unnamed.
    EXPECT_EQ(AirwayCount, 0);
    EXPECT_TRUE(NetworkFileName.empty());
    // The same file under other names: a link to it, and a path through another folder.
    std::filesystem::create_symlink(path, folder.path() + "link.sim");
    std::filesystem::create_directory(folder.path() + "sub");
    // Both aliases resolve to the same file, so each must raise the same question, and No must
    // again load nothing.
    for (const std::string &alias : {folder.path() + "link.sim", folder.path() + "sub/../teaching.sim"}) {
        boxes->ExpectFile(alias).Expect(VB::vbNo, "is open in another running Gustrom program");
        form->MenuItem("mnuOpenFile")->trigger();
        EXPECT_EQ(AirwayCount, 0) << alias;
    }
    boxes->ExpectFile(path).Expect(VB::vbYes, "is open in another running Gustrom program");
    form->MenuItem("mnuOpenFile")->trigger();
    // Yes opens the file anyway; the example holds 10 airways.
    EXPECT_EQ(AirwayCount, 10);
    EXPECT_TRUE(boxes->Done());
}

TEST_F(ShellTest, AFileClosedByFileNewOpensInAnotherProgramWithoutTheQuestion) {
    StartOnExample("teaching.sim");
    boxes->Expect(VB::vbOK, "Current Data will be lost ?");
    form->MenuItem("mnuNewFile")->trigger();
    // This program runs on as another one, holding the lock whose notes File > New left.
    const std::string copy = RecoveryCopyPath();
    LetGoOfRecoveryCopy();
    VB::FileLock otherProgram(copy.substr(0, copy.size() - 4) + ".lock", false);
    // The lock is held, but after File > New it no longer names teaching.sim.
    ASSERT_TRUE(otherProgram.Held());
    // Only the file dialog is queued. Any message box here would leave a shown box unanswered and
    // make Done() fail.
    boxes->ExpectFile(folder.path() + "teaching.sim");
    form->MenuItem("mnuOpenFile")->trigger();
    EXPECT_EQ(AirwayCount, 10);
    EXPECT_TRUE(boxes->Done());
}

TEST_F(ShellTest, ReloadDefaultsRestoresTheFileFollowingFanCapacityAndDensity) {
    AddAirways(2);
    CalcAllAirways();
    // The resistance at the starting density, to compare with the value after the reload.
    const float resistance = AirwayResistance(1);
    MaxFans = 300;
    // The saved counter of 0 lies below the airway numbers assigned next, which is the case the
    // last check covers.
    NextAirwayNumber = 0;
    ASSERT_TRUE(SaveDefaults());
    AirwayNumber(1) = 1;
    AirwayNumber(2) = 2;
    NextAirwayNumber = 2;
    MaxFans = 250;
    // Resizes the arrays to the smaller MaxFans while keeping their contents.
    ReDimNetworkPreserve();
    AirDensity = 2.4f;
    // Airways are recalculated at the changed density, so the reload must recalculate them to
    // restore the earlier resistance.
    CalcAllAirways();
    DefaultsSaved = 0;

    // Cancel must leave every changed value as it is.
    boxes->Expect(VB::vbCancel, "Current defaults will be lost!");
    form->ReloadDef_Click();
    EXPECT_EQ(MaxFans, 250);
    EXPECT_FLOAT_EQ(AirDensity, 2.4f);
    EXPECT_EQ(DefaultsSaved, 0);

    boxes->Expect(VB::vbOK, "Current defaults will be lost!");
    form->ReloadDef_Click();
    // The Cancel box and the OK box share the title "Reload Defaults".
    EXPECT_EQ(boxes->Shown().back().title, "Reload Defaults");
    EXPECT_EQ(MaxFans, 300);
    // The fan arrays grow to the file's 300 slots along with MaxFans.
    EXPECT_TRUE(FanName.InBounds(300));
    EXPECT_FLOAT_EQ(AirDensity, 1.2f);
    EXPECT_FLOAT_EQ(AirwayResistance(1), resistance);
    EXPECT_EQ(DefaultsSaved, 255);
    // The counter keeps 2 rather than taking the file's 0, which would reuse numbers already in
    // use.
    EXPECT_EQ(NextAirwayNumber, 2) << "the file's counter lies below the numbers in use";

    // A fan in use keeps its slot when the file asks for fewer.
    MaxFans = 10;
    ASSERT_TRUE(SaveDefaults());
    MaxFans = 300;
    // Airway 2 uses fan 40, which lies above the 10 slots the file now asks for.
    AirwayFan(2) = 40;
    boxes->Expect(VB::vbOK, "Current defaults will be lost!");
    form->ReloadDef_Click();
    // MaxFans stops at 40, the highest fan in use, instead of 10.
    EXPECT_EQ(MaxFans, 40);
}

TEST_F(ShellTest, ReloadAndSaveOfTheFanDatabaseAndTheDefaults) {
    // The name as the fan database file holds it, to compare after the reload.
    const std::string fileFan = FanName(1);
    FanName(1) = "changed";
    // Cleared so that the reload is shown to set it to 255.
    FanDataChanged = 0;
    boxes->Expect(VB::vbOK, "Current fan database will be lost!");
    form->mnuReLoadFan_Click();
    EXPECT_EQ(FanName(1), fileFan);
    EXPECT_EQ(FanDataChanged, 255);

    // The revision number is expected to rise by one with each save of the fan database.
    const int32_t revision = FanDataRevision;
    boxes->Expect(VB::vbYes, "fansdata.dat");
    form->mnuSaveFan_Click();
    EXPECT_EQ(FanDataRevision, revision + 1);

    // The settings cannot be written: the message, and exit still offers to save them.
    AppFolder = folder.path() + "missing/";
    // The failed write must leave this at 0, so that exit still offers to save the defaults.
    DefaultsSaved = 0;
    boxes->Expect(VB::vbOK, "Error saving defaults");
    form->mnuSaveDef_Click();
    EXPECT_EQ(DefaultsSaved, 0);
}

TEST_F(ShellTest, SavingTheFansOverTheFanDatabaseFileAsksNamingItAndItsFansAndNoWritesNothing) {
    // Three named fans, each with a nonzero curve point, are written to fansdata.dat as the
    // library.
    for (int f = 1; f <= 3; ++f) {
        FanName(f) = "Fan " + std::to_string(f);
        FanCurvePressure(1, 1, f) = 100.0f * f;
    }
    ASSERT_TRUE(SaveFanData());
    const std::string library = folder.Read("fansdata.dat");
    // The network's own database holds one fan.
    for (int f = 2; f <= 3; ++f) {
        FanName(f).clear();
        FanCurvePressure(1, 1, f) = 0;
    }
    boxes->Expect(VB::vbNo, folder.path() + "fansdata.dat holds 3 fans and will hold 1 fan.");
    form->MenuItem("mnuSaveFan")->trigger();
    ASSERT_FALSE(boxes->Shown().empty());
    EXPECT_EQ(boxes->Shown().back().buttonSet, VB::vbYesNo);
    // Answering No leaves the library byte for byte as it was.
    EXPECT_EQ(folder.Read("fansdata.dat"), library);
    boxes->Expect(VB::vbYes, "holds 3 fans and will hold 1 fan.");
    form->MenuItem("mnuSaveFan")->trigger();
    // Yes writes the one-fan database, and fan 2's name is gone.
    EXPECT_EQ(folder.Read("fansdata.dat").find("Fan 2"), std::string::npos);
}

TEST_F(ShellTest, SavingTheDefaultsOverTheSettingsFileAsksNamingItAndNoWritesNothing) {
    // The settings file's contents before either save, to compare byte for byte.
    const std::string before = folder.Read("Defaults.dat");
    AirDensity = 1.3f;
    DefaultsSaved = 0;
    boxes->Expect(VB::vbNo, "The settings file " + folder.path() + "Defaults.dat");
    form->MenuItem("mnuSaveDef")->trigger();
    ASSERT_EQ(boxes->Shown().size(), 1u);
    EXPECT_EQ(boxes->Shown()[0].buttonSet, VB::vbYesNo);
    EXPECT_EQ(folder.Read("Defaults.dat"), before);
    // No writes nothing, and DefaultsSaved stays 0.
    EXPECT_EQ(DefaultsSaved, 0);
    boxes->Expect(VB::vbYes, "Replace it?");
    form->MenuItem("mnuSaveDef")->trigger();
    EXPECT_NE(folder.Read("Defaults.dat"), before);
    EXPECT_EQ(DefaultsSaved, 255);
}

TEST_F(ShellTest, RecentFileEntryAsksBeforeReplacingUnsavedData) {
    // A network of 12 airways, which recent entry 1 will load later.
    GenerateNetwork(12, 3);
    NetworkFileName = folder.path() + "recent.sim";
    ASSERT_TRUE(SaveNetwork(0));
    RecentFiles(1) = NetworkFileName;
    RecentFiles(2).clear();
    NetworkFileName.clear(); // unnamed: Yes asks for a name
    // Entry 2 is empty. Clicking it sets ViewMode to 1 and shows no box, since none is queued.
    ViewMode = 4;
    form->mnuOld_Click(2);
    EXPECT_EQ(ViewMode, 1);

    AddAirways(3);
    // NetworkSaved is cleared on each call, so every click asks the unsaved-data question.
    const auto answerAndLoad = [&](int answer) {
        NetworkSaved = 0;
        boxes->Expect(answer, "Network Data is not saved - Save it?");
        // The network is unnamed, so Yes leads to a file dialog. It is cancelled here, and nothing
        // loads.
        if (answer == VB::vbYes)
            boxes->ExpectFile(std::nullopt);
        form->mnuOld_Click(1);
    };
    answerAndLoad(VB::vbCancel);
    // Cancel keeps the current three airways.
    EXPECT_EQ(AirwayCount, 3);
    answerAndLoad(VB::vbYes);
    EXPECT_EQ(AirwayCount, 3);
    answerAndLoad(VB::vbNo);
    // No discards the changes and loads the recent file's 12 airways.
    EXPECT_EQ(AirwayCount, 12);
    EXPECT_EQ(boxes->Shown()[0].buttonSet, VB::vbYesNoCancel);
    EXPECT_EQ(boxes->Shown()[0].icon, VB::vbQuestion);
}

TEST_F(ShellTest, FileDialogsStartInTheNetworksFolderElseTheLastOneUsed) {
    // Rejects any modal dialog, so that the import form and the print dialog close at once.
    VB::SetModalDriver([](QDialog &dialog) { dialog.reject(); });
    const std::string last = folder.path() + "last/", mine = folder.path() + "mine/";
    const auto startFolder = [&](const char *item, std::optional<std::string> chosen = std::nullopt) {
        boxes->ExpectFile(chosen);
        form->MenuItem(item)->trigger();
        // The folder the file dialog for that item was opened in.
        return boxes->FileDialogs().back().initialDir;
    };
    const char *const items[] = {"mnuOpenFile", "mnuMergeFile", "MnuDXF", "mnuImportData", "mnuExportData"};
    // With no network name, every dialog starts in the last folder used, which is stored in the
    // settings.
    VB::SaveSetting("Gustrom", "Files", "DefaultDir", last);
    for (const char *item : items)
        EXPECT_EQ(startFolder(item), last) << item;
    // With a network name, the dialogs start in the network's folder instead.
    NetworkFileName = mine + "mine.sim";
    for (const char *item : items)
        EXPECT_EQ(startFolder(item), mine) << item;
    // A printout to a file too.
    boxes->ExpectFile(std::nullopt);
    // The cancelled file dialog makes the PDF printer's Open throw. The dialog's start folder is
    // still recorded.
    EXPECT_THROW(VB::PdfPrinter("PDF").Open(VB::PaperA4, 0), VBError);
    EXPECT_EQ(boxes->FileDialogs().back().initialDir, mine);
    // A drawing chosen elsewhere makes its folder the last one used.
    NetworkFileName = "";
    // A file chosen while the network is unnamed makes its folder the last one used.
    startFolder("MnuDXF", folder.path() + "drawings/plan.dxf");
    EXPECT_EQ(startFolder("mnuMergeFile"), folder.path() + "drawings/");
    // Restores the default modal handling for later tests.
    VB::SetModalDriver({});
}

TEST_F(ShellTest, TheMergeFileDialogIsTitledForTheMerge) {
    boxes->ExpectFile(std::nullopt);
    form->MenuItem("mnuMergeFile")->trigger();
    EXPECT_EQ(boxes->FileDialogs().back().title, "Merge File");
}

TEST_F(ShellTest, ImportChoosesAFileThenShowsTheImportDialogAndExportsSetTheirForm) {
    int dialogs = 0;
    VB::SetModalDriver([&](QDialog &dialog) {
        // Counts the import form each time it is shown, then rejects it.
        dialogs += dialog.objectName() == "frmImport";
        dialog.reject();
    });
    boxes->ExpectFile(std::nullopt);
    form->MnuDXF_Click();
    // Cancelling the DXF file dialog marks the dialog cancelled and never shows the import form.
    EXPECT_TRUE(DialogCancelled);
    EXPECT_EQ(dialogs, 0);
    // The filter uses "|" to separate its description and pattern pairs.
    EXPECT_EQ(boxes->FileDialogs()[0].filter, "Data Files (*.DXF)|*.DXF|All Files (*.*)|*.*");
    EXPECT_TRUE(boxes->FileDialogs()[0].mustExist);

    ViewIs3D = 1;
    boxes->ExpectFile(folder.path() + "drawing.txt");
    form->mnuImportData_Click();
    VB::SetModalDriver({});
    // Choosing a text file leaves the view in plan (ViewIs3D 0) before the import form opens.
    EXPECT_EQ(ViewIs3D, 0);
    EXPECT_FALSE(DialogCancelled);
    EXPECT_EQ(ImportFileName, folder.path() + "drawing.txt");
    EXPECT_EQ(dialogs, 1);

    // Each export sets its form and asks for its file once (cancelled here).
    const std::pair<void (MainForm::*)(), int> exports[] = {{&MainForm::MnuDXFScreen_Click, 2},
                                                            {&MainForm::mnuDXFTrue_Click, 1},
                                                            {&MainForm::mnuExportData_Click, 0}};
    for (const auto &[click, mode] : exports) {
        const size_t asked = boxes->FileDialogs().size();
        boxes->ExpectFile(std::nullopt);
        // Reset to -1 first, so a handler that sets nothing is caught.
        ExportMode = -1;
        (form.get()->*click)();
        EXPECT_EQ(ExportMode, mode);
        // Each export opens exactly one file dialog.
        EXPECT_EQ(boxes->FileDialogs().size(), asked + 1);
    }
}

TEST_F(ShellTest, ConfirmationsZoomRefreshAndACancelledExit) {
    // The starting value is not assumed. Each click is checked only by its agreement with the
    // check mark and by the second click flipping the value.
    form->mnuConfirm_Click();
    EXPECT_EQ(ConfirmActions, form->MenuItem("mnuConfirm")->isChecked());
    const bool first = ConfirmActions;
    form->mnuConfirm_Click();
    EXPECT_NE(ConfirmActions, first);
    EXPECT_EQ(ConfirmActions, form->MenuItem("mnuConfirm")->isChecked());

    // Tool 31 is chosen first, so that the zoom item is seen resetting ToolCode and ToolMode to 0.
    form->Tools_Click(31);
    form->mnuZoom_Click();
    EXPECT_EQ(ToolCode, 0);
    EXPECT_EQ(ToolMode, 0);
    EXPECT_TRUE(form->MenuItem("mnuZoom")->isChecked());

    // A second window, so that Refresh is checked to repaint each open window exactly once.
    form->mnuNewWindow_Click();
    {
        RepaintCounter first(window(0)->Picture()), second(window(1)->Picture());
        form->MenuItem("mnuRefresh")->trigger();
        EXPECT_EQ(first.count, 1);
        EXPECT_EQ(second.count, 1);
    }

    NetworkSaved = 0;
    boxes->Expect(VB::vbCancel, "Network Data is not saved - Save it?");
    form->MenuItem("mnuExit")->trigger();
    // Cancelling the save question stops the exit, and the window stays open.
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ShellTest, NoMenuOrToolbarCommandRunsWhileALongOperationHoldsTheBusyFlag) {
    AddAirways(4);
    // Marks airway 2 with a bit that must still be set afterwards.
    AirwayFlags(2) |= 0x20000;
    NetworkFileName = folder.path() + "busy.sim";
    // Leaves the network unsaved, so that any item that asks before discarding data would show a
    // box.
    NetworkSaved = 0;
    // A recent entry that would load another file if it ran.
    RecentFiles(1) = folder.path() + "other.sim";
    const int step = UndoStep;
    const auto windows = form->Mdi()->subWindowList().size();
    // Takes the busy flag for this scope. Acquired() confirms that the flag was free.
    VB::BusyScope busy;
    ASSERT_TRUE(busy.Acquired());
    std::vector<QAction *> all;
    // Collects every item that runs a command: submenu openers and separators are skipped.
    std::function<void(const QList<QAction *> &)> collect = [&](const QList<QAction *> &actions) {
        for (QAction *a : actions) {
            if (a->menu() != nullptr)
                collect(a->menu()->actions());
            else if (!a->isSeparator())
                all.push_back(a);
        }
    };
    collect(form->menuBar()->actions());
    for (QAction *a : all)
        a->trigger();
    for (int i = 0; i <= 31; ++i)
        form->Tools_Click(i);
    // Closing is refused while the flag is held.
    EXPECT_FALSE(form->close());
    // Each check below matches a value set before the flag was taken, showing that no command ran.
    EXPECT_EQ(AirwayCount, 4);
    EXPECT_EQ(AirwayFlags(2) & 0x20000, 0x20000);
    EXPECT_EQ(NetworkFileName, folder.path() + "busy.sim");
    EXPECT_EQ(UndoStep, step);
    EXPECT_EQ(form->Mdi()->subWindowList().size(), windows);
    // No message box appeared, because no command got as far as asking.
    EXPECT_TRUE(boxes->Shown().empty());
}
