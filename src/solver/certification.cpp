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
#include <cstdio>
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
// 2(√2 - 1), rounded down: the chord of Q|Q| from q over any distance has a slope of at least this share of
// |q| (its least, where the chord ends at -(√2 - 1) q on the other side of 0).
constexpr double ChordShare = 0.828;
// Of a fan's own least slope where it is negative, what its residual is weighed against: the residual's
// term |rho| |D| is at most that share of its slope times D² plus rho² over four times it.
constexpr double FanResidualShare = 1e-3;
// Of the least magnitude of the negative slopes, the slope that a branch without slope in the region
// (friction at a flow that may be 0) takes in the system the fans' share is found with; what that adds is
// taken off the fans' share again (at most the sum of those slopes times the fans' count, per unit of the
// fans' flows squared).
constexpr double StagnantShare = 1e-9;
// Halvings of the interval in which the fans' share theta is sought.
constexpr int ShareSteps = 40;
// Below 1 by this, theta still leaves the rest a part: beyond it the fans outweigh it.
constexpr double LargestShare = 1 - 1e-9;
// Passes of the junctions' balances over the branches' reach.
constexpr int GroupPasses = 4;
// Halvings that find the largest distance at which a term reaches the bound's sum.
constexpr int RootSteps = 200;

// One airway's term of the sum in the proof (Pa·m³/s), as a function of the distance t (m³/s) of its flow
// from the balance: at least max(c t² - |rho| t, c' t² + (R/2) t³ - |rho| t).
struct Term {
    double c = 0, cPrime = 0, halfR = 0, rho = 0;

    // The least value of the term over 0 <= t <= region, negated: how far below 0 it can reach. Within the
    // region the term is at least -|rho| region, whatever the slope.
    double Deficit(double region) const {
        double best = rho * region;
        if (c > 0)
            best = rho * rho / (4 * c);
        else if (rho == 0 && c == 0)
            best = 0;
        if (halfR > 0) {
            const double r3 = 3 * halfR;
            const double t = (-2 * cPrime + std::sqrt(4 * cPrime * cPrime + 4 * r3 * rho)) / (2 * r3);
            best = std::min(best, std::max(0.0, -(cPrime * t * t + halfR * t * t * t - rho * t)));
        } else if (cPrime > 0) {
            best = std::min(best, rho * rho / (4 * cPrime));
        }
        return best;
    }
    // The largest t at which the term can still be at most total.
    double Reach(double total) const {
        double reach = Infinite;
        if (c > 0)
            reach = (rho + std::sqrt(rho * rho + 4 * c * total)) / (2 * c);
        if (halfR > 0 || cPrime > 0) {
            auto cubic = [&](double t) { return cPrime * t * t + halfR * t * t * t - rho * t; };
            double high = 1;
            while (cubic(high) <= total && high < 1e30)
                high *= 2;
            if (cubic(high) > total) {
                double low = 0;
                for (int k = 0; k < RootSteps && high - low > 1e-15 * high; ++k) {
                    const double mid = (low + high) / 2;
                    (cubic(mid) <= total ? low : high) = mid;
                }
                reach = std::min(reach, high);
            }
        }
        return reach;
    }
};

