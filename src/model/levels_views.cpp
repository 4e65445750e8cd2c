#include "model/levels_views.h"

#include "model/Gustrom1.h"
#include "model/text_files.h"
#include "model/units.h"
#include "model/upper_layers.h"
#include "model/value_rules.h"
#include "platform/Dialogs.h"
#include "platform/ShellHooks.h"
#include "platform/System.h"
#include "platform/VBMath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int LastLevel = 249;

// A height typed in a cell, in whole metres, through the RL rule: the whole cell a number, in display
// units of coordinates, within the RL limits. Empty when it is refused; `refusal` then says why.
std::optional<int32_t> typedHeight(const std::string &text, std::string &refusal) {
    try {
        return static_cast<int32_t>(
            VB::RoundHalfEven(TypedValue(Value::Elevation, text, Quantity::Coordinates)));
    } catch (const ValueRefused &e) {
        refusal = e.what();
        if (IsNumber(text))
            refusal = std::string(StrictValue(text) > 0 ? "Exceeds Maximum RL Limits"
                                                        : "Exceeds Minimum RL Limits") +
                      "\r\n" + refusal;
    }
    return std::nullopt;
}

} // namespace

int LevelListEnd = 0;

bool IsUnusedLevel(int level) {
    return LevelName(level).empty() && LevelRange(level, 1) == 0 && LevelRange(level, 2) == 0;
}

std::vector<std::string> LevelListNames() {
    std::vector<std::string> names;
    LevelListEnd = 1;
    for (; LevelListEnd <= LastLevel; ++LevelListEnd) {
        if (IsUnusedLevel(LevelListEnd))
            break;
        names.push_back(LevelName(LevelListEnd));
    }
    return names;
}

std::optional<LevelCell> CheckLevelRanges(std::vector<LevelGridRow> grid) {
    const int rows = std::min(static_cast<int>(grid.size()), LastLevel);
    // Every height is checked before any level is stored: one the RL rule refuses is said and stores nothing.
    // A row without a name may leave its heights empty; a level has both.
    std::vector<std::array<int32_t, 2>> heights(static_cast<size_t>(rows));
    for (int i = 1; i <= rows; ++i) {
        const LevelGridRow &row = grid[static_cast<size_t>(i - 1)];
        for (int column = 2; column <= 3; ++column) {
            const std::string &text = row[static_cast<size_t>(column - 1)];
            if (row[0].empty() && IsBlank(text))
                continue;
            std::string refusal;
            const std::optional<int32_t> height = typedHeight(text, refusal);
            if (!height) {
                VB::MsgBox(refusal, VB::vbExclamation);
                return LevelCell{i, column};
            }
            heights[static_cast<size_t>(i - 1)][static_cast<size_t>(column - 2)] = *height;
        }
    }
    for (int i = 1; i <= rows; ++i) {
        const auto &[high, low] = heights[static_cast<size_t>(i - 1)];
        // Both heights are stored as typed, RL Low too where RL High is 0: a level may reach up to RL 0.
        LevelName(i) = grid[static_cast<size_t>(i - 1)][0];
        LevelRange(i, 1) = high;
        LevelRange(i, 2) = low;
        if (high == 0 && low == 0)
            continue;
        if (LevelRange(i, 2) > LevelRange(i, 1))
            std::swap(LevelRange(i, 1), LevelRange(i, 2));
        if (i != 1 && LevelRange(i, 1) >= LevelRange(1, 2))
            VB::MsgBox("Warning : The level " + LevelName(i) +
                           " is within the NO.1 (surface) RL range.  Change the RL ranges to LESS THAN these "
                           "values to prevent possible problems.",
                       VB::vbCritical, "RL Range Problem");
    }
    FillLevelList();
    return std::nullopt;
}

void SetDefaultLevels() {
    for (int l = 1; l <= LastLevel; ++l) {
        LevelName(l).clear();
        LevelRange(l, 1) = LevelRange(l, 2) = 0;
    }
    LevelName(1) = "SURFACE";
    LevelRange(1, 1) = LevelRange(1, 2) = 1000;
    LevelName(2) = "U/Ground";
    LevelRange(2, 1) = RLWindowHigh = 500;
    LevelRange(2, 2) = RLWindowLow = 480;
    FillLevelList();
}

void FillLevelList() {
    Shell().LevelListClear();
    // Insertion by RL High, highest first. Equal heights keep their order, so that a table saved and read
    // back is the same table, its surface level among them.
    for (int i = 2; i <= LastLevel; ++i) {
        if (LevelName(i).empty() || LevelRange(i, 1) <= LevelRange(i - 1, 1))
            continue;
        const std::string name = LevelName(i);
        const int32_t high = LevelRange(i, 1), low = LevelRange(i, 2);
        int j = i - 1;
        for (; j >= 1 && LevelRange(j, 1) < high; --j) {
            LevelName(j + 1) = LevelName(j);
            LevelRange(j + 1, 1) = LevelRange(j, 1);
            LevelRange(j + 1, 2) = LevelRange(j, 2);
        }
        LevelName(j + 1) = name;
        LevelRange(j + 1, 1) = high;
        LevelRange(j + 1, 2) = low;
    }
    int n = 1;
    for (; n <= 250; ++n) {
        if (IsUnusedLevel(n))
            break;
        Shell().LevelListAdd(LevelName(n));
    }
    if (n < 2) {
        n = 2;
        LevelName(1) = "SURFACE";
        Shell().LevelListAdd(LevelName(1));
    }
    Shell().LevelScrollSetRange(1, n - 1);
}

void FillViewList() {
    Shell().ViewListClear();
    for (int v = 1; v <= 100; ++v)
        if (!ViewName(v).empty())
            Shell().ViewListAdd(ViewName(v));
}

void AddNamedView(int slot, int code, const std::string &name) {
    ViewName(slot) = name;
    Upper().SaveView(slot);
    if (slot != 0 && code != 6)
        Shell().ViewListAdd(name);
    NetworkSaved = 0;
    if (slot == 0)
        return;
    const int last = std::min(100, Shell().ViewListCount() - 1);
    for (int i = 1; i <= last; ++i)
        if (Shell().ViewListText(i) == name) {
            Shell().ViewListSetIndex(i);
            break;
        }
}

void SetViewCaption() {
    const int w = ActiveWindow < 0 ? 0 : ActiveWindow;
    Shell().SetupGraphicsWindow(w, "View " + std::to_string(w + 1), ColourTable(3), ScreenBuffer);
}
