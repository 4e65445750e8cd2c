/*
 * Tests the page furniture drawn around the network: grid lines and their labels in side and plan
 * views, floating texts, the spread and trace legends, the title block and the footer. The tests
 * set fixture globals, call PrintNetwork, and search the recorded primitives. The title and footer
 * are picked out by their leading text and skipped when grid labels are counted.
 */
#include "exchange/PrintFixture.h"
#include "graphics/projection.h"
#include "model/results_state.h"

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <tuple>

namespace {

// Tilts of HalfPi and 3 × HalfPi give the side views checked below.
constexpr double HalfPi = 1.5707963267948966;

TEST_F(PrintTest, SideViewGridLabelsEveryLineWithItsElevation) {
    GridOn = true;
    GridSpacing = 100;
    ViewIs3D = 1;
    PanY = 30;
    // Both axis signs and both side tilts must each produce exactly ten elevation labels.
    for (int sign : {1, -1})
        for (double tilt : {HalfPi, 3 * HalfPi}) {
            printed.clear();
            AxisSignY = sign;
            Tilt = static_cast<float>(tilt);
            PrintNetwork();
            int labels = 0;
            for (const DrawnPrimitive &p : Printed(DrawnPrimitive::Text)) {
                if (p.text.rfind("GUSTROM", 0) == 0 || p.text.rfind("Printed ", 0) == 0)
                    continue;
                ++labels;
                // The label stands just above the line of its elevation.
                double sx = 0, sy = 0;
                // The label text is read back as an elevation and projected at x = y = 0. The axis
                // sign is then applied, giving the page y where that elevation's grid line must
                // lie.
                ProjectPoint(0, 0, std::stod(p.text), sx, sy);
                const double y = sign * sy;
                bool line = false;
                for (const DrawnPrimitive &l : Printed(DrawnPrimitive::Line))
                    line |= std::abs(l.y1 - y) < 1e-6 && std::abs(l.y2 - y) < 1e-6;
                EXPECT_TRUE(line) << p.text << " sign " << sign << " tilt " << tilt;
                // The label must sit above its line (smaller y) and within 50 page units of it.
                EXPECT_LT(p.y1, y);
                EXPECT_GT(p.y1, y - 50);
            }
            EXPECT_EQ(labels, 10) << sign << " " << tilt;
        }
}

TEST_F(PrintTest, PlanGridLiesUnderTheAirwaysWithEveryLabelWhollyInsideTheBorder) {
    GridOn = true;
    GridSpacing = 100; // lines on the border itself, and one under the airway
    LevelAirway(-300, 0, 300, 0);
    PrintNetwork();
    VB::PrinterPage &page = VB::Printer();
    int labels = 0;
    for (const DrawnPrimitive &t : Printed(DrawnPrimitive::Text)) {
        if (t.text.rfind("GUSTROM", 0) == 0 || t.text.rfind("Printed ", 0) == 0)
            continue;
        ++labels;
        // Measured in the font it was printed in (a hundredth of a millimetre for the page's rounding).
        page.FontSize = t.fontSize;
        page.FontBold = t.bold;
        const double slack = 0.1;
        EXPECT_GE(t.x1, WindowLeft - slack) << t.text;
        EXPECT_LE(t.x1 + page.TextWidth(t.text), WindowRight + slack) << t.text;
        EXPECT_GE(t.y1, WindowTop - slack) << t.text;
        EXPECT_LE(t.y1 + page.TextHeight(t.text), WindowBottom + slack) << t.text;
    }
    EXPECT_GT(labels, 5);
    // Returns the index in printed of the first horizontal line at y = 0 with the given ends, or
    // printed.size() if none matches.
    const auto at = [&](double x1, double x2) {
        const auto line = std::find_if(printed.begin(), printed.end(), [&](const DrawnPrimitive &p) {
            return p.kind == DrawnPrimitive::Line && p.y1 == 0 && p.y2 == 0 && p.x1 == x1 && p.x2 == x2;
        });
        return line - printed.begin();
    };
    // The grid line spanning the window must come before the airway's line, so it is drawn
    // underneath.
    EXPECT_LT(at(WindowLeft, WindowRight), at(-300, 300));
}

TEST_F(PrintTest, FloatingTextsNeedTheirSwitchASizeAndAFitWhereTheyPrint) {
    MaxFloatingTexts = 20;
    FloatingTextString(1) = "Workshop";
    FloatingTextPosition(1, 1) = 470;
    FloatingTextString(2) = "Pump";
    FloatingTextPosition(1, 2) = -498;
    FloatingTextShown(1) = 1;
    FloatingTextShown(2) = 2;
    FloatingTextShown(3) = 0;
    AxisSignX = -1; // the texts print at -470 and 498
    GraphicsDetail = 0;
    PrintNetwork();
    // With GraphicsDetail 0, no floating text prints.
    EXPECT_FALSE(Text("Workshop"));
    GraphicsDetail = 256;
    FontSize(4) = 0;
    PrintNetwork();
    // GraphicsDetail 256 alone is not enough: a font size of zero still suppresses the text.
    EXPECT_FALSE(Text("Workshop"));
    FontSize(4) = 8;
    PrintNetwork();
    ASSERT_TRUE(Text("Workshop"));
    EXPECT_EQ(Text("Workshop")->x1, -470);
    // "Pump" would print at 498, and it is not expected on the page.
    EXPECT_FALSE(Text("Pump"));
}

TEST_F(PrintTest, SpreadLegendHasSevenBoxesAndSixThresholdsAndTheTraceLegendFour) {
    SmokeMode = 1;
    const float thresholds[6] = {100, 50, 20, 10, 5, 1};
    for (int j = 0; j <= 5; ++j)
        SmokeLegendLevel(j) = thresholds[j];
    PrintNetwork();
    auto boxes = Printed(DrawnPrimitive::FilledBox);
    ASSERT_EQ(boxes.size(), 7u);
    // Seven boxes stacked from y = -500 in steps of 50 at x = 500. Their colours run from
    // ContaminantColours(6) down to ContaminantColours(0).
    for (int k = 0; k <= 6; ++k) {
        EXPECT_EQ(boxes[static_cast<size_t>(k)].colour, ContaminantColours(6 - k));
        EXPECT_EQ(boxes[static_cast<size_t>(k)].x1, 500);
        EXPECT_EQ(boxes[static_cast<size_t>(k)].y1, -500 + 50 * k);
    }
    for (const char *label : {"100", "50", "20", "10", "5", "1"})
        EXPECT_TRUE(Text(label)) << label;

    printed.clear();
    // Trace mode replaces the spread legend with four boxes and their own labels.
    SmokeMode = 2;
    PrintNetwork();
    boxes = Printed(DrawnPrimitive::FilledBox);
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[1].colour, 0xFF0000); // light blue for fresh air
    for (const char *label : {"unknown", "fresh", "potential source", "smoke"})
        EXPECT_TRUE(Text(label)) << label;
}

