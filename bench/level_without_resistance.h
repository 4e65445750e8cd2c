#pragma once
// Types a resistance of 1e-10 Ns²/m⁸ into every level airway (both ends at one height) of the `level`-th
// height from the top, as a user who wants a level without resistance does; returns how many it typed.
#include "model/Gustrom1.h"

#include <functional>
#include <iterator>
#include <set>

inline int TypeLevelWithoutResistance(int level) {
    std::set<int32_t, std::greater<>> heights;
    for (int a = 1; a <= AirwayCount; ++a)
        if (AirwayStart(3, a) == AirwayEnd(3, a))
            heights.insert(AirwayStart(3, a));
    if (level < 1 || level > static_cast<int>(heights.size()))
        return 0;
    const int32_t height = *std::next(heights.begin(), level - 1);
    int typed = 0;
    for (int a = 1; a <= AirwayCount; ++a)
        if (AirwayStart(3, a) == height && AirwayEnd(3, a) == height) {
            AirwayResistance(a) = 1e-10F;
            AirwayResistanceType(a) = TypedPreset;
            ++typed;
        }
    return typed;
}
