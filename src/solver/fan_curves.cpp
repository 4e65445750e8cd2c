/*
 * Checks the database fan curves, builds the solver's fan tables and reads fan pressure at a flow.
 * CheckFanCurves sorts each named fan's points and extends its curve with an 11th point.
 * SayInvalidFanCurves and ListInvalidFanCurves report the invalid curves of fans in use,
 * remembering what was shown in FanCurvesSaid. BuildFanCurves gives airways that share a model and
 * arrangement one solver fan, scaled into FanSolverFlow and FanSolverPressure. SolverFanCurve and
 * FanPressureAtFlow read those tables, so BuildFanCurves must run first; FanDutyWarning instead
 * rebuilds a curve from the database points after a run.
 */
#include "solver/fan_curves.h"

#include "model/Gustrom1.h"
#include "model/fan_efficiency.h"
#include "model/fan_points.h"
#include "model/results_state.h"
#include "solver/simulation_ui.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <utility>

int SolverFanCount = 0;
std::map<int, uint64_t> FanCurvesSaid;

namespace {

// The arrangement code holds the count in its last two digits (series) or above them (parallel) in a
// 16-bit value: more than 99 in series or 327 in parallel cannot be told apart.
constexpr int MaxSeriesFans = 99;
constexpr int MaxParallelFans = 327;

// A negative count never fits; a count of 0 fits, and arrangementCode treats it as one fan.
bool fanCountFits(int a) {
    const int n = AirwayFanCount(a);
    if (n < 0)
        return false;
    return (AirwayFlags(a) & AirwayFlag::FansInSeries) ? n <= MaxSeriesFans : n <= MaxParallelFans;
}

// The airway runs with a fan of the database: BuildFanCurves gives it a solver fan.
bool runsDatabaseFan(int a) {
    return FanInDatabase(AirwayFan(a)) && fanCountFits(a);
}

std::string invalidCurveText(int f) {
    return "Invalid Fan Curve : Fan curve # " + std::to_string(f);
}

// Example: three fans in series give 103, three in parallel give 301, and a count of 0 gives 101
// in either arrangement.
int arrangementCode(int a) {
    const int n = AirwayFanCount(a) == 0 ? 1 : AirwayFanCount(a);
    return (AirwayFlags(a) & AirwayFlag::FansInSeries) ? 100 + n : 100 * n + 1;
}

// Flow factor (parallel fans) and pressure factor (fans in series) of an arrangement code.
std::pair<int, int> arrangementFactors(int code) {
    // Example: 301 gives {3, 1} and 103 gives {1, 3}; a zero part becomes 1, so the factors are
    // never 0.
    return {code / 100 == 0 ? 1 : code / 100, code % 100 == 0 ? 1 : code % 100};
}

// Percent 0 gives the static curve and 100 the total one; static 400 Pa, total 500 Pa and 30
// percent give 430 Pa.
double blend(double staticP, double totalP, int airway) {
    return staticP + AirwayCurvePercent(airway) * (totalP - staticP) / 100.0;
}

// Checks fan f and sets its point 11 beyond its last point with data (L); false when the curve is invalid.
bool extendCurve(int f) {
    FanCurvePressure(1, LastCurvePoint, f) = 0;
    FanCurvePressure(2, LastCurvePoint, f) = 0;
    const int last = std::max(LastPointWithData(f), 1);
    const double qLast = FanCurveFlow(last, f);
    int j = last - 1;
    // Points that share the last point's flow are skipped; if every point has that flow, j ends at
    // 0 and the curve is invalid.
    while (j >= 1 && FanCurveFlow(j, f) == FanCurveFlow(last, f))
        --j;
    int k = 0;
    // k stays 0 when both curves are flat over points 1 .. last, which makes the curve invalid.
    for (int curve = 1; curve <= 2 && k == 0; ++curve)
        for (int p = 1; p < last; ++p)
            if (FanCurvePressure(curve, p, f) != FanCurvePressure(curve, last, f))
                k = curve;
    bool valid = j >= 1 && k != 0;
    if (valid) {
        const double s = -(static_cast<double>(FanCurvePressure(k, last, f)) - FanCurvePressure(k, j, f)) /
                         (qLast - FanCurveFlow(j, f));
        // A level line (s == 0) leaves q11 at qLast, and a rising one puts q11 below qLast for a
        // positive pressure; the check below refuses both.
        const double q11 = s != 0 ? FanCurvePressure(k, last, f) / s + qLast : qLast;
        // The zero-pressure point must lie beyond the last point, or no pressure could be read past it.
        valid = q11 > qLast;
        FanCurveFlow(LastCurvePoint, f) = static_cast<float>(valid ? q11 : qLast);
    }
    if (!valid)
        FanCurveFlow(LastCurvePoint, f) = static_cast<float>(qLast);
    FanCurvePressure(1, LastCurvePoint, f) = -FanCurvePressure(2, last, f);
    return valid;
}

// Makes sure the solver tables hold count fans.
void reserveSolverFans(int count) {
    // The tables only ever grow, and ReDimPreserve keeps the entries already there.
    if (FanSolverFlow.size() > 0 && FanSolverFlow.UBound(1) >= count)
        return;
    FanSolverFlow.ReDimPreserve(Bounds{0, LastCurvePoint}, Bounds{0, count});
    FanSolverPressure.ReDimPreserve(Bounds{0, 2}, Bounds{0, LastCurvePoint}, Bounds{0, count});
}

} // namespace

