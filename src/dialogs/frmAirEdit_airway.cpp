// The airway edit dialog's load of one airway into its controls and the save of its controls into one
// airway or every selected airway.
#include "dialogs/dialog_state.h"
#include "dialogs/dialog_support.h"
#include "dialogs/frmAirEdit.h"
#include "model/Gustrom1.h"
#include "model/geometry.h"
#include "model/node_keys.h"
#include "model/station_link.h"
#include "model/text_files.h"
#include "model/units.h"
#include "platform/Dialogs.h"
#include "platform/System.h"
#include "platform/Text1252.h"
#include "platform/VBMath.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <cmath>

namespace {

// Used for the round section: a diameter of 2 m gives an area of 1 × 1 × Pi ≈ 3.14 m² and a
// perimeter of about 6.28 m.
constexpr float Pi = 3.1415926f;

// Selects a list entry from code as a list index property does: -1 clears, a position beyond the list is
// an error.
void selectEntry(VBComboBox &list, int index) {
    // Index -1 clears the selection and is allowed. For a list of 3 entries, 0 to 2 select an
    // entry, while 3 or -2 throw.
    if (index < -1 || index >= list.count())
        throw VBError(VBErr::InvalidPropertyValue, "invalid property value");
    list.setCurrentIndex(index);
}

// Sets or clears only the given bit of airway a's flag word and leaves every other bit as it was.
void setFlag(int a, int32_t bit, bool on) {
    if (on)
        AirwayFlags(a) |= bit;
    else
        AirwayFlags(a) &= ~bit;
}

} // namespace

// ---- Loading ----

