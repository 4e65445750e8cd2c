#include "solver/certification.h"

#include "model/Gustrom1.h"
#include "model/node_keys.h"
#include "solver/checks.h"
#include "solver/disjoint_sets.h"
#include "solver/fan_curves.h"
#include "solver/flow_limits.h"
#include "solver/junction_system.h"
#include "solver/network_solve.h"

#include <Eigen/Cholesky>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>

namespace {

// Of the tolerance, the part within which the flows must lie of the balanced state.
constexpr double CertifiedShare = 0.5;
// The second correction, beside the first, shrinks by at most this where the rest is trusted to be a
// geometric tail: so it is at a stagnant airway, whose flow each correction halves, and far less near a
// stable state; a fan near the fold of its curve shrinks it by less, and its flows are not certified.
constexpr double SlowestShrinking = 0.5;
// Of a slope, how far the slope a factor was made with may lie from it for the factor to serve the
// correction: the correction then shrinks by about as much each time, and the allowance sees the rest.
constexpr double ReuseSlack = 0.1;
// Of the tolerance, corrections so small that what may still come after them, however slowly they shrink,
// stays far within it: they are taken as all there is to come, so that a balance near a joint of a curve
// is not lost behind an allowance larger than its distance from the joint.
constexpr double NegligibleShare = 1e-6;
// Pa per m³/s: the slope a branch without slope of its own (a fan without resistance on a level piece of
// its curve, or off it, or a fixed pressure without resistance) takes in the base system where no branch
// at its junctions gives a scale; the correction takes it out again, so it sets only the arithmetic's
// scale.
constexpr double LevelBaseSlope = 1.0;

// Of the largest pressure at a joint of a fan curve, what the two pieces meeting there may differ by and
// still join: the rounding of each piece's line at the joint.
constexpr double JointRounding = 1e-9;
// The most combinations of pieces tried where fans' flows lie near joints of their curves.
constexpr int MostCombinations = 16;

// Pressure lost along airway a at flow q (Pa) for an airway without a fan curve of its own in the
// certificate: friction less its fixed pressure (Pa per m³/s of slope: none, for a fixed pressure does not
// follow the flow).
double frictionLessFixed(int a, double q) {
    double loss = static_cast<double>(AirwayResistance(a)) * q * std::fabs(q);
    if (AirwaySolverFan(a) == -1)
        loss -= AirwayPressure(a);
    return loss;
}

// A fan airway's curve as the certificate takes it: one piece of it, that piece's line carried on beyond
// its ends, so that its law is smooth in the region the certificate claims; which piece the flows lie on
// is settled apart.
struct FanLaw {
    int airway = 0;
    FanCurvePoints curve;
    int natural = 0;             // the piece its flow lies on
    std::vector<int> candidates; // the pieces its flow may reach within the region claimed
    bool jump = false;           // two of those pieces do not join: the curve jumps between them
    int piece = 0;               // the piece taken
};

// An airway with a law in the junctions' system: the unknowns of its start and end junctions (-1 for the
// reference, -2 for both ends of an airway whose junctions are joined), its true slope and, for a fan whose
// slope is not that of its friction alone, the slope the base system takes instead (lowRank).
struct Branch {
    int airway = 0, start = 0, end = 0;
    int from = -1, to = -1;
    double slope = 0, base = 0; // Pa per m³/s
    bool lowRank = false;
    int between = -1; // where the weight joining its unknowns lies among the system's, -1 where none
    double weight() const { return 1 / (lowRank ? base : slope); }
};

// A step of the walk that gives each junction a pressure: node reached from parent through airway.
struct WalkStep {
    int node = 0, parent = 0, airway = 0;
    bool fromNode = false; // the airway runs from node to parent
};

class Certifier {
public:
    Certifier(const std::vector<double> &flow, const JunctionNumbering *numbered,
              const FactoredSlopes *factored)
        : flow_(flow), factored_(factored), numbering_(numbered, RolesOfCorrectedMeshes) {}

