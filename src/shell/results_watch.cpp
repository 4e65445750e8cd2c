#include "shell/results_watch.h"

#include "platform/Busy.h"
#include "solver/results_current.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {

// ms: a check that falls in a long operation waits for its end, asking again this often.
constexpr int BusyRetry = 50;

} // namespace

ResultsWatch::ResultsWatch() {
    qApp->installEventFilter(this);
}

ResultsWatch::~ResultsWatch() {
    qApp->removeEventFilter(this);
}

void ResultsWatch::Check() {
    // A long operation may be half-way through the arrays; its own end is checked.
    if (!VB::IsBusy())
        CheckResultsCurrent();
}

bool ResultsWatch::eventFilter(QObject *, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
        // Once the input has done its work: a click's or key's handlers run after this filter.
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
    QTimer::singleShot(0, this, [this] {
        if (VB::IsBusy()) {
            QTimer::singleShot(BusyRetry, this, [this] {
                pending_ = false;
                checkLater();
            });
            return;
        }
        pending_ = false;
        Check();
    });
}
