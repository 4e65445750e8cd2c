/*
 * Edits grid cells in place through a text box moved over the current cell, and copies and pastes
 * blocks of cells as TAB- and CR-separated text. GridEditShow opens the box from a typed
 * character, GridEditKey moves the current cell from keys pressed in the box, and GridCommit
 * writes the box's text back while the box is visible. GridEditShow and GridCommandKey take
 * character codes (27 Esc, 13 Enter, 9 Tab, 3 Ctrl+C, 22 Ctrl+V). GridEditKey takes key codes,
 * with 38 and 40 for Up and Down. GridPaste leaves each write, row addition and permission to the
 * caller's callbacks.
 */
#include "platform/GridEdit.h"

#include "platform/Dialogs.h"
#include "platform/System.h"
#include "platform/Text1252.h"
#include "platform/VBGrid.h"
#include "platform/VBTextBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>

void GridEditShow(VBGrid &grid, VBTextBox &box, int &keyAscii) {
    switch (keyAscii) {
    case 27:
        keyAscii = 0;
        return;
    case 13:
        // On the last row Enter does nothing, and in every case the box stays closed.
        if (grid.Row() < grid.Rows() - 1)
            grid.SetRow(grid.Row() + 1);
        return;
    case 9:
        if (grid.Col() < grid.Cols() - 1)
            grid.SetCol(grid.Col() + 1);
        return;
    default:
        break;
    }
    // A blank is typed like any character: it starts a new text (" 5" over "900" is 5, not 9005).
    if (keyAscii >= 0 && keyAscii < 32) {
        box.SetText(grid.Text());
        // The caret is placed past the cell text's length, so a short cell text has the caret at
        // its end.
        box.SetSelStart(1000);
    } else {
        box.SetText(std::string(1, static_cast<char>(keyAscii)));
        box.SetSelStart(1);
    }
    // The cell's place in twips relative to the grid, then in the box's container.
    const QPoint cell(grid.CellLeft() / VBGrid::TwipsPerPixel, grid.CellTop() / VBGrid::TwipsPerPixel);
    const QPoint topLeft =
        box.parentWidget() ? box.parentWidget()->mapFromGlobal(grid.mapToGlobal(cell)) : cell;
    box.setGeometry(topLeft.x(), topLeft.y(), grid.CellWidth() / VBGrid::TwipsPerPixel,
                    grid.CellHeight() / VBGrid::TwipsPerPixel);
    // Raised so that the grid does not cover the box.
    box.raise();
    box.show();
    box.SetFocus();
}

void GridEditKey(VBGrid &grid, VBTextBox &box, int &keyCode, int) {
    switch (keyCode) {
    case 27:
        // Zeroing the code consumes Esc. The box is hidden before the grid's focus handlers run,
        // so nothing is committed.
        keyCode = 0;
        box.hide();
        grid.SetFocus();
        break;
    case 13:
        if (grid.Row() < grid.Rows() - 1)
            grid.SetRow(grid.Row() + 1);
        // The grid takes the focus and the pump runs while the box is still visible. GridCommit
        // does nothing once the box is hidden, so hiding it first would lose the typed text.
        grid.SetFocus();
        VB::DoEvents();
        box.hide();
        break;
    case 9:
        if (grid.Col() < grid.Cols() - 1)
            grid.SetCol(grid.Col() + 1);
        keyCode = 0;
        grid.SetFocus();
        VB::DoEvents();
        box.hide();
        break;
    case 38:
        // Row 1 is the top row Up reaches.
        if (grid.Row() > 1)
            grid.SetRow(grid.Row() - 1);
        grid.SetFocus();
        VB::DoEvents();
        break;
    case 40:
        if (grid.Row() < grid.Rows() - 1)
            grid.SetRow(grid.Row() + 1);
        grid.SetFocus();
        VB::DoEvents();
        break;
    default:
        break;
    }
}

bool GridCommit(VBGrid &grid, VBTextBox &box) {
    // A hidden box has nothing to commit. Calling this again, from LeaveCell and then GotFocus,
    // writes only once.
    if (!box.isVisible())
        return false;
    grid.SetText(box.Text());
    box.hide();
    return true;
}

