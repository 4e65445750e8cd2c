#include "solver/certification.h"

#include "model/Gustrom1.h"
#include "solver/checks.h"
#include "solver/flow_limits.h"
#include "solver/junction_system.h"
#include "solver/mesh_correction.h"
#include "solver/network_solve.h"

#include <Eigen/Cholesky>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>

namespace {

constexpr double Infinite = std::numeric_limits<double>::infinity();

// Of the tolerance, the part within which the flows must lie of the balanced state: the rest is the
// rounding of the flows to single precision when they are stored.
constexpr double CertifiedShare = 0.5;
// The regions tried, the first at CertifiedShare of the tolerance and each next this much smaller: a
// smaller region needs fewer of the laws (the least slopes come nearer the true ones, a joint or an end of
// a curve nearby drops out), where the flows lie near enough the balance to be bounded in it.
constexpr double RegionShrink = 64;
constexpr int Regions = 3;
// How far beyond the region a bound may lie for a smaller region still to be tried: only the least slopes
// of airways whose flows lie within the region of zero or of a joint come nearer the true ones there.
constexpr double NearRegion = 4;
// 2(√2 - 1), rounded down: the chord of Q|Q| from q over any distance has a slope of at least this share of
// |q| (its least, where the chord ends at -(√2 - 1) q on the other side of 0).
constexpr double ChordShare = 0.828;
// Of the least magnitude of the negative slopes, the slope that a branch without slope in the region
// (friction at a flow that may be 0) takes in the system the fans' share is found with; what that adds is
// taken off the fans' share again (at most the sum of those slopes times the fans' count, per unit of the
// fans' flows squared).
constexpr double StagnantShare = 1e-9;
// Halvings of the interval in which the fans' share theta is sought.
constexpr int ShareSteps = 40;
// Below 1 by this, theta still leaves the rest a part: beyond it the fans outweigh it.
constexpr double LargestShare = 1 - 1e-9;
// Of a junction's pressure, what its rounding in the arithmetic of the junctions' pressures may be.
constexpr double PressureRounding = 1e-14;
// Passes of the junctions' balances over the branches' reach.
constexpr int GroupPasses = 4;
// Of the region, a reach so far within it that a closer bound would change no verdict.
constexpr double RegionShare = 0.05;
// Newton's steps that find the largest distance at which a term reaches the bound's sum.
constexpr int RootSteps = 60;

// One airway's term of the sum in the proof (Pa·m³/s), as a function of the distance t (m³/s) of its flow
// from the balance: at least max(c t² - |rho| t, c' t² + (R/2) t³ - |rho| t).
struct Term {
    double c = 0, cPrime = 0, halfR = 0, rho = 0;

    // The least value of the term over 0 <= t <= region, negated: how far below 0 it can reach. Within the
    // region the term is at least -|rho| region, whatever the slope.
    double Deficit(double region) const {
        double best = rho * region;
        if (c > 0)
            best = std::min(best, rho * rho / (4 * c));
        if (halfR > 0) {
            const double r3 = 3 * halfR;
            const double t = (-2 * cPrime + std::sqrt(4 * cPrime * cPrime + 4 * r3 * rho)) / (2 * r3);
            best = std::min(best, std::max(0.0, -(cPrime * t * t + halfR * t * t * t - rho * t)));
        } else if (cPrime > 0) {
            best = std::min(best, rho * rho / (4 * cPrime));
        }
        return best;
    }
    // The largest t at which the term can still be at most total: the least of what each bound allows. The
    // cubic is sought only where the quadratic leaves more than `enough` (m³/s).
    double Reach(double total, double enough) const {
        double reach = Infinite;
        if (c > 0)
            reach = (rho + std::sqrt(rho * rho + 4 * c * total)) / (2 * c);
        if (reach <= enough || !(halfR > 0))
            return reach;
        // From above, where every other term is at most a third of the cube's, Newton's steps on the convex
        // cubic come down to its largest root and stay above it.
        auto excess = [&](double t) { return ((halfR * t + cPrime) * t - rho) * t - total; };
        // From the quadratic's reach where that is less (the cubic's own, if it lies below it, is then no
        // closer), but never where the cubic still curves down.
        const double convex = 3 * std::fabs(cPrime) / halfR;
        double t = std::max(convex, std::min(reach, std::max({std::cbrt(3 * total / halfR),
                                                              std::sqrt(3 * rho / halfR), convex})));
        for (int k = 0; k < RootSteps && std::isfinite(t); ++k) {
            const double e = excess(t), slope = (3 * halfR * t + 2 * cPrime) * t - rho;
            if (!(e > 0) || !(slope > 0))
                break;
            const double next = t - e / slope;
            if (!(next < t) || !(excess(next) >= 0))
                break; // the rounding of the last step: t stays above the root
            t = next;
        }
        return std::isfinite(t) ? std::min(reach, t) : reach;
    }
};

class Certifier {
public:
    Certifier(const std::vector<double> &flow, MeshCorrection &correction)
        : flow_(flow), correction_(correction), laws_(correction.Laws()), numbering_(correction.Numbering()),
          branches_(numbering_.branches) {}

