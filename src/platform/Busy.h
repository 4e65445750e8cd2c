#pragma once
// The one guard that keeps a command from running inside another. Commands of the user (menu items, toolbar
// buttons, command keys, tool clicks, view changes) run through AsCommand, timer ticks through AsTick; long
// operations (a run, the contaminant spread, an import, a load, a printout, the simplification) hold a
// BusyScope. Whatever the holder calls itself runs within it: a command's own load, run or dialogs. What the
// event pump lets run meanwhile is not: the pump holds back the user's input except in the windows the
// holder opens (a command that changes nothing of the network waits for the guard, anything else is dropped
// and the user told), timer ticks skip their work, and a command or long operation reached from there does
// not start.
#include <QString>

#include <functional>

class QEvent;
class QObject;
class QWidget;

namespace VB {

// Whether the caller must not start a command: a long operation runs, or a command holds the guard and
// the caller runs in events that it pumps.
bool IsBusy();
// Whether any command or long operation holds the guard. A timer tick is never part of one: its work waits
// while this holds.
bool CommandUnderway();

// Runs `work` as a command of the user when nothing else is busy: it then holds the guard (or runs within
// the command that holds it) until `work` returns. A command that cannot start does nothing. Returns
// whether it ran.
bool AsCommand(const std::function<void()> &work);
// Runs `work` for a timer tick: only when no command or long operation is under way (a tick is never part
// of one: its work waits for the next tick), holding the guard while it runs. Returns whether it ran.
bool AsTick(const std::function<void()> &work);

// A long operation. Acquired() when no other long operation runs and no command holds the guard, or the
// command that holds it is the caller; a run the user can stop (its progress window's "Cancel") says so.
class BusyScope {
public:
    enum Kind { Work, StoppableRun };
    explicit BusyScope(Kind kind = Work);
    ~BusyScope();
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
    bool Acquired() const { return acquired_; }

private:
    bool acquired_;
};

// Marks the event pump (VB::DoEvents): what it delivers is not part of the command that pumps.
class PumpScope {
public:
    PumpScope();
    ~PumpScope();
    PumpScope(const PumpScope &) = delete;
    PumpScope &operator=(const PumpScope &) = delete;
};

// What a key for the main window does while the guard is held.
enum class KeyWhileBusy {
    Waits,   // it only shows or runs: it runs once the guard is free, once however often it was pressed
    Dropped, // it would change the network, or repeat the run under way: the user is told
    Ignored, // no command
};
// The window whose keys are commands, and what each Qt key code does while the guard is held. Every other
// window's keys are dropped, except while a timer tick holds the guard: then they wait and are typed, in
// order, into whatever has the focus of their window once the guard is free (a poll's run does not eat what
// the user types meanwhile).
void KeysWaitWhileBusy(QWidget &window, std::function<KeyWhileBusy(int key)> decide);
// A menu item or button whose command changes nothing of the network: chosen while the guard is held (by its
// shortcut, or a click), it runs once the guard is free, once however often it was chosen. One that starts
// a run is dropped while a run goes, which it would only repeat.
void WaitsWhileBusy(QObject &item, bool startsARun = false);
// A button that works while the guard is held: the "Cancel" that stops a run.
void AnswersWhileBusy(QWidget &button);
// Where the user is told of a command held back and dropped: `tell` gets what it was ("Undo (Ctrl+Z)",
// "Backspace", "Click").
void TellDroppedInput(std::function<void(const QString &what)> tell);
// Whether a run the user can stop holds the guard.
bool RunUnderway();
// Decides one event before it is delivered: true when it is user input held back (to wait for the guard,
// or dropped). Every window the holder of the guard opens, and every popup that opens from them (a
// completer's list, a combo's list, a menu, a tooltip), takes its input. The application object asks this
// of every event.
bool HoldBackInput(QObject *receiver, QEvent *event);
// Runs `work` once the guard is free and no event pump runs (at once after the pump that is now running
// when nothing holds the guard); nothing when `context` is gone by then.
void RunWhenFree(QObject &context, std::function<void()> work);
// Forgets the keys and work waiting for the guard.
void DropWaitingInput();

} // namespace VB
