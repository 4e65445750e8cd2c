/*
 * Steps the flows of the corrected meshes towards a balance: the junction pressures are summed
 * along a forest of free airways, each branch's residual is its loss less the drop of those
 * pressures, and a junction system weighted by the inverse slopes is solved for the pressure
 * changes that give each branch's step. The constructor defines the system's pattern and the walk
 * once. A step then runs Evaluate, StepSlopes, Factorize, an optional TakeSlopes, then Solve or
 * Respond. The system's generation, saved beside factored_ and taken_, decides whether the factor
 * and the taken slopes still belong together.
 */
#include "solver/mesh_correction.h"

#include "model/Gustrom1.h"
#include "model/node_keys.h"
#include "solver/checks.h"
#include "solver/disjoint_sets.h"
#include "solver/junction_system.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace {

// Of the steepest slope, the slope of a branch whose law gives none (a fan without resistance on a level or
// rising run of its curve), so that the system stays positive definite.
constexpr double LeastSlopeShare = 1e-12;

// The difference of two pressures held as a sum and its rounding, worked exactly where the sums are near.
double twoDoubleDrop(double high, double highLow, double other, double otherLow) {
    // An exact subtraction: lost recovers what rounding took from drop. With high 1e16 and other
    // 0.5, drop is 1e16, part is 0 and lost is -0.5.
    const double drop = high - other, part = drop - high;
    const double lost = (high - (drop - part)) + (-other - part);
    return drop + (lost + (highLow - otherLow));
}

} // namespace

MeshCorrection::MeshCorrection(const JunctionNumbering &numbering, const AirwayLaws &laws,
                               JunctionSystem &system)
    : numbering_(numbering), laws_(laws), system_(system) {
    // The walk must exist before Evaluate. Define must come before the Link calls below, which
    // look up slots in its pattern.
    walkForest();
    // The matrix's pattern is the network's: it is analysed once for the run.
    system_.Define(numbering_.identity, numbering_.links);
    between_.assign(numbering_.branches.size(), -1);
    for (std::size_t i = 0; i < numbering_.branches.size(); ++i) {
        const JunctionNumbering::Branch &b = numbering_.branches[i];
        // A branch with an end below 0 has no link between unknowns. Factorize puts its weight on
        // the other end's grounding, or skips it where from is -2.
        if (b.from >= 0 && b.to >= 0)
            between_[i] = system_.Link(b.from, b.to);
    }
    // Junctions are numbered from 1, so slot 0 is spare. A walk's root keeps the 0 written here as
    // its pressure.
    const std::size_t nodes = static_cast<std::size_t>(NodeCount) + 1;
    potential_.assign(nodes, 0.0);
    potentialLow_.assign(nodes, 0.0);
    excess_.assign(nodes, 0.0);
    law_.assign(static_cast<std::size_t>(AirwayCount) + 1, LawAt{});
    residual_.assign(numbering_.branches.size(), 0.0);
    after_.assign(numbering_.branches.size(), 0.0);
}