    BalanceCertificate Run(std::vector<double> *out) {
        BalanceCertificate c;
        double largest = 0;
        for (std::size_t a = 1; a < flow_.size(); ++a)
            largest = std::max(largest, std::fabs(flow_[a]));
        c.tolerance = std::max<double>(MaxError, FlowErrorFloor(largest));
        c.toleranceRaised = c.tolerance > MaxError;
        c.ringsOfTies = !numbering_.rings.empty();
        std::vector<double> dq(flow_.size(), 0.0);
        if (!correction_.Evaluate(flow_) || !potentials(c.tolerance, dq)) {
            if (out)
                *out = std::move(dq);
            return c;
        }
        for (const JunctionNumbering::Branch &b : branches_)
            if (const FanCurvePoints *curve = laws_.Curve(b.airway);
                curve != nullptr && curve->PieceSlope(correction_.Law(b.airway).piece) > 0)
                c.risingFans.push_back(b.airway);
        double region = CertifiedShare * c.tolerance;
        for (int k = 0; k < Regions; ++k, region /= RegionShrink) {
            const Proof proof = prove(region);
            c.bound = proof.bound;
            c.stallFan = proof.stallFan;
            if (proof.bound < region) {
                c.balanced = true;
                break;
            }
            // A bound well beyond the region is no nearer in a smaller one; a region that holds a step, an end or
            // a fold of a curve gives none, and a smaller one may not hold it.
            if (std::isfinite(proof.bound) && proof.bound > NearRegion * region)
                break;
        }
        if (out)
            *out = std::move(dq);
        return c;
    }

private:
    struct Proof {
        double bound = Infinite; // m³/s
        int stallFan = 0;
    };

    // Junction pressures for the residuals: those of one correction from the flows, with the factor that
    // stands (any weights give pressures the proof may take; the nearer the true slopes, the smaller the
    // residuals), or else one made with the laws' slopes. dq gets the correction.
    bool potentials(double tolerance, std::vector<double> &dq) {
        if (correction_.FactoredSlopes().empty()) {
            std::vector<double> slope;
            if (!correction_.StepSlopes(SlopeFloorFlow(tolerance), slope) || !correction_.Factorize(slope))
                return false;
        }
        if (!correction_.Solve(dq))
            return false;
        rho_.assign(branches_.size(), 0.0);
        for (std::size_t i = 0; i < branches_.size(); ++i)
            rho_[i] = std::fabs(correction_.After(i));
        return true;
    }

