/*
 * Turns station readings into airway flows. StationFlowKind reads a station's channel names and
 * update flag to decide what the station does. ApplyStationFlow converts the first channel's
 * reading times its factor into a flow for one airway. ApplyStationFlows works out each station's
 * kind once, then applies it to every airway whose flags are nonzero and whose station lies in
 * 1..MaxStations.
 */
#include "exchange/station_flows.h"

#include "model/Gustrom1.h"
#include "model/geometry.h"
#include "model/station_link.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <string>

namespace {

// The flow meaning of channel c's name.
StationFlow channelFlow(int s, int c) {
    // Upper-cased so that any case matches; any other name means no flow channel.
    std::string kind = StationChannelName(s, c);
    std::transform(kind.begin(), kind.end(), kind.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    if (kind == "QUANTITY")
        return StationFlow::Quantity;
    if (kind == "VELOCITY")
        return StationFlow::Velocity;
    if (kind == "PRESSURE")
        return StationFlow::Pressure;
    return StationFlow::None;
}

} // namespace

StationFlow StationFlowKind(int s) {
    // A station number outside the arrays does nothing to the flow.
    if (!StationName.InBounds(s))
        return StationFlow::None;
    const StationFlow first = channelFlow(s, 1);
    if (StationUpdateFlow(s) != 0 && first != StationFlow::None)
        return first;
    for (int c = 1; c <= StationChannels; ++c)
        if (channelFlow(s, c) != StationFlow::None)
            return StationFlow::Release;
    return StationFlow::None;
}

// A reading that cannot give a real flow the model can hold (a pressure without a positive resistance or
// below zero, a product beyond the single range) leaves the flow as it is.
void ApplyStationFlow(int a, StationFlow kind) {
    if (kind == StationFlow::None)
        return;
    if (kind == StationFlow::Release) {
        AirwayFlags(a) &= ~AirwayFlag::FixedFlow;
        return;
    }
    const int s = AirwayStation(a);
    // The product is taken in double so that it can be checked against the single range before
    // storing. For example, a velocity of 2 m/s with factor 1 on an area of 10 m² gives 20 m³/s,
    // and a pressure of 50 with resistance 2 gives sqrt(25) = 5.
    const double v = static_cast<double>(StationReading(s, 1)) * StationFactor(s, 1);
    double flow = v; // m³/s
    if (kind == StationFlow::Velocity) {
        flow = v * ShapeArea(a);
    } else if (kind == StationFlow::Pressure) {
        const double r = AirwayResistance(a);
        // NaN fails the fabs test below, so the airway's flow stays as it was.
        flow = r > 0 && v >= 0 ? std::sqrt(v / r) : NAN;
    }
    if (std::fabs(flow) <= FLT_MAX)
        AirwayFlow(a) = static_cast<float>(flow == 0 ? 0 : flow * MeasuredSense(a));
    // The fixed flag follows the reading even when the flow itself could not be stored.
    if (v != 0)
        AirwayFlags(a) |= AirwayFlag::FixedFlow;
    else
        AirwayFlags(a) &= ~AirwayFlag::FixedFlow;
}

void ApplyStationFlows() {
    // Each station's kind is worked out once rather than once per linked airway.
    std::array<StationFlow, MaxStations + 1> kinds{};
    for (int s = 1; s <= MaxStations; ++s)
        kinds[static_cast<size_t>(s)] = StationFlowKind(s);
    for (int a = 1; a <= AirwayCount; ++a) {
        const int s = AirwayStation(a);
        if (AirwayFlags(a) != 0 && s >= 1 && s <= MaxStations)
            ApplyStationFlow(a, kinds[static_cast<size_t>(s)]);
    }
}