// The walk's forest: the ties first, then the branches that join it further, each junction's airways in it
// in the order they joined it; walked from the surface, then from every junction not yet reached.
void MeshCorrection::walkForest() {
    const int nodes = NodeCount;
    const int surface = SurfaceJunction();
    DisjointSets forest(nodes);
    struct Joined {
        int start, end, airway;
    };
    std::vector<Joined> joined;
    joined.reserve(numbering_.ties.size() + numbering_.branches.size());
    std::vector<uint8_t> used(static_cast<std::size_t>(nodes) + 1, 0);
    // Both ends count as used even when the airway closes a cycle. It is then refused, and its
    // branch keeps a residual of its own.
    auto join = [&](int a, int s, int e) {
        used[s] = used[e] = 1;
        if (forest.Find(s) == forest.Find(e))
            return false;
        forest.Unite(s, e);
        joined.push_back(Joined{s, e, a});
        return true;
    };
    for (const JunctionNumbering::Tie &tie : numbering_.ties)
        join(tie.airway, tie.child, tie.parent);
    // A ring's closing airway is not joined, but its ends are marked so that the walk reaches them
    // and RingResidual has pressures to use.
    for (const JunctionNumbering::Ring &ring : numbering_.rings) {
        const int a = ring.airways.front().first;
        used[std::abs(AirwayStartNode(a))] = used[std::abs(AirwayEndNode(a))] = 1;
    }
    // The meshes' tree airways before their chords, so that the walk follows the tree the meshes were
    // formed on and the residuals fall on the chords, which a stagnant tree airway then does not share.
    inForest_.assign(numbering_.branches.size(), 0);
    for (const bool chords : {false, true})
        for (std::size_t i = 0; i < numbering_.branches.size(); ++i)
            if (numbering_.branches[i].chord == chords)
                inForest_[i] = join(numbering_.branches[i].airway, numbering_.branches[i].start,
                                    numbering_.branches[i].end);
    // Junction v's links in the forest, (other junction, airway), from linked[linkStart[v]] on.
    std::vector<int> linkStart(static_cast<std::size_t>(nodes) + 2, 0);
    // Each junction's count of forest airways goes in the slot after it. The prefix sum then turns
    // the counts into start offsets.
    for (const Joined &j : joined) {
        ++linkStart[j.start + 1];
        ++linkStart[j.end + 1];
    }
    std::partial_sum(linkStart.begin(), linkStart.end(), linkStart.begin());
    std::vector<std::pair<int, int>> linked(2 * joined.size());
    {
        // Each junction gets a cursor into linked, starting at its own start offset.
        std::vector<int> at(linkStart.begin(), linkStart.end() - 1);
        for (const Joined &j : joined) {
            linked[at[j.start]++] = {j.end, j.airway};
            linked[at[j.end]++] = {j.start, j.airway};
        }
    }
    std::vector<uint8_t> seen(static_cast<std::size_t>(nodes) + 1, 0);
    auto walkFrom = [&](int root) {
        seen[root] = 1;
        // A breadth-first walk that uses walk_ itself as its queue: next is the step whose node is
        // expanded next. A node therefore always comes after its parent.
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
    // The surface is walked first so that it roots its tree at pressure 0. Every other used
    // junction that is still unreached roots a tree of its own.
    if (surface > 0 && used[surface])
        walkFrom(surface);
    for (int v = 1; v <= nodes; ++v)
        if (used[v] && !seen[v])
            walkFrom(v);
}

bool MeshCorrection::Evaluate(const std::vector<double> &q) {
    // Only free airways' laws are worked out; every other slot keeps the law it already held. A
    // loss that is not finite stops the call before any pressure is touched.
    for (const int a : numbering_.freeAirways) {
        law_[a] = laws_.At(a, q[a]);
        if (!std::isfinite(law_[a].loss))
            return false;
    }
    for (const WalkStep &w : walk_) {
        const double loss = law_[w.airway].loss;
        // The loss counts positive when the airway runs from the node to its parent. The node's
        // pressure is then its parent's plus the loss.
        const double h = w.fromNode ? loss : -loss, above = potential_[w.parent];
        const double sum = above + h, part = sum - above;
        potential_[w.node] = sum;
        // The rounding of sum is added to the parent's low part, so each junction's low part
        // carries the roundings of its whole path.
        potentialLow_[w.node] = potentialLow_[w.parent] + ((above - (sum - part)) + (h - part));
    }
    for (std::size_t i = 0; i < numbering_.branches.size(); ++i) {
        const JunctionNumbering::Branch &b = numbering_.branches[i];
        // A branch on the walk has a residual of exactly 0 by construction, so none is worked out
        // for it.
        residual_[i] = inForest_[i]
                           ? 0.0
                           : law_[b.airway].loss - twoDoubleDrop(potential_[b.start], potentialLow_[b.start],
                                                                 potential_[b.end], potentialLow_[b.end]);
    }
    return true;
}

double MeshCorrection::RingResidual(int a) const {
    const int s = std::abs(AirwayStartNode(a)), e = std::abs(AirwayEndNode(a));
    return law_[static_cast<std::size_t>(a)].loss -
           twoDoubleDrop(potential_[s], potentialLow_[s], potential_[e], potentialLow_[e]);
}

bool MeshCorrection::StepSlopes(double floorFlow, std::vector<double> &slope) const {
    slope.resize(numbering_.branches.size());
    double steepest = 0;
    bool level = false;
    for (std::size_t i = 0; i < numbering_.branches.size(); ++i) {
        const int a = numbering_.branches[i].airway;
        // A fan whose rise outweighs its friction weighs by the size of its slope: a step that takes its own
        // slope corrects for it from there (TakeSlopes).
        slope[i] = std::max(std::fabs(law_[a].slope), 2 * laws_.Resistance(a) * floorFlow);
        if (!std::isfinite(slope[i]))
            return false;
        steepest = std::max(steepest, slope[i]);
        // This is set when any slope is 0, so only then do the level slopes get replaced below.
        level = level || !(slope[i] > 0);
    }
    for (double &s : slope)
        if (level && !(s > 0) && !((s = LeastSlopeShare * steepest) > 0))
            return false;
    return true;
}

bool MeshCorrection::Factorize(const std::vector<double> &slope) {
    // Parallel branches between the same junctions add into one slot, so the values must start
    // cleared.
    system_.ClearValues();
    double *weights = system_.Weights(), *grounding = system_.Grounding();
    for (std::size_t i = 0; i < numbering_.branches.size(); ++i) {
        const JunctionNumbering::Branch &b = numbering_.branches[i];
        if (!(slope[i] > 0) || !std::isfinite(slope[i]))
            return false;
        if (b.from == -2)
            continue;
        if (between_[i] >= 0)
            weights[between_[i]] += 1 / slope[i];
        else
            grounding[b.from >= 0 ? b.from : b.to] += 1 / slope[i];
    }
    // The slopes are dropped before factorising, so a failure leaves no factor that a correction
    // could take.
    factored_.clear();
    taken_.clear();
    // With no unknowns there is nothing to factorise, but the slopes are still recorded as
    // standing.
    if (numbering_.unknowns > 0 && !system_.Factorize())
        return false;
    factored_ = slope;
    generation_ = system_.Generation();
    return true;
}

const std::vector<double> &MeshCorrection::FactoredSlopes() const {
    static const std::vector<double> none;
    return !factored_.empty() && generation_ == system_.Generation() ? factored_ : none;
}

bool MeshCorrection::Solve(std::vector<double> &dq) {
    return solveFor(residual_, dq);
}

bool MeshCorrection::Respond(std::size_t branch, std::vector<double> &dq) {
    // The unit residual's step is the response. The copy then sets after_ back to the residuals
    // Evaluate left, so After no longer reports this solve.
    std::vector<double> unit(numbering_.branches.size(), 0.0);
    unit[branch] = 1;
    const bool solved = solveFor(unit, dq);
    std::copy(residual_.begin(), residual_.end(), after_.begin());
    return solved;
}

bool MeshCorrection::Span(const std::vector<std::size_t> &which, Eigen::MatrixXd &spanned) {
    const int k = static_cast<int>(which.size()), unknowns = numbering_.unknowns;
    spread_.assign(static_cast<std::size_t>(k), Eigen::VectorXd());
    for (int j = 0; j < k; ++j) {
        const JunctionNumbering::Branch &b = numbering_.branches[which[j]];
        // One unit of flow enters at from and leaves at to. Its solve is this branch's column of
        // the inverse.
        Eigen::VectorXd column = Eigen::VectorXd::Zero(unknowns);
        if (b.from >= 0)
            column[b.from] += 1;
        if (b.to >= 0)
            column[b.to] -= 1;
        if (unknowns > 0 && !system_.Solve(column, spread_[j]))
            return false;
        if (unknowns == 0)
            spread_[j] = column;
    }
    spanned.resize(k, k);
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j)
            spanned(i, j) = across(numbering_.branches[which[i]], spread_[j]);
    return true;
}