std::vector<int> CheckFanCurves() {
    // Indexed by fan number, 0 .. MaxFans; it marks the fans that at least one airway runs with.
    std::vector<uint8_t> used(static_cast<std::size_t>(std::max(MaxFans, 0)) + 1, 0);
    for (int a = 1; a <= AirwayCount; ++a)
        if (runsDatabaseFan(a))
            used[static_cast<std::size_t>(AirwayFan(a))] = 1;
    std::vector<int> invalid;
    // The loop also stops at the first fan number beyond FanName's bounds.
    for (int f = 1; f <= MaxFans && FanName.InBounds(f); ++f) {
        if (FanName(f).empty())
            continue;
        // A curve is read in rising flow, whatever order it came in.
        OrderFanPointsByFlow(f);
        // A curve found valid is forgotten: turning invalid again, even to the points once said, is news.
        if (extendCurve(f))
            FanCurvesSaid.erase(f);
        else if (used[static_cast<std::size_t>(f)])
            invalid.push_back(f);
    }
    return invalid;
}

// A digest is recorded only when the message is shown, so a curve passed over in a silent run is
// still unsaid on the next run the user sees.
std::vector<int> SayInvalidFanCurves(bool userSees) {
    std::vector<int> unsaid;
    for (const int f : CheckFanCurves()) {
        const uint64_t digest = FanCurveDigest(f);
        if (const auto said = FanCurvesSaid.find(f); said != FanCurvesSaid.end() && said->second == digest)
            continue;
        if (!userSees) {
            unsaid.push_back(f);
            continue;
        }
        SimUi().Message(invalidCurveText(f));
        FanCurvesSaid[f] = digest;
    }
    return unsaid;
}

void ListInvalidFanCurves(const std::vector<int> &fans) {
    if (fans.empty())
        return;
    // Only airways that run a database fan are listed. ErrorLevel is raised to 2 only from 0, so
    // an error level already set is kept.
    for (int a = 1; a <= AirwayCount; ++a) {
        if (!runsDatabaseFan(a) || std::find(fans.begin(), fans.end(), AirwayFan(a)) == fans.end())
            continue;
        AddErrorLine(a, invalidCurveText(AirwayFan(a)));
        if (ErrorLevel == 0)
            ErrorLevel = 2;
    }
}

