/*
 * Takes one 64-bit digest of every value the solve reads and writes, so that any change to the
 * network can be detected however it was made. NoteResultsCurrent stores the digest when a run
 * ends balanced. ResultsCurrent and CheckResultsCurrent recompute it and compare it with the
 * stored one. NetworkBalanced guards the comparison, so the stored value matters only after
 * NoteResultsCurrent has run.
 */
#include "solver/results_current.h"

#include "model/Gustrom1.h"
#include "model/fan_efficiency.h"
#include "model/undo.h"

#include <bit>
#include <vector>

namespace {

// The airway flags the solve reads: shape, fixed flow, services, fans in series, fixed length, the surface
// flags and fixed direction. Selection, marks and display bits are not results' business.
constexpr int32_t SolveFlags = AirwayFlag::Rectangular | AirwayFlag::Round | AirwayFlag::Irregular |
                               AirwayFlag::FixedFlow | AirwayFlag::Services | AirwayFlag::FansInSeries |
                               AirwayFlag::FixedLength | AirwayFlag::SurfaceEntry | AirwayFlag::SurfaceExit |
                               AirwayFlag::FixedDirection;

// A 64-bit digest fed a word at a time: a multiply and a shift per word, so that 30,000 airways take a
// millisecond or so.
class Digest {
public:
    void Add(uint64_t word) {
        // XOR then multiply spreads each word into the higher bits, and the shift folds the high
        // bits back down. The result depends on the order of the words, so callers must add them
        // in a fixed order.
        h_ = (h_ ^ word) * 0x9E3779B97F4A7C15ULL;
        h_ ^= h_ >> 29;
    }
    void Add(int32_t a, int32_t b) {
        // Casting to uint32_t first stops a negative value from sign-extending over its neighbour:
        // a = -1, b = 1 gives 0xFFFFFFFF00000001.
        Add(static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32 | static_cast<uint32_t>(b));
    }
    // Floats are hashed by their exact bits, so the smallest change counts, and 0.0f and -0.0f
    // differ.
    void Add(float a, float b) { Add(std::bit_cast<int32_t>(a), std::bit_cast<int32_t>(b)); }
    void Add(float a, int32_t b) { Add(std::bit_cast<int32_t>(a), b); }
    uint64_t Value() const { return h_; }

private:
    uint64_t h_ = 0x243F6A8885A308D3ULL;
};

void addPresets(Digest &d) {
    for (int i = 0; i < TypedPreset; ++i) {
        // Slots out of bounds are hashed as 0, so every preset adds the same number of words.
        const float wall = WallTypeFactor.InBounds(i) ? WallTypeFactor(i) : 0.0f;
        const float resistance = ResistanceTypeValue.InBounds(i) ? ResistanceTypeValue(i) : 0.0f;
        const float shock = ShockTypeLength.InBounds(i) ? ShockTypeLength(i) : 0.0f;
        d.Add(wall, resistance);
        // The index is included so that equal values in different slots still give different
        // digests.
        d.Add(shock, i);
    }
}

void addFan(Digest &d, int f) {
    // The database flag is hashed even when no curve follows, so a fan leaving the database
    // changes the digest.
    d.Add(f, FanInDatabase(f) ? 1 : 0);
    if (!FanInDatabase(f) || !FanCurveFlow.InBounds(10, f))
        return;
    for (int p = 1; p <= 10; ++p) {
        d.Add(FanCurveFlow(p, f), FanCurvePressure(1, p, f));
        d.Add(FanCurvePressure(2, p, f), p);
    }
}

uint64_t balancedDigest = 0;

} // namespace

uint64_t FanCurveDigest(int f) {
    Digest d;
    addFan(d, f);
    return d.Value();
}

uint64_t SolveDigest() {
    Digest d;
    d.Add(AirwayCount, BulkheadResistance);
    d.Add(MaxError, LevelRange.InBounds(1, 2) ? LevelRange(1, 2) : 0);
    d.Add(AirDensity, static_cast<int32_t>(PresetResistanceReplaces));
    d.Add(MaxFans, 0);
    addPresets(d);
    // Indexed by fan number 1 .. MaxFans. A negative MaxFans leaves one unused entry and no fans.
    std::vector<uint8_t> fanUsed(static_cast<std::size_t>(MaxFans < 0 ? 0 : MaxFans) + 1, 0);
    for (int a = 1; a <= AirwayCount; ++a) {
        d.Add(AirwayStart(1, a), AirwayStart(2, a));
        d.Add(AirwayStart(3, a), AirwayEnd(1, a));
        d.Add(AirwayEnd(2, a), AirwayEnd(3, a));
        // Only the flag bits the solve reads are hashed, so selecting or marking an airway leaves
        // the results current.
        d.Add(AirwayFlags(a) & SolveFlags, AirwayResistanceType(a));
        d.Add(AirwayShockType(a), AirwayWallType(a));
        d.Add(AirwaySize(1, a), AirwaySize(2, a));
        d.Add(AirwayFrictionFactor(a), AirwayShockLength(a));
        d.Add(AirwayResistance(a), AirwayLength(a));
        d.Add(AirwayParallelCount(a), AirwayFan(a));
        d.Add(AirwayFanCount(a), AirwayCurvePercent(a));
        // The flows and pressures the solve wrote are included, so editing one also makes the
        // results stale.
        d.Add(AirwayFlow(a), AirwayPressure(a));
        const int f = AirwayFan(a);
        if (f >= 1 && f <= MaxFans)
            fanUsed[static_cast<std::size_t>(f)] = 1;
    }
    // Each fan in use is added once, in rising fan number, however many airways share it.
    for (int f = 1; f < static_cast<int>(fanUsed.size()); ++f)
        if (fanUsed[static_cast<std::size_t>(f)])
            addFan(d, f);
    return d.Value();
}

void NoteResultsCurrent() {
    NetworkBalanced = true;
    balancedDigest = SolveDigest();
}

bool ResultsCurrent() {
    // The && skips the digest entirely when the last run did not end balanced.
    return NetworkBalanced && SolveDigest() == balancedDigest;
}

bool CheckResultsCurrent() {
    if (!NetworkBalanced)
        return false;
    if (ResultsCurrent())
        return true;
    // Results are marked stale only when a balanced run's network has since changed.
    MarkResultsStale();
    return false;
}
