#pragma once
// The mines the solver benchmarks run, built in one place: 0 the panel mine of 30,000 airways, 1 one of
// 30,000 airways 70 % of them leakage (stoppings), 2 the generated mine of bench_network.h, 3 the grid mine
// of six levels of 50 x 50 junctions, 4 that grid with the drives of its third level typed at 1e-10 Ns²/m⁸.
// The first two factorise as many small fronts, the grids as a few large ones.
#include "common/ModelFixture.h"
#include "common/NetworkGenerator.h"
#include "model/node_keys.h"

#include "bench_network.h"
#include "level_without_resistance.h"

enum BenchMine { PanelMine, LeakyMine, GeneratedMine, GridMine, GridWithLevelTypedAt1e10 };

// The mine's network alone, in the settings as they stand.
inline void BuildBenchMineNetwork(int which) {
    switch (which) {
    case PanelMine:
        GenerateMultiLevelMine(30000, 2026);
        break;
    case LeakyMine:
        GenerateMultiLevelMine(9000, 31);
        AddLeakage(0.7, 17);
        UpdateNodeKeys();
        break;
    case GeneratedMine:
        buildNetwork();
        break;
    default:
        GenerateGridMine(6, 50, 2, 2026);
        if (which == GridWithLevelTypedAt1e10)
            TypeLevelWithoutResistance(3);
        break;
    }
}

inline void BuildBenchMine(int which) {
    SetFreshDefaults();
    BuildBenchMineNetwork(which);
}