    // The theorem's bound over the region of flows within `region` (m³/s) of the flows.
    Proof prove(double region) {
        Proof proof;
        const std::size_t count = branches_.size();
        least_.assign(count, 0.0);
        std::vector<std::size_t> rising; // branches whose least slope is negative
        for (std::size_t i = 0; i < count; ++i) {
            const int a = branches_[i].airway;
            const double q = flow_[a];
            const LawOver over = laws_.Over(a, q - region, q + region);
            if (over.broken) {
                // A step or an end of the curve in reach: a fan whose flows sit there holds no balance.
                if (stepped(a, q, region))
                    proof.stallFan = a;
                return proof;
            }
            least_[i] = over.leastSlope;
            if (!(least_[i] >= 0))
                rising.push_back(i);
        }
        double theta = 0, fanRest = 0; // Pa·m³/s: what the rising fans' residuals add
        if (!rising.empty()) {
            const std::optional<double> share = fansShare(rising, proof.stallFan);
            if (!share)
                return proof;
            theta = *share;
            // Within the region a rising fan's own term is at least -|rho| times its reach, the region.
            for (const std::size_t i : rising)
                fanRest += rho_[i] * region;
        }
        // Each branch's term and the sum of their deficits.
        std::vector<Term> &term = term_;
        term.assign(count, Term{});
        double total = fanRest;
        for (std::size_t i = 0; i < count; ++i) {
            if (!(least_[i] >= 0))
                continue;
            term[i] = termOf(branches_[i].airway, least_[i], rho_[i], region, theta);
            total += term[i].Deficit(region);
        }
        std::vector<std::pair<const JunctionNumbering::Ring *, Term>> rings;
        for (const JunctionNumbering::Ring &ring : numbering_.rings) {
            const int a = ring.airways.front().first;
            if (belowArithmetic(ring, region))
                continue; // any circulation meets its laws as far as they can be told: the one it has is kept
            const LawOver over = laws_.Over(a, flow_[a] - region, flow_[a] + region);
            const Term t = termOf(a, over.leastSlope, std::fabs(correction_.RingResidual(a)), region, theta);
            rings.emplace_back(&ring, t);
            total += t.Deficit(region);
        }
        if (!std::isfinite(total))
            return proof;
        // Each airway's reach, then the rising fans' from what the rest hold, then the ties' from the
        // balances of their junctions, outermost first. A reach far within the region needs no closer bound.
        const double enough = RegionShare * region;
        reach_.assign(flow_.size(), 0.0);
        std::vector<double> &atJunction = atJunction_;
        atJunction.assign(static_cast<std::size_t>(NodeCount) + 1, 0.0);
        double held = fanRest; // Pa·m³/s: what the rest's residuals do over their reach, and the fans'
        for (std::size_t i = 0; i < count; ++i)
            if (least_[i] >= 0) {
                reach_[branches_[i].airway] = term[i].Reach(total, enough);
                held += rho_[i] * reach_[branches_[i].airway];
            }
        for (const auto &[ring, t] : rings) {
            const int a = ring->airways.front().first;
            reach_[a] = t.Reach(total, enough);
            held += t.rho * reach_[a];
        }
        for (const std::size_t i : rising) {
            reach_[branches_[i].airway] = std::sqrt(theta * held / ((1 - theta) * -least_[i]));
        }
        byJunctionGroups();
        for (const JunctionNumbering::Branch &b : branches_) {
            atJunction[b.start] += reach_[b.airway];
            atJunction[b.end] += reach_[b.airway];
        }
        // A tie carries what balances its child junction; a ring's circulation enters each junction as it
        // leaves it, so the ties' reach is summed without the rings' closing airways, and each ring's
        // circulation is added to the ties it runs along.
        for (auto tie = numbering_.ties.rbegin(); tie != numbering_.ties.rend(); ++tie) {
            reach_[tie->airway] = atJunction[tie->child];
            atJunction[tie->parent] += reach_[tie->airway];
        }
        for (const auto &[ring, t] : rings)
            for (std::size_t k = 1; k < ring->airways.size(); ++k)
                reach_[ring->airways[k].first] += reach_[ring->airways.front().first];
        for (const JunctionNumbering::Tie &tie : numbering_.ties) {
            const int a = tie.airway;
            if (!(reach_[a] <= enough)) {
                const LawOver over = laws_.Over(a, flow_[a] - region, flow_[a] + region);
                reach_[a] =
                    std::min(reach_[a], termOf(a, over.leastSlope, 0.0, region, theta).Reach(total, enough));
            }
        }
        double bound = 0;
        for (const int a : numbering_.freeAirways)
            bound = std::max(bound, reach_[a]);
        proof.bound = std::isfinite(bound) ? bound : Infinite;
        return proof;
    }

