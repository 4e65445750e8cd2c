#include "platform/Busy.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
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

// The window whose keys are commands, and what each does while the guard is held.
QPointer<QWidget> keysWindow;
std::function<KeyWhileBusy(int)> keyDecides;
// Where the user is told of dropped commands.
std::function<void(const QString &)> tellDropped;
// A timer tick holds the guard: what the user types meanwhile is no command of theirs that could clash.
bool tickHolds = false;

constexpr const char *AnswersProperty = "answersWhileBusy";
// 1: the item's command waits for the guard; 2: it waits unless a run holds the guard.
constexpr const char *WaitsProperty = "waitsWhileBusy";

// Work that waits for the guard: a key or an item's command (taken once however often it came: `once`), a
// typed key, or a window's own follow-up, each for a context object that must still be there.
struct Waiting {
    QPointer<QObject> context;
    std::function<void()> work;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    bool once = false;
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
        const QWidget *owner = widgetOf(waiting.front().context.data());
        const QWidget *dialog = activeDialog();
        const bool blocked = dialog != nullptr && owner != nullptr && !within(owner, dialog);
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
    if (CommandUnderway())
        return false;
    const QScopedValueRollback tick(tickHolds, true);
    return AsCommand(work);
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

void KeysWaitWhileBusy(QWidget &window, std::function<KeyWhileBusy(int key)> decide) {
    keysWindow = &window;
    keyDecides = std::move(decide);
}

void WaitsWhileBusy(QObject &item, bool startsARun) {
    item.setProperty(WaitsProperty, startsARun ? 2 : 1);
}

void AnswersWhileBusy(QWidget &button) {
    button.setProperty(AnswersProperty, true);
}

void TellDroppedInput(std::function<void(const QString &what)> tell) {
    tellDropped = std::move(tell);
}

bool RunUnderway() {
    return operation && stoppable;
}

namespace {

void told(const QString &what) {
    if (tellDropped)
        tellDropped(what);
}

// Adds work for the guard; work taken once is not added again while it waits.
void wait(Waiting w) {
    if (w.once)
        for (const Waiting &other : waiting)
            if (other.once && other.context == w.context && other.key == w.key &&
                other.modifiers == w.modifiers)
                return;
    waiting.push_back(std::move(w));
}

// The item's command waits for the guard when it changes nothing of the network (a run only while no run
// goes); false when it is to be dropped.
bool itemWaits(QObject *item, std::function<void()> work) {
    const int waits = item->property(WaitsProperty).toInt();
    if (waits != 1 && !(waits == 2 && !RunUnderway()))
        return false;
    wait({item, std::move(work), 0, {}, true});
    return true;
}

// The key pressed and released again, as the keyboard sent it.
void sendKey(QObject *to, const std::shared_ptr<QKeyEvent> &press) {
    const QPointer<QObject> receiver(to);
    QCoreApplication::sendEvent(to, press.get());
    QKeyEvent release(QEvent::KeyRelease, press->key(), press->modifiers(), press->text());
    if (receiver)
        QCoreApplication::sendEvent(to, &release);
}

void holdKey(QWidget *widget, const QKeyEvent &key) {
    // A modifier alone is no key the user would miss.
    if (key.key() >= Qt::Key_Shift && key.key() <= Qt::Key_ScrollLock)
        return;
    const QString name = QKeySequence(key.keyCombination()).toString(QKeySequence::NativeText);
    std::shared_ptr<QKeyEvent> press(static_cast<QKeyEvent *>(key.clone()));
    QWidget *window = widget->window();
    if (window == keysWindow) {
        const KeyWhileBusy decided = keyDecides ? keyDecides(key.key()) : KeyWhileBusy::Dropped;
        QPointer<QObject> to(widget);
        if (decided == KeyWhileBusy::Waits)
            wait({to, [to, press] { sendKey(to, press); }, key.key(), key.modifiers(), true});
        else if (decided == KeyWhileBusy::Dropped)
            told(name);
        return;
    }
    if (!tickHolds) {
        told(name);
        return;
    }
    // Typed into whatever has the window's focus then, as the keyboard would have typed it.
    QPointer<QWidget> into(window);
    wait({window,
          [into, press] {
              QWidget *to = QApplication::focusWidget();
              if (to == nullptr || to->window() != into)
                  to = into->focusWidget() != nullptr ? into->focusWidget() : into.data();
              sendKey(to, press);
          },
          key.key(), key.modifiers(), false});
}

} // namespace

bool HoldBackInput(QObject *receiver, QEvent *event) {
    if (!userInput(event->type()) || !IsBusy())
        return false;
    // Input for a window goes on to one of its widgets, and is decided there; a shortcut goes to an action,
    // which belongs to the widget it lies in.
    if (!receiver->isWidgetType()) {
        if (event->type() != QEvent::Shortcut || openedByHolder(widgetOf(receiver)))
            return false;
        auto *action = qobject_cast<QAction *>(receiver);
        if (action == nullptr || !itemWaits(action, [action] { action->trigger(); }))
            told((action != nullptr ? action->text().remove('&') + " (" : QString("(")) +
                 static_cast<const QShortcutEvent &>(*event).key().toString(QKeySequence::NativeText) + ")");
        return true;
    }
    auto *widget = static_cast<QWidget *>(receiver);
    if (answersWhileBusy(widget) || openedByHolder(widget))
        return false;
    // A command that only shows or saves waits and runs once the guard is free; one that would change the
    // network (what it changes could be half loaded, or undo what the command did), every other click (aimed
    // at a drawing, a menu or a list that the command is changing) and every key for another window is
    // dropped, and the user told.
    if (event->type() == QEvent::KeyPress) {
        holdKey(widget, static_cast<const QKeyEvent &>(*event));
    } else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        // A button is named by its tip, as the toolbar's are.
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (button == nullptr || !itemWaits(button, [button] { button->click(); }))
            told(button != nullptr && !button->toolTip().isEmpty() ? button->toolTip() : QString("Click"));
    }
    return true;
}

void RunWhenFree(QObject &context, std::function<void()> work) {
    waiting.push_back({&context, std::move(work), 0, {}, false});
    if (!CommandUnderway())
        scheduleWaiting(0);
}

void DropWaitingInput() {
    waiting.clear();
}

} // namespace VB
