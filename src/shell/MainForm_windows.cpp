// Window management of the graphics windows and the named saved views.
#include "graphics/drawing.h"
#include "graphics/drawing_prep.h"
#include "graphics/graphics_state.h"
#include "graphics/view_state.h"
#include "graphics/visible.h"
#include "model/Gustrom1.h"
#include "model/levels_views.h"
#include "platform/Busy.h"
#include "platform/Dialogs.h"
#include "platform/PictureBox.h"
#include "platform/System.h"
#include "platform/Text1252.h"
#include "shell/MainForm.h"
#include "shell/frmWindow.h"
#include "shell/shell_state.h"

#include <QEvent>
#include <QMdiArea>

#include <algorithm>
#include <vector>

namespace {

// Maps a window number to its form. Numbers outside 0 to 4 give nullptr, and so does a slot whose
// window has been closed.
frmWindow *windowAt(int w) {
    return w >= 0 && w <= 4 ? Windows[static_cast<size_t>(w)] : nullptr;
}

// Counts the open flags of the five slots, not the windows on screen. A window counts once
// keepActiveView has marked it.
int openWindowCount() {
    int open = 0;
    for (int w = 0; w <= 4; ++w)
        if (WindowOpen(w))
            ++open;
    return open;
}

// Keeps the active window's view in its own slot before another window takes over.
void keepActiveView() {
    if (ActiveWindow < 0)
        return;
    // Each window keeps its own view in slot 100 plus its number, so window 2 keeps its view in
    // slot 102.
    SaveView(100 + ActiveWindow);
    WindowOpen(ActiveWindow) = true;
}

} // namespace

// Saves the active view and refuses a sixth window. Otherwise it takes the lowest free slot and
// gives it a view, then tiles every window side by side and redraws them all.
void MainForm::mnuNewWindow_Click() {
    const int previous = ActiveWindow;
    keepActiveView();
    // The active window was just marked open, so it is counted here even if its flag had not been
    // set before.
    if (openWindowCount() >= 5) {
        VB::MsgBox("Too many windows");
        return;
    }
    // Finds the lowest slot not in use: with windows 0 and 1 open, the new one is 2.
    int w = 0;
    while (w <= 4 && WindowOpen(w))
        ++w;
    if (w > 4)
        return;
    if (previous >= 0) {
        // The new window starts with the view of the window active before it.
        CopyView(previous, w);
        // The new window becomes active before its caption is set and its slot restored, so both
        // act on it.
        ActiveWindow = w;
        SetViewCaption();
        RestoreView(100 + w);
        // At the scale of the window it came from, whatever its own size.
        if (const PictureBox *source = WindowPicture(previous))
            KeepViewScale(w, source->PixelWidth());
    } else {
        ActiveWindow = w;
        SetViewCaption();
        // With no window active there is no view to copy, so the new window is fitted to the whole
        // network.
        FitNetwork();
    }
    if (frmWindow *window = windowAt(w))
        SetWindowListItem(w, window->Caption(), true);
    // While the flag is set, Form_Resize skips its redraw and loadscreen returns at once. The
    // resizes and activations the tiling causes therefore neither draw nor swap views. DoEvents
    // lets those events run under the flag, and everything is drawn once afterwards.
    WindowSwitching = true;
    arrange(2);
    VB::DoEvents();
    WindowSwitching = false;
    RedrawAll();
}

// Stretches the only visible, unminimised, unmaximised subwindow over the viewport. It does so
// only while the window still has the place this method last gave it, so a window the user moved
// or resized stays put.
void MainForm::fillWithLoneWindow() {
    QMdiSubWindow *lone = nullptr;
    for (QMdiSubWindow *sub : mdi_->subWindowList()) {
        if (!sub->isVisible() || sub->isMinimized())
            continue;
        // A second visible window means there is no lone one to fill.
        if (lone != nullptr)
            return;
        lone = sub;
    }
    if (lone == nullptr || lone->isMaximized() ||
        (!loneWindowPlace_.isNull() && lone->geometry() != loneWindowPlace_))
        return;
    // The place is remembered so that the next resize recognises a window this method placed
    // itself.
    loneWindowPlace_ = mdi_->viewport()->rect();
    lone->setGeometry(loneWindowPlace_);
}

// Every viewport resize refits a lone window, and the event still goes on to the base filter.
bool MainForm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == mdi_->viewport() && event->type() == QEvent::Resize)
        fillWithLoneWindow();
    return QMainWindow::eventFilter(watched, event);
}

