#pragma once
// What "OK" means, in one place: the flows a balancing ends with are balanced when a stable balanced state
// of the network lies within half of Max Allowable Error of them, airway by airway. It is a theorem about
// those flows q (balanced at every junction), proved from the true laws over the whole region it claims,
// never from samples:
//
// The region K: every flow within r of q (r at most half of the tolerance), over which each airway's law h
// (friction R Q|Q| less its fan's curve or its fixed pressure, AirwayLaws) is continuous. A region that holds
// a step of a curve or an end of a curve (its point 1, its last point) is never certified, and every piece
// of a curve it touches counts. Let d be each law's least slope in K and s(t) a lower bound of the slope
// of its chord from q over a distance t (friction's is at least R max(2|q| - t, 0.828|q|, t/2), the
// second its least over any chord: 2(√2 - 1)), and take any junction pressures p, with each airway's
// residual rho = h(q) - (p_start - p_end): those of one correction (MeshCorrection), the whole-network
// solve's own pressures.
// 1. A circulation D of the free airways does no work against junction pressures: sum D h(q) = sum D rho.
// 2. The laws are continuous on the compact convex K, so some q* = q + D* in K has sum D* h(q*) <= 0
//    (Hartman and Stampacchia); and sum D* (h(q*) - h(q)) >= sum s(|D*|) D*^2. So
//    sum [s(|D*|) D*^2 - |rho| |D*|] <= 0.
// 3. Fans whose least slope is negative (a rising piece their friction does not outweigh) are taken against
//    the rest: theta < 1 such that over every circulation they take at most theta of what the rest hold by
//    their least slopes (the meshes' matrix of least slopes with those fans' divided by theta positive
//    definite: one Cholesky of the small matrix the fans span). The rest's least slopes then count for
//    (1 - theta) of themselves, and each such fan's own term is at least -|rho| r. Where no theta < 1 will
//    do, the true slopes in K hold no stable state (a fold) and nothing is certified.
// 4. Each term reaches down at most to its least value over t in [0, r], negated m; with T the sum of all m,
//    each airway's |D*| is at most the largest t at which its own term reaches T (its reach). The balance of
//    each group of junctions joined by ties bounds a branch by the others leaving the group, and each tie by
//    the others at its junction; a ring whose laws the arithmetic cannot tell apart (no resistance, or a
//    change of its pressure sum over K below the rounding of its junctions' pressures) keeps its
//    circulation as the solve settles it, for any circulation meets its laws as far as they can be told.
// 5. Where every reach is less than r, q* lies inside K, so it is a balanced state (the laws hold at q*),
//    within its reach of q airway by airway. It is stable: by 3 the least slopes in K make the network's
//    content curve upwards in every way from it, but along stagnant rings of friction, along which the
//    content still rises.
// The region is tried at half of the tolerance, then smaller, where the flows lie near enough the balance:
// the bound then needs less of the laws.
// One loop, a fan whose curve has a kink, R = 0.3 in all: the loop's least slope over K is 0.6 (|Q| - r) less
// the fan curve's steepest rise there (its rising piece's, where K reaches across the kink); where that is
// positive the balance lies within the residual pressure of the loop over it, and where the rise outweighs
// the friction anywhere in K (the fold below a peak at 60 m³/s), "OK" is never said there.
#include <limits>
#include <vector>

class MeshCorrection;

// The verdict on the flows of the network as its meshes stand, and what it rests on.
struct BalanceCertificate {
    bool balanced = false; // a stable balanced state lies within half of the tolerance: the run may say "OK"
    // m³/s: Max Allowable Error as the run holds it, raised to the spacing of single-precision values at the
    // largest flow where it was below that (toleranceRaised).
    double tolerance = 0;
    bool toleranceRaised = false;
    // m³/s: the largest distance of an airway's flow from that balanced state that the proof allows;
    // infinite where nothing was proved.
    double bound = std::numeric_limits<double>::infinity();
    // The fan airway (slot) whose flows hold no stable state: at these flows its rise outweighs what the
    // rest of the network holds it by (the meshes' matrix of true slopes is not positive definite), or they
    // lie at a step of its curve across which its law changes sign. 0 where none does.
    int stallFan = 0;
    // The fan airways (slots) whose flow lies on a rising piece of their curve.
    std::vector<int> risingFans;
    // Airways without resistance close rings of their own: any circulation round such a ring meets the
    // laws, so the split the whole-network solve gives them (equal small resistances) is one of many.
    bool ringsOfTies = false;

    double Bound() const { return bound; }
};

// Certifies flows (m³/s, by airway slot; they balance the junctions as the meshes carry them) against the
// laws of every corrected mesh. Where correction is given it receives the correction the laws call for at
// these flows (m³/s by slot, each branch's and tie's), the whole-network solve's step from them. Where run
// is given it is the run's correction (its laws, numbering and junctions' system), whose factor serves
// where it stands; otherwise one is made here.
BalanceCertificate CertifyBalance(const std::vector<double> &flow, std::vector<double> *correction = nullptr,
                                  MeshCorrection *run = nullptr);
