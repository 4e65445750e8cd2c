/*
 * Clears up after a failed handler and sends every delivered event through Guarded.
 */
#include "platform/Guard.h"

#include "platform/Busy.h"
#include "platform/System.h"

#include <QtGlobal>

namespace VB {

void EndFailedHandler(const char *what) noexcept {
    try {
        qWarning("Command ended by a failure: %s", what);
        if (!IsBusy())
            SetScreenPointer(vbDefault);
    } catch (...) {
        // Nothing more can be cleared.
    }
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event) {
    // Input held back while a command is busy counts as handled, so Qt delivers it no further.
    if (HoldBackInput(receiver, event))
        return true;
    bool handled = false;
    // A failed handler leaves handled false.
    Guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace VB