    BalanceCertificate Run(std::vector<double> *out) {
        BalanceCertificate c;
        double largest = 0;
        for (std::size_t a = 1; a < flow_.size(); ++a)
            largest = std::max(largest, std::fabs(flow_[a]));
        c.tolerance = std::max<double>(MaxError, FlowErrorFloor(largest));
        c.toleranceRaised = c.tolerance > MaxError;
        floorFlow_ = SlopeFloorFlow(c.tolerance);
        tolerance_ = c.tolerance;
        region_ = CertifiedShare * c.tolerance;
        number();
        c.ringsOfTies = ringsOfTies_;
        findFanLaws();
        // The pieces the flows lie on first: where their balance lies on them too, one trial settles it.
        // The whole-network solve's factor serves it where its slopes still hold; where the flows are then
        // not certified, the trial is made again with the true slopes.
        Trial current = trial(naturalPieces(), true);
        if (current.reused && !(current.Certified(region_) && consistent(current)))
            current = trial(naturalPieces(), false);
        if (current.stalled)
            c.stallFan = current.stallFan;
        const Trial *chosen = nullptr, *worst = &current;
        bool byAll = false;
        std::vector<Trial> others;
        if (current.Certified(region_) && consistent(current)) {
            chosen = &current;
        } else {
            others = otherTrials();
            for (const Trial &t : others) {
                if (chosen == nullptr && t.Certified(region_) && consistent(t))
                    chosen = &t;
                if (!(t.Bound() <= worst->Bound()))
                    worst = &t;
            }
            // Every combination of the pieces within the region certified, each curve joining where its
            // pieces meet: the laws are monotone there, so the balance is one of the combinations'.
            byAll = chosen == nullptr && !tooManyCombinations_ && worst->Certified(region_) &&
                    std::none_of(fans_.begin(), fans_.end(), [](const FanLaw &f) { return f.jump; });
            if (byAll)
                chosen = worst;
        }
        // Flows not balanced are told by the correction they are stepped along, as the balancing steps them.
        const Trial &verdict = chosen != nullptr ? *chosen : current;
        c.correction = verdict.first;
        c.allowance = verdict.allowance;
        c.balanced = chosen != nullptr;
        if (c.balanced)
            c.stallFan = 0;
        // The step: the correction of the pieces the flows lie on, or of the combination whose balance
        // lies on its own pieces; and how far from the balance it leaves the flows.
        const Trial &step = chosen != nullptr && !byAll ? *chosen : current;
        if (!c.balanced)
            c.afterStep = std::numeric_limits<double>::infinity();
        else if (!byAll)
            c.afterStep = step.allowance;
        else
            c.afterStep = spreadAfter(step, current, others);
        if (!(c.afterStep <= region_))
            c.afterStep = std::numeric_limits<double>::infinity();
        // The fans on a rising piece: where the flows lie, and where the balance may lie (where none was
        // found, any piece within the region).
        noteRising(current, c.risingFans);
        if (chosen == nullptr || byAll)
            for (const Trial &t : others)
                noteRising(t, c.risingFans);
        else
            noteRising(*chosen, c.risingFans);
        if (out)
            *out = step.dq;
        return c;
    }

private:
    // The certificate of the network's laws with each fan on one piece of its curve.
    struct Trial {
        std::vector<int> pieces; // by fan law
        bool stalled = false;    // the true slopes hold no stable state
        int stallFan = 0;
        // m³/s: the largest change of an airway's flow that the first correction makes, and what the rest
        // of the corrections may add; infinite where the corrections cannot be trusted.
        double first = std::numeric_limits<double>::infinity();
        double allowance = std::numeric_limits<double>::infinity();
        std::vector<double> dq; // m³/s by slot: the first correction
        bool reused = false;    // made with the whole-network solve's factor
        double Bound() const { return first + allowance; }
        bool Certified(double region) const { return Bound() <= region; }
    };

