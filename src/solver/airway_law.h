#pragma once
// The law of an airway, in one place: the pressure it loses at a flow (its friction R Q|Q| less its fans'
// pressure on their curve, or less its fixed pressure), the slope of that loss and the piece of the curve
// the flow lies on. The sweeps, the whole-network solve, the certificate and the pressure stage all read
// it here; each takes its own floor under the slope where it steps, none another law.
#include "solver/fan_curves.h"

#include <algorithm>
#include <cmath>
#include <vector>

// An airway's law at a flow.
struct LawAt {
    double loss = 0;  // Pa
    double slope = 0; // Pa per m³/s: 2R|Q| less the slope of the curve's piece (0 off the curve)
    int piece = 0;    // the piece of the fan curve (FanCurvePoints::PieceAt); 0 without a curve
};

// What an airway's law does over an interval of flows.
struct LawOver {
    // Pa per m³/s: the least slope of the loss anywhere in the interval, every piece of the curve it
    // touches counted; for the friction, 2R times the least |Q| there.
    double leastSlope = 0;
    // Pa per m³/s: the steepest rise of the fan's pressure on a piece the interval touches (negative where
    // every such piece falls; 0 without a curve), which the least slope takes off the friction's.
    double steepestRise = 0;
    // The loss jumps in the interval (two points of the curve at one flow, or the pressure beyond the
    // last point), or the interval holds an end of the curve (point 1, the last point): no law of a
    // measured curve holds across it.
    bool broken = false;
};

// Every airway's law as the model holds it once the solver's fans are built (BuildFanCurves): its
// resistance, and its fans' curve blended for its curve percentage, or its fixed pressure.
class AirwayLaws {
public:
    // Takes the laws of airways 1 .. AirwayCount.
    void Take();

    // The one law: an airway of resistance R (Ns²/m⁸) with the curve given (or none) and a fixed pressure
    // (Pa, 0 for none), at flow q (m³/s).
    static LawAt Law(double resistance, const FanCurvePoints *curve, double fixedPressure, double q) {
        LawAt at;
        at.loss = resistance * q * std::fabs(q) - fixedPressure;
        at.slope = 2 * resistance * std::fabs(q);
        if (curve != nullptr) {
            at.piece = curve->PieceAt(q);
            at.loss -= curve->OnPiece(at.piece, q);
            at.slope -= curve->PieceSlope(at.piece);
        }
        return at;
    }
    LawAt At(int a, double q) const { return Law(resistance_[a], Curve(a), fixed_[a], q); }
    LawOver Over(int a, double low, double high) const {
        LawOver over;
        const double least = low <= 0 && high >= 0 ? 0.0 : std::min(std::fabs(low), std::fabs(high));
        over.leastSlope = 2 * resistance_[a] * least;
        if (curveOf_[a] >= 0)
            overCurve(a, low, high, over);
        return over;
    }

    double Resistance(int a) const { return resistance_[a]; }
    // The airway's fan curve, nullptr without one.
    const FanCurvePoints *Curve(int a) const {
        return curveOf_[a] < 0 ? nullptr : &curves_[static_cast<std::size_t>(curveOf_[a])];
    }
    // Pa: the fan or fixed pressure the airway adds at flow q.
    double Source(int a, double q) const;

private:
    // What the fan's curve does over the interval, taken into `over`.
    void overCurve(int a, double low, double high, LawOver &over) const;

    std::vector<double> resistance_, fixed_; // Ns²/m⁸, Pa, by slot
    std::vector<int> curveOf_;               // by slot: the curve, -1 for none
    std::vector<FanCurvePoints> curves_;
};
