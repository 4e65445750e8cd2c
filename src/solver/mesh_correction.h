#pragma once
// The correction of the corrected meshes' flows from their laws, worked over the junctions, in one place
// for the whole-network solve, which steps by it, and the certificate, which bounds by it how far the
// flows lie from a balance:
// - every free airway's law at the flows (AirwayLaws);
// - the junction pressures walked along a forest of the free airways, the ties first, so that no tie
//   keeps a residual of its own, summed as two doubles so that a junction's pressure holds the losses
//   below it however large those above it;
// - each branch's residual: its loss less the drop of those pressures (0 along the walk);
// - the junctions' system weighted by the branches' inverse slopes, solved for the changes of the
//   pressures that the residuals call for; each branch's step, and each tie's from the balance of its
//   junction.
#include "solver/airway_law.h"
#include "solver/network_solve.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>

#include <cstdint>
#include <vector>

class JunctionSystem;

class MeshCorrection {
public:
    MeshCorrection(const JunctionNumbering &numbering, const AirwayLaws &laws, JunctionSystem &system);
    MeshCorrection(const MeshCorrection &) = delete;
    MeshCorrection &operator=(const MeshCorrection &) = delete;

    const JunctionNumbering &Numbering() const { return numbering_; }
    const AirwayLaws &Laws() const { return laws_; }
    const std::vector<JunctionNumbering::Branch> &Branches() const { return numbering_.branches; }

    // Every free airway's law at flows q (m³/s, by slot), the pressures walked and the branches' residuals.
    // False where a loss is not finite.
    bool Evaluate(const std::vector<double> &q);
    // After Evaluate: the law of free airway a (by slot), and branch i's residual (Pa).
    const LawAt &Law(int a) const { return law_[static_cast<std::size_t>(a)]; }
    double Residual(std::size_t i) const { return residual_[i]; }
    // After Evaluate: the loss of closing airway a of a ring less the drop of the walked pressures along it
    // (Pa): the pressure sum of its ring.
    double RingResidual(int a) const;
    // After Evaluate: the pressure walked to junction v (Pa, the walk's root at 0).
    double PressureAt(int v) const { return potential_[static_cast<std::size_t>(v)]; }

    // After Evaluate: the slopes (Pa per m³/s, by branch) a step takes, the laws' own held above the
    // friction's at floorFlow (m³/s) so that the system stays positive definite, a fan's whose rise outweighs
    // its friction by its size; a branch whose law gives no slope at all (a fan without resistance on a level
    // run of its curve) takes a tiny share of the steepest. False where a slope is not finite or none is
    // positive.
    bool StepSlopes(double floorFlow, std::vector<double> &slope) const;
    // Factorises the system with each branch's slope (Pa per m³/s, by branch: positive and finite); false
    // where it cannot be.
    bool Factorize(const std::vector<double> &slope);
    // The slopes of the factor that stands: empty where none does (another factor was made since, or none
    // yet).
    const std::vector<double> &FactoredSlopes() const;
    // The factor that stands is not one a correction may take (it weighs something else).
    void Forget() { factored_.clear(); }
    // With the factor that stands: for the branches `which`, each one's column of the factor's inverse (the
    // junction pressures a unit of flow through it drives), and the matrix of the drops those pressures make
    // across each of them. False where the system cannot be solved.
    bool Span(const std::vector<std::size_t> &which, Eigen::MatrixXd &spanned);
    // Takes for the branches `which` the slopes `slope` (Pa per m³/s, by their place in `which`; negative
    // where a fan's rise outweighs its friction) in place of the factor's in the solves while the factor
    // stands, as a small correction of it: the solves are then Newton's own. False, and nothing taken, where
    // the meshes' matrix of the slopes so taken is not positive definite (no stable state is near).
    bool TakeSlopes(const std::vector<std::size_t> &which, const std::vector<double> &slope);

    // With the factor that stands: the changes of the junction pressures that the residuals call for, each
    // branch's step (into dq, m³/s by slot) and the ties' from the balances of their junctions; the rings'
    // closing airways are left as they are. False where the system cannot be solved or a step is not finite.
    bool Solve(std::vector<double> &dq);
    // After Solve: branch i's residual less the drop of the changes solved (Pa), the residual left once the
    // pressures take them: minus its slope times its step.
    double After(std::size_t i) const { return after_[i]; }
    // With the factor that stands: the flows (into dq, m³/s by slot) that a pressure of 1 Pa against branch
    // i drives round the network, each other branch taking its share by its weight: a circulation through
    // the branch that the rest of the network carries as freely as it can.
    bool Respond(std::size_t i, std::vector<double> &dq);

private:
    void walkForest();
    // Pa: the drop of the pressures (by unknown) across branch b.
    static double across(const JunctionNumbering::Branch &b, const Eigen::VectorXd &pressure);
    bool solveFor(const std::vector<double> &residual, std::vector<double> &dq);

    const JunctionNumbering &numbering_;
    const AirwayLaws &laws_;
    JunctionSystem &system_;
    std::vector<int> between_; // by branch: where its weight lies among the system's links, -1 where none
    std::vector<uint8_t> inForest_; // by branch: it lies on the walk, its residual 0
    // A step of the walk: node reached from parent through airway, which runs from node to parent or back.
    struct WalkStep {
        int node = 0, parent = 0, airway = 0;
        bool fromNode = false;
    };
    std::vector<WalkStep> walk_;
    std::vector<LawAt> law_;                          // by slot
    std::vector<double> potential_, potentialLow_;    // Pa, by junction: the walk's sum and its rounding
    std::vector<double> residual_, after_, factored_; // Pa, Pa, Pa per m³/s, by branch
    uint64_t generation_ = 0;                         // the system's when factored_ was factorised
    std::vector<double> excess_;                      // m³/s by junction, while the ties are balanced
    Eigen::VectorXd rhs_, pressure_;
    // The slopes taken in place of the factor's, each branch's column of the factor's inverse and the small
    // matrix that corrects the factor for them.
    std::vector<std::size_t> taken_;
    std::vector<double> takenSlope_;
    std::vector<Eigen::VectorXd> spread_;
    Eigen::LLT<Eigen::MatrixXd> capacitance_;
    uint64_t takenGeneration_ = 0;
};
