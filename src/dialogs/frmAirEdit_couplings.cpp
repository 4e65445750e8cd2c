// The coupled controls of the airway edit dialog: fix boxes with their value boxes and preset lists, the
// exclusive pairs, the fan curve choice, the fan list, the shape button, layer renaming and the marks of
// multiple selection.
#include "dialogs/dialog_state.h"
#include "dialogs/dialog_support.h"
#include "dialogs/frmAirEdit.h"
#include "model/Gustrom1.h"
#include "model/text_files.h"
#include "model/units.h"
#include "platform/System.h"
#include "platform/Text1252.h"
#include "platform/VBMath.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <cmath>

namespace {

constexpr int32_t Green = 0x00FF00, Blue = 0xFF0000, Red = 0x0000FF; // VB colours, red in the low byte

// A value as the quantity's format shows it, then with one decimal.
QString oneDecimal(float value, int quantity) {
    // The formatted text is read back, so the one decimal rounds the value as the dialog shows it
    // in display units, not the stored value.
    double shown = 0;
    try {
        shown = StrictValue(FormatValue(value, quantity, 0, 0));
    } catch (const VBError &) {
        // When that text does not read back as a strict number, the plain unit conversion gives
        // the value instead.
        shown = ToDisplayUnits(value, quantity);
    }
    return ToQt(FormatPattern(shown, "0.0"));
}

double boxNumber(const QLineEdit *box) {
    // Reads the box text with the locale's decimal separator rather than a fixed point.
    return VB::Val(FromQt(box->text()), VB::LocaleDecimalSeparator());
}

} // namespace

// ---- Fix boxes ----

std::array<frmAirEdit::PresetField, 3> frmAirEdit::presetFields() {
    // Three couplings in a fixed order (resistance, wall friction factor, shock length), each
    // tying a fix box to its value box, preset list and caption, to the airway arrays that hold
    // the chosen preset and its value, and to the quantities used to show and read that value.
    return {{{ChkFixRes, TxtFixRes, ResCombo, LblRes, AirwayResistanceType, AirwayResistance,
              ResistanceTypeValue, Quantity::Resistance, 0, Quantity::Resistance, Value::FixedResistance},
             {ChkFixK, TxtWall, WallCombo, LblWall, AirwayWallType, AirwayFrictionFactor, WallTypeFactor,
              Quantity::FrictionFactor, 0, Quantity::FrictionFactor, Value::FixedFrictionFactor},
             // The shock length shows as a coordinate and is read as a length: both are metres or feet.
             {ChkShock, TxtShock, ShockCombo, LblShock, AirwayShockType, AirwayShockLength, ShockTypeLength,
              Quantity::Coordinates, 1, Quantity::Length, Value::ShockLength}}};
}

frmAirEdit::PresetField frmAirEdit::presetField(const QWidget *control) {
    const auto fields = presetFields();
    for (const PresetField &field : fields)
        if (field.fix == control || field.value == control || field.list == control)
            return field;
    // A control that belongs to none of the three yields the resistance coupling.
    return fields[0];
}

void frmAirEdit::fixBoxClick(VBCheckBox *box) {
    // While the dialog loads, setting a fix box changes neither the lists nor the marks.
    if (Loading)
        return;
    const PresetField field = presetField(box);
    mark(field.value);
    // Checked, the value is typed: the preset list and its caption are hidden and the value box
    // takes input.
    if (box->isChecked()) {
        field.list->hide();
        field.caption->hide();
        field.value->setEnabled(true);
        return;
    }
    field.list->show();
    field.caption->show();
    // The stored preset, found by its index as the load finds it; a typed value falls back to the first.
    const int stored = field.type(CurrentAirway);
    // Example: a stored preset 3 held in row 2 selects row 2; a preset missing from the list gives
    // findData -1, raised to row 0, as does a typed value at or above TypedPreset.
    const int entry = stored >= TypedPreset ? 0 : std::max(0, field.list->findData(stored));
    field.value->setEnabled(false);
    // An empty list has count 0, so no row is set.
    if (entry < field.list->count())
        field.list->SetListIndex(entry);
}

void frmAirEdit::flagTagClick(VBCheckBox *box) {
    if (!Loading)
        setTag(box, true);
}

void frmAirEdit::surfaceClick(VBCheckBox *box, VBCheckBox *other) {
    setTag(box, true);
    // Checking one surface box clears the other except while loading, when both keep their stored
    // states; the tag is set even while loading.
    if (box->isChecked() && !Loading)
        other->SetValue(false);
}

void frmAirEdit::OptAirType_Click(int index) {
    VBCheckBox *box = OptAirType[static_cast<size_t>(index)];
    VBCheckBox *other = OptAirType[static_cast<size_t>(1 - index)];
    if (!Loading)
        setTag(box, true);
    // The pair excludes each other even while loading, since both checked would give no single
    // colour; both may be unchecked.
    if (box->isChecked() && other->isChecked())
        other->SetValue(false);
    ColourAirType();
}

