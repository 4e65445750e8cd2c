#pragma once
// An independent solve of the network as it stands, for checking the program's: every airway's flow and
// junction's pressure at once by Newton's method, in extended precision, the fan curves read as straight
// lines between their stored points.
#include <cstdint>
#include <map>

namespace reference {

// Pressure (Pa) of the airway's fans at flow q by straight lines between the stored curve points (the
// eleventh closing the curve at zero pressure), for their number, arrangement and curve percentage.
double CurvePressure(int a, double q);
// Pressure lost along airway a at its flow (Pa): friction less what its fans or its fixed pressure add.
double Drop(int a);
// The flows (m³/s, by airway number, as drawn) of the network as it stands, fan curves checked, solved
// anew: fixed quantities keep theirs, bulkheads carry none, no resistance is below 1e-15 Ns²/m⁸. Fails
// the test unless both laws hold far within any tolerance. A network with more than one balance (a fan
// curve that rises) is solved from its stored flows, for the balance near them.
std::map<int32_t, double> Flows(bool fromStoredFlows = false);
// Whether the balance given (m³/s by airway number, as drawn) is stable: the network's content, over the
// circulations of its free airways, curves upwards in every way from it (its matrix of the laws' slopes
// there, each slope from the curve's points either side, positive definite). For small networks.
bool Stable(const std::map<int32_t, double> &flows);

} // namespace reference
