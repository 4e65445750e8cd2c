#pragma once
// What "OK" means, in one place: the flows a balancing ends with are balanced when a stable balanced state
// of the network lies within half of Max Allowable Error of them, airway by airway. It is a theorem about
// those flows q (balanced at every junction), proved from the true laws over the whole region it claims,
// never from samples:
//
// The region K: every flow within r of q (r at most half of the tolerance), over which each airway's law h
// (friction R Q|Q| less its fan's curve or its fixed pressure, AirwayLaws) is continuous: a region that
// holds a step of a curve or an end of a curve (point 1, the last point) is never certified, and every
// piece of a curve it touches counts. Let d be each law's least slope in K and s(t) a lower bound of the
// slope of its chord from q over a distance t (for friction R max(2|q| - t, 0.828|q|, t/2), its least
// slope where no other serves), and take any junction pressures p with each airway's residual
// rho = h(q) - (p_start - p_end) (those of one correction, MeshCorrection: the whole-network solve's own).
// 1. A circulation D of the free airways does no work against junction pressures, so
//    sum D h(q) = sum D rho.
// 2. The laws are continuous on the compact convex K, so some q* = q + D* in K has sum D* h(q*) <= 0
//    (Hartman and Stampacchia), and sum D* (h(q*) - h(q)) >= sum s(|D*|) D*^2, so that
//    sum [s(|D*|) D*^2 - |rho| |D*|] <= 0.
// 3. Where some fans' least slopes are negative (a rising piece that their friction does not outweigh),
//    their part is taken against the rest: with theta < 1 such that over every circulation those fans
//    take at most theta of what the rest hold by their least slopes (the meshes' matrix of least slopes,
//    those fans' scaled by 1/theta, positive definite: one Cholesky of the small matrix they span), the
//    rest's least slopes count for (1 - theta) of themselves. Where no theta < 1 does, the true slopes hold
//    no stable state in K (a fold) and nothing is certified.
// 4. Each term's least value is a bound m; with T their sum, each airway's |D*| is at most the largest t
//    at which its own term reaches T (beta). A tie's is at most the sum of the others' at its junction, by
//    the balance there; an airway of a ring without resistance carries any circulation, and keeps its own.
// 5. Where every beta is less than r, q* lies inside K, so it is a balanced state (the laws hold at q*),
//    within beta of q airway by airway; it is stable, for the least slopes in K make the meshes' matrix
//    positive definite but for stagnant rings of friction, whose content is still strictly convex.
// The region is tried at half of the tolerance, then smaller: the bound then needs fewer of the laws.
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
