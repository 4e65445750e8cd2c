// Display choice: data group and item, level combo and level scroll bar.
#include "graphics/drawing.h"
#include "graphics/editor_input.h"
#include "graphics/graphics_state.h"
#include "graphics/projection.h"
#include "graphics/view_state.h"
#include "graphics/visible.h"
#include "model/Gustrom1.h"
#include "model/units.h"
#include "platform/Busy.h"
#include "platform/System.h"
#include "platform/Text1252.h"
#include "settings/frmOptions.h"
#include "shell/MainForm.h"
#include "shell/frmWindow.h"
#include "shell/shell_state.h"
#include "simulation/smoke_spread.h"

#include <QScopedValueRollback>

// Refills the item list from captions 2 to 10 of the chosen group, skipping empty ones, and
// restores the item last picked in that group. Unless a combo update is under way, DataCode
// becomes group * 10 + DataItem, so group 2 with item 3 gives 23.
void MainForm::CmbDataType_Click() {
    if (CmbDataType->ListIndex() < 0)
        return;
    // List index 0 is group 1.
    DataGroup = CmbDataType->ListIndex() + 1;
    for (int g = 1; g <= 4; ++g)
        SetMenuChecked("MnuQFlag(" + std::to_string(g) + ")", false);
    CmbDataVal->clear();
    for (int item = 2; item <= 10; ++item)
        if (!DataTypeCaption(DataGroup, item).empty())
            CmbDataVal->addItem(ToQt(DataTypeCaption(DataGroup, item)));
    // A group never picked before, or one holding an item below 2, starts on item 2, which is list
    // entry 0.
    int &remembered = DataItemOfGroup[static_cast<size_t>(DataGroup)];
    if (remembered < 2)
        remembered = 2;
    if (DataGroup != 0)
        CmbDataVal->SetListIndex(remembered - 2);
    if (!DataComboUpdating)
        DataCode = DataGroup * 10 + DataItem;
}

void MainForm::showWindowCaption() {
    if (ActiveWindow < 0)
        return;
    setWindowCaption(ActiveWindow, "View " + std::to_string(ActiveWindow + 1) + " : " +
                                       FromQt(CmbRL->currentText()) + " " +
                                       FromQt(CmbDataVal->currentText()));
}

// List entry 0 is item 2, because item 1 of each group is the group's own caption.
void MainForm::CmbDataVal_Click() {
    if (DataComboUpdating || CmbDataVal->ListIndex() < 0)
        return;
    DataItem = CmbDataVal->ListIndex() + 2;
    DataCode = DataGroup * 10 + DataItem;
    DataItemOfGroup[static_cast<size_t>(DataGroup)] = DataItem;
    ShowDisplayChoice();
    if (ActiveWindow >= 0) {
        // The active window's view is saved in slot ActiveWindow + 100.
        SaveView(ActiveWindow + 100);
        WindowOpen(ActiveWindow) = true;
    }
    // No redraw while smoke is spreading or while the data combos are being set.
    if (!SmokeBusy && !SettingDataCombos)
        Redraw();
}

void MainForm::ShowDisplayChoice() {
    LblUnit->setText(ToQt(DataUnitName(DataCode)));
    showWindowCaption();
}

void MainForm::RefreshDataList() {
    CmbDataVal_Click();
}

void MainForm::SettingsReplaced() {
    RefillOptions();
}

// Picking a level switches to single-level view (ViewMode 1) and remembers the mode it left. Level
// n is list entry n - 1.
void MainForm::CmbRL_Click() {
    if (LevelSyncBusy || ActiveWindow == -1 || CmbRL->ListIndex() < 0)
        return;
    const bool toSingleLevel = ViewMode != 1;
    if (toSingleLevel) {
        PreviousViewMode = ViewMode;
        ViewMode = 1;
    }
    ShowLevelModeMarks(0);
    LevelScrollValue = CmbRL->ListIndex() + 1;
    showWindowCaption();
    if (VsbRL->value() != static_cast<int>(LevelScrollValue))
        LevelScrollSetValue(static_cast<int>(LevelScrollValue));
    else if (toSingleLevel)
        VsbRL_Change(); // the scroll bar already stands on the level: it is shown alone all the same
    // A mouse drag in progress restarts from the cursor's current position.
    if (MouseDownActive) {
        StartPointX = CursorX;
        StartPointY = CursorY;
    }
}

