/*
 * Connects the solver's display calls to a progress window and an error window, each created on
 * first use. Both are held through QPointer, so a pointer turns null once Qt deletes its window,
 * and every forwarding call does nothing while its window is absent. The progress window is made
 * by ShowProgressWindow and the error window by ShowErrorWindow. PumpEvents is throttled by a
 * timer; SetStage and ShowProgressWindow reset that timer so the next pump runs at once.
 */
#include "simulation/simulation_windows.h"

#include "model/Gustrom1.h"
#include "platform/Dialogs.h"
#include "platform/Text1252.h"
#include "simulation/frmError.h"
#include "simulation/frmSimForm.h"

#include <QElapsedTimer>
#include <QListWidget>
#include <QPointer>

namespace {
// The solver asks for the event pump after every sweep and stage; window events (repaints and "Cancel")
// are taken at a new stage and otherwise at most this often.
constexpr qint64 PumpIntervalMs = 100;
} // namespace

struct SimulationWindows::Windows {
    QWidget *mainWindow = nullptr;
    QPointer<frmSimForm> progress;
    QPointer<frmError> errors;
    QElapsedTimer pumped; // invalid: pump at the next call

    // Builds the error window on first use. Its stop handler unloads the progress window only if
    // that window is still loaded.
    frmError &errorWindow() {
        if (!errors) {
            errors = new frmError(mainWindow);
            errors->onStop = [this] {
                if (progress)
                    progress->Unload();
            };
        }
        return *errors;
    }
};

SimulationWindows::SimulationWindows(QWidget *mainWindow) : windows_(std::make_unique<Windows>()) {
    windows_->mainWindow = mainWindow;
}

SimulationWindows::~SimulationWindows() {
    // Deleting a null pointer does nothing, so windows that are already gone are skipped.
    delete windows_->progress.data();
    delete windows_->errors.data();
}

void SimulationWindows::SetStage(const std::string &caption) {
    windows_->pumped.invalidate();
    if (windows_->progress)
        windows_->progress->SetStage(ToQt(caption));
}

void SimulationWindows::SetProgressBar(int percent) {
    if (windows_->progress)
        windows_->progress->SetProgress(percent);
}

void SimulationWindows::ShowBalanceLabels() {
    if (windows_->progress)
        windows_->progress->ShowBalanceLabels();
}

void SimulationWindows::SetSweepFigures(const std::string &sweep, const std::string &largestCorrection) {
    if (windows_->progress)
        windows_->progress->SetSweepFigures(ToQt(sweep), ToQt(largestCorrection));
}

void SimulationWindows::ErrorAdded(const std::string &line) {
    // Lines added while the window is absent are not lost: ShowErrorWindow refills the list from
    // the model.
    if (windows_->errors)
        windows_->errors->Errorlist->addItem(ToQt(line));
}

void SimulationWindows::PumpEvents() {
    // With the last pump at 0 ms, a call at 60 ms returns at once and a call at 100 ms pumps. An
    // invalid timer always pumps.
    if (windows_->pumped.isValid() && windows_->pumped.elapsed() < PumpIntervalMs)
        return;
    SimulationUi::PumpEvents();
    // The timer is restarted after the pump, so the interval counts from the end of the pump and
    // not from its start.
    windows_->pumped.start();
}

int SimulationWindows::Message(const std::string &prompt, int buttons, const std::string &title) {
    return VB::MsgBox(prompt, buttons, title);
}

void SimulationWindows::ShowProgressWindow() {
    if (!windows_->progress)
        windows_->progress = new frmSimForm(windows_->mainWindow);
    windows_->pumped.invalidate();
    windows_->progress->show();
}

void SimulationWindows::CloseProgressWindow() {
    if (windows_->progress)
        windows_->progress->Unload();
}

void SimulationWindows::ClearErrorList() {
    if (windows_->errors)
        windows_->errors->Errorlist->clear();
}

void SimulationWindows::HideErrorWindow() {
    if (windows_->errors)
        windows_->errors->hide();
}

void SimulationWindows::ShowErrorWindow(const std::string &caption) {
    // Creates the window if needed, then rebuilds its whole list from the model's Errorlist.
    frmError &window = windows_->errorWindow();
    // Some writers add to the list without telling the window; the list is the model's.
    window.Errorlist->clear();
    for (const std::string &line : Errorlist)
        window.Errorlist->addItem(ToQt(line));
    window.setWindowTitle(ToQt(caption));
    window.show();
}

void SimulationWindows::CloseErrorWindow() {
    if (windows_->errors)
        windows_->errors->Unload();
}

frmSimForm *SimulationWindows::ProgressWindow() const {
    return windows_->progress.data();
}

frmError *SimulationWindows::ErrorWindow() const {
    return windows_->errors.data();
}
