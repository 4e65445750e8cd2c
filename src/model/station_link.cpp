#include "model/station_link.h"

#include "model/Gustrom1.h"

void LinkStation(int a, int s) {
    if (AirwayStation(a) == s)
        return;
    AirwayStation(a) = s;
    AirwayFlags(a) &= ~AirwayFlag::MeasuredAgainst;
}

void TurnStationDirection(int a) {
    // An airway without a station keeps its flags, so that its record reads and saves as before.
    if (AirwayStation(a) != 0)
        AirwayFlags(a) ^= AirwayFlag::MeasuredAgainst;
}

int MeasuredSense(int a) {
    return (AirwayFlags(a) & AirwayFlag::MeasuredAgainst) != 0 ? -1 : 1;
}
