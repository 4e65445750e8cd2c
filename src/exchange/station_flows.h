#pragma once
// What the readings of the remote stations do to their airways: a station that updates the airflow fixes
// the flow of every airway linked to it from its first channel. A poll applies them once, before its run;
// the drawing only shows them.
#include <array>
#include <cstdint>
#include <unordered_map>

// What station s does to the flow of its airways. A station that updates the airflow sets it from its first
// channel when that channel is named quantity, velocity or pressure (any case). A flow channel that does not
// set the flow (the update flag clear, or a channel after the first while the first sets nothing) releases
// the airways' fixed flow; a later channel never undoes the first channel's fix. A station without flow
// channels leaves the flow alone.
enum class StationFlow { None, Quantity, Velocity, Pressure, Release };
StationFlow StationFlowKind(int s);
// Sets airway a's flow (m³/s) and fixed-flow flag from the first-channel reading of its station, as
// StationFlowKind of that station says; a reading of 0 unfixes the airway, as Release does. The reading's
// sign is taken along the direction its station measures in (MeasuredDirections).
void ApplyStationFlow(int a, StationFlow kind);
// Every linked airway, drawn or not, takes what its station does to its flow.
void ApplyStationFlows();

// The ends an airway had (start X, Y, Z, end X, Y, Z, whole metres) when its station first set its flow in
// this session, by airway number: the direction the station measures along. A run turns an airway whose
// flow came out negative round, and the next reading still means the same direction of the air; an airway
// whose ends were moved is measured along itself as it then stands.
using MeasuredEnds = std::array<int32_t, 6>;
extern std::unordered_map<int32_t, MeasuredEnds> MeasuredDirections;
