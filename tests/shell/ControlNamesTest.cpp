// Every control of every window carries its name as its Qt object name, once per window.
#include "ShellFixture.h"

#include "common/StoredAirways.h"
#include "dialogs/frmAirEdit.h"
#include "dialogs/frmAirInfo.h"
#include "dialogs/frmAttrib.h"
#include "dialogs/frmCoords.h"
#include "dialogs/frmFanEdit.h"
#include "dialogs/frmShock.h"
#include "exchange/frmExport.h"
#include "exchange/frmImport.h"
#include "exchange/frmPrinter.h"
#include "exchange/frmPrinting.h"
#include "exchange/frmRealOut.h"
#include "exchange/frmRemote.h"
#include "exchange/frmSummary.h"
#include "graphics/drawing.h"
#include "settings/frmOptions.h"
#include "settings/frmSelLevel.h"
#include "settings/frmTagS.h"
#include "settings/frmViewer.h"
#include "shell/frmAbout2.h"
#include "shell/frmFileNote.h"
#include "shell/frmTitle.h"
#include "shell/small_windows.h"
#include "simulation/frmError.h"
#include "simulation/frmSimForm.h"
#include "simulation/frmSmoke.h"
#include "simulation/frmSmokeLegend.h"
#include "simulation/frmSmokeTrace.h"
#include "simulation/simplify.h"
#include "tables/frmFanData.h"
#include "tables/frmRLBase.h"
#include "tables/frmRange.h"
#include "tables/frmSpreadSheet.h"
#include "tables/name_lists.h"

#include "platform/PictureBoxView.h"
#include "platform/VBGrid.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTabBar>
#include <QTextEdit>

#include <map>
#include <set>

namespace {

// A control the user works: buttons, boxes, lists, grids, scroll bars, pictures. The parts Qt builds
// inside a control (a combo's edit field, a scroll area's bars, a tab bar's arrows) are not controls.
bool isControl(const QWidget *w, const QWidget *window) {
    // Qt gives its own inner widgets object names starting with "qt_", so such a widget is never
    // counted, whatever its class.
    if (w->objectName().startsWith("qt_"))
        return false;
    // Walks up from the parent and stops just below the window. Any ancestor that is a combo box,
    // spin box or tab bar, or that carries a "qt_" name, marks the widget as a built-in part. The
    // one exception is "qt_scrollarea_viewport", so widgets placed inside a scrolled viewport are
    // still checked.
    for (const QWidget *p = w->parentWidget(); p != nullptr && p != window; p = p->parentWidget()) {
        const QString name = p->objectName();
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p) ||
            qobject_cast<const QTabBar *>(p) || (name.startsWith("qt_") && name != "qt_scrollarea_viewport"))
            return false;
    }
    // QMdiArea is a QAbstractScrollArea, so without this early return the scroll-area test below
    // would take it for a control.
    if (qobject_cast<const QMdiArea *>(w))
        return false; // the main window's client area
    // Only these classes count. Labels, group boxes and plain frames pass unchecked. A combo box
    // is itself a control even though its inner parts are not.
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QTextEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QAbstractSlider *>(w) ||
           qobject_cast<const PictureBoxView *>(w);
}

// The window's unnamed controls (by class) and the names given twice.
std::vector<std::string> namingFaults(const QWidget &window) {
    // Empty when every control carries a name used once. Each entry gives the class for an unnamed
    // control or the name for a repeat.
    std::vector<std::string> faults;
    // insert reports false on a repeat, so each repeat adds an entry. For example, three buttons
    // named Ok give two "twice Ok" entries.
    std::set<QString> seen;
    // findChildren searches all descendants, so controls nested in frames and tabs are checked.
    // The window itself is not among them.
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        if (!isControl(w, &window))
            continue;
        const QString name = w->objectName();
        if (name.isEmpty())
            faults.push_back(std::string("unnamed ") + w->metaObject()->className());
        else if (!seen.insert(name).second)
            faults.push_back("twice " + name.toStdString());
    }
    return faults;
}

