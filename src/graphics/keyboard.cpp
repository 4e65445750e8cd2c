/*
 * Maps keys to numbered commands and runs them, and steps the level scroll bar and toggles the
 * grid and single-level display. commandOfKey is the one table that IsCommandKey,
 * KeyWaitsWhileBusy and runKey consult, so a key added there is both recognised and run.
 * KeyCommand runs runKey under VB::AsCommand. runKey stops rotation, records the previous tool,
 * and handles Back, Escape, Up and Down itself before using the table. StepLevelScroll takes its
 * direction from LastKey, which runKey sets first.
 */
#include "graphics/keyboard.h"

#include "graphics/drawing.h"
#include "graphics/graphics_state.h"
#include "graphics/projection.h"
#include "graphics/tool_state.h"
#include "graphics/visible.h"
#include "model/Gustrom1.h"
#include "model/undo.h"
#include "platform/Busy.h"
#include "platform/ShellHooks.h"

#include <algorithm>
#include <string>

namespace {

// The command number of a command key, or -1.
int commandOfKey(int keyCode) {
    switch (keyCode) {
    case KeyCode::Tab:
        return 5;
    case KeyCode::Home:
        return 1;
    // F1 itself has no command; the table starts at the offset 1.
    case KeyCode::F1 + 1:
        return 0;
    case KeyCode::F1 + 2:
        return 4;
    case KeyCode::F1 + 3:
        return 8;
    case KeyCode::F1 + 4:
        return 6;
    case KeyCode::F1 + 5:
        return 7;
    case KeyCode::F1 + 6:
        return 10;
    case KeyCode::F1 + 7:
        return 9;
    case KeyCode::F1 + 8:
        return 13;
    case KeyCode::F1 + 9:
        return 12;
    case KeyCode::F1 + 10:
        return 21;
    case KeyCode::F1 + 11:
        return 14;
    default:
        return -1;
    }
}

void runKey(int keyCode) {
    Shell().StopRotationTimer();
    // This runs before the switch, so Back, Escape and the arrow keys also overwrite
    // PreviousToolCode.
    PreviousToolCode = ToolCode;
    switch (keyCode) {
    case KeyCode::Back:
        UndoAction();
        return;
    case KeyCode::Escape: {
        // The limit is the smaller of the count and the array bound, so the loop stays inside
        // AirwayFlags; flags are indexed from 1.
        const int last = std::min(AirwayCount, AirwayFlags.UBound());
        for (int a = 1; a <= last; ++a)
            AirwayFlags(a) &= ~AirwayFlag::Selected;
        RedrawAll();
        return;
    }
    case KeyCode::Up:
    case KeyCode::Down:
        LastKey = keyCode;
        StepLevelScroll();
        return;
    default:
        break;
    }
    // A key that maps to -1 only stops rotation and records the previous tool.
    if (const int command = commandOfKey(keyCode); command >= 0) {
        ToolCode = command;
        Shell().RunCommand(command);
    }
}

} // namespace

bool IsCommandKey(int keyCode) {
    switch (keyCode) {
    case KeyCode::Back:
    case KeyCode::Escape:
    case KeyCode::Up:
    case KeyCode::Down:
        return true;
    default:
        return commandOfKey(keyCode) >= 0;
    }
}

bool CommandWaitsWhileBusy(int command) {
    switch (command) {
    case 1:
    case 3:
    case 20:
    case 22:
    case 24:
    case 25:
    case 26:
    case 27:
        return true;
    case 14:
        // Command 14 waits only while no run is underway.
        return !VB::RunUnderway();
    default:
        return false;
    }
}

bool KeyWaitsWhileBusy(int keyCode) {
    // An unknown key maps to -1, which falls to false; Back and Escape never wait.
    return keyCode == KeyCode::Up || keyCode == KeyCode::Down || CommandWaitsWhileBusy(commandOfKey(keyCode));
}

void KeyCommand(int &keyCode) {
    // A key does not start a command inside another one; while its command runs, it holds the guard.
    VB::AsCommand([keyCode] { runKey(keyCode); });
}

void StepLevelScroll() {
    ShellHooks &shell = Shell();
    const int value = shell.LevelScrollGetValue();
    if (ToolMode == 1) {
        if (WorkingElevation == 0)
            WorkingElevation = static_cast<float>(LevelElevation);
        // The level the construction began on.
        if (PressLevel == 0)
            PressLevel = value;
    }
    // Down steps +1 and Up steps -1; for example, value 5 with max 5 and Down gives 6, which is
    // past the end, so step becomes 0 and 5 is written back.
    int step = LastKey == KeyCode::Down ? 1 : LastKey == KeyCode::Up ? -1 : 0;
    if (value + step > shell.LevelScrollGetMax() || value + step < shell.LevelScrollGetMin())
        step = 0;
    shell.LevelScrollSetValue(value + step);
}

void ToggleGridFlag() {
    Rotating = false;
    GridOn = !GridOn;
    Shell().SetMenuChecked("mnuGridFlag", GridOn);
    Redraw();
}

void ToggleSingleLevel() {
    // A saved mode of 0 or 1 becomes 4. For example, ViewMode 1 with a saved 0 switches to 4, and
    // 1 is saved for the next toggle.
    if (PreviousViewMode == 0 || PreviousViewMode == 1)
        PreviousViewMode = 4;
    if (ViewMode != 1) {
        PreviousViewMode = ViewMode;
        ViewMode = 1;
    } else {
        ViewMode = PreviousViewMode;
        PreviousViewMode = 1;
    }
    ShellHooks &shell = Shell();
    if (ViewMode == 1) {
        ComboUpdating = true;
        shell.LevelListSetIndex(CurrentLevel);
        ComboUpdating = false;
        SetViewMode(0);
        return;
    }
    // The combo's level is kept before the combo is cleared, so the next toggle can restore it at
    // 158.
    CurrentLevel = shell.LevelListGetIndex();
    shell.LevelListSetIndex(-1);
    // The caption names no level once the combo shows none.
    shell.ShowDisplayChoice();
    ShowLevelModeMarks(ViewMode - 1);
    if (ViewMode == 3) {
        RLWindowLow = RangeLow;
        RLWindowHigh = RangeHigh;
    }
    SetVisibleAirways();
    KeepPan = 1;
    RotateView();
    KeepPan = 0;
    Redraw();
}
