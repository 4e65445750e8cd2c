// The solver's stages on a generated mine-like network of about 30,000 airways.
#include "common/ModelFixture.h"
#include "common/NetworkGenerator.h"
#include "model/Gustrom1.h"
#include "model/node_keys.h"
#include "model/results_state.h"
#include "platform/Dialogs.h"
#include "solver/balance.h"
#include "solver/checks.h"
#include "solver/driver.h"
#include "solver/fan_curves.h"
#include "solver/flow_limits.h"
#include "solver/junction_system.h"
#include "solver/meshes.h"
#include "solver/network_solve.h"
#include "solver/simulation_ui.h"

#include "bench_mines.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

namespace {

// No window and no event pump: the stages alone.
class QuietUi : public SimulationUi {
public:
    void PumpEvents() override {}
    // The balancing stage of the last run: from the fan tables' progress point to the balancing's.
    void SetProgressBar(int percent) override {
        if (percent == 60)
            balancingStart = std::chrono::steady_clock::now();
        else if (percent == 70)
            balancingSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - balancingStart).count();
    }
    std::chrono::steady_clock::time_point balancingStart;
    double balancingSeconds = 0;
};

void configure() {
    MaxError = 0.05f;
    MaxIterations = 50;
    BulkheadResistance = 1000000000;
    AnalysisMode = 0;
    RunState = 0;
    ErrorLevel = 0;
    Errorlist.clear();
}

struct Quiet {
    AnswerNo answers;
    QuietUi ui;
    VB::DialogResponder *previousAnswers = VB::SetDialogResponder(&answers);
    SimulationUi *previousUi = SetSimulationUi(&ui);
    ~Quiet() {
        VB::SetDialogResponder(previousAnswers);
        SetSimulationUi(previousUi);
    }
};

void BM_SortAirways(benchmark::State &state) {
    Quiet quiet;
    for (auto _ : state) {
        state.PauseTiming();
        buildNetwork();
        configure();
        state.ResumeTiming();
        SortAirways();
    }
    state.counters["airways"] = AirwayCount;
}

void BM_CheckNetwork(benchmark::State &state) {
    Quiet quiet;
    buildNetwork();
    configure();
    SortAirways();
    for (auto _ : state)
        CheckNetwork();
    state.counters["nodes"] = NodeCount;
}

void BM_OrderAndFormMeshes(benchmark::State &state) {
    Quiet quiet;
    buildNetwork();
    configure();
    SortAirways();
    long entries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CheckNetwork();
        state.ResumeTiming();
        OrderAirwaysForMeshing();
        FormMeshes();
        entries = MeshStart(MeshCount + 1) - 1;
    }
    state.counters["meshes"] = MeshCount;
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["errors"] = ErrorLevel;
}

void BM_FanCurves(benchmark::State &state) {
    Quiet quiet;
    buildNetwork();
    configure();
    for (auto _ : state) {
        CheckFanCurves();
        BuildFanCurves();
    }
}

// The generated network meshed and its fan tables built, ready to balance from the flows it was built
// with (none but the fixed quantities).
std::vector<float> readyToBalance(float maxError) {
    buildNetwork();
    configure();
    MaxError = maxError;
    CheckFanCurves();
    SortAirways();
    CheckNetwork();
    OrderAirwaysForMeshing();
    FormMeshes();
    BuildFanCurves();
    return {AirwayFlow.data(), AirwayFlow.data() + AirwayCount + 1};
}

