/*
 * Keeps each fan's ten curve points in rising flow and finds where the curve ends. Sorting moves
 * the four values of a point together and places blank points last. Readers then take the last
 * point with data as the curve's end and map later points to the extrapolated end.
 */
#include "model/fan_points.h"

#include "model/Gustrom1.h"

#include <algorithm>
#include <array>

namespace {

constexpr int Points = 10;

struct Point {
    float flow = 0, statics = 0, total = 0; // m³/s, Pa, Pa
    int efficiency = 0;                     // percent
    bool noData() const { return flow == 0 && statics == 0 && total == 0; }
};

} // namespace

bool OrderFanPointsByFlow(int f) {
    if (!FanCurveFlow.InBounds(Points, f))
        return false;
    std::array<Point, Points> points;
    for (int p = 1; p <= Points; ++p)
        points[p - 1] = {FanCurveFlow(p, f), FanCurvePressure(1, p, f), FanCurvePressure(2, p, f),
                         FanCurveEfficiency(p, f)};
    // A point with data comes before a blank one. Two points with data order by flow, and
    // stable_sort keeps points of equal flow in their order.
    const auto before = [](const Point &a, const Point &b) {
        if (a.noData() != b.noData())
            return b.noData();
        return a.flow < b.flow;
    };
    // Points already in order are not written back, so the result tells callers that nothing
    // moved.
    if (std::is_sorted(points.begin(), points.end(), before))
        return false;
    std::stable_sort(points.begin(), points.end(), before);
    for (int p = 1; p <= Points; ++p) {
        FanCurveFlow(p, f) = points[p - 1].flow;
        FanCurvePressure(1, p, f) = points[p - 1].statics;
        FanCurvePressure(2, p, f) = points[p - 1].total;
        FanCurveEfficiency(p, f) = points[p - 1].efficiency;
    }
    return true;
}

int LastPointWithData(int f) {
    if (!FanCurveFlow.InBounds(Points, f))
        return 0;
    // Efficiency is left out of the test, so a point holding only an efficiency counts as blank.
    for (int p = Points; p >= 1; --p)
        if (!Point{FanCurveFlow(p, f), FanCurvePressure(1, p, f), FanCurvePressure(2, p, f), 0}.noData())
            return p;
    return 0;
}

int CurvePointAt(int f, int point) {
    // With data through point 7, points 1 to 7 map to themselves and 8 to 11 map to 11.
    return point <= LastPointWithData(f) ? point : Points + 1;
}
