/*
 * Copies each airway's resistance into per-airway arrays indexed 1 to AirwayCount, with slot 0
 * unused. It also copies a fixed pressure for solver fan -1, or a fan curve for a positive solver
 * fan. Source and overCurve then answer from these copies.
 */
#include "solver/airway_law.h"

#include "model/Gustrom1.h"

#include <algorithm>
#include <limits>

namespace {

// Of the largest pressure at a joint of a fan curve, what the two pieces meeting there may differ by and
// still join: the rounding of each piece's line at the joint.
constexpr double JointRounding = 1e-9;

} // namespace

void AirwayLaws::Take() {
    const std::size_t n = static_cast<std::size_t>(AirwayCount) + 1;
    resistance_.assign(n, 0.0);
    fixed_.assign(n, 0.0);
    curveOf_.assign(n, -1);
    curves_.clear();
    for (int a = 1; a <= AirwayCount; ++a) {
        resistance_[a] = AirwayResistance(a);
        const int solverFan = static_cast<int>(AirwaySolverFan(a));
        // A solver fan of 0 leaves the fixed value at 0 and the airway with no curve.
        if (solverFan == -1)
            fixed_[a] = AirwayPressure(a);
        if (solverFan > 0) {
            curveOf_[a] = static_cast<int>(curves_.size());
            curves_.push_back(SolverFanCurve(a, solverFan));
        }
    }
}

void AirwayLaws::overCurve(int a, double low, double high, LawOver &over) const {
    const FanCurvePoints *curve = Curve(a);
    const double first = curve->flow[1], last = curve->flow[LastCurvePoint];
    // The range counts as broken if it reaches either end point of the curve.
    over.broken = (low <= first && first <= high) || (low <= last && last <= high);
    over.steepestRise = -std::numeric_limits<double>::infinity();
    for (int piece = curve->PieceAt(low);;) {
        over.steepestRise = std::max(over.steepestRise, curve->PieceSlope(piece));
        const double end = curve->PieceEnd(piece);
        // Also stops on NaN, because the negated comparison is true for NaN.
        if (!(end <= high))
            break;
        const int next = curve->PieceAt(end);
        const double left = curve->OnPiece(piece, end), right = curve->OnPiece(next, end);
        const double scale = std::max({std::fabs(left), std::fabs(right), 1e-300});
        // For example, 1000 against 1000.0000005 differ by 5e-7, which is within 1e-9 × 1000, so
        // the pieces join.
        if (!(std::fabs(left - right) <= JointRounding * scale))
            over.broken = true;
        piece = next;
    }
    // leastSlope is not reset here, so the caller's value is lowered by the steepest rise.
    over.leastSlope -= over.steepestRise;
}

double AirwayLaws::Source(int a, double q) const {
    const FanCurvePoints *curve = Curve(a);
    // With no curve the fixed value is returned, which is 0 unless a fixed pressure was taken.
    return curve == nullptr ? fixed_[a] : curve->OnPiece(curve->PieceAt(q), q);
}