void frmAirEdit::LoadAirway() {
    // Stays true for the whole fill and is only set back to false at the end of this method.
    Loading = true;
    // AirEditMode 3 is the multiple selection. The flow and pressure boxes are enabled only
    // outside it.
    const bool single = AirEditMode != 3;
    txtRemote->setVisible(RealtimeEnabled != 0);
    LblRemote->setVisible(RealtimeEnabled != 0);
    // Label i shows the unit of entry i. Rows 2 and 5 to 7 are all lengths.
    constexpr std::array<int, 8> unitRows{Quantity::Airflow,    Quantity::Pressure,       Quantity::Length,
                                          Quantity::Resistance, Quantity::FrictionFactor, Quantity::Length,
                                          Quantity::Length,     Quantity::Length};
    for (size_t i = 0; i < unitRows.size(); ++i)
        LblUnit[i]->setText(ToQt(UnitName(unitRows[i])));

    // Clamps CurrentAirway into 1..AirwayCount. With an AirwayCount of 0, the second test still
    // leaves it at 1.
    if (CurrentAirway > AirwayCount)
        CurrentAirway = AirwayCount;
    if (CurrentAirway < 1)
        CurrentAirway = 1;
    const int a = CurrentAirway;
    const int32_t flags = AirwayFlags(a);

    // The shape flags are tested in order, so if several are set, Irregular wins over Round and
    // Round over Rectangular. With none set, EditShape keeps its earlier value.
    if ((flags & AirwayFlag::Rectangular) != 0)
        EditShape = 0;
    if ((flags & AirwayFlag::Round) != 0)
        EditShape = 1;
    if ((flags & AirwayFlag::Irregular) != 0)
        EditShape = 2;
    // These are the defaults before the shape branches. Size 2 is the width (the diameter when
    // round, the area when irregular) and size 1 is the height.
    EditWidth = AirwaySize(2, a);
    EditHeight = AirwaySize(1, a);
    EditDiameter = EditArea = EditWidth;
    EditPerimeter = EditHeight;
    // A width of 3 m and a height of 2 m give an area of 6 m² and a perimeter of 10 m.
    if (EditShape == 0) {
        EditArea = EditWidth * EditHeight;
        EditPerimeter = 2 * EditWidth + 2 * EditHeight;
        EditDiameter = EditWidth;
    } else if (EditShape == 1) {
        const float d = AirwaySize(2, a);
        EditWidth = EditHeight = d;
        EditArea = (d / 2) * (d / 2) * Pi;
        EditPerimeter = d * Pi;
    } else if (EditShape == 2) {
        // Irregular airways store their area in size 2. An area of 9 m² shows a width and height
        // of 3 m, and a negative area is taken as 0. The area and perimeter keep the defaults set
        // above, so they are sizes 2 and 1 as stored.
        EditWidth = std::sqrt(std::max(0.0f, AirwaySize(2, a)));
        EditHeight = EditDiameter = EditWidth;
    }
    // Must follow the shape choice above, because SetShape shows the swatch and boxes of
    // EditShape.
    SetShape();

    // Layers are stored 1-based and lists are 0-based. Layer 0 selects -1, which clears the list,
    // and a layer beyond the list throws inside selectEntry.
    DataEntryStatement([&] { selectEntry(*CmbPrimary, AirwayPrimaryLayer(a) - 1); });
    DataEntryStatement([&] { selectEntry(*CmbSecond, AirwaySecondaryLayer(a) - 1); });
    // A parallel count below 2, including 0, shows as "1".
    TxtMultiAir->setText(AirwayParallelCount(a) > 1 ? QString::number(AirwayParallelCount(a)) : "1");

    CheckService->SetValue((flags & AirwayFlag::Services) != 0);
    CheckFix->SetValue((flags & AirwayFlag::FixedFlow) != 0);
    // In multiple mode the flow box stays disabled even with fixed flow. The length box, by
    // contrast, follows its flag in either mode.
    TxtFlow->setEnabled(single && (flags & AirwayFlag::FixedFlow) != 0);
    CheckLength->SetValue((flags & AirwayFlag::FixedLength) != 0);
    TxtLength->setEnabled((flags & AirwayFlag::FixedLength) != 0);
    CheckDirection->SetValue((flags & AirwayFlag::FixedDirection) != 0);

    // A fan number of -1 marks a fixed pressure rather than a fan.
    const bool fixedPressure = AirwayFan(a) == -1;
    ChkPress->SetValue(fixedPressure);
    // showValue records the SI value, so an unedited box reads back the stored pressure, not its
    // rounded text.
    showValue(*TxtPres, AirwayPressure(a), Quantity::Pressure, 0);
    TxtPres->setEnabled(single && fixedPressure);

    OptAirType[0]->SetValue(false);
    OptAirType[1]->SetValue(false);
    // Both options are cleared first and then each takes its own flag, so both can end up ticked.
    // ColourAirType then colours the swatches from the result.
    OptAirType[0]->SetValue((flags & AirwayFlag::FreshAir) != 0);
    OptAirType[1]->SetValue((flags & AirwayFlag::ExhaustAir) != 0);
    ColourAirType();

    TxtUnique->setText(QString::number(AirwayNumber(a)));
    const std::string name = Trim(AirwayName(a)), from = Trim(AirwayStartName(a)),
                      to = Trim(AirwayEndName(a));
    TxtName->setText(ToQt(name));
    LblFrom->setText(ToQt(from));
    LblTo->setText(ToQt(to));
    // The trimmed names are written back, so loading alone already changes the stored names.
    AirwayName(a) = name;
    AirwayStartName(a) = from;
    AirwayEndName(a) = to;

    showValue(*txtHeight, AirwaySize(1, a), Quantity::Length, 1);
    // For an irregular shape the width box shows the stored area, not a length.
    showValue(*TxtWidth, AirwaySize(2, a), EditShape == 2 ? Quantity::Area : Quantity::Length, 1);
    showValue(*TxtFlow, AirwayFlow(a), Quantity::Airflow, 0);
    // The save reads this box with the same Coordinates quantity, so a shown length reads back in
    // the same units.
    showValue(*TxtLength, AirwayLength(a), Quantity::Coordinates, 1);
    // The station number is used directly as the list position.
    DataEntryStatement([&] { selectEntry(*txtRemote, AirwayStation(a)); });

    FillPresetList(*ResCombo, ResistanceTypeName, true);
    FillPresetList(*ShockCombo, ShockTypeName, false);
    FillPresetList(*WallCombo, WallTypeName, false);

    // For each preset field, TypedPreset means a typed value: the list and caption are hidden and
    // the value box is enabled. Otherwise the entry whose data equals the stored type is chosen.
    // If no entry carries that type, the list keeps its current choice.
    for (const PresetField &field : presetFields()) {
        const int type = field.type(a);
        const bool typed = type == TypedPreset;
        if (!typed) {
            const int entry = field.list->findData(type);
            if (entry >= 0)
                field.list->SetListIndex(entry);
        }
        field.list->setVisible(!typed);
        field.caption->setVisible(!typed);
        field.fix->SetValue(typed);
        showValue(*field.value, field.stored(a), field.shownQuantity, field.shownPrecision);
        field.value->setEnabled(typed);
    }

    // The fan; re-selecting the entry already chosen runs nothing.
    const int fan = AirwayFan(a);
    // Reset on each load. When the airway's fan is missing from the list, the fan controls are
    // left unfilled, and readEntry then skips the fan fields, so the save keeps the airway's fan
    // data.
    fanLoaded_ = true;
    // Fan 0 (none) and -1 (fixed pressure) both select entry 0.
    if (fan > 0) {
        const int entry = FindFanEntry(*FanCombo2, fan);
        if (entry < 0) {
            VB::MsgBox("Fan not detected in fan database");
            fanLoaded_ = false;
        } else if (entry != FanCombo2->ListIndex()) {
            FanCombo2->SetListIndex(entry);
        }
    } else if (FanCombo2->ListIndex() != 0) {
        FanCombo2->SetListIndex(0);
    }
    if (fanLoaded_) {
        TxtFanN->setText(QString::number(AirwayFanCount(a)));
        const int percent = AirwayCurvePercent(a);
        // A percent of 0 picks curve 0 and 100 picks curve 1. Values from 1 to 99 pick curve 2 and
        // show the part box. A value outside 0..100 ticks no curve, but the number is still shown.
        if (percent == 0) {
            Optcurve[0]->SetValue(true);
        } else if (percent == 100) {
            Optcurve[1]->SetValue(true);
        } else if (percent >= 1 && percent <= 99) {
            Optcurve[2]->SetValue(true);
            TxtCPart->show();
            LblCPart->show();
        }
        TxtCPart->setText(QString::number(percent));
        // Series requires the flag and a fan number other than 0, and -1 also passes that test.
        if ((flags & AirwayFlag::FansInSeries) != 0 && fan != 0)
            OptSer2->SetValue(true);
        else
            OptPar2->SetValue(true);
        SetFanSpinner(*VSF, AirwayFanCount(a));
    }

    // The box is ticked when the DataHidden flag is clear.
    OptShowData->SetValue((flags & AirwayFlag::DataHidden) == 0);
    ChkSurfaceEntry->SetValue((flags & AirwayFlag::SurfaceEntry) != 0);
    ChkSurfaceExit->SetValue((flags & AirwayFlag::SurfaceExit) != 0);
    Loading = false;
}

