/*
 * Tests how airways print onto the page: each screen record is clipped to the window border, then
 * gets a pen colour, width and style, direction arrows, symbols, junction values and notes. Each
 * test sets fixture globals and builds airways with AddAirway or LevelAirway. It then calls
 * PrintNetwork and inspects the primitives recorded in printed, filtered by kind through Printed.
 * Tests that loop over cases clear printed, and sometimes the airway counts, before each print so
 * that output from an earlier pass is not counted again.
 */
#include "exchange/PrintFixture.h"
#include "exchange/print_steps.h"

#include <random>

namespace {

// Open interval on both axes, so a point lying exactly on the border counts as outside, the same
// rule ClipToPage is held to below.
bool strictlyInside(double x, double y) {
    return WindowLeft < x && x < WindowRight && WindowTop < y && y < WindowBottom;
}

TEST_F(PrintTest, ClippedEndsLieOnTheSegmentWithinTheBorder) {
    const int a = AddAirway(0, 0, 0, 10, 0, 0);
    WindowLeft = -100;
    WindowRight = 100;
    WindowTop = -50;
    WindowBottom = 50;
    // The fixed seed makes the 3000 segments the same on every run. The coordinates span two and a
    // half times the window, so many segments miss it entirely.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-250, 250);
    int accepted = 0;
    for (int i = 0; i < 3000; ++i) {
        AirwayScreenRecord r{coordinate(random), coordinate(random), coordinate(random), coordinate(random),
                             a};
        if (i % 10 == 0)
            r.x2 = r.x1; // vertical segments too
        ClippedAirway c;
        const bool kept = ClipToPage(r, c);
        // A segment through the window's inside is always printed.
        bool crossesInside = false;
        // Samples 101 evenly spaced points along the segment. This only proves that a segment must
        // be kept; a segment whose inside stretch falls between samples is not caught here, but it
        // may still be kept.
        for (int k = 0; k <= 100; ++k)
            crossesInside |=
                strictlyInside(r.x1 + (r.x2 - r.x1) * k / 100.0, r.y1 + (r.y2 - r.y1) * k / 100.0);
        if (crossesInside) {
            ASSERT_TRUE(kept) << i;
        }
        if (!kept)
            continue;
        ++accepted;
        // The inside flags describe the record's original ends, not the clipped ends, so they are
        // compared against r rather than c.
        EXPECT_EQ(c.StartInside, strictlyInside(r.x1, r.y1) ? 1 : 0);
        EXPECT_EQ(c.EndInside, strictlyInside(r.x2, r.y2) ? 1 : 0);
        // The cross product of the segment's direction with the vector from its start to a clipped
        // end is zero for any point on the line. Its size grows with the segment length, hence the
        // tolerance scaled by length squared. The extra 1e-3 covers zero-length vertical records.
        const double length = std::hypot(r.x2 - r.x1, r.y2 - r.y1);
        for (auto [x, y] : {std::pair{c.X1, c.Y1}, std::pair{c.X2, c.Y2}}) {
            ASSERT_TRUE(x >= -100 && x <= 100 && y >= -50 && y <= 50) << i;
            const double cross = (r.x2 - r.x1) * (y - r.y1) - (r.y2 - r.y1) * (x - r.x1);
            EXPECT_LE(std::abs(cross), 1e-3 * length * length + 1e-3) << i;
        }
    }
    // Without this floor, a clip that rejected almost everything would pass the checks above
    // without testing them.
    EXPECT_GT(accepted, 300);
    // An end exactly on the border counts as outside.
    ClippedAirway onBorder;
    // From (-100, 0) on the left edge to (0, 50) on the bottom edge: the segment crosses the
    // inside, so it is kept, yet neither end is strictly inside.
    ASSERT_TRUE(ClipToPage({-100, 0, 0, 50, a}, onBorder));
    EXPECT_EQ(onBorder.StartInside + onBorder.EndInside, 0);
    // Only the border would show of a segment along an edge.
    EXPECT_FALSE(ClipToPage({-100, -80, -100, 80, a}, *std::make_unique<ClippedAirway>()));
}

TEST_F(PrintTest, SpreadLevelsGiveLineColourAndWidthAndUnreachedAirwaysPrintDotted) {
    SmokeMode = 1;
    const float thresholds[6] = {100, 50, 20, 10, 5, 1};
    for (int j = 0; j <= 5; ++j)
        SmokeLegendLevel(j) = thresholds[j];
    // Each case pairs a smoke value and an override of the lowest threshold with the line colour,
    // width and pen style expected. A value of 0 with lowest 1, or 1 with lowest 2, lies below the
    // lowest level and prints dotted.
    const struct {
        int value;
        float lowest;
        int32_t colour;
        int width;
        int style;
    } cases[] = {{60, 1, 0x000080, 8, VB::PrinterPage::vbSolid},
                 {100, 1, 0x008080, 9, VB::PrinterPage::vbSolid},
                 {0, 1, 0x808080, 3, VB::PrinterPage::vbDot},
                 {1, 2, 0x808080, 3, VB::PrinterPage::vbDot}};
    for (const auto &c : cases) {
        printed.clear();
        // Resetting the screen count leaves only this case's airway on the page, so the first
        // printed line is its own.
        AirwayScreenCount = 0;
        const int a = LevelAirway(-100, 0, 100, 0);
        AirwaySmoke(2, a) = c.value;
        SmokeLegendLevel(5) = c.lowest;
        PrintNetwork();
        const DrawnPrimitive line = Printed(DrawnPrimitive::Line).at(0);
        EXPECT_EQ(line.colour, c.colour) << c.value;
        EXPECT_EQ(line.width, c.width) << c.value;
        EXPECT_EQ(line.penStyle, c.style) << c.value;
    }
}

// Lines print in the order the airways were made: dimmed, blue, then white.
TEST_F(PrintTest, BlackPrintingKeepsDimmedAirwaysDottedAndColourPrintsWhiteBlack) {
    LevelAirway(-100, 0, 100, 0, 0x808080);
    LevelAirway(-100, 50, 100, 50, 0x0000FF);
    LevelAirway(-100, 80, 100, 80, 0xFFFFFF); // selected
    PrintInColour = 0;
    PrintNetwork();
    auto lines = Printed(DrawnPrimitive::Line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].penStyle, VB::PrinterPage::vbDot);
    EXPECT_EQ(lines[1].penStyle, VB::PrinterPage::vbSolid);
    // In black printing every line has colour 0, whatever its screen colour.
    for (const auto &line : lines)
        EXPECT_EQ(line.colour, 0);
    printed.clear();
    PrintInColour = 1;
    PrintNetwork();
    lines = Printed(DrawnPrimitive::Line);
    EXPECT_EQ(lines[1].colour, 0x0000FF);
    // In colour printing the white airway comes out as colour 0 while the blue keeps its colour.
    EXPECT_EQ(lines[2].colour, 0);
}