// Lays out the visible, unminimised subwindows in creation order. Code 0 cascades, code 1 stacks
// full-width rows, and any other value puts full-height columns side by side.
void MainForm::arrange(int code) {
    std::vector<QMdiSubWindow *> shown;
    for (QMdiSubWindow *sub : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (sub->isVisible() && !sub->isMinimized())
            shown.push_back(sub);
    if (shown.empty())
        return;
    const QRect area = mdi_->viewport()->rect();
    const int n = static_cast<int>(shown.size());
    if (code == 0) {
        // Each window stands a title bar lower and to the right of the one before and keeps the rest of
        // the area, so that every view stays a usable size.
        const int step = std::max(shown.front()->contentsMargins().top(), 20);
        // Example: a 1000 by 800 area, three windows and a 20 pixel step give each window 960 by
        // 760, placed at 0,0, 20,20 and 40,40. With many windows the size stops shrinking at half
        // the area.
        const int width = std::max(area.width() - (n - 1) * step, area.width() / 2);
        const int height = std::max(area.height() - (n - 1) * step, area.height() / 2);
        for (int i = 0; i < n; ++i) {
            // Each window is restored to normal, placed and raised in turn, so the last one
            // created ends up on top.
            shown[static_cast<size_t>(i)]->showNormal();
            shown[static_cast<size_t>(i)]->setGeometry(i * step, i * step, width, height);
            shown[static_cast<size_t>(i)]->raise();
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        QRect r;
        if (code == 1) {
            // Integer division leaves the remainder unused: 800 pixels over three windows gives
            // rows of 266, leaving 2 pixels empty at the bottom.
            const int h = area.height() / n;
            r = QRect(0, i * h, area.width(), h);
        } else {
            const int wd = area.width() / n;
            r = QRect(i * wd, 0, wd, area.height());
        }
        shown[static_cast<size_t>(i)]->showNormal();
        shown[static_cast<size_t>(i)]->setGeometry(r);
    }
}

// The three tile commands differ only in the arrange code. The active view is saved under the
// switching flag before the windows move.
void MainForm::mnuTileH_Click() {
    if (ActiveWindow < 0)
        return;
    WindowSwitching = true;
    keepActiveView();
    arrange(1);
    RedrawAll();
    WindowSwitching = false;
}

void MainForm::mnuTileV_Click() {
    if (ActiveWindow < 0)
        return;
    WindowSwitching = true;
    keepActiveView();
    arrange(2);
    RedrawAll();
    WindowSwitching = false;
}

void MainForm::MnuTileC_Click() {
    if (ActiveWindow < 0)
        return;
    WindowSwitching = true;
    keepActiveView();
    arrange(0);
    RedrawAll();
    WindowSwitching = false;
}

// The current view is saved, then the window is shown and focused under the switching flag, so its
// loadscreen returns at once if it runs. Only after that does the window become active, with its
// saved view restored.
void MainForm::mnuWindowView_Click(int index) {
    frmWindow *window = windowAt(index);
    if (ActiveWindow < 0 || window == nullptr)
        return;
    WindowSwitching = true;
    keepActiveView();
    window->show();
    mdi_->setActiveSubWindow(window);
    window->View()->setFocus();
    ActiveWindow = index;
    RestoreView(100 + index);
    ShowWorkingLevel();
    WindowSwitching = false;
    PrepareDrawing();
    Redraw();
}

void MainForm::mnuFreeze_Click() {
    // One frozen window is thawed per command, the lowest-numbered first.
    for (int w = 0; w <= 4; ++w) {
        if (!WindowFrozen(w))
            continue;
        WindowFrozen(w) = false;
        if (frmWindow *window = windowAt(w)) {
            const std::string caption = window->Caption();
            // Drops the 7-character "FROZEN " prefix and keeps up to 30 characters, so "FROZEN
            // View 2" becomes "View 2". A caption of 7 characters or fewer becomes empty.
            setWindowCaption(w, caption.size() > 7 ? caption.substr(7, 30) : std::string());
        }
        RedrawAll();
        return;
    }
    // The lowest-numbered other open window that still has a form takes over. If the active window
    // is not marked open, no other window is looked for and the freeze is refused.
    int other = -1;
    if (ActiveWindow >= 0 && WindowOpen(ActiveWindow))
        for (int w = 0; w <= 4 && other < 0; ++w)
            if (WindowOpen(w) && w != ActiveWindow && windowAt(w) != nullptr)
                other = w;
    if (other < 0) {
        VB::MsgBox("Cannot freeze when only one window is present !", VB::vbExclamation, "Freeze error");
        return;
    }
    // The frozen window stops being the active one, so the following commands work on the other
    // window.
    WindowFrozen(ActiveWindow) = true;
    if (frmWindow *window = windowAt(ActiveWindow))
        setWindowCaption(ActiveWindow, "FROZEN " + window->Caption());
    ActiveWindow = other;
}

void MainForm::mnuFit_Click() {
    FitNetwork();
    Redraw();
}

void MainForm::mnuFitAll_Click() {
    FitNetwork();
    Redraw();
}

// Named views take slots 1 to 100 and are found by name. An empty answer cancels the command.
void MainForm::mnuSaveView_Click() {
    const std::string name = VB::InputBox("Enter name of view", "View Name", "");
    if (name.empty())
        return;
    if (name.find(',') != std::string::npos) {
        VB::MsgBox("No commas allowed in name !");
        return;
    }
    // Names starting below character code 48, the digit zero, are refused; this covers a space and
    // most punctuation.
    if (name.find('"') != std::string::npos || static_cast<unsigned char>(name[0]) < 48) {
        VB::MsgBox("Invalid view name");
        return;
    }
    // Selects the saved name in the view list. A match at index 0 is never selected.
    auto selectByName = [this, &name] {
        const int index = CmbView->findText(ToQt(name), Qt::MatchExactly);
        if (index >= 1)
            CmbView->SetListIndex(index);
    };
    // The first slot holding the same name is offered for overwriting, and any answer but Yes
    // leaves everything as it was.
    for (int s = 1; s <= 100; ++s) {
        if (ViewName(s) != name)
            continue;
        const int reply = VB::MsgBox("There is already a view with that name!\r\nDo you wish to overwrite ?",
                                     VB::vbYesNo | VB::vbQuestion | VB::vbDefaultButton2, "Overwrite view");
        if (reply != VB::vbYes)
            return;
        // Overwriting ends the command: a second slot of the same name would only shadow this one.
        AddNamedView(s, reply, name);
        selectByName();
        return;
    }
    // Otherwise the view goes to the first slot with an empty name: with slots 1 to 7 named, that
    // is slot 8.
    int free = 1;
    while (free <= 100 && !ViewName(free).empty())
        ++free;
    if (free > 100) {
        VB::MsgBox("No view slots available to save view");
        return;
    }
    // Passes vbNo where the overwrite path passes the Yes reply.
    AddNamedView(free, VB::vbNo, name);
    selectByName();
}

// List entries 0 to 4 are permanent and refused, and so is no selection (-1). The name is then
// searched for only in slots 6 to 100.
void MainForm::mnuDelView_Click() {
    const int index = CmbView->ListIndex();
    if (index < 5) {
        VB::MsgBox("Permanent view - cannot delete!");
        return;
    }
    if (VB::MsgBox("Are you sure", VB::vbYesNo | VB::vbQuestion, "Delete View") != VB::vbYes)
        return;
    const std::string name = FromQt(CmbView->itemText(index));
    CmbView->removeItem(index);
    CmbView->setCurrentIndex(-1);
    // Only the first slot with the name is cleared: its name, its 16 single values and its 5
    // currency values.
    for (int s = 6; s <= 100; ++s) {
        if (ViewName(s) != name)
            continue;
        ViewName(s).clear();
        for (int f = 1; f <= 16; ++f)
            ViewSingles(s, f) = 0;
        for (int f = 1; f <= 5; ++f)
            ViewCurrency(s, f) = 0;
        // Saved views are kept in the network file.
        NetworkSaved = 0;
        return;
    }
}

// Does nothing while ViewIs3D is -1 or no entry is chosen. Otherwise the chosen name is found
// among slots 1 to 100 and restored, and the network is fitted when ViewRestored is still 0
// afterwards.
void MainForm::CmbView_Click() {
    if (ViewIs3D == -1 || CmbView->ListIndex() < 0)
        return;
    CurrentLine = FromQt(CmbView->currentText());
    int slot = 1;
    while (slot <= 100 && ViewName(slot) != CurrentLine)
        ++slot;
    if (slot > 100) {
        VB::MsgBox("Error - could not load view");
        return;
    }
    RestoreView(slot);
    if (ViewRestored == 0)
        FitNetwork();
    ShowWorkingLevel();
    Redraw();
    ShowWindowTitle();
    ViewRestored = 0;
}
