/*
 * Runs a modal dialog that edits the names and high and low RLs of levels 1 to 249 in a grid.
 * Form_Load fills the grid from LevelName and LevelRange and records the editable cells in
 * filled_. gridChanged compares the grid against that record, so OK, Cancel and the close box act
 * only when something really differs. storeLevels passes the grid rows to CheckLevelRanges. Only
 * when no cell is refused does it compare the levels with copies taken before the call, clear
 * NetworkSaved on a difference, recentre the RL window and refresh the view.
 */
#include "tables/frmRLBase.h"

#include "graphics/projection.h"
#include "graphics/view_state.h"
#include "graphics/visible.h"
#include "model/Gustrom1.h"
#include "model/levels_views.h"
#include "model/units.h"
#include "platform/Dialogs.h"
#include "platform/GridEdit.h"
#include "platform/ShellHooks.h"
#include "platform/Text1252.h"
#include "platform/VBControls.h"
#include "platform/VBGrid.h"
#include "platform/VBTextBox.h"
#include "platform/WindowPlacement.h"

#include <QHBoxLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Row 0 holds the headings. Every loop runs `level < LevelRows`, so the levels shown are 1 to 249.
constexpr int LevelRows = 250; // the headings and levels 1 .. 249

} // namespace

frmRLBase::frmRLBase(QWidget *parent) : QDialog(parent) {
    setWindowTitle("Level List");
    auto *outer = new QVBoxLayout(this);
    auto *bar = new QMenuBar(this);
    outer->setMenuBar(bar);
    auto *gridArea = new QWidget(this);
    GridRL = new VBGrid(gridArea);
    TxtEdit = new VBTextBox(gridArea);
    TxtEdit->hide();
    gridArea->setMinimumSize(300, 300);
    auto *gridLayout = new QVBoxLayout(gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(GridRL);
    outer->addWidget(gridArea);
    RLOK = new QPushButton("OK", this);
    RLCancel = new QPushButton("Cancel", this);
    // With no auto-default button, Enter typed into the grid or the edit box does not click OK.
    RLOK->setAutoDefault(false);
    RLCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(RLOK);
    buttons->addWidget(RLCancel);
    outer->addLayout(buttons);
    resize(400, 420);

    QMenu *file = bar->addMenu("File");
    // items_ keeps each action under its name, so MenuItem can find it.
    items_["mnuFile"] = file->menuAction();
    connect(items_["mnuSave"] = file->addAction("Save"), &QAction::triggered, this,
            &frmRLBase::mnuSave_Click);
    items_["mnuSpc"] = file->addSeparator();
    connect(items_["mnuExit"] = file->addAction("Exit"), &QAction::triggered, this,
            &frmRLBase::mnuExit_Click);
    QMenu *edit = bar->addMenu("Edit");
    items_["mnuEdit"] = edit->menuAction();
    connect(items_["CopyData"] = edit->addAction("Copy  Ctrl+C"), &QAction::triggered, this,
            &frmRLBase::CopyData_Click);
    connect(items_["PasteData"] = edit->addAction("Paste  Ctrl+V"), &QAction::triggered, this,
            &frmRLBase::PasteData_Click);

    VB::DecimalKeyFilter::Install(GridRL);
    VB::DecimalKeyFilter::Install(TxtEdit);
    // The predicate reads the grid's column each time it is called, so it follows the current
    // cell; column 1 holds the names.
    const auto nameColumn = [this] { return GridRL->Col() == 1; };
    VB::NameBox(GridRL, nameColumn);
    VB::NameBox(TxtEdit, nameColumn);
    connect(GridRL, &VBGrid::KeyPress, this, &frmRLBase::gridKeyPress);
    connect(GridRL, &VBGrid::KeyDown, this, &frmRLBase::gridKeyDown);
    // Both signals move an open edit box's text into its cell before focus or the cell moves on.
    connect(GridRL, &VBGrid::GotFocus, this, [this] { GridCommit(*GridRL, *TxtEdit); });
    connect(GridRL, &VBGrid::LeaveCell, this, [this] { GridCommit(*GridRL, *TxtEdit); });
    connect(TxtEdit, &VBTextBox::KeyDown, this,
            [this](int &code, int shift) { GridEditKey(*GridRL, *TxtEdit, code, shift); });
    // Enter (13) is swallowed in the edit box.
    connect(TxtEdit, &VBTextBox::KeyPress, this, [](int &key) {
        if (key == 13)
            key = 0;
    });
    connect(RLOK, &QPushButton::clicked, this, &frmRLBase::RLOK_Click);
    connect(RLCancel, &QPushButton::clicked, this, &frmRLBase::RLCancel_Click);
    VB_NAME_CONTROLS(GridRL, TxtEdit, RLOK, RLCancel);
}

frmRLBase::~frmRLBase() {
    VB::DetachChildSignals(*this);
}

// An unknown name gives null.
QAction *frmRLBase::MenuItem(const std::string &name) const {
    const auto it = items_.find(name);
    return it == items_.end() ? nullptr : it->second;
}

void frmRLBase::Form_Load() {
    LevelsChanged = false;
    VB::CentreOnMainWindow(*this);
    VBGrid &g = *GridRL;
    g.SetCols(4);
    g.SetRows(LevelRows);
    const int widths[] = {600, 1500, 1100, 1100};
    for (int c = 0; c < 4; ++c)
        g.SetColWidth(c, widths[c]);
    // The RL headings carry the unit text of the current unit system.
    const std::string unit = UnitText(1, UnitSystem);
    g.SetTextMatrix(0, 0, "No");
    g.SetTextMatrix(0, 1, "Name");
    g.SetTextMatrix(0, 2, "RL High " + unit);
    g.SetTextMatrix(0, 3, "RL Low " + unit);
    g.SetColAlignment(1, VBGrid::AlignLeft);
    g.SetColAlignment(2, VBGrid::AlignRight);
    g.SetColAlignment(3, VBGrid::AlignRight);
    // Every row gets its number. A level with an empty name gets no name or RL cells, so those
    // cells stay empty.
    for (int level = 1; level < LevelRows; ++level) {
        g.SetTextMatrix(level, 0, std::to_string(level));
        if (LevelName(level).empty())
            continue;
        g.SetTextMatrix(level, 1, LevelName(level));
        g.SetTextMatrix(level, 2, FormatValue(static_cast<float>(LevelRange(level, 1)), 14, 0, 0));
        g.SetTextMatrix(level, 3, FormatValue(static_cast<float>(LevelRange(level, 2)), 14, 0, 0));
    }
    g.SetRow(1);
    g.SetCol(1);
    // 249 levels × 3 columns = 747 entries, row by row and columns 1 to 3, in the same order
    // gridChanged walks.
    filled_.clear();
    for (int level = 1; level < LevelRows; ++level)
        for (int c = 1; c <= 3; ++c)
            filled_.push_back(g.TextMatrix(level, c));
}

// An open edit box whose text differs from the cell beneath it counts as a change before any cell
// is compared. A filled_ shorter than the grid also counts as changed.
bool frmRLBase::gridChanged() const {
    if (TxtEdit->isVisible() && TxtEdit->Text() != GridRL->Text())
        return true;
    auto cell = filled_.begin();
    for (int level = 1; level < LevelRows; ++level)
        for (int c = 1; c <= 3; ++c)
            if (cell == filled_.end() || *cell++ != GridRL->TextMatrix(level, c))
                return true;
    return false;
}

void frmRLBase::gridKeyPress(int &keyAscii) {
    if (GridCommandKey(
            keyAscii, *TxtEdit,
            {[this] { CopyData_Click(); }, [this] { PasteData_Click(); }, [this] { RLCancel_Click(); }}))
        return;
    // Set on any key that reaches the edit box, even one that changes nothing. This is why Cancel
    // also checks gridChanged.
    LevelsChanged = true;
    GridEditShow(*GridRL, *TxtEdit, keyAscii);
}

void frmRLBase::gridKeyDown(int &keyCode, int) {
    // Only the Delete key (46) does anything here.
    if (keyCode != 46)
        return;
    VBGrid &g = *GridRL;
    LevelsChanged = true;
    const int first = g.Row(), last = g.RowSel();
    // For example, rows 3 to 5 selected gives n = 3. The heading row and column 0 are never
    // cleared.
    const int n = last - first + 1;
    for (int r = std::max(first, 1); r <= last; ++r)
        for (int c = std::max(g.Col(), 1); c <= g.ColSel(); ++c)
            g.SetTextMatrix(r, c, "");
    // Name, RL High and RL Low all selected: the rows go, the levels below move up and the last rows empty.
    if (g.ColSel() - g.Col() != 2 || n < 1 || first < 1)
        return;
    // The rows run upward and each reads row r + n, which is below and not yet overwritten. With n
    // = 3, row 3 takes row 6, and rows 247 to 249 read past row 249, so they become empty.
    for (int r = first; r < LevelRows; ++r)
        for (int c = 1; c <= 3; ++c)
            g.SetTextMatrix(r, c, r + n < LevelRows ? g.TextMatrix(r + n, c) : std::string());
}

void frmRLBase::CopyData_Click() {
    GridCopy(*GridRL);
}

void frmRLBase::PasteData_Click() {
    LevelsChanged = true;
    // Redraw is off while the clipboard is written, and back on after.
    GridRL->SetRedraw(false);
    GridPasteRules rules;
    // The headings and the number column can never be pasted over.
    rules.writable = [](int row, int col) { return row >= 1 && col >= 1 && col <= 3; };
    GridPasteClipboard(*GridRL, rules);
    GridRL->SetRedraw(true);
}

void frmRLBase::RLOK_Click() {
    storeLevels(false);
}

// With always false, an unchanged grid closes the dialog at once.
void frmRLBase::storeLevels(bool always) {
    // OK with nothing changed changes nothing: the level shown and the view stay as they are.
    if (!always && !gridChanged()) {
        QDialog::done(QDialog::Accepted);
        return;
    }
    // An open edit box is written into its cell first, so its text is among the rows checked.
    if (TxtEdit->isVisible()) {
        GridRL->SetText(TxtEdit->Text());
        TxtEdit->hide();
    }
    // These are snapshots taken before CheckLevelRanges. Level i sits at index i in namesBefore
    // and at 2i (high) and 2i + 1 (low) in rangesBefore.
    std::vector<std::string> namesBefore;
    std::vector<int32_t> rangesBefore;
    for (int level = 1; level < LevelRows; ++level) {
        namesBefore.push_back(LevelName(level));
        rangesBefore.push_back(LevelRange(level, 1));
        rangesBefore.push_back(LevelRange(level, 2));
    }
    std::vector<LevelGridRow> rows;
    for (int r = 1; r < LevelRows; ++r)
        rows.push_back({GridRL->TextMatrix(r, 1), GridRL->TextMatrix(r, 2), GridRL->TextMatrix(r, 3)});
    // A refused height keeps the table open on its cell, the levels as they were.
    if (const auto refused = CheckLevelRanges(std::move(rows))) {
        // refused holds the row and the column of the refused cell.
        GridRL->SetRow(refused->first);
        GridRL->SetCol(refused->second);
        GridRL->SetFocus();
        return;
    }
    // The network file carries the levels.
    for (int level = 1; level < LevelRows; ++level) {
        const size_t i = static_cast<size_t>(level - 1);
        if (namesBefore[i] != LevelName(level) || rangesBefore[2 * i] != LevelRange(level, 1) ||
            rangesBefore[2 * i + 1] != LevelRange(level, 2))
            NetworkSaved = 0;
    }
    // The shell's scroll value is the level shown. InBounds skips the RL window update when that
    // level is outside LevelRange.
    const int level = Shell().LevelScrollGetValue();
    if (LevelRange.InBounds(level, 2)) {
        RLWindowLow = LevelRange(level, 2);
        RLWindowHigh = LevelRange(level, 1);
        // The sum is formed in double so two large int32 values cannot overflow. For example, high
        // 120 and low 80 give an elevation of 100.
        LevelElevation = (static_cast<double>(RLWindowHigh) + RLWindowLow) / 2;
    }
    RotateView();
    SetVisibleAirways();
    FitNetwork();
    // The list index is zero-based, while the scroll value is the level number.
    Shell().LevelListSetIndex(Shell().LevelScrollGetValue() - 1);
    QDialog::done(QDialog::Accepted);
}

void frmRLBase::RLCancel_Click() {
    // Keys that changed nothing (an edit left with Esc, a name typed again as it was) ask nothing.
    if (LevelsChanged && gridChanged() &&
        !AskedToDropChanges("Save level changes to network ?", [this] { RLOK_Click(); }))
        return;
    QDialog::done(QDialog::Rejected);
}

void frmRLBase::mnuSave_Click() {
    // Save passes always = true, so even an unchanged grid is checked and the view refreshed.
    LevelsChanged = true;
    storeLevels(true);
}

void frmRLBase::mnuExit_Click() {
    RLCancel_Click();
}

void frmRLBase::reject() {
    // The close box and Esc outside the grid ask as Cancel does: typed levels are not thrown away unasked.
    RLCancel_Click();
}

// The window lives on the stack and is destroyed when ShowModal returns. Form_Load must run before
// it is shown.
void ShowLevelTable(QWidget *owner) {
    frmRLBase window(owner);
    window.Form_Load();
    VB::ShowModal(window);
}