TEST_F(PrintTest, ArrowsStandAtFourOrSixTenthsAndNeverReachOutside) {
    GraphicsDetail = 64;
    IconSize(1) = 4;                     // arrows of 1000 / 200 × 4 = 20 page units
    // Tip positions: -100 + 0.4 × 200 = -20; 100 + 0.6 × (-200) = -20; 200 + 0.4 × 100 = 240.
    // These are the tips listed below.
    LevelAirway(-100, 0, 100, 0);        // left to right: the tip at 0.4
    LevelAirway(100, 100, -100, 100);    // right to left: the tip at 0.6
    LevelAirway(0, 200, 0, 300);         // straight down: at 0.4
    LevelAirway(0, -100, 800, -100);     // exit end cut by the border
    LevelAirway(-499, -200, -489, -200); // barbs beyond the left edge
    PrintNetwork();
    const auto lines = Printed(DrawnPrimitive::Line);
    // Each arrow is two barbs after its airway's line; the tip ends the first barb.
    ASSERT_EQ(lines.size(), 5u + 3u * 2u);
    const std::pair<double, double> tips[3] = {{-20, 0}, {-20, 100}, {0, 240}};
    for (int k = 0; k < 3; ++k) {
        // Airway k's line sits at index 3k and its first barb at 3k + 1, which relies on the
        // arrowed airways printing first.
        const DrawnPrimitive &barb = lines[1 + 3 * k];
        EXPECT_NEAR(barb.x2, tips[k].first, 1e-3) << k;
        EXPECT_NEAR(barb.y2, tips[k].second, 1e-3) << k;
        // Every barb runs the full arrow length of 20 from its tip.
        EXPECT_NEAR(std::hypot(barb.x1 - barb.x2, barb.y1 - barb.y2), 20, 1e-3);
    }
}

// Only the fixed-flow airway with a pressure gets a symbol. The second airway's clipped start lies
// on the left border, not strictly inside, so it gets none.
TEST_F(PrintTest, SymbolsNeedTheirPointInsideAndFixedFlowNeedsNoSwitch) {
    GraphicsDetail = 0;
    const int fixed = LevelAirway(-100, 0, 100, 0);
    AirwayFlags(fixed) |= AirwayFlag::FixedFlow;
    AirwayPressure(fixed) = -5;
    AirwayIconPosition(fixed) = 0.2f;
    const int onEdge = LevelAirway(-600, 100, -400, 100); // its symbol point is its clipped start
    AirwayFlags(onEdge) |= AirwayFlag::FixedFlow;
    AirwayIconPosition(onEdge) = -0.3f;
    PrintNetwork();
    const auto pictures = Printed(DrawnPrimitive::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].pictureKey, SymbolPicture(9).cacheKey()); // "Res"
    // The picture is centred (x1 plus half of x2) on 0, the airway's middle, not on the 0.2 point
    // at -60.
    EXPECT_NEAR(pictures[0].x1 + pictures[0].x2 / 2, 0, 1e-3);
}