void BuildFanCurves() {
    SolverFanCount = 0;
    std::map<std::pair<int, int>, int> solverFanOf;
    std::vector<std::pair<int, int>> keys; // model, arrangement code of each solver fan
    for (int a = 1; a <= AirwayCount; ++a) {
        // Fan numbers 0 and -1 pass through unchanged; -1 is the fixed-pressure airway that
        // FanPressureAtFlow recognises.
        AirwaySolverFan(a) = static_cast<float>(AirwayFan(a));
        if (AirwayFan(a) == 0 || AirwayFan(a) == -1)
            continue;
        if (!FanInDatabase(AirwayFan(a))) {
            AirwaySolverFan(a) = 0;
            AddErrorLine(a, "Fan not in database");
            ErrorLevel = 1;
            continue;
        }
        if (!fanCountFits(a)) {
            AirwaySolverFan(a) = 0;
            AddErrorLine(a, "Too many fans");
            ErrorLevel = 1;
            continue;
        }
        const std::pair<int, int> key{AirwayFan(a), arrangementCode(a)};
        // The next number is kept only if the key is new. Example: keys (5, 301), (5, 103), (5,
        // 301) give solver fans 1, 2, 1.
        auto [it, added] = solverFanOf.emplace(key, SolverFanCount + 1);
        if (added) {
            ++SolverFanCount;
            keys.push_back(key);
        }
        AirwaySolverFan(a) = static_cast<float>(it->second);
    }
    reserveSolverFans(SolverFanCount);
    for (int sf = 1; sf <= SolverFanCount; ++sf) {
        const auto [model, code] = keys[sf - 1];
        const auto [nq, np] = arrangementFactors(code);
        // Each point is read through CurvePointAt. Flow is scaled by the parallel factor and
        // pressure by the series factor: three fans in parallel turn a point of 10 m³/s and 400 Pa
        // into 30 m³/s and 400 Pa.
        for (int p = 1; p <= LastCurvePoint; ++p) {
            const int from = CurvePointAt(model, p);
            for (int k = 1; k <= 2; ++k)
                FanSolverPressure(k, p, sf) = static_cast<float>(np * FanCurvePressure(k, from, model));
            FanSolverFlow(p, sf) = static_cast<float>(nq * FanCurveFlow(from, model));
        }
    }
}

double SolverFanPointPressure(int point, int solverFan, int airway) {
    return blend(FanSolverPressure(1, point, solverFan), FanSolverPressure(2, point, solverFan), airway);
}

double FanDataPressure(int point, int fanModel, int airway) {
    // A point or model outside the table reads as 0 Pa.
    if (!FanCurvePressure.InBounds(1, point, fanModel))
        return 0;
    return blend(FanCurvePressure(1, point, fanModel), FanCurvePressure(2, point, fanModel), airway);
}

namespace {

// Pressure p (Pa) and slope (Pa per m³/s) at flow q on the curve, level off it.
int pressureOnCurve(double q, const FanCurvePoints &curve, double &p, double &slope) {
    // Below the curve p is point 1's pressure; at or beyond the last point p is 0. Either way the
    // slope is 0.
    const int piece = curve.PieceAt(q);
    p = curve.OnPiece(piece, q);
    slope = curve.PieceSlope(piece);
    if (piece == 0 || piece > LastCurvePoint)
        return piece == 0 ? CurveRegion::Below : CurveRegion::Beyond;
    return CurveRegion::On;
}

} // namespace

int FanPressureAtFlow(int airway, int solverFan, double q, double &p, double &slope) {
    // p is left as the caller set it: the airway's fixed pressure.
    if (solverFan == -1) {
        slope = 0;
        return CurveRegion::On;
    }
    return pressureOnCurve(q, SolverFanCurve(airway, solverFan), p, slope);
}

