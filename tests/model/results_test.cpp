// Whether the network holds the results of the last run.
#include "common/ModelFixture.h"
#include "model/airway_fields.h"
#include "model/results_state.h"

#include <functional>
#include <type_traits>

// A value changed so that the same change gives it back exactly.
template <typename T> static void flip(T &x) {
    if constexpr (std::is_floating_point_v<T>)
        x = -x;
    else
        x = static_cast<T>(~x);
}

// Each row changes one thing and then changes it back: the results stop being current exactly when the
// thing is an input of the solve or a figure it wrote, and are current again once it is back.
TEST_F(ModelTest, ResultsAreCurrentUntilWhatTheSolveReadsOrWroteChangesAndAgainOnceItIsBack) {
    // Two airways alike but for their number, and a fan airway; all carrying a run's figures.
    for (int a = 1; a <= 3; ++a) {
        AddAirway(0, 0, -100, 100, 0, a == 3 ? -200 : 0);
        AirwayNumber(a) = 10 + a;
        AirwayFlow(a) = static_cast<float>(a);
        AirwayPressure(a) = static_cast<float>(-a);
    }
    FanName(1) = FanName(2) = "Main";
    AirwayFan(3) = 1;
    const struct {
        const char *what;
        std::function<void()> change; // made twice, it is undone
        bool counts;
    } rows[] = {
        {"X1", [] { flip(AirwayStart(1, 2)); }, true},
        {"Y1", [] { flip(AirwayStart(2, 2)); }, true},
        {"Z1", [] { flip(AirwayStart(3, 2)); }, true},
        {"X2", [] { flip(AirwayEnd(1, 2)); }, true},
        {"Y2", [] { flip(AirwayEnd(2, 2)); }, true},
        {"Z2", [] { flip(AirwayEnd(3, 2)); }, true},
        {"a flag the solve reads", [] { AirwayFlags(2) ^= AirwayFlag::FixedDirection; }, true},
        {"the selection", [] { AirwayFlags(2) ^= AirwayFlag::Selected; }, false},
        {"resistance type", [] { flip(AirwayResistanceType(2)); }, true},
        {"shock type", [] { flip(AirwayShockType(2)); }, true},
        {"wall type", [] { flip(AirwayWallType(2)); }, true},
        {"parallel airways", [] { flip(AirwayParallelCount(2)); }, true},
        {"height", [] { flip(AirwaySize(1, 2)); }, true},
        {"width", [] { flip(AirwaySize(2, 2)); }, true},
        {"friction factor", [] { flip(AirwayFrictionFactor(2)); }, true},
        {"shock length", [] { flip(AirwayShockLength(2)); }, true},
        {"resistance", [] { flip(AirwayResistance(2)); }, true},
        {"length", [] { flip(AirwayLength(2)); }, true},
        {"fan", [] { flip(AirwayFan(2)); }, true},
        {"fans", [] { flip(AirwayFanCount(3)); }, true},
        {"curve percentage", [] { flip(AirwayCurvePercent(3)); }, true},
        {"flow", [] { flip(AirwayFlow(2)); }, true},
        {"pressure", [] { flip(AirwayPressure(2)); }, true},
        {"entry pressure", [] { flip(AirwayStartPressure(2)); }, true},
        {"exit pressure", [] { flip(AirwayEndPressure(2)); }, true},
        {"two airways' numbers exchanged", [] { std::swap(AirwayNumber(1), AirwayNumber(2)); }, true},
        {"the order of the slots",
         [] {
             PermuteAirwayFields({2, 1, 3});
         },
         false},
        {"bulkhead resistance", [] { flip(BulkheadResistance); }, true},
        {"Max Allowable Error", [] { flip(MaxError); }, true},
        {"surface level", [] { flip(LevelRange(1, 2)); }, true},
        {"air density", [] { flip(AirDensity); }, true},
        {"resistance presets replace", [] { flip(PresetResistanceReplaces); }, true},
        {"wall preset", [] { flip(WallTypeFactor(3)); }, true},
        {"resistance preset", [] { flip(ResistanceTypeValue(3)); }, true},
        {"shock preset", [] { flip(ShockTypeLength(3)); }, true},
        {"fan curve flow", [] { flip(FanCurveFlow(4, 1)); }, true},
        {"fan static pressure", [] { flip(FanCurvePressure(1, 4, 1)); }, true},
        {"fan total pressure", [] { flip(FanCurvePressure(2, 4, 1)); }, true},
        {"a fan no airway uses", [] { flip(FanCurveFlow(4, 2)); }, false},
    };
    NoteResultsCurrent();
    for (const auto &row : rows) {
        row.change();
        EXPECT_EQ(ResultsCurrent(), !row.counts) << row.what;
        row.change();
        EXPECT_TRUE(ResultsCurrent()) << row.what;
    }
    InvalidateResults();
    EXPECT_FALSE(ResultsCurrent()) << "an edit: until the next run";
}