    // What leaves a group of junctions joined by ties balances: a branch's change is at most the sum of the
    // others' leaving either of its groups. Taken a few times over, the reach of a branch of little slope
    // comes from the stiffer branches beside it.
    void byJunctionGroups() {
        const std::size_t groups = static_cast<std::size_t>(numbering_.unknowns) + 1; // 0: the references
        std::vector<double> finite(groups);
        std::vector<int> infinite(groups);
        auto leaves = [](const JunctionNumbering::Branch &b) { return b.from != -2 && b.from != b.to; };
        for (int pass = 0; pass < GroupPasses; ++pass) {
            std::fill(finite.begin(), finite.end(), 0.0);
            std::fill(infinite.begin(), infinite.end(), 0);
            for (const JunctionNumbering::Branch &b : branches_) {
                if (!leaves(b))
                    continue;
                const double x = reach_[b.airway];
                for (const int g : {b.from + 1, b.to + 1})
                    std::isfinite(x) ? void(finite[g] += x) : void(++infinite[g]);
            }
            bool changed = false;
            for (const JunctionNumbering::Branch &b : branches_) {
                if (!leaves(b))
                    continue;
                double &x = reach_[b.airway];
                const bool own = !std::isfinite(x);
                for (const int g : {b.from + 1, b.to + 1}) {
                    const double others = infinite[g] - (own ? 1 : 0) > 0
                                              ? Infinite
                                              : std::max(0.0, finite[g] - (own ? 0.0 : x));
                    if (others < x) {
                        x = others * (1 + 1e-12);
                        changed = true;
                    }
                }
            }
            if (!changed)
                break;
        }
    }

    // The term of airway a whose law's least slope in the region is least (Pa per m³/s, at least 0), its
    // residual rho (Pa), with the rising fans taking theta of what the least slopes hold.
    Term termOf(int a, double least, double rho, double region, double theta) const {
        const double r = laws_.Resistance(a), q = std::fabs(flow_[a]);
        // The friction's part of the least slope, and the least slope of its chord from q over the region.
        const double frictionLeast = 2 * r * std::max(0.0, q - region);
        const double chord = r * std::max(region <= q ? 2 * q - region : 0.0, ChordShare * q);
        Term t;
        t.rho = rho;
        t.c = (1 - theta) * least + std::max(0.0, chord - frictionLeast);
        t.cPrime = (1 - theta) * least - frictionLeast;
        t.halfR = r / 2;
        return t;
    }

    // A ring whose laws the arithmetic cannot tell apart over the region: no airway of it has resistance, or
    // the most its pressure sum changes over the region lies below the rounding of the pressures at its
    // junctions.
    bool belowArithmetic(const JunctionNumbering::Ring &ring, double region) const {
        double change = 0; // Pa
        for (const auto &[a, along] : ring.airways)
            change += laws_.Resistance(a) * (2 * std::fabs(flow_[a]) + region) * region;
        const int closing = ring.airways.front().first;
        const double pressure =
            std::max(std::fabs(correction_.PressureAt(std::abs(AirwayStartNode(closing)))),
                     std::fabs(correction_.PressureAt(std::abs(AirwayEndNode(closing)))));
        return change == 0 || change <= PressureRounding * pressure;
    }

    // Whether fan airway a's flow q, whose law breaks within `region` of it, lies there at a step of its
    // curve or at its point 1, rather than at its last point.
    bool stepped(int a, double q, double region) const {
        const FanCurvePoints *curve = laws_.Curve(a);
        if (curve == nullptr)
            return false;
        const double last = curve->flow[LastCurvePoint];
        return !(q - region <= last && last <= q + region);
    }