void MainForm::VsbRL_Change() {
    if (LevelSyncBusy)
        return;
    if (ViewMode != 1)
        PreviousViewMode = ViewMode;
    RotationCentreSet = 1;
    ViewMode = 1;
    const int level = VsbRL->value();
    LevelScrollValue = level;
    // The combo's handler finds the scroll bar already on this level.
    CmbRL->SetListIndex(level - 1);
    // A level outside LevelRange leaves single-level mode set, but nothing is recomputed or
    // redrawn.
    if (!LevelRange.InBounds(level, 1))
        return;
    // Column 2 of LevelRange is the level's low elevation and column 1 its high one. The working
    // elevation is their midpoint, so 80 and 100 give 90.
    RLWindowLow = LevelRange(level, 2);
    RLWindowHigh = LevelRange(level, 1);
    LevelElevation = (static_cast<double>(RLWindowHigh) + RLWindowLow) / 2;
    WorkingElevation = static_cast<float>(LevelElevation);
    CursorElevation = static_cast<float>(LevelElevation);
    // Disabling and enabling again takes the keyboard focus off the scroll bar.
    VsbRL->setEnabled(false);
    VsbRL->setEnabled(true);
    SetVisibleAirways();
    RotateView();
    Redraw();
    if (ActiveWindow >= 0) {
        SaveView(ActiveWindow + 100);
        WindowOpen(ActiveWindow) = true;
    }
    // Pending events run before the cursor coordinates are shown for the new elevation.
    VB::DoEvents();
    ShowCursorCoords(CursorX, CursorY);
}

// While this block runs, LevelSyncBusy makes VsbRL_Change and CmbRL_Click return at once, so
// moving the controls does not redraw. The flag is restored when the block ends. A level outside
// the scroll range leaves the bar where it is, and one outside the list clears the combo's
// selection.
void MainForm::ShowLevelChoice(int level) {
    {
        const QScopedValueRollback syncing(LevelSyncBusy, true);
        if (level >= VsbRL->minimum() && level <= VsbRL->maximum())
            VsbRL->setValue(level);
        CmbRL->SetListIndex(level >= 1 && level <= CmbRL->count() ? level - 1 : -1);
    }
    CursorElevation = static_cast<float>(LevelElevation);
    showWindowCaption();
}

// During a drag only the stored value and the combo follow the bar. The guard keeps the combo's
// handler from switching levels.
void MainForm::VsbRL_Scroll() {
    const QScopedValueRollback syncing(LevelSyncBusy, true);
    LevelScrollValue = VsbRL->value();
    CmbRL->SetListIndex(VsbRL->value() - 1);
}

void MainForm::VsbRL_KeyDown(int keyCode) {
    KeyCommand(keyCode);
}

void MainForm::setWindowCaption(int w, const std::string &caption) {
    // Only graphics windows 0 to 4 are captioned. Each gets both its frame caption and its Window
    // menu entry.
    if (w < 0 || w > 4)
        return;
    if (frmWindow *window = Windows[static_cast<size_t>(w)])
        window->SetCaption(caption);
    if (QAction *a = MenuItem("mnuWindowView(" + std::to_string(w) + ")"))
        a->setText(ToQt(caption));
}

void MainForm::SetWindowListItem(int w, const std::string &caption, bool visible) {
    if (QAction *a = MenuItem("mnuWindowView(" + std::to_string(w) + ")")) {
        // An empty caption keeps the entry's text, but its visibility is still set.
        if (!caption.empty())
            a->setText(ToQt(caption));
        a->setVisible(visible);
    }
}
