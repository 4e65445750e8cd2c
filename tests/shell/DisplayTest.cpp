/*
 * These tests drive the main window's display controls directly and check the globals and labels
 * they update. The controls are the data-type and data-value combos, the unit label, the level
 * combo and scroll bar, and the remote menus. Unit switches go through the options dialog where a
 * test needs the user's path. Level changes are checked through the view mode, the level window
 * and the caption.
 */
#include "ShellFixture.h"

#include "model/levels_views.h"
#include "model/node_keys.h"
#include "platform/Busy.h"
#include "settings/frmOptions.h"

#include <QTest>

#include <map>

TEST_F(ShellTest, EachDataGroupReturnsToItsLastItemAndShowsItsUnit) {
    // Each group remembers its last item: after going to Quantity and back, Pressure shows Boost
    // again, and DataCode stays at 24.
    form->CmbDataType->SetListIndex(1); // Pressure
    EXPECT_EQ(form->CmbDataVal->currentText(), "Total Loss");
    form->CmbDataVal->SetListIndex(2); // Boost
    EXPECT_EQ(DataCode, 24);
    EXPECT_EQ(form->LblUnit->text(), "Pa");
    form->CmbDataType->SetListIndex(0);
    EXPECT_EQ(form->CmbDataVal->currentText(), "Quantity");
    form->CmbDataType->SetListIndex(1);
    EXPECT_EQ(form->CmbDataVal->currentText(), "Boost");
    EXPECT_EQ(DataCode, 24);
    EXPECT_EQ(window(0)->Caption(), "View 1 : U/Ground Boost");

    form->CmbDataVal->SetListIndex(3); // Regulator Load, a mass
    EXPECT_EQ(form->LblUnit->text(), "kg");
    form->CmbDataType->SetListIndex(4);
    form->CmbDataVal->SetListIndex(2); // Layer Name: no unit
    EXPECT_EQ(DataCode, 54);
    EXPECT_EQ(form->LblUnit->text(), "");

    // UnitSystem is set directly here, so the label only changes once a group is chosen again.
    UnitSystem = 2;
    form->CmbDataType->SetListIndex(0);
    EXPECT_EQ(form->LblUnit->text(), "kcf/m");
    UnitSystem = 1;
}

// Groups in the rows are 1-based and map to combo index group - 1.
TEST_F(ShellTest, EveryDataValueIsLabelledWithTheUnitOfItsQuantityInBothUnitSystems) {
    const struct {
        int group;
        const char *item, *si, *british;
    } rows[] = {
        {1, "Quantity", "m3/s", "kcf/m"},   {1, "Velocity", "m/s", "ft/min"},
        {2, "Total Loss", "Pa", "m.in.wg"}, {2, "Friction Loss", "Pa", "m.in.wg"},
        {2, "Boost", "Pa", "m.in.wg"},      {2, "Regulator Load", "kg", "lb"},
        {2, "Relative", "Pa", "m.in.wg"},   {2, "Absolute", "kPa", "in.Hg"},
        {2, "Barometric", "kPa", "in.Hg"},  {3, "Resistance", "Ns2/m8", "Rx1e9"},
        {3, "Shock Length", "m", "ft"},     {3, "Friction Factor", "kg/m3", "Kx1e10"},
        {3, "Dimensions", "m", "ft"},       {3, "Airway Length", "m", "ft"},
        {3, "Coordinates", "m", "ft"},      {4, "Friction Power", "kW", "hp"},
        {4, "Fan/Fix Power", "kW", "hp"},   {4, "Friction Cost", "$", "$"},
        {4, "Fan/Fix Cost", "$", "$"},      {5, "Airway Number", "", ""},
        {5, "Layer Number", "", ""},        {5, "Layer Name", "", ""},
        {5, "Contaminant", "", ""},         {5, "Spread Time", "h:m:s", "h:m:s"},
    };
    // The unit system is switched as the user does it, in the settings dialog.
    form->MenuItem("mnuOptionShow")->trigger();
    frmOptions *options = OptionsWindow();
    ASSERT_NE(options, nullptr);
    for (const int system : {2, 1}) {
        // OptUnitType is indexed from 0, so unit system 1 is index 0.
        options->OptUnitType[static_cast<size_t>(system - 1)]->click();
        ASSERT_EQ(UnitSystem, system);
        std::map<int, int> items;
        for (const auto &r : rows) {
            form->CmbDataType->SetListIndex(r.group - 1);
            // items counts the rows per group. Comparing that count with the combo's size shows
            // every entry in the combo has a row with its unit.
            ++items[r.group];
            form->CmbDataVal->SetListIndex(form->CmbDataVal->findText(r.item));
            ASSERT_EQ(form->CmbDataVal->currentText().toStdString(), r.item);
            EXPECT_EQ(form->LblUnit->text().toStdString(), system == 1 ? r.si : r.british)
                << r.item << ", unit system " << system;
        }
        // No quantity of the lists is left unlabelled.
        for (const auto &[group, count] : items) {
            form->CmbDataType->SetListIndex(group - 1);
            EXPECT_EQ(form->CmbDataVal->count(), count) << group;
        }
    }
    options->cmdCancel_Click();
}