    // The least share theta (< 1) of what the other branches hold by their least slopes that the rising
    // fans take over any circulation; none where they take it all (stallFan gets the fan that weighs most).
    std::optional<double> fansShare(const std::vector<std::size_t> &rising, int &stallFan) {
        const std::size_t count = branches_.size();
        const int k = static_cast<int>(rising.size());
        double leastNegative = Infinite;
        for (const std::size_t i : rising)
            leastNegative = std::min(leastNegative, -least_[i]);
        const double floor = StagnantShare * leastNegative;
        std::vector<double> slope(count);
        std::vector<double> base(count, 0.0);
        double floored = 0; // Pa per m³/s: what the floor adds, summed
        for (std::size_t i = 0; i < count; ++i) {
            if (!(least_[i] >= 0)) {
                base[i] = std::max(2 * -least_[i], 1.0);
                slope[i] = base[i];
            } else if (least_[i] < floor) {
                slope[i] = floor;
                floored += floor - least_[i];
            } else {
                slope[i] = least_[i];
            }
        }
        // This factor weighs the least slopes, not a step's: no correction is to take it.
        const bool factored = correction_.Factorize(slope);
        Eigen::MatrixXd spanned;
        const bool spans = factored && correction_.Span(rising, spanned);
        correction_.Forget();
        if (!spans)
            return std::nullopt;
        // The meshes' matrix with the fans' slopes scaled by 1/theta (and what the floor added taken off)
        // is positive definite exactly when this is.
        auto holds = [&](double theta) {
            Eigen::MatrixXd capacitance = spanned;
            for (int j = 0; j < k; ++j) {
                const std::size_t i = rising[j];
                const double fanSlope = least_[i] / theta - floored * k;
                capacitance(j, j) += fanSlope * base[i] / (base[i] - fanSlope);
            }
            const Eigen::LLT<Eigen::MatrixXd> llt(capacitance);
            return llt.info() == Eigen::Success && capacitance.allFinite();
        };
        if (!holds(LargestShare)) {
            double worst = -Infinite;
            for (int j = 0; j < k; ++j) {
                const double weight = -least_[rising[j]] / std::max(spanned(j, j), 1e-300);
                if (weight > worst) {
                    worst = weight;
                    stallFan = branches_[rising[j]].airway;
                }
            }
            return std::nullopt;
        }
        double low = 0, high = LargestShare;
        for (int s = 0; s < ShareSteps; ++s) {
            const double mid = (low + high) / 2;
            (holds(mid) ? high : low) = mid;
        }
        return high;
    }

    const std::vector<double> &flow_;
    MeshCorrection &correction_;
    const AirwayLaws &laws_;
    const JunctionNumbering &numbering_;
    const std::vector<JunctionNumbering::Branch> &branches_;
    std::vector<double> rho_, least_; // Pa and Pa per m³/s, by branch
    std::vector<Term> term_;
    std::vector<double> reach_;      // m³/s by slot
    std::vector<double> atJunction_; // m³/s by junction
};

} // namespace

BalanceCertificate CertifyBalance(const std::vector<double> &flow, std::vector<double> *correction,
                                  MeshCorrection *run) {
    std::optional<JunctionNumbering> numbering;
    std::optional<AirwayLaws> laws;
    std::unique_ptr<MeshCorrection> made;
    if (run == nullptr) {
        numbering = NumberJunctions(RolesOfCorrectedMeshes());
        laws.emplace();
        laws->Take();
        made = std::make_unique<MeshCorrection>(*numbering, *laws, WholeNetworkJunctions);
        run = made.get();
    }
    if (run->Numbering().branches.empty() && run->Numbering().rings.empty() &&
        run->Numbering().ties.empty()) {
        BalanceCertificate c;
        c.tolerance = MaxError;
        c.balanced = true;
        c.bound = 0;
        if (correction)
            correction->assign(flow.size(), 0.0);
        return c;
    }
    Certifier certifier(flow, *run);
    return certifier.Run(correction);
}
