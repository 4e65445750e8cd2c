// The printout's closing sections: contaminant legend, grid, title block and floating texts.
#include "exchange/print_network.h"
#include "exchange/print_steps.h"
#include "graphics/drawing.h"
#include "graphics/graphics_state.h"
#include "graphics/projection.h"
#include "model/Gustrom1.h"
#include "model/results_state.h"
#include "model/units.h"
#include "platform/PictureBox.h"
#include "platform/Printer.h"
#include "platform/ShellHooks.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <vector>

namespace {

// The format row that FormatValue is given for every grid coordinate label on the page.
constexpr int CoordinateRow = 14;

// The line numbers of a grid axis in the order of their page positions, left to right or top to bottom.
std::vector<int64_t> byPosition(const GridAxis &axis) {
    std::vector<int64_t> lines;
    for (int64_t n = axis.First(); n <= axis.Last(); ++n)
        lines.push_back(n);
    // An axis whose positions fall as its line numbers rise is reversed. For example, First 2,
    // Last 5 and Position(5) < Position(2) give 5, 4, 3, 2. When Last is below First the list is
    // empty and the test is skipped.
    if (axis.Last() >= axis.First() && axis.Position(axis.Last()) < axis.Position(axis.First()))
        std::reverse(lines.begin(), lines.end());
    return lines;
}

std::string caption(int group, int item) {
    // An out-of-range group or item gives an empty caption, so the title block prints a blank
    // there instead of failing.
    return DataTypeCaption.InBounds(group, item) ? DataTypeCaption(group, item) : std::string();
}

// The lines above and below the printed window: transparent black text of 10 points, not bold.
void noteFont(VB::PrinterPage &page) {
    page.FontTransparent = true;
    page.FontSize = 10;
    page.FontBold = false;
    page.ForeColor = 0;
}

} // namespace

void PrintContaminantLegend(VB::PrinterPage &page) {
    // Each legend box is a square one twentieth of the printed width on a side; a width of 400
    // gives boxes of 20.
    const double h = WindowExtent / 20.0;
    if (SmokeMode == 1) {
        page.FontSize = 18;
        page.ForeColor = 0;
        for (int k = 0; k <= 6; ++k) {
            // Seven boxes hang down inside the right border, the colour of level 6 at the top and
            // level 0 at the bottom.
            page.FilledBox(WindowRight, WindowTop + k * h, WindowRight - h, WindowTop + (k + 1) * h,
                           ContaminantColours(6 - k));
            // Each level is printed three "X" widths to the left of its box, at the box's lower
            // edge, which is the top of the next box.
            page.CurrentX = WindowRight - h - page.TextWidth("XXX");
            page.CurrentY = WindowTop + (k + 1) * h;
            // Only the first six boxes carry a level; the bottom box has none. A level outside
            // SmokeLegendLevel prints as 0.
            if (k <= 5)
                page.Print(FormatPattern(SmokeLegendLevel.InBounds(k) ? SmokeLegendLevel(k) : 0, "0", 7));
        }
    } else if (SmokeMode == 2) {
        page.FontSize = 10;
        page.ForeColor = 0;
        static const struct {
            int colour;
            const char *text;
        } keys[4] = {{8, "unknown"}, {9, "fresh"}, {6, "potential source"}, {4, "smoke"}};
        for (int k = 0; k <= 3; ++k) {
            // The four keys stand at the left border, each text printed to the right of its box at
            // the box's top.
            page.FilledBox(WindowLeft, WindowTop + k * h, WindowLeft + h, WindowTop + (k + 1) * h,
                           PictureBox::QBColor(keys[k].colour));
            page.CurrentX = WindowLeft + h;
            page.CurrentY = WindowTop + k * h;
            page.Print(keys[k].text);
        }
    }
}