class Certifier {
public:
    Certifier(const std::vector<double> &flow, MeshCorrection &correction)
        : flow_(flow), correction_(correction), laws_(correction.Laws()),
          numbering_(correction.Numbering()), branches_(numbering_.branches) {}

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
        if (std::getenv("CERT_DEBUG")) { std::fprintf(stderr, "certify n=%d tol=%g:", AirwayCount, c.tolerance); for (std::size_t i = 0; i < branches_.size() && i < 6; ++i) std::fprintf(stderr, " [a%d q=%g rho=%g law=%g]", branches_[i].airway, flow_[branches_[i].airway], rho_[i], correction_.Law(branches_[i].airway).loss); std::fprintf(stderr, "\n"); }
        for (int k = 0; k < Regions; ++k, region /= RegionShrink) {
            const Proof proof = prove(region);
            c.bound = proof.bound;
            c.stallFan = proof.stallFan;
            if (proof.bound < region) {
                c.balanced = true;
                break;
            }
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
            for (const std::size_t i : rising)
                fanRest += rho_[i] * rho_[i] / (4 * FanResidualShare * -least_[i]);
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
        std::vector<std::pair<int, Term>> rings;
        for (const JunctionNumbering::Ring &ring : numbering_.rings) {
            const int a = ring.airways.front().first;
            if (resistanceless(ring))
                continue; // any circulation meets its laws: the one it has is kept
            const LawOver over = laws_.Over(a, flow_[a] - region, flow_[a] + region);
            const Term t = termOf(a, over.leastSlope, std::fabs(correction_.RingResidual(a)), region, theta);
            rings.emplace_back(a, t);
            total += t.Deficit(region);
        }
        if (!std::isfinite(total))
            return proof;
        // Each airway's reach, then the rising fans' from what the rest hold, then the ties' from the
        // balances of their junctions, outermost first.
        reach_.assign(flow_.size(), 0.0);
        std::vector<double> &atJunction = atJunction_;
        atJunction.assign(static_cast<std::size_t>(NodeCount) + 1, 0.0);
        double held = fanRest; // Pa·m³/s: what the rest's residuals do over their reach, and the fans'
        for (std::size_t i = 0; i < count; ++i)
            if (least_[i] >= 0) {
                reach_[branches_[i].airway] = term[i].Reach(total);
                held += rho_[i] * reach_[branches_[i].airway];
            }
        for (const auto &[a, t] : rings) {
            reach_[a] = t.Reach(total);
            held += t.rho * reach_[a];
        }
        for (const std::size_t i : rising) {
            const double fanSlope = (1 + FanResidualShare) * -least_[i];
            reach_[branches_[i].airway] = std::sqrt(theta * held / ((1 - theta) * fanSlope));
        }
        byJunctionGroups();
        for (const JunctionNumbering::Branch &b : branches_) {
            atJunction[b.start] += reach_[b.airway];
            atJunction[b.end] += reach_[b.airway];
        }
        for (const auto &[a, t] : rings) {
            atJunction[std::abs(AirwayStartNode(a))] += reach_[a];
            atJunction[std::abs(AirwayEndNode(a))] += reach_[a];
        }
        for (auto tie = numbering_.ties.rbegin(); tie != numbering_.ties.rend(); ++tie) {
            const int a = tie->airway;
            const LawOver over = laws_.Over(a, flow_[a] - region, flow_[a] + region);
            const double own = termOf(a, over.leastSlope, 0.0, region, theta).Reach(total);
            reach_[a] = std::min(own, atJunction[tie->child]);
            atJunction[tie->parent] += reach_[a];
        }
        double bound = 0;
        int worst = 0;
        for (const int a : numbering_.freeAirways)
            if (!(reach_[a] <= bound)) { bound = reach_[a]; worst = a; }
        if (std::getenv("CERT_DEBUG")) {
            int wi = -1; for (std::size_t i = 0; i < count; ++i) if (branches_[i].airway == worst) wi = (int)i;
            std::fprintf(stderr, "prove r=%g total=%g fanRest=%g theta=%g bound=%g worst=%d q=%g R=%g tie=%d", region, total, fanRest, theta, bound, worst, worst? flow_[worst]:0.0, worst? laws_.Resistance(worst):0.0, wi<0);
            if (wi >= 0) std::fprintf(stderr, " least=%g rho=%g c=%g c'=%g", least_[wi], rho_[wi], term[wi].c, term[wi].cPrime);
            // largest deficit
            double md = 0; int ma = 0; for (std::size_t i = 0; i < count; ++i) if (least_[i] >= 0 && term[i].Deficit(region) > md) { md = term[i].Deficit(region); ma = branches_[i].airway; }
            std::fprintf(stderr, " maxDeficit=%g at %d q=%g R=%g\n", md, ma, ma? flow_[ma]:0.0, ma? laws_.Resistance(ma):0.0);
        }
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
                    const double others =
                        infinite[g] - (own ? 1 : 0) > 0 ? Infinite : std::max(0.0, finite[g] - (own ? 0.0 : x));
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

    // An airway of a ring without resistance: every airway of it has none.
    bool resistanceless(const JunctionNumbering::Ring &ring) const {
        return std::all_of(ring.airways.begin(), ring.airways.end(),
                           [&](const auto &along) { return laws_.Resistance(along.first) == 0; });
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
        JunctionSystem &system = correction_.System();
        // This factor weighs the least slopes, not a step's: no correction is to take it.
        const bool factored = correction_.Factorize(slope);
        correction_.Forget();
        if (!factored)
            return std::nullopt;
        const int unknowns = numbering_.unknowns;
        std::vector<Eigen::VectorXd> spread(static_cast<std::size_t>(k));
        for (int j = 0; j < k; ++j) {
            const JunctionNumbering::Branch &b = branches_[rising[j]];
            Eigen::VectorXd column = Eigen::VectorXd::Zero(unknowns);
            if (b.from >= 0)
                column[b.from] += 1;
            if (b.to >= 0)
                column[b.to] -= 1;
            if (unknowns > 0 && !system.Solve(column, spread[j]))
                return std::nullopt;
            if (unknowns == 0)
                spread[j] = column;
        }
        auto dropAcross = [&](const JunctionNumbering::Branch &b, const Eigen::VectorXd &pressure) {
            if (b.from == -2)
                return 0.0;
            return (b.from >= 0 ? pressure[b.from] : 0.0) - (b.to >= 0 ? pressure[b.to] : 0.0);
        };
        Eigen::MatrixXd spanned(k, k);
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j)
                spanned(i, j) = dropAcross(branches_[rising[i]], spread[j]);
        // The meshes' matrix with the fans' slopes scaled by 1/theta (and what the floor added taken off)
        // is positive definite exactly when this is.
        auto holds = [&](double theta) {
            Eigen::MatrixXd capacitance = spanned;
            for (int j = 0; j < k; ++j) {
                const std::size_t i = rising[j];
                const double fanSlope = (1 + FanResidualShare) * least_[i] / theta - floored * k;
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
    if (run->Numbering().branches.empty() && run->Numbering().rings.empty() && run->Numbering().ties.empty()) {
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