double MeshCorrection::across(const JunctionNumbering::Branch &b, const Eigen::VectorXd &pressure) {
    if (b.from == -2)
        return 0.0;
    return (b.from >= 0 ? pressure[b.from] : 0.0) - (b.to >= 0 ? pressure[b.to] : 0.0);
}

bool MeshCorrection::TakeSlopes(const std::vector<std::size_t> &which, const std::vector<double> &slope) {
    taken_.clear();
    const std::vector<double> &factored = FactoredSlopes();
    const int k = static_cast<int>(which.size());
    Eigen::MatrixXd capacitance;
    if (k == 0 || factored.size() != numbering_.branches.size() || !Span(which, capacitance))
        return false;
    for (int j = 0; j < k; ++j) {
        const double base = factored[which[j]], g = slope[j];
        if (!(g != 0) || !std::isfinite(g))
            return false;
        // Woodbury's small matrix needs the inverse of each weight change 1/g − 1/base, which is
        // g·base/(base − g). With base 4 and g 2 it is 4. If g equals base, the entry is not
        // finite and is refused below.
        capacitance(j, j) += g * base / (base - g);
    }
    // The factorisation fails when the matrix is not positive definite. taken_ then stays cleared
    // from the start of the call.
    capacitance_.compute(capacitance);
    if (capacitance_.info() != Eigen::Success || !capacitance.allFinite())
        return false;
    taken_ = which;
    takenSlope_ = slope;
    takenGeneration_ = system_.Generation();
    return true;
}