// ---- Saving ----

bool frmAirEdit::SaveOne() {
    // Every box is read and checked before anything is written, so a refused value leaves the
    // airway and its undo record untouched.
    const auto entry = readEntry();
    if (!entry)
        return false;
    beginWrite(CurrentAirway);
    storeEntry(*entry);
    return true;
}

// One checked entry is stored into each selected airway. CurrentAirway is moved because storeEntry
// works on it, and it ends on the last selected airway. With nothing selected, nothing is written
// and true is still returned.
bool frmAirEdit::SaveSelected() {
    const auto entry = readEntry();
    if (!entry)
        return false;
    const int count = AirwayCount;
    for (int a = 1; a <= count; ++a) {
        if ((AirwayFlags(a) & AirwayFlag::Selected) == 0)
            continue;
        CurrentAirway = a;
        beginWrite(a);
        storeEntry(*entry);
    }
    return true;
}

std::optional<frmAirEdit::Entry> frmAirEdit::readEntry() {
    const bool single = AirEditMode != 3;
    Entry e;
    // Set back to nullptr before reading a list, so a list error does not select an unrelated box.
    QLineEdit *reading = nullptr; // the box being read, selected when it is refused
    const auto read = [&](QLineEdit &box, int quantity, Value rule) {
        reading = &box;
        return boxValue(box, quantity, rule);
    };
    // Reads the text with quantity 0 under the given rule, then truncates it to an int.
    const auto whole = [&](QLineEdit &box, Value rule) {
        reading = &box;
        return static_cast<int>(TypedValue(rule, BoxText(box), 0));
    };
    try {
        e.pressureAndFlow = single && ChkPress->isChecked() && CheckFix->isChecked();
        if (single) {
            if (ChkPress->isChecked())
                e.pressure = read(*TxtPres, Quantity::Pressure, Value::Pressure);
            // With a fixed pressure the flow becomes part of a fixed resistance, no longer fixed itself.
            const bool fixedFlow = CheckFix->isChecked() && !e.pressureAndFlow;
            // In single mode the flow is always read. The stricter FixedFlow rule applies only
            // when the flow itself stays fixed.
            e.flow = read(*TxtFlow, Quantity::Airflow, fixedFlow ? Value::FixedFlow : Value::Flow);
            reading = nullptr;
            e.station = stationChoice();
        }
        // The boxes hold the dialog's shape: the save gives them only to airways of that shape.
        if (Touched(TxtWidth))
            e.width = EditShape == 2 ? read(*TxtWidth, Quantity::Area, Value::SectionArea)
                                     : read(*TxtWidth, Quantity::Length, Value::Section);
        // A round section has no height, so its height box is not read.
        if (Touched(txtHeight) && EditShape != 1)
            e.height = read(*txtHeight, Quantity::Length, Value::Section);
        if (Touched(TxtMultiAir))
            e.parallel = whole(*TxtMultiAir, Value::ParallelCount);
        if (Touched(TxtLength))
            e.length = read(*TxtLength, Quantity::Coordinates, Value::Length);
        const auto fields = presetFields();
        for (size_t i = 0; i < fields.size(); ++i) {
            const PresetField &field = fields[i];
            Entry::Preset &p = e.presets[i];
            // When pressure and flow are both fixed, the resistance field (index 0) counts as
            // touched and fixed even if its box was never edited.
            const bool fromPressure = i == 0 && e.pressureAndFlow;
            p.touched = Touched(field.value) || fromPressure;
            p.fixed = field.fix->isChecked() || fromPressure;
            if (!p.touched)
                continue;
            if (!p.fixed) {
                reading = nullptr;
                p.preset = presetChoice(*field.list);
                continue;
            }
            // The resistance computed from the pressure and flow is held to the resistance rule.
            // If it is refused, the flow box is the one selected. With no computed text, the typed
            // box is read instead.
            const auto computed = fromPressure ? resistanceOfPressureAndFlow() : std::nullopt;
            if (computed) {
                reading = TxtFlow;
                p.typed = TypedValue(field.rule, *computed, field.typedQuantity);
            } else if (!field.value->text().isEmpty()) {
                // An empty box keeps the value.
                p.typed = read(*field.value, field.typedQuantity, field.rule);
            }
        }
        // Fans are read only for a single airway whose fan was found in the list at load.
        e.fans = single && fanLoaded_;
        if (e.fans) {
            // An empty box is no count, as in the fan dialog: 0 fans, which removes the fan, is typed as 0.
            e.fanCount = whole(*TxtFanN, Value::FanCount);
            e.curvePercent = whole(*TxtCPart, Value::CurvePercent);
        }
    } catch (const VBError &error) {
        ShowDataEntryError(error);
        // The box is focused and selected only if it can take the focus. In every case nullopt is
        // returned, so nothing is stored.
        if (reading != nullptr && reading->isVisible() && reading->isEnabled()) {
            reading->setFocus(Qt::OtherFocusReason);
            reading->selectAll();
        }
        return std::nullopt;
    }
    return e;
}