// Every window of the program, made afresh by caption; "MainForm" stands for the test's main window.
std::map<std::string, std::function<std::unique_ptr<QWidget>()>> everyWindow() {
    // Keyed by caption, so callers visit the windows in alphabetical caption order. Each call of a
    // factory builds a new window. The MainForm factory returns null, which callers replace with
    // the fixture's form.
    return {
        {"MainForm", [] { return nullptr; }},
        {"frmAirEdit", [] { return std::make_unique<frmAirEdit>(); }},
        {"frmAirInfo", [] { return std::make_unique<frmAirInfo>(); }},
        {"frmAttrib", [] { return std::make_unique<frmAttrib>(); }},
        {"frmCoords", [] { return std::make_unique<frmCoords>(); }},
        {"frmFanEdit", [] { return std::make_unique<frmFanEdit>(); }},
        {"frmShock", [] { return std::make_unique<frmShock>(); }},
        {"frmExport", [] { return std::make_unique<frmExport>(); }},
        {"frmImport", [] { return std::make_unique<frmImport>(); }},
        {"frmPrinter", [] { return std::make_unique<frmPrinter>(); }},
        {"frmPrinting", [] { return std::make_unique<frmPrinting>(); }},
        {"frmRealOut", [] { return std::make_unique<frmRealOut>(); }},
        {"frmRemote", [] { return std::make_unique<frmRemote>(); }},
        {"frmSummary", [] { return std::make_unique<frmSummary>(); }},
        {"frmOptions", [] { return std::make_unique<frmOptions>(); }},
        {"frmSelLevel", [] { return std::make_unique<frmSelLevel>(); }},
        {"frmTagS", [] { return std::make_unique<frmTagS>(); }},
        {"frmViewer", [] { return std::make_unique<frmViewer>(); }},
        {"frmAbout2", [] { return std::make_unique<frmAbout2>(); }},
        {"frmFileNote", [] { return std::make_unique<frmFileNote>(); }},
        {"frmTitle", [] { return std::make_unique<frmTitle>(""); }},
        {"frmPopData", [] { return std::make_unique<frmPopData>(); }},
        {"frmMessage", [] { return std::make_unique<frmMessage>(); }},
        {"frmError", [] { return std::make_unique<frmError>(); }},
        {"frmSimForm", [] { return std::make_unique<frmSimForm>(); }},
        {"frmSmoke", [] { return std::make_unique<frmSmoke>(); }},
        {"frmSmokeLegend", [] { return std::make_unique<frmSmokeLegend>(); }},
        {"frmSmokeTrace", [] { return std::make_unique<frmSmokeTrace>(); }},
        {"frmSimplify", [] { return std::make_unique<frmSimplify>(); }},
        {"frmFanData", [] { return std::make_unique<frmFanData>(); }},
        {"frmRLBase", [] { return std::make_unique<frmRLBase>(); }},
        {"frmRange", [] { return std::make_unique<frmRange>(); }},
        {"frmSpreadSheet", [] { return std::make_unique<frmSpreadSheet>(); }},
        {"frmListAirNames", [] { return std::make_unique<frmListAirNames>(); }},
        {"frmListAirNodes", [] { return std::make_unique<frmListAirNodes>(); }},
    };
}

// Every text the window shows: its caption, captions and tips of its controls, list entries, tabs, menus.
QStringList shownTexts(const QWidget &window) {
    // Empty captions and tips stay in the list and can never match a misspelling.
    QStringList texts{window.windowTitle(), window.toolTip()};
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        // Every child's tip is taken, control or not.
        texts << w->toolTip();
        if (const auto *label = qobject_cast<const QLabel *>(w))
            texts << label->text();
        if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            texts << button->text();
        if (const auto *group = qobject_cast<const QGroupBox *>(w))
            texts << group->title();
        // Reads every entry, so items not currently showing in the combo are checked too.
        if (const auto *combo = qobject_cast<const QComboBox *>(w))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        if (const auto *tabs = qobject_cast<const QTabBar *>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
    }
    // Actions are not widgets, so the loop above never sees them. They carry the menu and toolbar
    // texts.
    for (const QAction *action : window.findChildren<QAction *>())
        texts << action->text() << action->toolTip();
    return texts;
}

} // namespace

