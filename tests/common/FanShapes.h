#pragma once
// Fan curves whose pressure does not fall with flow everywhere, for the tests of curves with a rising part.
#include "model/Gustrom1.h"

#include <array>

// A fan's static curve of ten points in rising flow (m³/s, Pa; the total curve 50 Pa above) and the point
// at the joint near which a test sets its balance.
struct FanShape {
    const char *what;
    std::array<float, 10> flow, pressure;
    int joint;
};

inline constexpr FanShape FanShapes[] = {
    // Rising to the peak at 60 m³/s so that, with the system's friction, the net slope is some 9 Pa per
    // m³/s; then falling 1,000 Pa per m³/s.
    {"a peak",
     {10, 20, 30, 40, 50, 60, 61, 70, 80, 90},
     {580, 620, 660, 700, 890, 1200, 200, 100, 50, 20},
     6},
    {"a dip",
     {10, 20, 30, 40, 50, 60, 70, 80, 90, 100},
     {1600, 1500, 1400, 1000, 1020, 1040, 900, 600, 300, 100},
     4},
    {"an S-curve",
     {10, 20, 30, 40, 50, 60, 70, 80, 90, 100},
     {1500, 1450, 1400, 1000, 1100, 1200, 900, 600, 300, 100},
     6},
    {"a steep fall after a nearly level run",
     {10, 20, 30, 40, 50, 60, 61, 70, 80, 90},
     {1010, 1008, 1006, 1004, 1002, 1000, 50, 40, 30, 20},
     6},
    {"point 1",
     {20, 30, 40, 50, 60, 70, 80, 90, 100, 110},
     {1000, 990, 960, 900, 800, 700, 600, 400, 200, 100},
     1},
};

// Level from 40 to 60 m³/s: points of equal pressure.
inline constexpr FanShape FanShelf = {"a shelf",
                                      {10, 20, 30, 40, 50, 60, 70, 80, 90, 100},
                                      {1600, 1500, 1400, 1000, 1000, 1000, 900, 600, 300, 100},
                                      4};

// Pa of the shape at flow q: straight between its points, point 1's pressure below it.
inline double FanShapePressure(const FanShape &s, double q) {
    if (q < s.flow[0])
        return s.pressure[0];
    for (int i = 1; i < 10; ++i)
        if (q < s.flow[i])
            return s.pressure[i - 1] +
                   (q - s.flow[i - 1]) * (s.pressure[i] - s.pressure[i - 1]) / (s.flow[i] - s.flow[i - 1]);
    return s.pressure[9];
}

// Fan model f takes the shape and its name.
inline void SetFanShape(int f, const FanShape &s) {
    FanName(f) = s.what;
    for (int p = 1; p <= 10; ++p) {
        FanCurveFlow(p, f) = s.flow[p - 1];
        FanCurvePressure(1, p, f) = s.pressure[p - 1];
        FanCurvePressure(2, p, f) = s.pressure[p - 1] + 50;
    }
}