void frmAirEdit::ColourAirType() {
    // Neither box checked gives green; option 0 wins over option 1 if both were set.
    int32_t colour = Green;
    if (OptAirType[0]->isChecked())
        colour = Blue;
    else if (OptAirType[1]->isChecked())
        colour = Red;
    for (ShapeSwatch *swatch : DriveShape)
        swatch->SetFillColour(colour);
}

// ---- Fan controls ----

void frmAirEdit::Optcurve_Click(int index) {
    // If setting the three options below calls back into this handler, the flag makes that call
    // return at once, so only the outer call decides the text.
    if (CurveBusy)
        return;
    CurveBusy = true;
    TxtCPart->hide();
    LblCPart->hide();
    // Option 0 fixes the part at 0 and option 1 at 100, with the box hidden; any other index shows
    // the box for a typed percentage.
    if (index == 0) {
        TxtCPart->setText("0");
    } else if (index == 1) {
        TxtCPart->setText("100");
    } else {
        TxtCPart->show();
        LblCPart->show();
    }
    for (int i = 0; i < 3; ++i)
        Optcurve[static_cast<size_t>(i)]->SetValue(i == index);
    // The third option starts from DefaultCurvePercent, or from 50 when that is 0.
    if (index == 2)
        TxtCPart->setText(DefaultCurvePercent != 0 ? QString::number(DefaultCurvePercent) : "50");
    CurveBusy = false;
}

void frmAirEdit::FanCombo2_Click() {
    const int entry = FanCombo2->ListIndex();
    // Choosing a fan where the count is 0 starts it at one fan with the direction box checked; row
    // 0 clears both. A fan chosen with a count already present keeps it, and no row chosen (-1)
    // changes nothing.
    if (entry > 0 && boxNumber(TxtFanN) == 0) {
        TxtFanN->setText("1");
        CheckDirection->SetValue(true);
    } else if (entry == 0) {
        CheckDirection->SetValue(false);
        TxtFanN->setText("0");
    }
}

// ---- Preset lists ----

void frmAirEdit::ResCombo_Click() {
    if (ResCombo->ListIndex() < 0)
        return;
    ResistancePreset = ResCombo->currentData().toInt();
    // A nonzero preset shows its own value; preset 0 shows the airway's stored resistance. Either
    // way the fix box is cleared, so the list decides the value.
    if (ResistancePreset != 0) {
        showValue(*TxtFixRes, ResistanceTypeValue(ResistancePreset), Quantity::Resistance, 0);
        ChkFixRes->SetValue(false);
        if (!Loading)
            mark(TxtFixRes);
    } else {
        ChkFixRes->SetValue(false);
        if (!Loading)
            mark(TxtFixRes);
        showValue(*TxtFixRes, AirwayResistance(CurrentAirway), Quantity::Resistance, 0);
    }
}

void frmAirEdit::presetClick(const PresetField &field) {
    if (field.list->ListIndex() < 0)
        return;
    const int preset = field.list->currentData().toInt();
    // Typed presets have no list value, so the box keeps what was typed.
    if (preset >= TypedPreset)
        return;
    showValue(*field.value, field.presetValue(preset), field.shownQuantity, 0);
    if (!Loading)
        mark(field.value);
}

// ---- Layers ----

void frmAirEdit::storeLayerName(bool primary, int layer, const std::string &text) {
    std::string &name = (primary ? PrimaryLayerName : SecondaryLayerName)(layer);
    // An untouched layer list must not name every unnamed layer it passes with its number.
    if (name.empty() && text == std::to_string(layer))
        return;
    // Example: unnamed layer 4 given "4" stays unnamed, while a named layer 4 given "4" takes that
    // text.
    name = text;
}

void frmAirEdit::layerKeyPress(VBComboBox *combo) {
    int &renaming = combo == CmbPrimary ? PrimaryRenameIndex : SecondaryRenameIndex;
    // The first key press fixes which row, 1-based, the typed text renames; later presses keep it.
    // With no row chosen, currentIndex -1 gives 0 and the next press tries again.
    if (renaming == 0)
        renaming = combo->currentIndex() + 1;
}