TEST_F(ShellTest, EveryControlOfEveryWindowCarriesItsName) {
    // Set before any window is made; the next two tests set the same state before making the same
    // windows.
    AddAirways(2);
    CurrentAirway = 1;
    AirEditMode = 1;
    const auto windows = everyWindow();
    for (const auto &[caption, make] : windows) {
        // made owns the window and deletes it at the end of each pass, so windows do not pile up.
        // Null stands for the main form.
        const std::unique_ptr<QWidget> made = make();
        const QWidget &window = made ? *made : *form;
        // The caption after << names the window in any failure message.
        EXPECT_EQ(namingFaults(window), std::vector<std::string>()) << caption;
    }
    // Tests find a control by its name.
    frmImport import;
    // The member pointer must be the very widget found by its name, so a test that looks a control
    // up by name reaches the same object.
    EXPECT_EQ(import.findChild<QLineEdit *>("TxtXOffset"), import.TxtXOffset);
    frmTagS layers;
    // An element of an indexed member carries its index in parentheses: element 47 of TagLabel is
    // named "TagLabel(47)".
    EXPECT_EQ(layers.findChild<QLineEdit *>("TagLabel(47)"), layers.TagLabel[47]);
}

TEST_F(ShellTest, NoWindowShowsAMisspelledWord) {
    AddAirways(2);
    CurrentAirway = 1;
    AirEditMode = 1;
    // Fragments rather than whole words, so "seperat" catches both separate and separator.
    // Matching ignores case.
    const char *const misspelled[] = {"itterat", "cummul",   "dimsens",   "procede",  "occured",
                                      "oriface", "ariway",   "unqiue",    "filese",   "seperat",
                                      "recieve", "existant", "paramater", "succesful"};
    for (const auto &[caption, make] : everyWindow()) {
        const std::unique_ptr<QWidget> made = make();
        const QWidget &window = made ? *made : *form;
        for (const QString &text : shownTexts(window))
            for (const char *wrong : misspelled)
                EXPECT_FALSE(text.contains(wrong, Qt::CaseInsensitive))
                    << caption << ": " << text.toStdString();
    }
}

// Drawing shows what the model holds: every window drawn with realtime input on, a station set to fix its
// airway's flow and fan 1's last curve point empty, leaves every airway and the fan database as they were.
TEST_F(ShellTest, DrawingEveryWindowWithRealtimeInputOnLeavesTheModelAsItWas) {
    StartOnExample("teaching.sim");
    // Ties airways 1 and 2 to station 1, whose QUANTITY channel has factor 1 and a flow update
    // flag set. Its reading of -123 would show up in the snapshot if drawing wrote readings into
    // the airways.
    AirwayStation(1) = AirwayStation(2) = 1;
    StationChannelName(1, 1) = "QUANTITY";
    StationFactor(1, 1) = StationUpdateFlow(1) = 1;
    StationReading(1, 1) = -123;
    // Zeros the flow and pressure of point 10 of fan 1, the empty last curve point.
    FanCurveFlow(10, 1) = FanCurvePressure(1, 10, 1) = 0;
    RealtimeInputOn = -1;
    // Copies an array's raw storage into a string, so two snapshots compare byte for byte, zeros
    // included. It needs an array whose data() and size() describe contiguous storage.
    const auto bytes = [](const auto &array) {
        return std::string(reinterpret_cast<const char *>(array.data()),
                           array.size() * sizeof(*array.data()));
    };
    // The snapshot holds the stored airways plus both fan curve arrays. It is taken once before
    // any drawing and once after all of it.
    const auto model = [&] {
        return std::tuple(StoredAirways(), bytes(FanCurveFlow), bytes(FanCurvePressure));
    };
    const auto before = model();
    // w runs from 1 to 4, opening four more windows, so five views are drawn by RedrawAll.
    for (int w = 1; w < 5; ++w)
        form->mnuNewWindow_Click();
    RedrawAll();
    for (const auto &[caption, make] : everyWindow()) {
        const std::unique_ptr<QWidget> made = make();
        QWidget &window = made ? *made : *form;
        // Only frmFanData gets an explicit Form_Load before it is shown.
        if (auto *fans = dynamic_cast<frmFanData *>(&window))
            fans->Form_Load();
        window.show();
        // grab renders the widget into a pixmap, which forces a paint even if nothing reaches the
        // screen.
        window.grab();
    }
    // Tuple equality compares airways, flows and pressures in turn, so any change made by drawing
    // fails here.
    EXPECT_TRUE(model() == before);
}