// 50 sweeps alone (the balancing stops at the iteration limit and the question is answered No).
void BM_Balance50Sweeps(benchmark::State &state) {
    Quiet quiet;
    const std::vector<float> start = readyToBalance(1e-12f);
    long entries = 0;
    for (int m = 1; m <= MeshCount; ++m)
        if (MeshAirwayList(MeshStart(m)) > 0)
            entries += MeshStart(m + 1) - MeshStart(m);
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(start.begin(), start.end(), AirwayFlow.data());
        state.ResumeTiming();
        BalanceBySweeps();
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["sweeps"] = LastBalance.sweeps;
    state.counters["ns_per_entry_sweep"] = benchmark::Counter(
        static_cast<double>(entries) * MaxIterations * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The whole balancing from the built flows: the Newton solve of the whole network, then the sweeps that
// confirm it, at the default Max Allowable Error (argument 1) or as exact as single-precision flows hold (0).
void BM_BalanceWholeNetwork(benchmark::State &state) {
    Quiet quiet;
    const std::vector<float> start = readyToBalance(state.range(0) == 1 ? 0.05f : 1e-12f);
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(start.begin(), start.end(), AirwayFlow.data());
        state.ResumeTiming();
        BalanceAirflows();
    }
    state.counters["airways"] = AirwayCount;
    state.counters["newton steps"] = LastBalance.newtonSteps;
    state.counters["sweeps"] = LastBalance.sweeps;
    state.counters["converged"] = LastBalance.converged;
}

// Whether the results are current: the digest of everything the solve reads and writes, taken after
// every key, click and command, on a generated mine of 30,000 airways.
void BM_SolveDigest(benchmark::State &state) {
    GenerateNetwork(30000, 2026);
    for (auto _ : state)
        benchmark::DoNotOptimize(SolveDigest());
    state.counters["airways"] = AirwayCount;
}

// The junctions' system of a Newton step on a mine its run has balanced: the pattern of the run's
// numbering, each branch weighted by its inverse slope at the run's flows (friction's, held at that of a
// small flow; a fan without resistance at 1 m³/s per Pa), the right-hand side the weights' sum at each
// unknown.
struct JunctionMatrix {
    std::vector<int64_t> identity;
    std::vector<std::pair<int, int>> links;
    struct Term {
        int from = -1, to = -1; // -1: the reference
        double weight = 0;      // m³/s per Pa
    };
    std::vector<Term> terms;
    Eigen::VectorXd rhs;
};

JunctionMatrix balancedMineMatrix() {
    JunctionNumbering numbering = NumberJunctions(RolesOfCorrectedMeshes());
    JunctionMatrix matrix{std::move(numbering.identity), std::move(numbering.links), {}, {}};
    matrix.rhs = Eigen::VectorXd::Zero(numbering.unknowns);
    const double floor = SlopeFloorFlow(MaxError);
    for (const JunctionNumbering::Branch &b : numbering.branches) {
        if (b.from == -2)
            continue;
        const double slope =
            2 * AirwayResistance(b.airway) * std::max<double>(std::fabs(AirwayFlow(b.airway)), floor);
        const double weight = slope > 0 ? 1 / slope : 1.0;
        matrix.terms.push_back({b.from, b.to, weight});
        for (const int u : {b.from, b.to})
            if (u >= 0)
                matrix.rhs[u] += weight;
    }
    return matrix;
}

// Writes the matrix's values into a system defined with its pattern.
void writeValues(JunctionSystem &system, const JunctionMatrix &matrix) {
    system.ClearValues();
    for (const JunctionMatrix::Term &t : matrix.terms)
        if (t.from >= 0 && t.to >= 0)
            system.Weights()[system.Link(t.from, t.to)] += t.weight;
        else
            system.Grounding()[t.from >= 0 ? t.from : t.to] += t.weight;
}

// Builds the mine of argument 0 (a BenchMine) and balances it as F12 does.
void balancedMine(int which) {
    BuildBenchMine(which);
    configure();
    ShowProgress = 0;
    Simulate();
}

// The junctions' system of a Newton step on the mine of argument 0, its values written, and the mine's
// first run's figures beside it: what that run's balancing took, in time and Newton steps, and what ordering
// and analysing the pattern takes.
struct BalancedMineSystem {
    JunctionMatrix matrix;
    JunctionSystem system;
    explicit BalancedMineSystem(benchmark::State &state) {
        Quiet quiet;
        balancedMine(static_cast<int>(state.range(0)));
        state.counters["first run's balancing ms"] = 1000 * quiet.ui.balancingSeconds;
        state.counters["first run's newton steps"] = LastBalance.newtonSteps;
        matrix = balancedMineMatrix();
        const auto defineStart = std::chrono::steady_clock::now();
        system.Define(matrix.identity, matrix.links);
        state.counters["ordering ms"] =
            1000 * std::chrono::duration<double>(std::chrono::steady_clock::now() - defineStart).count();
        writeValues(system, matrix);
        state.counters["unknowns"] = static_cast<double>(matrix.rhs.size());
    }
};

// One factorisation of the junctions' system of a Newton step and one solve with it, on a mine its run has
// balanced: the unit of a whole-network solve's cost.
void BM_FactorizeAndSolveJunctions(benchmark::State &state) {
    BalancedMineSystem mine(state);
    Eigen::VectorXd solution;
    bool solved = true;
    for (auto _ : state)
        solved = mine.system.Factorize() && mine.system.Solve(mine.matrix.rhs, solution) && solved;
    state.counters["solved"] = solved;
    state.counters["refinements"] = mine.system.LastRefinements();
}

// The factorisation alone, on the same systems.
void BM_FactorizeJunctions(benchmark::State &state) {
    BalancedMineSystem mine(state);
    bool factorised = true;
    for (auto _ : state)
        factorised = mine.system.Factorize() && factorised;
    state.counters["factorised"] = factorised;
}

} // namespace

BENCHMARK(BM_SortAirways)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckNetwork)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderAndFormMeshes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FanCurves)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Balance50Sweeps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveDigest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BalanceWholeNetwork)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FactorizeAndSolveJunctions)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FactorizeJunctions)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