void frmAirEdit::storeEntry(const Entry &e) {
    const int a = CurrentAirway;
    const bool single = AirEditMode != 3;

    // Unticking pressure and flow here makes the later tests leave no fixed pressure and clear
    // FixedFlow, while the pressure itself stays stored.
    if (e.pressureAndFlow) {
        // Fixed pressure with fixed flow is a fixed resistance.
        ChkFixRes->SetValue(true);
        UpdateFixR();
        ChkPress->SetValue(false);
        CheckFix->SetValue(false);
        AirwayPressure(a) = e.pressure;
        AirwayFan(a) = 0;
    }
    // This applies in both modes. In single mode, the unconditional write further down overrides
    // it.
    if (Touched(CheckDirection))
        setFlag(a, AirwayFlag::FixedDirection, CheckDirection->isChecked());
    for (VBComboBox *combo : {CmbPrimary, CmbSecond}) {
        if (!Touched(combo))
            continue;
        const bool primary = combo == CmbPrimary;
        int &renaming = primary ? PrimaryRenameIndex : SecondaryRenameIndex;
        // A pending rename index wins over the list's selection. It is cleared only once a layer
        // within 1..count has been stored.
        const int layer = renaming != 0 ? renaming : combo->currentIndex() + 1;
        if (layer > 0 && layer <= combo->count()) {
            (primary ? AirwayPrimaryLayer : AirwaySecondaryLayer)(a) = layer;
            storeLayerName(primary, layer, FromQt(combo->currentText()));
            renaming = 0;
        }
    }
    // The three shape flags are replaced by EditShape's flag only when the parallel-count box is
    // touched. For example, EditShape 1 leaves Round alone set.
    if (Touched(TxtMultiAir)) {
        AirwayFlags(a) &= ~(AirwayFlag::Rectangular | AirwayFlag::Round | AirwayFlag::Irregular);
        AirwayFlags(a) |= EditShape == 0   ? AirwayFlag::Rectangular
                          : EditShape == 1 ? AirwayFlag::Round
                                           : AirwayFlag::Irregular;
    }
    if (single) {
        AirwayName(a) = BoxText(*TxtName);
        AirwayStartName(a) = BoxText(*LblFrom);
        AirwayEndName(a) = BoxText(*LblTo);
        // Node names belong to the junction: every end there takes the new name, except at the surface.
        auto spread = [](Currency key, const NodeName &nodeName) {
            if (key == SurfaceNodeKey)
                return;
            for (int i = 1; i <= AirwayCount; ++i) {
                if (AirwayStartKey(i) == key)
                    AirwayStartName(i) = nodeName;
                if (AirwayEndKey(i) == key)
                    AirwayEndName(i) = nodeName;
            }
        };
        spread(AirwayStartKey(a), NodeName(AirwayStartName(a)));
        spread(AirwayEndKey(a), NodeName(AirwayEndName(a)));
        AirwayFlow(a) = e.flow;
        LinkStation(a, e.station);
        setFlag(a, AirwayFlag::FixedDirection, CheckDirection->isChecked());
        // A ticked pressure box makes fan -1. If it is unticked, an earlier fixed pressure is
        // cleared to 0, and any real fan is kept.
        if (ChkPress->isChecked()) {
            AirwayFan(a) = -1;
            AirwayPressure(a) = e.pressure;
        } else if (AirwayFan(a) == -1) {
            AirwayFan(a) = 0;
        }
        setFlag(a, AirwayFlag::FixedFlow, CheckFix->isChecked());
        if (Touched(ChkSurfaceEntry))
            setFlag(a, AirwayFlag::SurfaceEntry, ChkSurfaceEntry->isChecked());
        if (Touched(ChkSurfaceExit))
            setFlag(a, AirwayFlag::SurfaceExit, ChkSurfaceExit->isChecked());
    }
    if (Touched(CheckService))
        setFlag(a, AirwayFlag::Services, CheckService->isChecked());
    if (Touched(TxtLength))
        setFlag(a, AirwayFlag::FixedLength, CheckLength->isChecked());
    if (Touched(OptAirType[0]))
        setFlag(a, AirwayFlag::FreshAir, OptAirType[0]->isChecked());
    if (Touched(OptAirType[1]))
        setFlag(a, AirwayFlag::ExhaustAir, OptAirType[1]->isChecked());
    if (Touched(OptShowData))
        setFlag(a, AirwayFlag::DataHidden, !OptShowData->isChecked());

    // Sizes reach only airways whose stored shape is the dialog's.
    const int32_t flags = AirwayFlags(a);
    const bool rectangular = (flags & AirwayFlag::Rectangular) != 0 && EditShape == 0;
    const bool round = (flags & AirwayFlag::Round) != 0 && EditShape == 1;
    const bool irregular = (flags & AirwayFlag::Irregular) != 0 && EditShape == 2;
    if (e.width && (rectangular || round || irregular))
        AirwaySize(2, a) = *e.width;
    // A touched height on a round airway stores 0 rather than a height.
    if (e.height && (rectangular || irregular))
        AirwaySize(1, a) = *e.height;
    else if (Touched(txtHeight) && round)
        AirwaySize(1, a) = 0;
    if (e.parallel)
        AirwayParallelCount(a) = *e.parallel;
    if (e.length)
        AirwayLength(a) = *e.length;

    const auto fields = presetFields();
    for (size_t i = 0; i < fields.size(); ++i) {
        const PresetField &field = fields[i];
        const Entry::Preset &p = e.presets[i];
        if (!p.touched)
            continue;
        // An untouched preset field is skipped. A chosen preset stores its type and its preset
        // value. A fixed field stores TypedPreset and replaces the value only when one was typed,
        // so an empty box keeps the old value.
        if (!p.fixed) {
            field.type(a) = p.preset;
            field.stored(a) = field.presetValue(p.preset);
            continue;
        }
        field.type(a) = TypedPreset;
        if (p.typed)
            field.stored(a) = *p.typed;
    }

    // Runs after the sizes, the count and the presets are stored, and before the fan is applied.
    CalcAirway(a);

    if (e.fans) {
        int fans = e.fanCount;
        // Airways with a parallel count above 1 take no fans: the count is forced to 0 and the box
        // shows 0.
        if (AirwayParallelCount(a) > 1 && fans > 0) {
            VB::MsgBox("Fans not allowed in multiple airways");
            TxtFanN->setText("0");
            fans = 0;
        }
        // A nonzero count takes the fan of the list's current entry and forces a fixed direction.
        // A count of 0 removes the fan but keeps a fixed pressure of -1, and it clears the
        // direction unless its box is ticked.
        if (fans != 0) {
            AirwayFan(a) = FanEntryNumber(FromQt(FanCombo2->currentText()));
            AirwayFlags(a) |= AirwayFlag::FixedDirection;
        } else {
            if (AirwayFan(a) != -1)
                AirwayFan(a) = 0;
            if (!CheckDirection->isChecked())
                AirwayFlags(a) &= ~AirwayFlag::FixedDirection;
        }
        // A fan below 1, which includes -1 for fixed pressure, keeps no fan count.
        if (AirwayFan(a) < 1) {
            AirwayFanCount(a) = 0;
        } else {
            AirwayFanCount(a) = fans;
            // An airway with a fan never keeps a fixed flow.
            AirwayFlags(a) &= ~AirwayFlag::FixedFlow;
        }
        // An airway that has a fan is never left with a fan count of 0.
        if (AirwayFan(a) >= 1 && AirwayFanCount(a) == 0)
            AirwayFanCount(a) = 1;
        setFlag(a, AirwayFlag::FansInSeries, OptSer2->isChecked());
        AirwayCurvePercent(a) = e.curvePercent;
    }
    // The station is linked a second time, after the fan changes above.
    if (single)
        LinkStation(a, e.station);

    endWrite();
}

void frmAirEdit::showValue(QLineEdit &box, float value, int quantity, int precision) {
    // The formatted text is shown, and the unrounded SI value is kept beside it for boxValue.
    shown_.Show(box, ToQt(FormatValue(value, quantity, 0, precision)), value);
}

float frmAirEdit::boxValue(const QLineEdit &box, int quantity, Value rule) const {
    // While the box is unedited, the recorded SI value is returned exactly, so a value shown
    // rounded saves unrounded. Once the box is edited, its text is read under the rule.
    if (const auto shown = shown_.Unedited(box))
        return static_cast<float>(*shown);
    return TypedValue(rule, BoxText(box), quantity);
}

int frmAirEdit::stationChoice() const {
    const int station = txtRemote->currentIndex();
    // An index of -1 means no station is chosen. That is raised as an error, which readEntry
    // reports without selecting any box.
    if (station < 0)
        throw VBError(VBErr::InvalidPropertyValue, "no station chosen");
    return station;
}

int frmAirEdit::presetChoice(const VBComboBox &list) {
    if (list.currentIndex() < 0)
        throw VBError(VBErr::InvalidPropertyValue, "no preset chosen");
    // Returns the entry's data, which is the preset index, rather than its position in the list.
    return list.currentData().toInt();
}
