/*
 * A tool window lists the network errors of a failed run. Each batch of new lines widens the
 * window, keeping its right edge, until the longest line fits. Goto reads the selected line's
 * leading number and locates the airway with that number. Cancel and the close box both set
 * RunState to 255, call onStop if one is set, and redraw. unloading_ tells the two paths apart so
 * that this is done only once.
 */
#include "simulation/frmError.h"

#include "graphics/drawing.h"
#include "graphics/locate.h"
#include "model/Gustrom1.h"
#include "platform/Busy.h"
#include "platform/Text1252.h"
#include "platform/VBControls.h"
#include "platform/VBMath.h"
#include "platform/WindowPlacement.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

// A tool window of the main window, so that it stays above it.
frmError::frmError(QWidget *mainWindow) : QWidget(mainWindow, Qt::Tool) {
    // Closing deletes the window, so each list is shown in a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Sim Fail Error List");
    NET = new QLabel("Network Errors", this);
    Errorlist = new QListWidget(this);
    Errorlist->setObjectName("Errorlist");
    Command2 = new QPushButton("Goto", this);
    Command1 = new QPushButton("Cancel", this);
    auto *grid = new QGridLayout(this);
    grid->addWidget(NET, 0, 0, 1, 2);
    grid->addWidget(Errorlist, 1, 0, 1, 2);
    grid->addWidget(Command2, 2, 0);
    grid->addWidget(Command1, 2, 1);
    // Only the rows just inserted are measured, so a long list is not read again for each new
    // line.
    connect(Errorlist->model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) { fitLines(first, last); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // It stops the run that is busy.
    VB::AnswersWhileBusy(*Command1);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    resize(300, 260);
    QRect area;
    if (mainWindow)
        area = VB::WorkArea(*mainWindow);
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    // With neither a main window nor a primary screen, the window keeps the place Qt gives it.
    if (area.isValid())
        VB::PlaceInLowerRight(*this, area);
    VB_NAME_CONTROLS(NET, Errorlist, Command2, Command1);
}

void frmError::fitLines(int first, int last) {
    // Every line is read whole, without scrolling: the window widens to the longest, its right edge kept.
    int widest = 0;
    for (int row = first; row <= last; ++row)
        widest = std::max(widest, Errorlist->sizeHintForIndex(Errorlist->model()->index(row, 0)).width());
    const QMargins margins = layout()->contentsMargins();
    // The list's frame, its vertical scroll bar and the layout's margins all come on top of the
    // text. For example, a 400-pixel line with a 1-pixel frame, a 17-pixel bar and 9-pixel margins
    // needs 437 pixels.
    const int needed = widest + 2 * Errorlist->frameWidth() +
                       Errorlist->verticalScrollBar()->sizeHint().width() + margins.left() + margins.right();
    if (needed <= width())
        return;
    const int grown = needed - width();
    resize(needed, height());
    // Only a window already on screen is shifted left by its growth and kept within the screen.
    if (isVisible()) {
        move(pos() - QPoint(grown, 0));
        VB::KeepOnScreen(*this);
    }
}

void frmError::Unload() {
    // Set before close() so that closeEvent does not stop the run a second time.
    unloading_ = true;
    close();
}

void frmError::Command1_Click() {
    RunState = 255;
    if (onStop)
        onStop();
    Unload();
    Redraw();
}

void frmError::closeEvent(QCloseEvent *e) {
    // Closed from its close box: the same as "Cancel".
    if (!unloading_) {
        RunState = 255;
        if (onStop)
            onStop();
        Redraw();
    }
    QWidget::closeEvent(e);
}

void frmError::Command2_Click() {
    const QListWidgetItem *item = Errorlist->currentItem();
    const std::string text = item ? FromQt(item->text()) : std::string();
    // With no selection the text is empty. Otherwise the line's leading number, with its fraction
    // dropped, is compared with each AirwayNumber.
    const double number = VB::Fix(VB::Val(text));
    // A line whose number matches no airway names nothing to show.
    for (int a = 1; a <= AirwayCount; ++a) {
        if (AirwayNumber(a) != number)
            continue;
        // Only the first airway with that number is located.
        LocateByName(3, a);
        SearchKind = 1;
        return;
    }
}
