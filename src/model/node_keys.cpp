/*
 * Derives node keys from airway end coordinates, so that ends with equal keys form one node, and
 * sends surface ends to the single surface key. It also keeps airway numbers unique.
 * UpdateNodeKeys drives the pass: it first numbers unnumbered airways, then sets each airway's
 * keys and flags any airway with both ends on the surface. It zeroes bulkhead flow and finally
 * packs out empty slots. Each numbering path lifts NextAirwayNumber above the numbers held outside
 * the range being numbered, then hands out ++NextAirwayNumber.
 */
#include "model/node_keys.h"

#include "model/geometry.h"
#include "platform/Dialogs.h"
#include "platform/VBMath.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

double FoldSix(double v) {
    const double a = std::fabs(v);
    // The part above the last million is dropped: 1234567.8 gives 234567.8.
    return a - 1000000.0 * VB::Int(a / 1000000.0);
}

double FoldFour(double v) {
    const double a = std::fabs(v);
    return a - 10000.0 * VB::Int(a / 10000.0);
}

Currency NodeKey(double z, double y, double x) {
    // The folds take absolute values, so without this shift Z -5 and Z 5 would share a key; with
    // it, -5 folds to 9994.
    const double zs = z < 0 ? z + 9999 : z;
    const double ys = y < 0 ? y + 99999 : y;
    const double xs = x < 0 ? x + 9999 : x;
    // In ten-thousandths: Z × 1e10, Y × 1e4 and X / 100 of the key.
    const auto kz = static_cast<Currency>(std::llround(FoldFour(zs))) * 100000000000000LL;
    const auto ky = static_cast<Currency>(std::llround(FoldSix(ys))) * 100000000LL;
    const auto kx = static_cast<Currency>(std::llround(FoldSix(xs) * 100.0));
    // Example: Z 250, Y 1200, X 3000.5 give 25,000,000,000,000,000 + 120,000,000,000 + 300,050. Y
    // and Z round to whole metres and X to hundredths, so ends closer than that share a key.
    const Currency key = kx + ky + kz;
    return key == 0 ? OriginNodeKey : key;
}

bool StartsAtSurface(int a) {
    return AirwayStart(3, a) >= LevelRange(1, 2) || (AirwayFlags(a) & AirwayFlag::SurfaceEntry);
}

bool EndsAtSurface(int a) {
    return AirwayEnd(3, a) >= LevelRange(1, 2) || (AirwayFlags(a) & AirwayFlag::SurfaceExit);
}

void SetAirwayKeys(int a) {
    AirwayStartKey(a) = NodeKey(AirwayStart(3, a), AirwayStart(2, a), AirwayStart(1, a));
    AirwayEndKey(a) = NodeKey(AirwayEnd(3, a), AirwayEnd(2, a), AirwayEnd(1, a));
    // The surface tests run after the coordinate keys are set, so they override them.
    if (StartsAtSurface(a))
        AirwayStartKey(a) = SurfaceNodeKey;
    if (EndsAtSurface(a))
        AirwayEndKey(a) = SurfaceNodeKey;
}

namespace {

// The highest number held by an airway outside the slots first..last; 0 when none.
int32_t highestNumberOutside(int first, int last) {
    int32_t highest = 0;
    // With the default range 1..0 no slot is skipped, so every airway counts.
    for (int a = 1; a <= AirwayCount; ++a)
        if (a < first || a > last)
            highest = std::max(highest, AirwayNumber(a));
    return highest;
}

} // namespace

void LiftNextAirwayNumber(int first, int last) {
    NextAirwayNumber = std::max(NextAirwayNumber, highestNumberOutside(first, last));
}

void NumberNewAirways(int first, int last) {
    LiftNextAirwayNumber(first, last);
    for (int a = first; a <= last; ++a)
        AirwayNumber(a) = ++NextAirwayNumber;
}

void NumberNewAirways(const std::vector<int> &slots) {
    LiftNextAirwayNumber();
    for (const int a : slots)
        AirwayNumber(a) = ++NextAirwayNumber;
}

void UpdateNodeKeys() {
    bool packDue = false;
    bool noticeDue = false;
    // Numbered first, so that an error line names the airway by the number the error window finds.
    std::vector<int> unnumbered;
    for (int a = 1; a <= AirwayCount; ++a)
        if (AirwayNumber(a) == 0 && !IsEmptyAirwaySlot(a))
            unnumbered.push_back(a);
    // The lift here runs over all airways, and the listed ones still hold 0, so the new numbers
    // start above every number in use.
    NumberNewAirways(unnumbered);
    for (int a = 1; a <= AirwayCount; ++a) {
        // Slots are only cleared inside the loop; packing waits until after it, because moving
        // airways mid-loop would shift the slots still to visit.
        if (IsEmptyAirwaySlot(a)) {
            ClearAirway(a);
            packDue = true;
            continue;
        }
        SetAirwayKeys(a);
        // Such an airway keeps its keys but is reported in Errorlist as its number, a tab and the
        // text, and is marked with ErrorMark.
        if (AirwayStartKey(a) == SurfaceNodeKey && AirwayEndKey(a) == SurfaceNodeKey) {
            ErrorLevel = 1;
            Errorlist.push_back(std::to_string(AirwayNumber(a)) + "\tboth ends on surface");
            AirwayComment(a) = "ends on surface";
            AirwayFlags(a) |= AirwayFlag::ErrorMark;
            noticeDue = true;
        }
        StopBulkheadFlow(a);
    }
    if (packDue)
        PackAirways();
    if (noticeDue)
        VB::MsgBox(
            "Gustrom has detected that one or more of your airways has both ends on or above the surface"
            "\r\n\r\nPlease check your surface RL values or the airway data as the network will not "
            "simulate properly with the current settings.");
}

void StopBulkheadFlow(int a) {
    if (AirwayResistance(a) >= static_cast<float>(BulkheadResistance) &&
        !(AirwayFlags(a) & AirwayFlag::FixedFlow))
        AirwayFlow(a) = 0;
}

void RenumberAirways(int from, bool restart) {
    // With from 1 no slot lies outside the range, so the lift leaves 0 and airways get
    // 1..AirwayCount. With a higher from, the numbers still go above those of slots 1..from-1.
    if (restart)
        NextAirwayNumber = 0;
    NumberNewAirways(from, AirwayCount);
}

void CheckAirwayNumbers() {
    // Any repeated number among the airways, found with a set instead of comparing all pairs.
    std::unordered_set<int32_t> seen;
    bool duplicate = false;
    // The scan stops at the first repeat; several airways still numbered 0 also count as a repeat.
    for (int a = 1; a <= AirwayCount && !duplicate; ++a)
        duplicate = !seen.insert(AirwayNumber(a)).second;
    if (!duplicate) {
        VB::MsgBox("All airways have unique numbers");
        return;
    }
    // Yes renumbers every airway from 1, so numbers that were already unique can change too.
    if (VB::MsgBox("Duplicate unique airway numbers exist - allow Gustrom to re-number them ?",
                   VB::vbYesNo | VB::vbQuestion, "Duplicate airway numbers") == VB::vbYes)
        RenumberAirways(1, true);
}