bool MeshCorrection::solveFor(const std::vector<double> &residual, std::vector<double> &dq) {
    const std::vector<double> &slope = FactoredSlopes();
    // An empty branch list may have no slopes.
    if (slope.size() != numbering_.branches.size() && !numbering_.branches.empty())
        return false;
    const bool taking = !taken_.empty() && takenGeneration_ == system_.Generation();
    const int k = taking ? static_cast<int>(taken_.size()) : 0;
    // Each taken branch's flow per pascal of its residual, beyond the factor's: 1/g - 1/base.
    auto beyond = [&](int j) { return 1 / takenSlope_[j] - 1 / slope[taken_[j]]; };
    rhs_.setZero(numbering_.unknowns);
    auto drive = [&](const JunctionNumbering::Branch &b, double c) {
        if (b.from == -2)
            return;
        if (b.from >= 0)
            rhs_[b.from] += c;
        if (b.to >= 0)
            rhs_[b.to] -= c;
    };
    for (std::size_t i = 0; i < numbering_.branches.size(); ++i)
        // The branch's step in terms of the changes of its end pressures: (p_from - p_to - r)/slope.
        drive(numbering_.branches[i], residual[i] / slope[i]);
    for (int j = 0; j < k; ++j)
        drive(numbering_.branches[taken_[j]], residual[taken_[j]] * beyond(j));
    pressure_.setZero(numbering_.unknowns);
    if (numbering_.unknowns > 0 && !system_.Solve(rhs_, pressure_))
        return false;
    // What the taken slopes take out of the factor's pressures (Woodbury's correction).
    Eigen::VectorXd taken;
    // The pressures lose A⁻¹B·C⁻¹·Bᵀp. The drops are Bᵀp, part is C⁻¹ times them, and the columns
    // in spread_ are A⁻¹B.
    if (k > 0) {
        Eigen::VectorXd drops(k);
        for (int j = 0; j < k; ++j)
            drops[j] = across(numbering_.branches[taken_[j]], pressure_);
        const Eigen::VectorXd part = capacitance_.solve(drops);
        taken.setZero(numbering_.unknowns);
        for (int j = 0; j < k; ++j)
            taken += part[j] * spread_[j];
    }
    // j moves on only when taken_[j] matches i. Branches must therefore be taken in ascending
    // order, or the later ones keep the factor's slope.
    for (int j = 0, i = 0; i < static_cast<int>(numbering_.branches.size()); ++i) {
        const JunctionNumbering::Branch &b = numbering_.branches[static_cast<std::size_t>(i)];
        double drop = b.from == -2 || numbering_.unknowns == 0 ? 0.0 : system_.Drop(b.from, b.to);
        if (k > 0)
            drop -= across(b, taken);
        after_[i] = residual[i] - drop;
        const bool own = j < k && taken_[j] == static_cast<std::size_t>(i);
        // The step takes the branch's own slope where it was taken. With after 3 Pa and slope 2,
        // the step is −1.5.
        const double step = -after_[i] / (own ? takenSlope_[j++] : slope[i]);
        if (!std::isfinite(step))
            return false;
        dq[b.airway] = step;
        // An airway from a junction to itself moves no flow between junctions.
        if (b.start != b.end) {
            excess_[b.start] -= step;
            excess_[b.end] += step;
        }
    }
    // Each tie carries what balances its child, from the outermost in; the group's root is left with what
    // the linear solve left over.
    BalanceTies(numbering_.ties, excess_, dq);
    // Only the junctions touched are zeroed, which leaves excess_ all zero for the next solve.
    for (const JunctionNumbering::Branch &b : numbering_.branches)
        excess_[b.start] = excess_[b.end] = 0;
    for (const JunctionNumbering::Tie &tie : numbering_.ties)
        excess_[tie.parent] = 0;
    // A ring's closing airway takes no step.
    for (const JunctionNumbering::Ring &ring : numbering_.rings)
        dq[ring.airways.front().first] = 0;
    return true;
}