TEST_F(ShellTest, AUnitSwitchShowsTheCursorCoordinatesInTheNewUnitsAtOnce) {
    QWidget *view = window(0)->View();
    const QPoint spot(view->width() * 3 / 4, view->height() / 4);
    QTest::mouseMove(view, spot);
    const QString metres = form->TxtX->text();
    form->MenuItem("mnuOptionShow")->trigger();
    OptionsWindow()->OptUnitType[1]->click();
    const QString shown = form->TxtX->text();
    // The coordinate box changes as soon as the unit is switched, with no further mouse move.
    EXPECT_NE(shown, metres);
    // What the next move at the same spot would show.
    QTest::mouseMove(view, spot + QPoint(1, 0));
    // Moving away and back at the same spot gives the reference text for the new unit.
    QTest::mouseMove(view, spot);
    EXPECT_EQ(shown, form->TxtX->text());
    OptionsWindow()->cmdCancel_Click();
}

TEST_F(ShellTest, ChoosingALevelSwitchesToSingleLevelAndMovesTheScrollBar) {
    LevelName(3) = "Decline";
    LevelRange(3, 1) = 300;
    LevelRange(3, 2) = 250;
    FillLevelList();
    // The scroll bar's maximum follows the rebuilt level list, here 3.
    ASSERT_EQ(form->VsbRL->maximum(), 3);
    ViewMode = 4;
    // Picking index 2 shows level 3 alone and remembers the previous mode, 4. The elevation is the
    // band's middle: (250 + 300) / 2 = 275.
    form->CmbRL->SetListIndex(2);
    EXPECT_EQ(ViewMode, 1);
    EXPECT_EQ(PreviousViewMode, 4);
    EXPECT_TRUE(form->MenuItem("mnuLevels(0)")->isChecked());
    EXPECT_FALSE(form->MenuItem("mnuLevels(3)")->isChecked());
    EXPECT_EQ(form->VsbRL->value(), 3);
    EXPECT_EQ(RLWindowLow, 250);
    EXPECT_EQ(RLWindowHigh, 300);
    EXPECT_DOUBLE_EQ(LevelElevation, 275);
    EXPECT_FLOAT_EQ(WorkingElevation, 275);
    EXPECT_EQ(window(0)->Caption(), "View 1 : Decline Quantity");

    form->VsbRL->setValue(1);
    EXPECT_EQ(form->CmbRL->currentText(), "SURFACE");
    // Scroll value 1 is the surface, whose window starts at 1000.
    EXPECT_EQ(RLWindowLow, 1000);
    // A level the program sets while it holds the guard (a load showing its level) is shown too.
    {
        const VB::BusyScope load;
        form->LevelScrollSetValue(3);
    }
    EXPECT_EQ(RLWindowLow, 250);

    // From all levels, choosing the level the controls already show shows that level alone.
    AddAirways(1);
    UpdateNodeKeys();
    form->MenuItem("mnuLevels(3)")->trigger();
    ASSERT_EQ(VisibleAirways(1), 1);
    form->CmbRL->SetListIndex(0);
    EXPECT_EQ(ViewMode, 1);
    EXPECT_EQ(VisibleAirways(1), 0);
}

TEST_F(ShellTest, DraggingTheThumbMovesOnlyTheLevelComboUntilReleased) {
    // While the thumb is held down, only the combo follows it; the level window changes on
    // release.
    form->VsbRL->setSliderDown(true);
    form->VsbRL->setValue(1);
    EXPECT_EQ(form->CmbRL->currentText(), "SURFACE");
    EXPECT_EQ(RLWindowLow, 480); // the level is unchanged while the thumb moves
    form->VsbRL->setSliderDown(false);
    EXPECT_EQ(RLWindowLow, 1000);
}

TEST_F(ShellTest, RealtimeMenusFollowTheSetting) {
    // The same five menu items are hidden and then shown.
    form->ShowRemoteMenus(false);
    for (const char *name : {"mnuRemote", "mnuRemote2", "mnuRemoteStation", "mnuRD", "mnuRT2"})
        EXPECT_FALSE(form->MenuItem(name)->isVisible()) << name;
    form->ShowRemoteMenus(true);
    for (const char *name : {"mnuRemote", "mnuRemote2", "mnuRemoteStation", "mnuRD", "mnuRT2"})
        EXPECT_TRUE(form->MenuItem(name)->isVisible()) << name;
}
