#include "platform/Busy.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>

#include <algorithm>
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
// For each holder, outermost first: the windows that were up when it took the guard. A window opened since
// is the holder's own (its question, its file dialog, the lists and menus that drop from them) and takes the
// user's input.
std::vector<std::vector<QPointer<QWidget>>> windowsAtStart;

// The window whose keys may wait, and which of them do.
QPointer<QWidget> keysWindow;
std::function<bool(int)> keyWaits;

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

std::vector<QPointer<QWidget>> shownWindows() {
    std::vector<QPointer<QWidget>> shown;
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr)
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                shown.emplace_back(w);
    return shown;
}

// Whether w is top or lies in it.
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

// Whether w lies in a window that came up since the holder took the guard: a window or popup of its own.
bool openedByHolder(const QWidget *w) {
    if (w == nullptr || windowsAtStart.empty())
        return false;
    const QWidget *window = w->window();
    const auto &before = windowsAtStart.back();
    return window->isVisible() &&
           std::none_of(before.begin(), before.end(), [window](const auto &up) { return up == window; });
}

// The widget a shortcut's action or shortcut object belongs to.
const QWidget *widgetOf(const QObject *o) {
    while (o != nullptr && !o->isWidgetType())
        o = o->parent();
    return static_cast<const QWidget *>(o);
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

namespace {

// A command under way: it holds the guard when it is the outermost one.
class CommandScope {
public:
    CommandScope() : started_(!IsBusy()) {
        if (started_ && commands++ == 0) {
            commandDepth = pumpDepth;
            windowsAtStart.push_back(shownWindows());
        }
    }
    ~CommandScope() {
        if (!started_ || --commands > 0)
            return;
        windowsAtStart.pop_back();
        guardReleased();
    }
    CommandScope(const CommandScope &) = delete;
    CommandScope &operator=(const CommandScope &) = delete;
    bool Started() const { return started_; }

private:
    bool started_;
};

} // namespace

bool AsCommand(const std::function<void()> &work) {
    const CommandScope command;
    if (!command.Started())
        return false;
    work();
    return true;
}

bool AsTick(const std::function<void()> &work) {
    return !CommandUnderway() && AsCommand(work);
}

BusyScope::BusyScope(Kind kind) : acquired_(!operation && (commands == 0 || pumpDepth == commandDepth)) {
    if (!acquired_)
        return;
    operation = true;
    stoppable = kind == StoppableRun;
    windowsAtStart.push_back(shownWindows());
}

BusyScope::~BusyScope() {
    if (!acquired_)
        return;
    operation = false;
    stoppable = false;
    windowsAtStart.pop_back();
    guardReleased();
}

PumpScope::PumpScope() {
    ++pumpDepth;
}

PumpScope::~PumpScope() {
    --pumpDepth;
}

void KeysWaitWhileBusy(QWidget &window, std::function<bool(int key)> waits) {
    keysWindow = &window;
    keyWaits = std::move(waits);
}

void AnswersWhileBusy(QWidget &button) {
    button.setProperty(AnswersProperty, true);
}

bool HoldBackInput(QObject *receiver, QEvent *event) {
    if (!userInput(event->type()) || !IsBusy())
        return false;
    // Input for a window goes on to one of its widgets, and is decided there; a shortcut goes to an action,
    // which belongs to the widget it lies in.
    if (!receiver->isWidgetType())
        return event->type() == QEvent::Shortcut && !openedByHolder(widgetOf(receiver));
    const auto *widget = static_cast<QWidget *>(receiver);
    if (answersWhileBusy(widget) || openedByHolder(widget))
        return false;
    // A key for the main window that only shows or runs is a command that waits: it runs once the guard is
    // free, each key once. While a run that the user can stop is going, another run would only repeat it:
    // dropped, as is a key that would change the network (what it changes could be half loaded, or undo
    // what the command did), every click (aimed at a drawing, a menu or a list that the command is
    // changing) and every key for another window.
    if (event->type() == QEvent::KeyPress && !stoppable && widget->window() == keysWindow && keyWaits &&
        keyWaits(static_cast<const QKeyEvent &>(*event).key())) {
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