    Trial trial(const std::vector<int> &pieces, bool mayReuse = false) {
        Trial t;
        t.pieces = pieces;
        for (std::size_t i = 0; i < fans_.size(); ++i)
            fans_[i].piece = pieces[i];
        t.dq.assign(flow_.size(), 0.0);
        stalled_ = false;
        t.reused = mayReuse && reuseFactor();
        const bool sloped = t.reused || slopes();
        if (stalled_) {
            t.stalled = true;
            t.stallFan = stallFan();
        }
        if (!sloped || !correct(flow_, t.dq))
            return t;
        // The correction from the corrected flows with the same slopes: what the square law and the curves
        // add beyond the linear correction.
        std::vector<double> &corrected = corrected_, &next = next_;
        corrected = flow_;
        next.assign(flow_.size(), 0.0);
        for (int a : freeAirways_)
            corrected[a] += t.dq[a];
        if (!correct(corrected, next))
            return t;
        double first = 0, second = 0;
        for (int a : freeAirways_) {
            first = std::max(first, std::fabs(t.dq[a]));
            second = std::max(second, std::fabs(next[a]));
        }
        t.first = first;
        // The corrections still to come: a geometric tail at the rate the second shrank by; negligible ones
        // are all there is to come. Within the floor flow, where the friction's slope is taken as at that
        // flow, the correction cannot tell the flows closer, and the floor itself is the allowance.
        const double rate = first > 0 ? second / first : 0.0;
        const double negligible = NegligibleShare * tolerance_;
        if (rate <= SlowestShrinking)
            t.allowance = second / (1 - rate);
        else if (first + second <= negligible)
            t.allowance = negligible;
        else if (first + second <= floorFlow_)
            t.allowance = floorFlow_;
        return t;
    }

    void noteRising(const Trial &t, std::vector<int> &rising) const {
        for (std::size_t i = 0; i < fans_.size(); ++i)
            if (fans_[i].curve.PieceSlope(t.pieces[i]) > 0 &&
                std::find(rising.begin(), rising.end(), fans_[i].airway) == rising.end())
                rising.push_back(fans_[i].airway);
    }

    // Takes the whole-network solve's factor and slopes for the branches where the system still holds it,
    // no branch's law needs the low-rank part and every slope lies within ReuseSlack of the true one here.
    bool reuseFactor() {
        if (factored_ == nullptr || factored_->generation != system_.Generation() ||
            factored_->slope.size() != branches_.size())
            return false;
        for (std::size_t i = 0; i < branches_.size(); ++i) {
            const Branch &b = branches_[i];
            double fanSlope = 0;
            lossAt(b.airway, flow_[b.airway], fanSlope);
            const double slope = 2 * static_cast<double>(AirwayResistance(b.airway)) *
                                     std::max(std::fabs(flow_[b.airway]), floorFlow_) -
                                 fanSlope;
            const double used = factored_->slope[i];
            if (AirwaySolverFan(b.airway) != 0 && (fanSlope > 0 || !(slope > 0)))
                return false;
            if (!(std::fabs(slope - used) <= ReuseSlack * used))
                return false;
        }
        for (std::size_t i = 0; i < branches_.size(); ++i) {
            branches_[i].slope = factored_->slope[i];
            branches_[i].lowRank = false;
        }
        lowRank_.clear();
        return true;
    }

    // Whether the balance a trial bounds lies on the pieces it took: each fan's flow after the first
    // correction, give or take what the rest may add, inside its piece.
    bool consistent(const Trial &t) const {
        for (std::size_t i = 0; i < fans_.size(); ++i) {
            const FanLaw &f = fans_[i];
            const double q = flow_[f.airway] + t.dq[f.airway];
            const int piece = t.pieces[i];
            if (!(q - t.allowance > f.curve.PieceStart(piece) && q + t.allowance < f.curve.PieceEnd(piece)))
                return false;
        }
        return true;
    }

    // Each fan's curve, and the pieces its flow may reach within the region claimed.
    void findFanLaws() {
        fanOf_.assign(flow_.size(), -1);
        for (int a : freeAirways_) {
            const int solverFan = static_cast<int>(AirwaySolverFan(a));
            if (solverFan <= 0)
                continue;
            FanLaw f;
            f.airway = a;
            f.curve = SolverFanCurve(a, solverFan);
            f.natural = f.curve.PieceAt(flow_[a]);
            const double lo = flow_[a] - region_, hi = flow_[a] + region_;
            for (int piece = f.curve.PieceAt(lo);;) {
                f.candidates.push_back(piece);
                const double end = f.curve.PieceEnd(piece);
                if (!(end <= hi))
                    break;
                const int next = f.curve.PieceAt(end);
                const double left = f.curve.OnPiece(piece, end), right = f.curve.OnPiece(next, end);
                const double scale = std::max({std::fabs(left), std::fabs(right), 1e-300});
                if (std::fabs(left - right) > JointRounding * scale)
                    f.jump = true;
                piece = next;
            }
            fanOf_[a] = static_cast<int>(fans_.size());
            fans_.push_back(std::move(f));
        }
    }

