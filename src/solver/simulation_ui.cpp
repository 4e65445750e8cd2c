/*
 * Keeps the installed SimulationUi in a seam and supplies the default bodies of its non-empty
 * virtuals. Messages and the event pump go to the VB helpers, and redraws forward to Upper().
 */
#include "solver/simulation_ui.h"

#include "model/Gustrom1.h"
#include "model/upper_layers.h"
#include "platform/Dialogs.h"
#include "platform/Seam.h"
#include "platform/System.h"

namespace {
Seam<SimulationUi> seam;
} // namespace

void SimulationUi::PumpEvents() {
    VB::DoEvents();
}

int SimulationUi::Message(const std::string &prompt, int buttons, const std::string &title) {
    return VB::SafeAnswer(VB::MessageRequest{prompt, buttons, title});
}

// With percent 73 the prompt reads "convergence of 73%", and only a Yes answer keeps balancing.
bool SimulationUi::KeepBalancing(int percent) {
    return Message("Your Network only has a convergence of " + std::to_string(percent) + "%\r\n" +
                       "Do you wish to keep on simulating ?",
                   VB::vbYesNo | VB::vbQuestion, "Convergence Warning") == VB::vbYes;
}

void SimulationUi::SetVisibleAirways() {
    Upper().SetVisibleAirways();
}

void SimulationUi::RotateView() {
    Upper().RotateView();
}

void SimulationUi::Redraw() {
    Upper().Redraw();
}

void SimulationUi::RedrawAll() {
    Upper().RedrawAll();
}

SimulationUi &SimUi() {
    return seam.Get();
}

SimulationUi *SetSimulationUi(SimulationUi *ui) {
    return seam.Set(ui);
}

void AddErrorLine(int a, const std::string &fault) {
    // The line names the airway by AirwayNumber(a), not by its slot.
    std::string line = std::to_string(AirwayNumber(a)) + "\t" + fault;
    Errorlist.push_back(line);
    // The line is in Errorlist before ErrorAdded runs, so an implementation can read the whole
    // list there.
    SimUi().ErrorAdded(line);
}