void frmAirEdit::layerLostFocus(VBComboBox *combo) {
    const bool primary = combo == CmbPrimary;
    int &renaming = primary ? PrimaryRenameIndex : SecondaryRenameIndex;
    CurrentLine = FromQt(combo->currentText());
    // A box left without any key press renames the row shown now.
    if (renaming == 0)
        renaming = combo->currentIndex() + 1;
    // A text put in while no layer was chosen belongs to no layer.
    if (renaming < 1 || renaming > combo->count())
        return;
    // A blank text leaves the name as it was and, like an out-of-range index, keeps the recorded
    // index.
    if (QString::fromStdString(CurrentLine).trimmed().isEmpty())
        return;
    storeLayerName(primary, renaming, CurrentLine);
    combo->setItemText(renaming - 1, ToQt(CurrentLine));
    combo->setCurrentIndex(renaming - 1);
    VBArray<int> &layer = primary ? AirwayPrimaryLayer : AirwaySecondaryLayer;
    const int a = CurrentAirway;
    // beginWrite runs only when the airway moves to another layer, and before that layer is
    // written.
    if (layer(a) != renaming) {
        beginWrite(a);
        layer(a) = renaming;
    }
    // Cleared only after a rename, so the next edit records its own row.
    renaming = 0;
}

// ---- Shape ----

void frmAirEdit::SetShape() {
    for (ShapeSwatch *swatch : DriveShape)
        swatch->hide();
    // The swatch index is clamped to 0..2, while the switch below treats any shape other than 0
    // and 1 as irregular.
    DriveShape[static_cast<size_t>(std::clamp(EditShape, 0, 2))]->show();
    const bool round = EditShape == 1;
    LblHeight->setVisible(!round);
    LblUnit[6]->setVisible(!round);
    txtHeight->setVisible(!round);
    // Shape 0 shows height and width, 1 a diameter with the height hidden and zeroed, and others
    // the perimeter in the height box and the area, in area units, in the width box.
    switch (EditShape) {
    case 0:
        LblWidth->setText("Width");
        LblHeight->setText("Height");
        LblUnit[7]->setText(ToQt(UnitName(Quantity::Length)));
        shown_.Show(*txtHeight, oneDecimal(EditHeight, Quantity::Length), EditHeight);
        shown_.Show(*TxtWidth, oneDecimal(EditWidth, Quantity::Length), EditWidth);
        break;
    case 1:
        LblWidth->setText("Diam");
        LblUnit[7]->setText(ToQt(UnitName(Quantity::Length)));
        shown_.Show(*txtHeight, "0", 0);
        break;
    default:
        LblWidth->setText("Area");
        LblHeight->setText("Perim");
        LblUnit[7]->setText(ToQt(UnitName(Quantity::Area)));
        shown_.Show(*txtHeight, oneDecimal(EditPerimeter, Quantity::Length), EditPerimeter);
        shown_.Show(*TxtWidth, oneDecimal(EditArea, Quantity::Area), EditArea);
        break;
    }
}

std::optional<std::string> frmAirEdit::resistanceOfPressureAndFlow() const {
    // A resistance is derived only with both ChkPress and CheckFix checked.
    if (!ChkPress->isChecked() || !CheckFix->isChecked())
        return std::nullopt;
    try {
        // Text that does not read as a number throws VBError and, like a zero flow or pressure,
        // gives no result.
        const float flow = StrictSingle(StrictValue(BoxText(*TxtFlow)));
        const float pressure = StrictSingle(StrictValue(BoxText(*TxtPres)));
        // R = |p / q²|: pressure -200 with flow 10 gives 2, shown as "2.00000".
        if (flow != 0 && pressure != 0)
            return FormatPattern(std::fabs(pressure / (flow * flow)), "0.00000");
    } catch (const VBError &) {
    }
    return std::nullopt;
}

void frmAirEdit::UpdateFixR() {
    // Without a result the box keeps its current text.
    if (const auto text = resistanceOfPressureAndFlow())
        TxtFixRes->setText(ToQt(*text));
}

// ---- Multiple selection ----

void frmAirEdit::PartialDisable() {
    // Controls that belong to a single airway (its name, ends, and fixed flow and pressure) are
    // disabled for a selection.
    for (QWidget *control : std::initializer_list<QWidget *>{
             CheckFix, ChkPress, TxtFlow, TxtPres, ChkSurfaceEntry, ChkSurfaceExit, TxtName, TxtUnique,
             LblFrom, LblTo, LblUnit[1], LblUnit[0]})
        control->setEnabled(false);
    Frame2->hide();
    setWindowTitle("Airway Edit - Multiple select");
    Info->hide();
    // Shared controls start unmarked and flag boxes untagged, so only changes made after this
    // leave a mark or tag.
    for (QWidget *control : std::initializer_list<QWidget *>{
             CmbPrimary, CmbSecond, txtHeight, TxtWidth, TxtMultiAir, ResCombo, WallCombo, ShockCombo,
             TxtLength, TxtFixRes, TxtWall, TxtShock, CheckDirection})
        unmark(control);
    for (VBCheckBox *box :
         {OptAirType[0], OptAirType[1], OptShowData, ChkSurfaceEntry, ChkSurfaceExit, CheckService})
        setTag(box, false);
    CmdResetSekection->show();
}