    std::vector<int> naturalPieces() const {
        std::vector<int> pieces;
        for (const FanLaw &f : fans_)
            pieces.push_back(f.natural);
        return pieces;
    }

    // The trials of every other combination of the pieces within the region; none where there are too
    // many to try.
    std::vector<Trial> otherTrials() {
        std::vector<Trial> trials;
        long long combinations = 1;
        for (const FanLaw &f : fans_)
            combinations = std::min<long long>(combinations * static_cast<long long>(f.candidates.size()),
                                               MostCombinations + 1);
        tooManyCombinations_ = combinations > MostCombinations;
        if (tooManyCombinations_ || combinations == 1)
            return trials;
        const std::vector<int> natural = naturalPieces();
        std::vector<std::size_t> at(fans_.size(), 0);
        for (;;) {
            std::vector<int> pieces;
            for (std::size_t i = 0; i < fans_.size(); ++i)
                pieces.push_back(fans_[i].candidates[at[i]]);
            if (pieces != natural)
                trials.push_back(trial(pieces));
            std::size_t i = 0;
            while (i < at.size() && ++at[i] == fans_[i].candidates.size())
                at[i++] = 0;
            if (i == at.size())
                break;
        }
        return trials;
    }

    // m³/s: how far the flows stepped along `step` may lie from the balance, which is that of one of the
    // trials.
    double spreadAfter(const Trial &step, const Trial &current, const std::vector<Trial> &others) const {
        double bound = 0;
        auto take = [&](const Trial &t) {
            double apart = 0;
            for (int a : freeAirways_)
                apart = std::max(apart, std::fabs(t.dq[a] - step.dq[a]));
            bound = std::max(bound, apart + t.allowance);
        };
        take(current);
        for (const Trial &t : others)
            take(t);
        return bound;
    }

    // Pressure lost along airway a at flow q (Pa): friction less its fan's pressure on the piece of its
    // curve taken (or its fixed pressure); and that piece's slope (Pa per m³/s, 0 for a fixed pressure,
    // whose pressure does not follow the flow).
    double lossAt(int a, double q, double &fanSlope) const {
        fanSlope = 0;
        const int law = fanOf_[static_cast<std::size_t>(a)];
        if (law < 0)
            return frictionLessFixed(a, q);
        const FanLaw &f = fans_[static_cast<std::size_t>(law)];
        fanSlope = f.curve.PieceSlope(f.piece);
        return static_cast<double>(AirwayResistance(a)) * q * std::fabs(q) - f.curve.OnPiece(f.piece, q);
    }