bool GridCommandKey(int keyAscii, const VBTextBox &box, const GridCommands &commands) {
    const std::function<void()> *command = nullptr;
    if (keyAscii == 3)
        command = &commands.copy;
    else if (keyAscii == 22)
        command = &commands.paste;
    else if (keyAscii == 27 && !box.isVisible() && commands.cancel)
        command = &commands.cancel;
    if (command == nullptr)
        return false;
    // Ctrl+C and Ctrl+V are claimed even when their command is empty. Esc is claimed only with a
    // cancel and the box hidden; otherwise it goes on to GridEditShow.
    if (*command)
        (*command)();
    return true;
}

bool AskedToDropChanges(const std::string &prompt, const std::function<void()> &keep) {
    const int answer = VB::MsgBox(prompt, VB::vbYesNoCancel, "Save changes");
    // Cancel runs nothing and returns false, the same result as Yes but without `keep`.
    if (answer == VB::vbYes)
        keep();
    return answer == VB::vbNo;
}

void GridCopy(const VBGrid &grid) {
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setText(ToQt(GridCopyText(grid)));
}

void GridPasteClipboard(VBGrid &grid, const GridPasteRules &rules) {
    GridPaste(grid, FromQt(QGuiApplication::clipboard()->text()), rules);
}

std::string GridCopyText(const VBGrid &grid) {
    std::string text;
    for (int r = grid.Row(); r <= grid.RowSel(); ++r) {
        // When the selection lies left of the current cell, the loop stops before pop_back could
        // run on an empty text. When RowSel is above Row, the loop never runs.
        if (grid.ColSel() < grid.Col())
            break;
        for (int c = grid.Col(); c <= grid.ColSel(); ++c)
            text += grid.TextMatrix(r, c) + '\t';
        text.pop_back();
        text += "\r\n";
    }
    return text;
}

void GridPaste(VBGrid &grid, const std::string &text, const GridPasteRules &rules) {
    // Without `step`, the work runs directly. A `step` that returns false ends the paste.
    const auto run = [&](const std::function<void()> &work) {
        if (rules.step)
            return rules.step(work);
        work();
        return true;
    };
    const int firstCol = grid.Col();
    int row = grid.Row(), col = firstCol;
    // Writes one piece at (row, col); false ends the paste.
    const auto write = [&](const std::string &piece) {
        // Rows are added below the last one only for a value to go into.
        while (!piece.empty() && row >= grid.Rows()) {
            if (!rules.addRow)
                return true;
            const int rows = grid.Rows();
            bool added = false;
            if (!run([&] { added = rules.addRow(); }) || !added || grid.Rows() <= rows)
                return false;
        }
        // A cell past the last column, or one that `writable` refuses, is skipped silently.
        if (row >= grid.Rows() || col >= grid.Cols() || (rules.writable && !rules.writable(row, col)))
            return true;
        return run([&] {
            if (rules.accept)
                rules.accept(row, col, piece);
            grid.SetTextMatrix(row, col, piece);
            if (rules.written)
                rules.written(row, col);
        });
    };
    std::string piece;
    for (;;) {
        const int passStart = row;
        for (const char ch : text) {
            // Only CR ends a row, so CR LF and a lone CR both end one, and a lone LF does nothing.
            if (ch == '\n')
                continue;
            if (ch != '\t' && ch != '\r') {
                piece += ch;
                continue;
            }
            if (!write(piece))
                return;
            piece.clear();
            ++col;
            if (ch == '\r') {
                ++row;
                col = firstCol;
            }
        }
        // A last piece without TAB or line end is pasted too, and ends its line.
        if (!piece.empty()) {
            if (!write(piece))
                return;
            piece.clear();
            // Single-line text keeps the row, which makes the check below end the paste after one
            // pass.
            if (row != passStart) {
                ++row;
                col = firstCol;
            }
        }
        // For example, "1\r\n2\r\n" from row 1 with RowSel 4 writes rows 1 and 2, then rows 3 and
        // 4 on a second pass, and ends at row 5. Text of a single line ends after one pass.
        if (row > grid.RowSel() || row == passStart)
            return;
    }
}