// Linear scan from point 2. Example: flows 0, 5 and 10 at points 1 to 3 put q = 7 on piece 3, the
// line from point 2 to point 3; q = 0 falls on piece 2, since point 1 itself is on the curve.
int FanCurvePoints::PieceAt(double q) const {
    if (q < flow[1])
        return 0;
    if (q >= flow[LastCurvePoint])
        return LastCurvePoint + 1;
    int i = 2;
    while (i < LastCurvePoint && !(flow[i] > q))
        ++i;
    return i;
}

double FanCurvePoints::PieceStart(int piece) const {
    return piece == 0                ? -std::numeric_limits<double>::infinity()
           : piece <= LastCurvePoint ? flow[piece - 1]
                                     : flow[LastCurvePoint];
}

double FanCurvePoints::PieceEnd(int piece) const {
    return piece == 0                ? flow[1]
           : piece <= LastCurvePoint ? flow[piece]
                                     : std::numeric_limits<double>::infinity();
}

double FanCurvePoints::PieceSlope(int piece) const {
    if (piece == 0 || piece > LastCurvePoint)
        return 0;
    return (pressure[piece - 1] - pressure[piece]) / (flow[piece - 1] - flow[piece]);
}

double FanCurvePoints::OnPiece(int piece, double q) const {
    if (piece == 0)
        return pressure[1];
    if (piece > LastCurvePoint)
        return 0;
    // The line through point `piece` is extended to any q, so a q outside the piece is
    // extrapolated along it.
    return pressure[piece] + (q - flow[piece]) * PieceSlope(piece);
}

FanCurvePoints SolverFanCurve(int airway, int solverFan) {
    FanCurvePoints c;
    for (int p = 1; p <= LastCurvePoint; ++p) {
        c.flow[p] = FanSolverFlow(p, solverFan);
        c.pressure[p] = SolverFanPointPressure(p, solverFan, airway);
    }
    return c;
}

std::string FanDutyWarning(int airway) {
    if (!runsDatabaseFan(airway))
        return {};
    const int f = AirwayFan(airway);
    const auto [nq, np] = arrangementFactors(arrangementCode(airway));
    const double q = AirwayFlow(airway); // m³/s
    // Past the last measured point the curve is only the straight run down to its extrapolated end.
    const bool beyond = q > nq * static_cast<double>(FanCurveFlow(std::max(LastPointWithData(f), 1), f));
    FanCurvePoints curve;
    for (int i = 1; i <= LastCurvePoint; ++i) {
        curve.flow[i] = nq * static_cast<double>(FanCurveFlow(CurvePointAt(f, i), f));
        curve.pressure[i] = np * FanDataPressure(CurvePointAt(f, i), f, airway);
    }
    double p = 0, slope = 0; // Pa, Pa per m³/s
    // Below is checked before beyond, and a negative pressure is reported on its own only when
    // neither applies.
    if (pressureOnCurve(q, curve, p, slope) == CurveRegion::Below)
        return p < 0 ? "Fan below its curve, pressure negative" : "Fan below its curve, at its stall";
    if (beyond)
        return p < 0 ? "Fan beyond its curve, pressure negative" : "Fan beyond its curve";
    return p < 0 ? "Fan pressure negative" : "";
}

void ListFanDutyWarnings() {
    for (int a = 1; a <= AirwayCount; ++a) {
        if (AirwayFlags(a) & AirwayFlag::ErrorMark)
            continue; // already listed, for a reversed flow
        const std::string warning = FanDutyWarning(a);
        if (warning.empty())
            continue;
        AddErrorLine(a, warning);
        // The airway comment is chosen by the warning's prefix; "Fan pressure negative" becomes
        // "Negative Fan".
        AirwayComment(a) = warning.rfind("Fan beyond", 0) == 0  ? "Beyond Curve"
                           : warning.rfind("Fan below", 0) == 0 ? "Below Curve"
                                                                : "Negative Fan";
        // The mark makes later calls skip this airway, so each airway is listed once.
        AirwayFlags(a) |= AirwayFlag::ErrorMark;
        if (ErrorLevel == 0)
            ErrorLevel = 2;
    }
}