TEST_F(PrintTest, HiddenDataInSelectedModePrintsLineAndSymbolsOnly) {
    GraphicsDetail = 511;
    DataDisplayMode = 3;
    const int a = LevelAirway(-100, 0, 100, 0);
    AirwayFlags(a) |= AirwayFlag::DataHidden;
    AirwayResistanceType(a) = 1;
    AirwayName(a) = "Door";
    AirwayStartName(a) = "N1";
    PrintNetwork();
    // The line and the resistance-type symbol still print; the airway's name and its start node's
    // name do not.
    EXPECT_EQ(Printed(DrawnPrimitive::Line).size(), 1u);
    const auto pictures = Printed(DrawnPrimitive::Picture);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].pictureKey, SymbolPicture(6).cacheKey()); // the bulkhead, no node
    EXPECT_FALSE(Text("Door"));
    EXPECT_FALSE(Text("N1"));
}

// Results are not expected to change with the unit system for these codes. Worked values: for code
// 27, 101 + 1500 / 1000 = 102.500 at the exit, and a start pressure of 0 gives 101.000. For code
// 28, 102.177 matches 101 + 1.2 × 9.81 × 100 / 1000 for the 100 m drop.
TEST_F(PrintTest, JunctionValuesPrintInPascalsAndMetresExitEndFirst) {
    GraphicsDetail = 4;
    SurfacePressure = 101;
    AirDensity = 1.2f;
    const struct {
        int code;
        float endPressure;
        int endZ;
        const char *exitText;
        const char *startText;
    } cases[] = {{27, 1500, -100, "102.500", "101.000"},
                 {26, -1234.6f, -100, "-1235", "0"},
                 {28, 0, -100, "102.177", "101.000"},
                 {37, 0, 980, "40,0,980", "-40,0,0"}};
    for (int system : {1, 2})
        for (const auto &c : cases) {
            printed.clear();
            // Both counts are reset so that each pass holds only the two airways made below.
            AirwayCount = AirwayScreenCount = 0;
            UnitSystem = system;
            DataCode = c.code;
            // Steep: 80 m along and 100 m down gives values at both ends.
            const int a = AddAirway(-40, 0, 0, 40, 0, c.endZ);
            AirwayFlags(a) |= AirwayFlag::LayerVisible;
            AirwayStartPressure(a) = 0;
            AirwayEndPressure(a) = c.endPressure;
            Record(a, -40, 0, 40, 0);
            const int level = AddAirway(-300, 300, 0, -100, 300, 0);
            AirwayFlags(level) |= AirwayFlag::LayerVisible;
            Record(level, -300, 300, -100, 300);
            PrintNetwork();
            // The steep airway's two values, the level airway's exit value, the title and the footer.
            const auto texts = Printed(DrawnPrimitive::Text);
            ASSERT_EQ(texts.size(), 5u) << c.code;
            EXPECT_EQ(texts[0].text, c.exitText) << c.code << " units " << system;
            // Each value is placed at its end's x plus half a cell: the steep airway's exit at 40,
            // and the level airway's exit at -100 just below.
            EXPECT_NEAR(texts[0].x1, 40 + CellWidth / 2, 1e-3);
            EXPECT_EQ(texts[1].text, c.startText) << c.code;
            EXPECT_NEAR(texts[2].x1, -100 + CellWidth / 2, 1e-3) << c.code;
        }
}

// With ErrorMark set, the comment prints with an "ERROR " prefix. The note and the flow value are
// opaque, and the name printed after them is not.
TEST_F(PrintTest, NoteAndValuePrintOpaqueAndTheNameAfterThemTransparent) {
    GraphicsDetail = 2 | 4;
    const int a = LevelAirway(-100, 0, 100, 0);
    AirwayFlags(a) |= AirwayFlag::ErrorMark;
    AirwayComment(a) = "Converge 3";
    AirwayName(a) = "North drive";
    AirwayFlow(a) = 12.5f;
    PrintNetwork();
    const auto texts = Printed(DrawnPrimitive::Text);
    ASSERT_EQ(texts.size(), 5u); // and the title and the footer
    EXPECT_EQ(texts[0].text, "ERROR Converge 3");
    EXPECT_TRUE(texts[0].opaque);
    EXPECT_TRUE(texts[1].opaque);
    EXPECT_EQ(texts[2].text, "North drive");
    EXPECT_FALSE(texts[2].opaque);
    // One line above the other, upwards from the middle of the airway.
    EXPECT_NEAR(texts[0].y1, 0, 1e-3);
    EXPECT_NEAR(texts[1].y1, -CellHeight, 1e-3);
    EXPECT_NEAR(texts[2].y1, -2 * CellHeight, 1e-3);
}

} // namespace