    // The free airways (those of corrected meshes) and the junctions numbered as the whole-network solve
    // numbers them, so that its system's order, analysis and storage serve here; and the walk that gives
    // every junction a pressure along the ties first, so that no tie is left with a residual of its own.
    void number() {
        const int n = AirwayCount, nodes = NodeCount;
        const JunctionNumbering &numbering = numbering_.Get();
        ringsOfTies_ = !numbering.rings.empty();
        unknowns_ = numbering.unknowns;
        int surface = 0;
        for (int a = 1; a <= n && surface == 0; ++a) {
            if (AirwayStartKey(a) == SurfaceNodeKey)
                surface = std::abs(AirwayStartNode(a));
            else if (AirwayEndKey(a) == SurfaceNodeKey)
                surface = std::abs(AirwayEndNode(a));
        }
        // The walk's forest: the ties' own, then the branches that join it further; each junction's
        // airways in it are listed in the order they joined it.
        DisjointSets forest(nodes);
        struct Joined {
            int start, end, airway;
        };
        std::vector<Joined> joined;
        joined.reserve(ties_.size() + numbering.branches.size());
        std::vector<uint8_t> used(static_cast<std::size_t>(nodes) + 1, 0);
        auto join = [&](int a, int s, int e) {
            used[s] = used[e] = 1;
            if (forest.Find(s) == forest.Find(e))
                return false;
            forest.Unite(s, e);
            joined.push_back(Joined{s, e, a});
            return true;
        };
        for (const JunctionNumbering::Tie &tie : ties_)
            join(tie.airway, tie.child, tie.parent);
        branches_.reserve(numbering.branches.size());
        inForest_.reserve(numbering.branches.size());
        for (const JunctionNumbering::Branch &numbered : numbering.branches) {
            Branch b;
            b.airway = numbered.airway;
            b.start = numbered.start;
            b.end = numbered.end;
            b.from = numbered.from;
            b.to = numbered.to;
            inForest_.push_back(join(b.airway, b.start, b.end));
            branches_.push_back(b);
        }
        // Junction v's links in the forest, (other junction, airway), from linked[linkStart[v]] on.
        std::vector<int> linkStart(static_cast<std::size_t>(nodes) + 2, 0);
        for (const Joined &j : joined) {
            ++linkStart[j.start + 1];
            ++linkStart[j.end + 1];
        }
        std::partial_sum(linkStart.begin(), linkStart.end(), linkStart.begin());
        std::vector<std::pair<int, int>> linked(2 * joined.size());
        {
            std::vector<int> at(linkStart.begin(), linkStart.end() - 1);
            for (const Joined &j : joined) {
                linked[at[j.start]++] = {j.end, j.airway};
                linked[at[j.end]++] = {j.start, j.airway};
            }
        }
        std::vector<uint8_t> seen(static_cast<std::size_t>(nodes) + 1, 0);
        auto walkFrom = [&](int root) {
            seen[root] = 1;
            for (std::size_t next = walk_.size(), v = static_cast<std::size_t>(root);;) {
                for (int k = linkStart[v]; k < linkStart[v + 1]; ++k) {
                    const auto [other, a] = linked[static_cast<std::size_t>(k)];
                    if (seen[other])
                        continue;
                    seen[other] = 1;
                    walk_.push_back(
                        WalkStep{other, static_cast<int>(v), a, std::abs(AirwayStartNode(a)) == other});
                }
                if (next == walk_.size())
                    break;
                v = static_cast<std::size_t>(walk_[next++].node);
            }
        };
        if (surface > 0 && used[surface])
            walkFrom(surface);
        for (int v = 1; v <= nodes; ++v)
            if (used[v] && !seen[v])
                walkFrom(v);
        system_.Define(numbering.identity, numbering.links);
        for (Branch &b : branches_)
            if (b.from >= 0 && b.to >= 0)
                b.between = system_.Link(b.from, b.to);
        potential_.assign(static_cast<std::size_t>(nodes) + 1, 0.0L);
        excess_.assign(static_cast<std::size_t>(nodes) + 1, 0.0);
    }

