/*
 * Finds the efficiency of the fan in an airway at the flow each of its fans carries. It
 * interpolates linearly between the two curve points around that flow and holds to the end points
 * beyond the curve. The points must already be in rising flow. The result is also kept in
 * FanDutyEfficiency.
 */
#include "model/fan_efficiency.h"

#include "model/Gustrom1.h"
#include "model/fan_points.h"

#include <algorithm>

float FanDutyEfficiency = 0;

bool FanInDatabase(int f) {
    return f >= 1 && f <= MaxFans && FanName.InBounds(f) && !FanName(f).empty();
}

float FanEfficiency(int airway, double &flowPerFan) {
    flowPerFan = AirwayFlow(airway);
    // The fallback, in percent, is returned where the airway has no database fan or every curve
    // efficiency is 0.
    FanDutyEfficiency = AirPowerEfficiency * 100;
    const int f = AirwayFan(airway);
    if (f <= 0 || !FanInDatabase(f))
        return FanDutyEfficiency;
    int sum = 0;
    for (int p = 1; p <= 10; ++p)
        sum += FanCurveEfficiency(p, f);
    if (sum == 0)
        return FanDutyEfficiency;
    // Parallel fans share the flow, so 30 m³/s through 3 fans gives 10 each. Fans in series each
    // carry all of it.
    if (!(AirwayFlags(airway) & AirwayFlag::FansInSeries) && AirwayFanCount(airway) > 0)
        flowPerFan = AirwayFlow(airway) / static_cast<double>(AirwayFanCount(airway));
    const double q = flowPerFan;
    const int last = std::max(LastPointWithData(f), 1); // the curve ends at its last point with data
    if (q > FanCurveFlow(last, f)) {
        FanDutyEfficiency = static_cast<float>(FanCurveEfficiency(last, f));
    } else if (q < FanCurveFlow(1, f)) {
        FanDutyEfficiency = static_cast<float>(FanCurveEfficiency(1, f));
    } else {
        int i = 2;
        // Flows 10, 20, 30 with efficiencies 50, 70, 60 and q = 25 stop at i = 3, giving 70 +
        // 5·(−10)/10 = 65.
        while (i < last && !(FanCurveFlow(i, f) > q))
            ++i;
        const double q0 = FanCurveFlow(i - 1, f), q1 = FanCurveFlow(i, f);
        const double e0 = FanCurveEfficiency(i - 1, f), e1 = FanCurveEfficiency(i, f);
        FanDutyEfficiency = static_cast<float>(q1 == q0 ? e1 : e0 + (q - q0) * (e1 - e0) / (q1 - q0));
    }
    return FanDutyEfficiency;
}

float FanEfficiency(int airway) {
    double flowPerFan = 0;
    return FanEfficiency(airway, flowPerFan);
}