void PrintGrid(VB::PrinterPage &page) {
    if (!GridOn)
        return;
    const auto lines = ViewGridLines();
    if (!lines)
        return;
    page.FontTransparent = true;
    page.DrawWidth = 1;
    page.ForeColor = 0;
    // The grid lines take table colour 6, with white printed black.
    const int32_t lineColour = OnPaper(ColourTable(6));
    const GridAxis &rows = lines->horizontal;
    // A label the thinning places is printed only where it lies wholly inside the border.
    const auto label = [&](const std::string &text, double x, double y) {
        if (GridLabelFits(x, y, page.TextWidth(text), page.TextHeight(text))) {
            page.CurrentX = x;
            page.CurrentY = y;
            page.Print(text);
        }
    };
    if (lines->vertical) {
        page.FontSize = 10;
        const GridAxis &columns = *lines->vertical;
        // Labels are thinned so that they never crowd: a label shows when the lines since the last one
        // span more than 1.2 label widths (heights for the rows).
        double gap = 0;
        for (int64_t n : byPosition(columns)) {
            const double x = columns.Position(n);
            page.Line(x, WindowTop, x, WindowBottom, lineColour);
            if (GridLabelsOff)
                continue;
            const std::string text = FormatValue(static_cast<float>(columns.World(n)), CoordinateRow, 0, 0);
            gap += columns.spacing;
            // For example, with a spacing of 10 and labels 25 wide, the gap must pass 30: it
            // reaches 40 at the fourth line, which is labelled, and after that every fourth line
            // is.
            if (gap > 1.2 * page.TextWidth(text)) {
                gap = 0;
                label(text, x, WindowTop);
            }
        }
        for (int64_t n : byPosition(rows)) {
            const double y = rows.Position(n);
            page.Line(WindowLeft, y, WindowRight, y, lineColour);
            if (GridLabelsOff)
                continue;
            const std::string text = FormatValue(static_cast<float>(rows.World(n)), CoordinateRow, 0, 0);
            const double h = page.TextHeight(text);
            gap += rows.spacing;
            if (gap > 1.2 * h) {
                gap = 0;
                // Row labels sit at the left border, one text height above their line.
                label(text, WindowLeft, y - h);
            }
        }
        // With a vertical axis the edge-on branch below is skipped.
        return;
    }
    // Seen edge-on every line is labelled with its elevation.
    for (int64_t n : byPosition(rows)) {
        const double y = rows.Position(n);
        page.Line(WindowLeft, y, WindowRight, y, lineColour);
        const std::string text = FormatValue(static_cast<float>(rows.World(n)), CoordinateRow, 0, 0);
        // Here GridLabelsOff is not consulted and no thinning is done, but each label still has to
        // fit inside the border.
        label(text, WindowLeft, y - page.TextHeight(text));
    }
}

void MeasurePrintCell(VB::PrinterPage &page) {
    page.FontTransparent = true;
    CellWidth = static_cast<float>(page.TextWidth("F"));
}

void PrintTitleBlock(VB::PrinterPage &page) {
    noteFont(page);
    page.CurrentX = WindowLeft;
    // The title line stands 1.2 title heights above the window's top edge.
    page.CurrentY = WindowTop - 1.2 * page.TextHeight(PrintTitle);
    std::string line = "GUSTROM  " + PrintTitle + "   Scale 1:" + FormatPattern(PrintScale, "", 7) +
                       "   RL Name " + Shell().LevelListText() + "   ";
    static const char *const results[3] = {"AirFlow Simulation  ", "Contaminant Spread Simulation  ",
                                           "Contaminant Source Simulation  "};
    // The kind of simulation and the data captions are added only for smoke modes 0 to 2.
    if (SmokeMode >= 0 && SmokeMode <= 2)
        line += std::string(results[SmokeMode]) + caption(DataGroup, 1) + " " + caption(DataGroup, DataItem);
    page.PrintInLine(line);
}

void PrintPageFooter(VB::PrinterPage &page) {
    noteFont(page);
    page.CurrentX = WindowLeft;
    page.CurrentY = WindowBottom + 0.2 * page.TextHeight("F");
    // When it was printed, in what unit the values stand, and whether the flows are results.
    std::string line =
        "Printed " + QLocale::c().toString(QDateTime::currentDateTime(), "d MMM yyyy HH:mm").toStdString();
    if (const std::string unit = DataUnitName(DataCode); !unit.empty())
        line += "   Values in " + unit;
    // Three states are told apart: results a run balanced, results noted as not balanced, and
    // otherwise a network not simulated as it stands.
    line += ResultsCurrent() ? "   Balanced"
            : NotedResults.shown == ResultsNote::Shown::NotBalanced
                ? "   NOT BALANCED"
                : "   Not balanced: not simulated as it stands";
    page.PrintInLine(line);
}

void PrintFloatingTexts(VB::PrinterPage &page) {
    // Floating texts print only when bit 256 of GraphicsDetail is set and their text size is not
    // 0.
    if ((GraphicsDetail & 256) == 0 || FloatTextSize == 0)
        return;
    page.FontSize = FloatTextSize;
    page.FontBold = FontBold(4) != 0;
    if (!FontName(4).empty())
        page.FontName = FontName(4);
    page.ForeColor = 0;
    const double w = CellWidth;
    // The shown list ends at its first 0 entry or at its first index outside the texts.
    for (int i = 1; i <= MaxFloatingTexts && FloatingTextShown.InBounds(i); ++i) {
        const int t = FloatingTextShown(i);
        if (t == 0 || !FloatingTextString.InBounds(t))
            break;
        double sx = 0, sy = 0;
        ProjectPoint(FloatingTextPosition(1, t), FloatingTextPosition(2, t), FloatingTextPosition(3, t), sx,
                     sy);
        // The fit is tested where the text is printed.
        const double x = AxisSignX * sx, y = AxisSignY * sy;
        const std::string &text = FloatingTextString(t);
        // Room for the text is counted in CellWidth, measured in the font the airways left. With
        // WindowRight 500, a 10-character text and a CellWidth of 4, x must be below 460. All the
        // bounds are strict, so a text on the border is not printed.
        if (WindowLeft < x && x < WindowRight - static_cast<double>(text.size()) * w && WindowTop < y &&
            y < WindowBottom) {
            page.CurrentX = x;
            page.CurrentY = y;
            page.PrintInLine(text);
        }
    }
}
