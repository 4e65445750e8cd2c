#include "model/results_state.h"

#include "model/Gustrom1.h"
#include "model/fan_efficiency.h"
#include "platform/ShellHooks.h"

#include <bit>
#include <vector>

ResultsNote NotedResults;

namespace {

// The status of results (&HBBGGRR): green when the network holds them, orange out of date, red when the
// last run did not balance; the data combos pale green or pale yellow beside it.
constexpr int32_t Green = 0xFF00, Orange = 0x80C0FF, Red = 0x6060FF;
constexpr int32_t PaleGreen = 0xC0FFC0, PaleYellow = 0xC0FFFF;

// The airway flags the solve reads: shape, fixed flow, services, fans in series, fixed length, the surface
// flags and fixed direction. Selection, marks and display bits are not results' business.
constexpr int32_t SolveFlags = AirwayFlag::Rectangular | AirwayFlag::Round | AirwayFlag::Irregular |
                               AirwayFlag::FixedFlow | AirwayFlag::Services | AirwayFlag::FansInSeries |
                               AirwayFlag::FixedLength | AirwayFlag::SurfaceEntry | AirwayFlag::SurfaceExit |
                               AirwayFlag::FixedDirection;

// A 64-bit digest fed two 32-bit values at a time, a multiply per word: each step is one to one, so a
// single word changed always changes it. Its value mixes every bit fed into every bit, for sums of digests.
class Digest {
public:
    template <typename A, typename B> void Add(A a, B b) { Add(uint64_t{bits(a)} << 32 | bits(b)); }
    void Add(uint64_t word) { h_ = (h_ ^ word) * 0x9E3779B97F4A7C15ULL; }
    uint64_t Value() const {
        const uint64_t h = (h_ ^ h_ >> 33) * 0xFF51AFD7ED558CCDULL;
        return h ^ h >> 33;
    }

private:
    uint64_t h_ = 0x243F6A8885A308D3ULL;
    static uint32_t bits(float x) { return std::bit_cast<uint32_t>(x); }
    static uint32_t bits(int32_t x) { return static_cast<uint32_t>(x); }
};

void addPresets(Digest &d) {
    for (int i = 0; i < TypedPreset; ++i) {
        const float wall = WallTypeFactor.InBounds(i) ? WallTypeFactor(i) : 0.0f;
        const float resistance = ResistanceTypeValue.InBounds(i) ? ResistanceTypeValue(i) : 0.0f;
        const float shock = ShockTypeLength.InBounds(i) ? ShockTypeLength(i) : 0.0f;
        d.Add(wall, resistance);
        d.Add(shock, i);
    }
}

void addFan(Digest &d, int f) {
    d.Add(f, FanInDatabase(f) ? 1 : 0);
    if (!FanInDatabase(f) || !FanCurveFlow.InBounds(10, f))
        return;
    for (int p = 1; p <= 10; ++p) {
        d.Add(FanCurveFlow(p, f), FanCurvePressure(1, p, f));
        d.Add(FanCurvePressure(2, p, f), p);
    }
}

// Airway a's word: what the solve reads of it and what the run wrote, under its number.
uint64_t airwayWord(int a) {
    Digest d;
    d.Add(AirwayNumber(a), AirwayFlags(a) & SolveFlags);
    d.Add(AirwayStart(1, a), AirwayStart(2, a));
    d.Add(AirwayStart(3, a), AirwayEnd(1, a));
    d.Add(AirwayEnd(2, a), AirwayEnd(3, a));
    d.Add(AirwayResistanceType(a), AirwayShockType(a));
    d.Add(AirwayWallType(a), AirwayParallelCount(a));
    d.Add(AirwaySize(1, a), AirwaySize(2, a));
    d.Add(AirwayFrictionFactor(a), AirwayShockLength(a));
    d.Add(AirwayResistance(a), AirwayLength(a));
    d.Add(AirwayFan(a), AirwayFanCount(a));
    d.Add(AirwayCurvePercent(a), 0);
    d.Add(AirwayFlow(a), AirwayPressure(a));
    d.Add(AirwayStartPressure(a), AirwayEndPressure(a));
    return d.Value();
}

using Shown = ResultsNote::Shown;

// The status of results and NetworkBalanced with it.
void show(Shown shown) {
    NotedResults.shown = shown;
    NetworkBalanced = shown == Shown::Current;
    if (shown == Shown::NotBalanced) {
        Shell().SetSimLabel("NOT BAL", Red);
        return;
    }
    const bool current = shown == Shown::Current;
    Shell().SetSimLabel(current ? "OK" : "SIM", current ? Green : Orange);
    Shell().SetDataCombosBackColour(current ? PaleGreen : PaleYellow);
}

} // namespace

uint64_t FanCurveDigest(int f) {
    Digest d;
    addFan(d, f);
    return d.Value();
}

uint64_t SolveDigest() {
    Digest d;
    d.Add(BulkheadResistance, static_cast<int32_t>(PresetResistanceReplaces));
    d.Add(MaxError, LevelRange.InBounds(1, 2) ? LevelRange(1, 2) : 0);
    d.Add(AirDensity, 0);
    addPresets(d);
    std::vector<uint8_t> fanUsed(static_cast<std::size_t>(MaxFans < 0 ? 0 : MaxFans) + 1, 0);
    uint64_t airways = 0;
    for (int a = 1; a <= AirwayCount; ++a) {
        airways += airwayWord(a);
        const int f = AirwayFan(a);
        if (f >= 1 && f <= MaxFans)
            fanUsed[static_cast<std::size_t>(f)] = 1;
    }
    d.Add(airways);
    for (int f = 1; f < static_cast<int>(fanUsed.size()); ++f)
        if (fanUsed[static_cast<std::size_t>(f)])
            addFan(d, f);
    return d.Value();
}

void NoteResultsCurrent() {
    NotedResults.noted = true;
    NotedResults.digest = SolveDigest();
    show(Shown::Current);
}

void NoteNotBalanced() {
    NotedResults.noted = false;
    show(Shown::NotBalanced);
}

void InvalidateResults() {
    NotedResults.noted = false;
    NetworkBalanced = false;
    if (NotedResults.shown != Shown::OutOfDate)
        show(Shown::OutOfDate);
}

bool ResultsCurrent() {
    const bool current = NotedResults.noted && SolveDigest() == NotedResults.digest;
    // The last run's failure stays said until an edit or a run.
    if (current ? NotedResults.shown != Shown::Current : NotedResults.shown == Shown::Current)
        show(current ? Shown::Current : Shown::OutOfDate);
    NetworkBalanced = current;
    return current;
}
