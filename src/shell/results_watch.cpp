#include "shell/results_watch.h"

#include "model/results_state.h"
#include "platform/Busy.h"

#include <QApplication>
#include <QEvent>

ResultsWatch::ResultsWatch() {
    qApp->installEventFilter(this);
}

ResultsWatch::~ResultsWatch() {
    qApp->removeEventFilter(this);
}

void ResultsWatch::Check() {
    // A long operation may be half-way through the arrays; its own end is checked.
    if (!VB::IsBusy())
        ResultsCurrent();
}

bool ResultsWatch::eventFilter(QObject *, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
        checkLater();
        break;
    default:
        break;
    }
    return false;
}

void ResultsWatch::checkLater() {
    if (pending_)
        return;
    pending_ = true;

    // Once the input has done its work, and the command it started, if any, has ended.
    VB::RunWhenFree(*this, [this] {
        pending_ = false;
        Check();
    });
}