TEST_F(PrintTest, TitleBlockNamesTitleScaleLevelAndResult) {
    shell.levelList = {"SURFACE", "L1"};
    shell.levelIndex = 1;
    DataTypeCaption(1, 1) = "Airflow";
    DataTypeCaption(1, 2) = "Quantity";
    DataGroup = 1;
    DataItem = 2;
    PrintScale = 5000;
    PrintNetwork();
    // The title takes the level name from levelList at levelIndex 1 and the caption from DataGroup
    // and DataItem. It sits at the left of the window, above its top.
    const auto title = Text("GUSTROM  T   Scale 1:5000   RL Name L1   AirFlow Simulation  Airflow Quantity");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->x1, -500);
    EXPECT_LT(title->y1, -500);

    // Overriding the decimal separator makes 2500.5 print as "2500,5". SmokeMode 2 also changes
    // the simulation name in the title.
    VB::SetLocaleDecimalSeparatorOverride(',');
    PrintScale = 2500.5f;
    SmokeMode = 2;
    PrintNetwork();
    EXPECT_TRUE(
        Text("GUSTROM  T   Scale 1:2500,5   RL Name L1   Contaminant Source Simulation  Airflow Quantity"));
}

TEST_F(PrintTest, TheFooterGivesTheDateTheUnitShownAndWhetherTheNetworkStandsBalanced) {
    LevelAirway(-300, 0, 300, 0);
    // Results not current, current and not balanced; values of a unit (airflow, 12) and of none (52).
    const std::tuple<void (*)(), int, std::string> cases[] = {
        {InvalidateResults, 12, "   Values in m3/s   Not balanced: not simulated as it stands"},
        {NoteResultsCurrent, 12, "   Values in m3/s   Balanced"},
        {NoteNotBalanced, 52, "   NOT BALANCED"}};
    for (const auto &[results, code, tail] : cases) {
        printed.clear();
        results();
        DataCode = code;
        PrintNetwork();
        const auto footer = std::find_if(printed.begin(), printed.end(), [](const DrawnPrimitive &p) {
            return p.kind == DrawnPrimitive::Text && p.text.rfind("Printed ", 0) == 0;
        });
        ASSERT_NE(footer, printed.end()) << tail;
        // The regex requires the footer to begin with a day, a three-letter month, a year and a
        // time, followed by exactly the expected tail.
        EXPECT_TRUE(std::regex_match(footer->text,
                                     std::regex(R"(Printed \d{1,2} [A-Z][a-z]{2} \d{4} \d\d:\d\d)" + tail)))
            << footer->text;
        EXPECT_GT(footer->y1, WindowBottom); // below the border
    }
}

} // namespace