    // The branches' true slopes at the flows, the base system factorised and, for the fans whose slope is
    // not their friction's, the small system that takes the base slopes out again. False where the true
    // slopes leave the meshes' matrix not positive definite (a fan at or past the fold of its curve).
    bool slopes() {
        system_.ClearValues();
        double *weights = system_.Weights(), *grounding = system_.Grounding();
        lowRank_.clear();
        // Per junction, the steepest slope of the branches at it whose slope is their own: the scale that a
        // branch without slope of its own takes in the base system.
        std::vector<double> &steepest = steepest_;
        steepest.assign(excess_.size(), 0.0);
        for (Branch &b : branches_) {
            double fanSlope = 0;
            const double q = flow_[b.airway];
            lossAt(b.airway, q, fanSlope);
            b.slope =
                2 * static_cast<double>(AirwayResistance(b.airway)) * std::max(std::fabs(q), floorFlow_) -
                fanSlope;
            if (AirwaySolverFan(b.airway) == 0 || (fanSlope <= 0 && b.slope > 0))
                steepest[b.start] = steepest[b.end] = std::max({steepest[b.start], steepest[b.end], b.slope});
        }
        for (std::size_t i = 0; i < branches_.size(); ++i) {
            Branch &b = branches_[i];
            const double q = flow_[b.airway];
            double fanSlope = 0;
            lossAt(b.airway, q, fanSlope);
            // Friction's slope, held at that of a small flow as in the sweeps: the allowance sees the rest.
            const double friction =
                2 * static_cast<double>(AirwayResistance(b.airway)) * std::max(std::fabs(q), floorFlow_);
            b.slope = friction - fanSlope;
            b.lowRank = AirwaySolverFan(b.airway) != 0 && (fanSlope > 0 || !(b.slope > 0));
            if (b.lowRank) {
                const double near = std::max(steepest[b.start], steepest[b.end]);
                b.base = friction + fanSlope > 0 ? friction + fanSlope : near > 0 ? near : LevelBaseSlope;
                lowRank_.push_back(static_cast<int>(i));
            } else if (!(b.slope > 0) || !std::isfinite(b.slope)) {
                return false;
            }
            if (b.from == -2)
                continue;
            if (b.between >= 0)
                weights[b.between] += b.weight();
            else
                grounding[b.from >= 0 ? b.from : b.to] += b.weight();
        }
        if (unknowns_ > 0 && !system_.Factorize())
            return false;
        const int k = static_cast<int>(lowRank_.size());
        if (k == 0)
            return true;
        // Each low-rank fan's column of the base system's inverse, and the capacitance: the base system seen
        // from the fans' ends, plus for each fan g g0 / (g0 - g), g its true slope and g0 its base slope. The
        // meshes' matrix of true slopes is positive definite exactly when the capacitance is.
        spread_.assign(static_cast<std::size_t>(k), Eigen::VectorXd());
        Eigen::MatrixXd capacitance(k, k);
        for (int j = 0; j < k; ++j) {
            const Branch &b = branches_[static_cast<std::size_t>(lowRank_[j])];
            Eigen::VectorXd column = Eigen::VectorXd::Zero(unknowns_);
            if (b.from >= 0)
                column[b.from] += 1;
            if (b.to >= 0)
                column[b.to] -= 1;
            if (unknowns_ > 0 && !system_.Solve(column, spread_[j]))
                return false;
            if (unknowns_ == 0)
                spread_[j] = column;
        }
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j)
                capacitance(i, j) = dropAcross(branches_[static_cast<std::size_t>(lowRank_[i])], spread_[j]);
        for (int j = 0; j < k; ++j) {
            const Branch &b = branches_[static_cast<std::size_t>(lowRank_[j])];
            capacitance(j, j) += b.slope * b.base / (b.base - b.slope);
        }
        capacitance_.compute(capacitance);
        if (capacitance_.info() != Eigen::Success || !capacitance.allFinite()) {
            stalled_ = true;
            return false;
        }
        return true;
    }

    static double dropAcross(const Branch &b, const Eigen::VectorXd &pressure) {
        if (b.from == -2)
            return 0;
        return (b.from >= 0 ? pressure[b.from] : 0.0) - (b.to >= 0 ? pressure[b.to] : 0.0);
    }

