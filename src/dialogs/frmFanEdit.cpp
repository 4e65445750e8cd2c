/*
 * Edits the fans of the current airway: a fan from the list, how many, series or parallel, and the
 * curve as a percentage (0 static, 100 total, between them a combo). Form_Load fills the controls
 * from the airway's fields, using DefaultCurvePercent when the airway has no fan. The curve
 * options set the percentage box. OK validates both typed numbers before writing the fan, count,
 * curve and flags back. Both buttons end through unload, which clears PickedAirway and redraws.
 */
#include "dialogs/frmFanEdit.h"

#include "dialogs/dialog_support.h"
#include "graphics/drawing.h"
#include "model/Gustrom1.h"
#include "model/text_files.h"
#include "model/value_rules.h"
#include "platform/Dialogs.h"
#include "platform/System.h"
#include "platform/Text1252.h"
#include "platform/VBControls.h"
#include "platform/VBMath.h"
#include "platform/WindowPlacement.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The number at the start of the box's text, read with the locale's decimal separator. It is used
// only to test whether the count reads as zero.
double leadingNumber(const QLineEdit *box) {
    return VB::Val(FromQt(box->text()), VB::LocaleDecimalSeparator());
}

} // namespace

frmFanEdit::frmFanEdit(QWidget *parent) : CancelOnClose(parent) {
    setWindowTitle("Fan Edit");
    FrmFan = new QGroupBox(this);
    auto *fan = new QGridLayout(FrmFan);
    FanCombo2 = new VBComboBox(FrmFan);
    TxtFanN = new QLineEdit(FrmFan);
    VSF = NewFanSpinner(FrmFan, TxtFanN);
    fan->addWidget(new QLabel("Fan", FrmFan), 0, 0);
    fan->addWidget(FanCombo2, 0, 1, 1, 2);
    fan->addWidget(new QLabel("No", FrmFan), 1, 0);
    fan->addWidget(TxtFanN, 1, 1);
    fan->addWidget(VSF, 1, 2);
    Frame2 = new QGroupBox(FrmFan);
    auto *arrangement = new QVBoxLayout(Frame2);
    OptSer2 = new VBOptionButton("Series", Frame2);
    OptPar2 = new VBOptionButton("Parallel", Frame2);
    arrangement->addWidget(OptSer2);
    arrangement->addWidget(OptPar2);
    fan->addWidget(Frame2, 2, 0, 1, 3);
    Frame1 = new QGroupBox(this);
    auto *curve = new QGridLayout(Frame1);
    const char *captions[] = {"Static curve", "Total curve", "Combo curve"};
    for (int i = 0; i < 3; ++i) {
        OptCurveType[static_cast<size_t>(i)] = new VBOptionButton(captions[i], Frame1);
        curve->addWidget(OptCurveType[static_cast<size_t>(i)], i, 0, 1, 2);
        connect(OptCurveType[static_cast<size_t>(i)], &VBOptionButton::Click, this,
                [this, i] { OptCurveType_Click(i); });
    }
    TxtVPart = new QLineEdit(Frame1);
    TxtVPart->setToolTip("% of useful velocity pressure");
    LblCPart = new QLabel("% Pv", Frame1);
    LblCPart->setToolTip("Percentage Velocity Pressure");
    curve->addWidget(TxtVPart, 3, 0);
    curve->addWidget(LblCPart, 3, 1);
    // The percentage box and its label are shown only for the combo curve; OptCurveType_Click
    // shows them for index 2.
    TxtVPart->hide();
    LblCPart->hide();
    Command1 = new QPushButton("OK", this);
    Command2 = new QPushButton("Cancel", this);
    for (QPushButton *b : {Command1, Command2})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    auto *whole = new QVBoxLayout(this);
    whole->addWidget(FrmFan);
    whole->addWidget(Frame1);
    whole->addLayout(buttons);

    // The filter selects the whole count whenever the box gains focus, so typing replaces it.
    TxtFanN->installEventFilter(this);
    connect(FanCombo2, &VBComboBox::Click, this, [this] { FanCombo2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    Form_Load();
    adjustSize();
    VB::CentreOnMainWindow(*this);
    VB_NAME_CONTROLS(FrmFan, Frame1, Frame2, FanCombo2, TxtFanN, TxtVPart, VSF, OptSer2, OptPar2, LblCPart,
                     Command1, Command2);
    VB::NameControlArray(OptCurveType, "OptCurveType");
}

void frmFanEdit::Form_Load() {
    const int a = CurrentAirway;
    // Held to the curves the fan has, as OK holds a typed one: a stored value outside would select no
    // curve and leave nothing to confirm.
    const int percent = std::clamp(AirwayFan(a) != 0 ? AirwayCurvePercent(a) : DefaultCurvePercent, 0, 100);
    // The clamped percent picks the option: 0 gives Static, 100 gives Total, and 1 to 99 gives
    // Combo. For example, 35 selects Combo and puts 35 in the box.
    const int curve = percent == 0 ? 0 : percent == 100 ? 1 : percent >= 1 && percent <= 99 ? 2 : -1;
    if (curve >= 0) {
        OptCurveType[static_cast<size_t>(curve)]->SetValue(true);
        TxtVPart->setText(QString::number(percent));
    }
    FillFanList(*FanCombo2);
    // A positive fan number must be found in the list. If it is not, a message is shown and
    // loading stops with the count and arrangement left unfilled. No fan selects the first entry.
    if (AirwayFan(a) > 0) {
        const int entry = FindFanEntry(*FanCombo2, AirwayFan(a));
        if (entry < 0) {
            VB::MsgBox("Fan not detected in fan database");
            return;
        }
        FanCombo2->SetListIndex(entry);
    } else {
        FanCombo2->SetListIndex(0);
    }
    TxtFanN->setText(QString::number(AirwayFanCount(a)));
    // Series is chosen only when the flag is set and the airway has a fan; otherwise Parallel is
    // chosen.
    if ((AirwayFlags(a) & AirwayFlag::FansInSeries) != 0 && AirwayFan(a) != 0)
        OptSer2->SetValue(true);
    else
        OptPar2->SetValue(true);
    SetFanSpinner(*VSF, AirwayFanCount(a));
}

void frmFanEdit::FanCombo2_Click() {
    // Picking a fan below the first entry while the count reads as 0 sets the count to 1.
    if (FanCombo2->ListIndex() > 0 && leadingNumber(TxtFanN) == 0)
        TxtFanN->setText("1");
}

void frmFanEdit::OptCurveType_Click(int index) {
    TxtVPart->setVisible(index == 2);
    LblCPart->setVisible(index == 2);
    if (index == 0) {
        TxtVPart->setText("0");
    } else if (index == 1) {
        TxtVPart->setText("100");
    } else {
        // Combo keeps a stored default in 1 to 99 and otherwise offers 50. The shown value is then
        // stored back as the new default, so a default of 0 becomes 50.
        const bool combined = DefaultCurvePercent >= 1 && DefaultCurvePercent <= 99;
        TxtVPart->setText(combined ? QString::number(DefaultCurvePercent) : "50");
        DefaultCurvePercent = TxtVPart->text().toInt();
    }
}

bool frmFanEdit::eventFilter(QObject *watched, QEvent *event) {
    if (watched == TxtFanN && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, TxtFanN, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

void frmFanEdit::Command1_Click() {
    const int a = CurrentAirway;
    // Both numbers are read before anything is written, so a refused entry leaves the airway alone.
    // Whole numbers as typed: a fraction, or a blend beyond the total curve or below the static one, is
    // refused, not rounded or held.
    int percent = 0, count = 0;
    try {
        percent = static_cast<int>(TypedValue(Value::CurvePercent, FromQt(TxtVPart->text()), 0));
        // An empty box is no count: 0 fans, which removes the fan, is typed as 0.
        count = static_cast<int>(TypedValue(Value::FanCount, FromQt(TxtFanN->text()), 0));
    } catch (const VBError &e) {
        ShowDataEntryError(e);
        return;
    }
    // The typed percent is written whatever the count; an airway getting its first fan below has
    // it replaced by the default.
    AirwayCurvePercent(a) = percent;
    // A count of 0 removes the fan, except on an airway marked -1, which keeps that mark.
    if (count == 0) {
        if (AirwayFan(a) != -1)
            AirwayFan(a) = 0;
    } else {
        // An airway that had no fan takes the clamped default curve instead of the typed one.
        if (AirwayFan(a) == 0)
            AirwayCurvePercent(a) = std::clamp(DefaultCurvePercent, 0, 100);
        AirwayFan(a) = FanEntryNumber(FromQt(FanCombo2->currentText()));
        // Adding a fan sets FixedDirection; removing the fan does not clear it.
        AirwayFlags(a) |= AirwayFlag::FixedDirection;
    }
    // No fan (0 or -1) forces the count to 0. With a fan the count is at least 1, so a typed
    // negative count becomes 1.
    if (AirwayFan(a) < 1)
        AirwayFanCount(a) = 0;
    else
        AirwayFanCount(a) = std::max(1, count);
    if (OptSer2->Value())
        AirwayFlags(a) |= AirwayFlag::FansInSeries;
    else
        AirwayFlags(a) &= ~AirwayFlag::FansInSeries;
    unload(QDialog::Accepted);
}

void frmFanEdit::Command2_Click() {
    unload(QDialog::Rejected);
}

// OK and Cancel both end here: the dialog closes with the result, the picked airway is cleared and
// the drawing is redrawn.
void frmFanEdit::unload(int result) {
    Unload(result);
    PickedAirway = 0;
    Redraw();
}
