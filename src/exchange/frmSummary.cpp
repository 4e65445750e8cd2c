/*
 * Shows network-wide figures once: the constructor builds rows of caption, value and unit labels,
 * then Form_Load fills them from SumNetwork and the unit settings and says whether the flows are
 * current balanced results. Any figure that cannot be shown stays blank. OK closes and redraws;
 * the print button prints the window.
 */
#include "exchange/frmSummary.h"

#include "exchange/network_summary.h"
#include "graphics/drawing.h"
#include "model/Gustrom1.h"
#include "model/results_state.h"
#include "model/units.h"
#include "platform/Printer.h"
#include "platform/Text1252.h"
#include "platform/VBControls.h"
#include "platform/VBMath.h"
#include "platform/WindowPlacement.h"
#include "settings/button_pictures.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Quantities of the unit tables.
constexpr int Airflow = 4, Resistance = 5, Power = 7, Coordinates = 14;

std::string unitName(int quantity) {
    // UnitSystem 2 takes the second unit column; any other value takes the first.
    return UnitText(quantity, UnitSystem == 2 ? 2 : 1);
}

// A figure that cannot be shown (overflow, division by nothing) leaves its label empty.
void showFigure(QLabel *label, double value, int quantity) {
    // The value is tested as a float, so a double beyond the float range is left blank too.
    if (std::isfinite(static_cast<float>(value)))
        label->setText(ToQt(FormatValue(static_cast<float>(value), quantity, 0, 0)));
}

// "$#,##0": whole dollars with groups of three.
std::string dollars(double amount) {
    // Uses the magnitude truncated toward zero and adds the sign at the end: -1234.7 gives
    // "-$1,234".
    std::string digits = std::to_string(static_cast<long long>(std::fabs(amount)));
    const char group = DecimalSeparator == ',' ? '.' : ',';
    // Inserting from the right keeps earlier positions valid: for "1234567", i is 4 then 1, giving
    // "1,234,567".
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<size_t>(i), 1, group);
    return (amount < 0 ? "-$" : "$") + digits;
}

} // namespace

frmSummary::frmSummary(QWidget *parent) : QDialog(parent) {
    setWindowTitle("Network Summary");
    auto *frame = new QGroupBox("Network Summary", this);
    auto *grid = new QGridLayout(frame);
    // Each row ties a caption to its value label and to the LblUnit slot for its unit; Form_Load
    // gives text only to slots 0, 1, 2, 4 and 7.
    const struct {
        const char *caption;
        QLabel **value;
        int unit;
    } rows[9] = {{"Total Airflow", &LblAF, 0},       {"Mine Resistance", &LblResist, 4},
                 {"Total Air Power", &LblAP, 1},     {"Network Input Power", &LblIP, 2},
                 {"Network Efficiency", &LblEff, 3}, {"Annual Power Cost", &LblCost, 5},
                 {"Number of Airways", &LblNA, 6},   {"Number of Fans", &LblNF, 8},
                 {"Length of Airways", &LblLA, 7}};
    for (int r = 0; r < 9; ++r) {
        *rows[r].value = new QLabel(frame);
        (*rows[r].value)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*rows[r].value)->setMinimumWidth(90);
        // Slots follow the row's unit number, not its row: LblUnit[4] sits on row 1, resistance.
        LblUnit[static_cast<size_t>(rows[r].unit)] = new QLabel(frame);
        grid->addWidget(new QLabel(rows[r].caption, frame), r, 0);
        grid->addWidget(*rows[r].value, r, 1);
        grid->addWidget(LblUnit[static_cast<size_t>(rows[r].unit)], r, 2);
    }
    LblResults = new QLabel(this);
    LblResults->setWordWrap(true);
    OK = new QPushButton("OK", this);
    Prnter = NewPrintButton(this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Prnter);
    buttons->addStretch();
    buttons->addWidget(OK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(LblResults);
    layout->addLayout(buttons);
    connect(OK, &QPushButton::clicked, this, &frmSummary::OK_Click);
    connect(Prnter, &QPushButton::clicked, this, &frmSummary::Prnter_Click);
    Form_Load();
    VB_NAME_CONTROLS(LblAF, LblResist, LblAP, LblIP, LblEff, LblCost, LblNA, LblNF, LblLA, LblResults, OK,
                     Prnter);
    VB::NameControlArray(LblUnit, "LblUnit");
}

void frmSummary::Form_Load() {
    // The size is taken while the labels are still empty, so it rests on captions and the 90-pixel
    // value column.
    adjustSize();
    VB::CentreOnMainWindow(*this);
    LblUnit[0]->setText(ToQt(unitName(Airflow)));
    LblUnit[4]->setText(ToQt(unitName(Resistance)));
    LblUnit[1]->setText(ToQt(unitName(Power)));
    LblUnit[2]->setText(ToQt(unitName(Power)));
    LblUnit[7]->setText(ToQt(unitName(Coordinates)));

    // The figures come from the stored flows and pressures: they are results only after a balanced run
    // of the network as it stands.
    const bool current = ResultsCurrent();
    LblResults->setText(current ? "From the results of the last run, balanced."
                        : NotedResults.shown == ResultsNote::Shown::NotBalanced
                            ? "Not results: the last run did not balance."
                            : "Not current results: the network has not been simulated as it stands (F12).");
    // Red marks anything but current results; an empty style sheet keeps the default colour.
    LblResults->setStyleSheet(current ? QString() : QString("color: #C00000;"));

    const NetworkSummary s = SumNetwork();
    // Each figure is rounded by its quantity's format only: one cut to a whole number first would show
    // decimals it does not have (265.0 for 265.6).
    showFigure(LblAF, s.totalAirflow, Airflow);
    showFigure(LblAP, s.airPower / 1000, Power);
    showFigure(LblIP, s.inputPower / 1000, Power);
    // Air power over input power as a whole percentage: 30 over 40 shows "75 %"; zero input power
    // leaves it blank.
    if (s.inputPower != 0 && std::isfinite(s.airPower / s.inputPower))
        LblEff->setText(QString::number(std::lround(s.airPower / s.inputPower * 100)) + " %");
    // Resistance is air power over airflow cubed: airflow 10 and air power 2000 give 2.
    if (s.totalAirflow != 0)
        showFigure(LblResist, s.airPower / (s.totalAirflow * s.totalAirflow * s.totalAirflow), Resistance);
    // Input power in thousands times PowerCost over 8760 hours, cut by VB::Int: 5000 and 0.1 give
    // 4380.
    const double cost = VB::Int(s.inputPower / 1000 * PowerCost * 24 * 365);
    // The bound keeps the cost within the long long conversion in dollars.
    if (std::isfinite(cost) && std::fabs(cost) < 1e18)
        LblCost->setText(ToQt(dollars(cost)));
    LblNA->setText(QString::number(AirwayCount));
    showFigure(LblLA, s.totalLength, Coordinates);
    LblNF->setText(ToQt(VB::CStrSingle(static_cast<float>(s.fanCount))));
}

void frmSummary::OK_Click() {
    close();
    Redraw();
}

void frmSummary::Prnter_Click() {
    // A failed print ends the click without a word.
    VB::PrintWindowImage(*this, CurrentLine);
}