    // The correction dq (m³/s, by slot) of flows q from their residuals: each branch's loss less the drop
    // of the junction pressures walked along the forest, so that only the airways that close its loops
    // carry one. False where it is not finite; notes a stall in the certificate.
    bool correct(const std::vector<double> &q, std::vector<double> &dq) {
        if (branches_.empty() && ties_.empty())
            return true;
        double fanSlope = 0;
        for (const WalkStep &w : walk_) {
            const long double h = lossAt(w.airway, q[w.airway], fanSlope);
            potential_[w.node] = potential_[w.parent] + (w.fromNode ? h : -h);
        }
        std::vector<double> &residual = residual_;
        residual.assign(branches_.size(), 0.0);
        Eigen::VectorXd &rhs = rhs_;
        rhs.setZero(unknowns_);
        for (std::size_t i = 0; i < branches_.size(); ++i) {
            const Branch &b = branches_[i];
            if (!inForest_[i])
                residual[i] = static_cast<double>(lossAt(b.airway, q[b.airway], fanSlope) -
                                                  (potential_[b.start] - potential_[b.end]));
            if (b.from == -2)
                continue;
            const double r = residual[i] * b.weight();
            if (b.from >= 0)
                rhs[b.from] += r;
            if (b.to >= 0)
                rhs[b.to] -= r;
        }
        Eigen::VectorXd &pressure = pressure_;
        pressure.setZero(unknowns_);
        if (unknowns_ > 0 && !system_.Solve(rhs, pressure))
            return false;
        // Drops of the solved pressures from the system's two doubles, less what the low-rank fans take.
        auto solvedDrop = [&](const Branch &b) {
            return b.from == -2 || unknowns_ == 0 ? 0.0 : system_.Drop(b.from, b.to);
        };
        const int k = static_cast<int>(lowRank_.size());
        Eigen::VectorXd fanPart, &taken = taken_;
        taken.setZero(unknowns_);
        if (k > 0) {
            Eigen::VectorXd fanRhs(k);
            for (int j = 0; j < k; ++j) {
                const std::size_t i = static_cast<std::size_t>(lowRank_[j]);
                fanRhs[j] = solvedDrop(branches_[i]) - residual[i];
            }
            fanPart = capacitance_.solve(fanRhs);
            for (int j = 0; j < k; ++j)
                taken += fanPart[j] * spread_[j];
        }
        for (int j = 0, i = 0; i < static_cast<int>(branches_.size()); ++i) {
            const Branch &b = branches_[static_cast<std::size_t>(i)];
            const double step =
                b.lowRank ? fanPart[j++] * b.base / (b.base - b.slope)
                          : (solvedDrop(b) - dropAcross(b, taken) - residual[static_cast<std::size_t>(i)]) /
                                b.slope;
            dq[b.airway] = step;
            if (b.start != b.end) {
                excess_[b.start] -= step;
                excess_[b.end] += step;
            }
        }
        BalanceTies(ties_, excess_, dq);
        std::fill(excess_.begin(), excess_.end(), 0.0);
        for (int a : freeAirways_)
            if (!std::isfinite(dq[a]))
                return false;
        return true;
    }

    // The fan whose true slope falls furthest below its base slope: the one at or past its fold.
    int stallFan() const {
        int fan = 0;
        double least = std::numeric_limits<double>::infinity();
        for (int i : lowRank_) {
            const Branch &b = branches_[static_cast<std::size_t>(i)];
            if (b.slope / b.base < least) {
                least = b.slope / b.base;
                fan = b.airway;
            }
        }
        return fan;
    }

    const std::vector<double> &flow_;
    const FactoredSlopes *factored_; // the last whole-network solve's factor, where the run has one
    const NumberingInUse numbering_;
    double floorFlow_ = 0; // m³/s
    double tolerance_ = 0; // m³/s, as the certificate holds it
    double region_ = 0;    // m³/s: how far from the flows the balance may lie for them to be balanced
    std::vector<FanLaw> fans_;
    std::vector<int> fanOf_; // by slot: the fan law, -1 for none
    bool tooManyCombinations_ = false;
    const std::vector<int> &freeAirways_ = numbering_.Get().freeAirways;
    bool ringsOfTies_ = false;
    std::vector<Branch> branches_;
    std::vector<uint8_t> inForest_; // by branch: it lies on the walk, its residual 0
    // Outward from each group's root.
    const std::vector<JunctionNumbering::Tie> &ties_ = numbering_.Get().ties;
    std::vector<WalkStep> walk_;
    std::vector<long double> potential_; // Pa, by junction
    std::vector<double> excess_;         // m³/s, by junction
    int unknowns_ = 0;
    JunctionSystem &system_ = WholeNetworkJunctions;
    std::vector<int> lowRank_; // branches
    std::vector<Eigen::VectorXd> spread_;
    Eigen::LLT<Eigen::MatrixXd> capacitance_;
    bool stalled_ = false;
    // Scratch of each correction and trial, kept so that none allocates its own.
    std::vector<double> residual_, steepest_, corrected_, next_;
    Eigen::VectorXd rhs_, pressure_, taken_;
};

} // namespace

BalanceCertificate CertifyBalance(const std::vector<double> &flow, std::vector<double> *correction,
                                  const JunctionNumbering *numbering, const FactoredSlopes *factored) {
    Certifier certifier(flow, numbering, factored);
    return certifier.Run(correction);
}
