#include "common/ReferenceSolve.h"

#include "model/Gustrom1.h"
#include "model/node_keys.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <Eigen/Sparse>
#include <Eigen/SparseLU>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace reference {

// Pressure (Pa) of the airway's fans at flow q by straight lines between the stored curve points (the
// eleventh closing the curve at zero pressure), for their number, arrangement and curve percentage.
double CurvePressure(int a, double q) {
    const int f = AirwayFan(a);
    const int n = std::max(1, static_cast<int>(AirwayFanCount(a)));
    const bool series = (AirwayFlags(a) & AirwayFlag::FansInSeries) != 0;
    auto flow = [&](int p) { return FanCurveFlow(p, f) * (series ? 1.0 : n); };
    auto pressure = [&](int p) {
        const double c = AirwayCurvePercent(a) / 100.0;
        return (FanCurvePressure(1, p, f) * (1 - c) + FanCurvePressure(2, p, f) * c) * (series ? n : 1.0);
    };
    if (q < flow(1))
        return pressure(1);
    for (int p = 2; p <= 11; ++p)
        if (q < flow(p))
            return pressure(p - 1) +
                   (q - flow(p - 1)) * (pressure(p) - pressure(p - 1)) / (flow(p) - flow(p - 1));
    return 0;
}

// Pressure lost along airway a at its flow (Pa): friction less what its fans or its fixed pressure add.
double Drop(int a) {
    const double q = AirwayFlow(a);
    const double added = AirwayFan(a) == -1 ? AirwayPressure(a) : AirwayFan(a) > 0 ? CurvePressure(a, q) : 0;
    return AirwayResistance(a) * q * std::fabs(q) - added;
}

// The flows (m³/s, by airway number, as drawn) of the network as it stands, fan curves checked, solved
// anew by Newton's method on every airway's flow and junction's pressure at once, each step from a sparse
// LU factorisation, the residuals in extended precision: fixed quantities keep theirs, bulkheads carry
// none, no resistance is below 1e-15 Ns²/m⁸. Fails the test unless both laws hold far within any tolerance.
std::map<int32_t, double> Flows(bool fromStoredFlows) {
    const int n = AirwayCount;
    std::unordered_map<Currency, int> junction; // the surface, -1, is held at 0
    auto at = [&](Currency k) {
        return k == SurfaceNodeKey ? -1 : n + junction.emplace(k, junction.size()).first->second;
    };
    std::vector<std::array<int, 2>> ends(n + 1);
    for (int a = 1; a <= n; ++a)
        ends[a] = {at(AirwayStartKey(a)), at(AirwayEndKey(a))};
    using Values = Eigen::Matrix<long double, Eigen::Dynamic, 1>;
    Values x = Values::Zero(n + junction.size()), f(x.size()); // the flows, then the pressures (m³/s, Pa)
    if (fromStoredFlows)
        for (int a = 1; a <= n; ++a)
            x[a - 1] = AirwayFlow(a);
    Values slope = Values::Ones(n); // Pa per m³/s, at least 1: what an airway's law is off by, as a flow
    auto p = [&](int i) { return i < 0 ? 0.0L : x[i]; };
    Eigen::SparseLU<Eigen::SparseMatrix<double>> lu;
    double change = INFINITY;
    for (int step = 0;; ++step) {
        // Each airway's law, its slope at first as at 100 m³/s for flows of no size yet, and each junction's
        // balance; done once the flows stand still far within any tolerance tested.
        f.setZero();
        std::vector<Eigen::Triplet<double>> terms;
        for (int a = 1; a <= n; ++a) {
            const bool fixed = AirwayFlags(a) & AirwayFlag::FixedFlow,
                       known = fixed || AirwayResistance(a) >= BulkheadResistance;
            const long double q = x[a - 1] = fixed ? AirwayFlow(a) : x[a - 1],
                              r = std::max(AirwayResistance(a), 1e-15f);
            auto fan = [a](double v) {
                return AirwayFan(a) == -1 ? AirwayPressure(a) : AirwayFan(a) > 0 ? CurvePressure(a, v) : 0;
            };
            f[a - 1] = known ? 0 : r * q * std::fabs(q) - fan(q) - p(ends[a][0]) + p(ends[a][1]);
            const double rise = (fan(q + 1e-6) - fan(q - 1e-6)) / 2e-6;
            slope[a - 1] = std::max(1.0L, std::fabs(2 * r * std::fabs(q) - rise));
            terms.emplace_back(a - 1, a - 1,
                               known ? 1
                                     : double(2 * r * std::max(std::fabs(q), step ? 1e-12L : 100.0L) - rise));
            for (const int k : {0, 1})
                if (ends[a][k] >= 0) {
                    f[ends[a][k]] += k ? q : -q;
                    terms.emplace_back(ends[a][k], a - 1, k ? 1 : -1);
                    if (!known)
                        terms.emplace_back(a - 1, ends[a][k], k ? 1 : -1);
                }
        }
        if (change <= 1e-9 || step > 100)
            break;
        Eigen::SparseMatrix<double> jacobian(x.size(), x.size());
        jacobian.setFromTriplets(terms.begin(), terms.end());
        if (step == 0)
            lu.analyzePattern(jacobian);
        lu.factorize(jacobian);
        const Eigen::VectorXd d = lu.solve(f.cast<double>());
        x -= d.cast<long double>();
        change = d.head(n).cwiseAbs().maxCoeff();
    }
    EXPECT_LE(double(f.head(n).cwiseQuotient(slope).cwiseAbs().maxCoeff()), 1e-7) << "off an airway's law";
    EXPECT_LE(double(f.tail(junction.size()).cwiseAbs().maxCoeff()), 1e-12)
        << "m³/s off a junction's balance";
    std::map<int32_t, double> flows;
    for (int a = 1; a <= n; ++a)
        flows[AirwayNumber(a)] = static_cast<double>(x[a - 1]);
    return flows;
}

bool Stable(const std::map<int32_t, double> &flows) {
    std::unordered_map<Currency, int> junction;
    auto at = [&](Currency k) {
        return k == SurfaceNodeKey ? -1 : junction.emplace(k, junction.size()).first->second;
    };
    std::vector<int> free;
    for (int a = 1; a <= AirwayCount; ++a)
        if (!(AirwayFlags(a) & AirwayFlag::FixedFlow) && AirwayResistance(a) < BulkheadResistance)
            free.push_back(a);
    for (const int a : free)
        at(AirwayStartKey(a)), at(AirwayEndKey(a));
    const int m = static_cast<int>(free.size());
    Eigen::MatrixXd incidence = Eigen::MatrixXd::Zero(static_cast<int>(junction.size()), m);
    Eigen::VectorXd slope(m);
    for (int i = 0; i < m; ++i) {
        const int a = free[i];
        if (const int s = at(AirwayStartKey(a)); s >= 0)
            incidence(s, i) -= 1;
        if (const int e = at(AirwayEndKey(a)); e >= 0)
            incidence(e, i) += 1;
        const double q = flows.at(AirwayNumber(a));
        const double rise =
            AirwayFan(a) > 0 ? (CurvePressure(a, q + 1e-7) - CurvePressure(a, q - 1e-7)) / 2e-7 : 0;
        slope[i] = 2 * std::max(AirwayResistance(a), 1e-15f) * std::fabs(q) - rise;
    }
    const Eigen::MatrixXd circulations = Eigen::FullPivLU<Eigen::MatrixXd>(incidence).kernel();
    const Eigen::MatrixXd curvature = circulations.transpose() * slope.asDiagonal() * circulations;
    return Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(curvature).eigenvalues().minCoeff() > 0;
}

} // namespace reference
