#include "platform/Busy.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace VB {

namespace {

// Rounds of the event pump under way, one inside another.
int pumpDepth = 0;
// Command scopes started and not yet ended, and the pump depth at which the outermost started: what runs
// at that depth is the command itself, what runs deeper was pumped while it ran.
int commands = 0;
int commandDepth = 0;
// The long operation holding the guard (at most one) and whether the user can stop it.
bool operation = false;
bool stoppable = false;
// For each holder, outermost first: the dialog that was up when it took the guard. A dialog opened since
// is the holder's own (its question, its options) and takes the user's input.
std::vector<QPointer<QWidget>> dialogsAtStart;

constexpr const char *KeysWaitProperty = "keysWaitWhileBusy";
constexpr const char *AnswersProperty = "answersWhileBusy";

// Work that waits for the guard: a key for the main window (which it names, to be taken once) or a window's
// own follow-up, each for a context object that must still be there.
struct Waiting {
    QPointer<QObject> context;
    std::function<void()> work;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
};
std::deque<Waiting> waiting;
bool running = false;
bool runScheduled = false, retryScheduled = false;

QWidget *activeDialog() {
    return qobject_cast<QApplication *>(QCoreApplication::instance()) ? QApplication::activeModalWidget()
                                                                      : nullptr;
}

// Whether w is top or lies in it, its own windows (a list that a combo box drops) included.
bool within(const QWidget *w, const QWidget *top) {
    for (; w != nullptr; w = w->parentWidget())
        if (w == top)
            return true;
    return false;
}

bool answersWhileBusy(const QWidget *w) {
    for (; w != nullptr; w = w->parentWidget())
        if (w->property(AnswersProperty).toBool())
            return true;
    return false;
}

bool dialogOfHolder(const QWidget *w) {
    const QWidget *dialog = activeDialog();
    return dialog != nullptr && !dialogsAtStart.empty() && dialog != dialogsAtStart.back() &&
           within(w, dialog);
}

bool userInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

void runWaiting();

// What waits runs once the guard is free and no event pump runs: then no command is under way whose middle
// it could land in.
// A run asked for at once (the guard was just released) is not held back by one asked for later.
void scheduleWaiting(int delayMs) {
    bool &scheduled = delayMs == 0 ? runScheduled : retryScheduled;
    if (scheduled || runScheduled || waiting.empty() || QCoreApplication::instance() == nullptr)
        return;
    scheduled = true;
    QTimer::singleShot(delayMs, QCoreApplication::instance(), [&scheduled] {
        scheduled = false;
        runWaiting();
    });
}

void runWaiting() {
    if (running)
        return;
    const QScopedValueRollback once(running, true);
    while (!waiting.empty()) {
        if (waiting.front().context.isNull()) {
            waiting.pop_front();
            continue;
        }
        // A dialog that came up meanwhile takes the input first, as it would have.
        const QObject *context = waiting.front().context.data();
        const QWidget *dialog = activeDialog();
        const bool blocked = dialog != nullptr && context->isWidgetType() &&
                             !within(static_cast<const QWidget *>(context), dialog);
        if (CommandUnderway() || pumpDepth > 0 || blocked) {
            scheduleWaiting(20);
            return;
        }
        const std::function<void()> work = std::move(waiting.front().work);
        waiting.pop_front();
        work();
    }
}

void guardReleased() {
    if (!CommandUnderway())
        scheduleWaiting(0);
}

} // namespace

bool IsBusy() {
    return operation || (commands > 0 && pumpDepth != commandDepth);
}

bool CommandUnderway() {
    return operation || commands > 0;
}

CommandScope::CommandScope() : started_(!IsBusy()) {
    if (!started_)
        return;
    if (commands++ == 0) {
        commandDepth = pumpDepth;
        dialogsAtStart.emplace_back(activeDialog());
    }
}

CommandScope::~CommandScope() {
    if (!started_ || --commands > 0)
        return;
    dialogsAtStart.pop_back();
    guardReleased();
}

BusyScope::BusyScope(Kind kind) : acquired_(!operation && (commands == 0 || pumpDepth == commandDepth)) {
    if (!acquired_)
        return;
    operation = true;
    stoppable = kind == StoppableRun;
    dialogsAtStart.emplace_back(activeDialog());
}

BusyScope::~BusyScope() {
    if (!acquired_)
        return;
    operation = false;
    stoppable = false;
    dialogsAtStart.pop_back();
    guardReleased();
}

PumpScope::PumpScope() {
    ++pumpDepth;
}

PumpScope::~PumpScope() {
    --pumpDepth;
}

void KeysWaitWhileBusy(QWidget &window) {
    window.setProperty(KeysWaitProperty, true);
}

void AnswersWhileBusy(QWidget &button) {
    button.setProperty(AnswersProperty, true);
}

bool HoldBackInput(QObject *receiver, QEvent *event) {
    if (!userInput(event->type()) || !IsBusy())
        return false;
    // Input for a window goes on to one of its widgets, and is decided there; a shortcut goes to an action.
    if (!receiver->isWidgetType())
        return event->type() == QEvent::Shortcut;
    const auto *widget = static_cast<QWidget *>(receiver);
    if (answersWhileBusy(widget) || dialogOfHolder(widget))
        return false;
    // A key for the main window is a command: it runs once the guard is free, each key once. While a run
    // that the user can stop is going, another run or an undo would only repeat or undo it: dropped, as is
    // every click (aimed at a drawing, a menu or a list that the command is changing) and every key for
    // another window.
    if (event->type() == QEvent::KeyPress && !stoppable &&
        widget->window()->property(KeysWaitProperty).toBool()) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        for (const Waiting &w : waiting)
            if (w.context == receiver && w.key == key.key() && w.modifiers == key.modifiers())
                return true;
        std::shared_ptr<QKeyEvent> press(static_cast<QKeyEvent *>(key.clone()));
        QPointer<QObject> to(receiver);
        waiting.push_back({to,
                           [to, press] {
                               QCoreApplication::sendEvent(to, press.get());
                               QKeyEvent release(QEvent::KeyRelease, press->key(), press->modifiers(),
                                                 press->text());
                               if (to)
                                   QCoreApplication::sendEvent(to, &release);
                           },
                           key.key(), key.modifiers()});
    }
    return true;
}

void RunWhenFree(QObject &context, std::function<void()> work) {
    waiting.push_back({&context, std::move(work), 0, {}});
    if (!CommandUnderway())
        scheduleWaiting(0);
}

void DropWaitingInput() {
    waiting.clear();
}

} // namespace VB
