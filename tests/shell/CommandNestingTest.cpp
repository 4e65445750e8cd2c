// A command never runs inside another: keys, clicks and ticks that arrive while a command pumps events wait
// for it or are dropped.
#include "ShellFixture.h"

#include "common/NetworkGenerator.h"
#include "common/RealKeys.h"
#include "common/TestPrinters.h"
#include "exchange/frmImport.h"
#include "exchange/frmPrinter.h"
#include "graphics/projection.h"
#include "graphics/view_state.h"
#include "model/network_save.h"
#include "platform/Busy.h"
#include "platform/System.h"
#include "platform/VBControls.h"
#include "platform/VBGrid.h"
#include "platform/VBTextBox.h"
#include "simulation/frmSimForm.h"
#include "simulation/simulation_windows.h"
#include "tables/frmSpreadSheet.h"
#include "tables/spreadsheet_state.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <filesystem>

namespace {

// Counts the runs that show their progress window.
class RunCount : public QObject {
public:
    RunCount() { qApp->installEventFilter(this); }
    ~RunCount() override { qApp->removeEventFilter(this); }
    int runs = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show && qobject_cast<frmSimForm *>(watched) != nullptr)
            ++runs;
        return false;
    }
};

class Nesting : public ShellTest {
protected:
    // Calls `arrive` once, from the first event pump in which `now` holds.
    static void whenPumped(std::function<bool()> now, std::function<void()> arrive) {
        auto *hook = new QTimer(qApp);
        hook->setInterval(0);
        QObject::connect(hook, &QTimer::timeout, hook,
                         [hook, now = std::move(now), arrive = std::move(arrive)] {
                             if (!now())
                                 return;
                             hook->stop();
                             hook->deleteLater();
                             arrive();
                         });
        hook->start();
    }
    // Lets queued events and waiting commands run until `done` holds (at most a few seconds).
    static bool settle(const std::function<bool()> &done) {
        for (int i = 0; i < 300 && !done(); ++i)
            QTest::qWait(10);
        return done();
    }
    QWidget *view() const { return window(0)->View(); }
    // The pixel of window 0 that shows the middle of airway a.
    QPoint middleOf(int a) const {
        double sx = 0, sy = 0;
        ProjectPoint((AirwayStart(1, a) + AirwayEnd(1, a)) / 2.0, (AirwayStart(2, a) + AirwayEnd(2, a)) / 2.0,
                     (AirwayStart(3, a) + AirwayEnd(3, a)) / 2.0, sx, sy);
        const PictureBox &pic = window(0)->Picture();
        return {static_cast<int>(std::lround(pic.ToPixelX(sx * AxisSignX))),
                static_cast<int>(std::lround(pic.ToPixelY(sy * AxisSignY)))};
    }
    static int selected() {
        int count = 0;
        for (int a = 1; a <= AirwayCount; ++a)
            count += (AirwayFlags(a) & AirwayFlag::Selected) != 0;
        return count;
    }
};

TEST_F(Nesting, F12PressedWhileAFileOpensRunsOnceTheLoadIsDone) {
    const std::string path = folder.path() + "mine30k.sim";
    GenerateMultiLevelMine(30000, 7);
    ASSERT_TRUE(SaveNetworkTo(path));
    boxes->Expect(VB::vbOK, "Current Data will be lost");
    form->MenuItem("mnuNewFile")->trigger();
    ASSERT_EQ(AirwayCount, 0);
    const RunCount count;

    bool loaded = false, pressedDuringLoad = false;
    // The key comes in a pump of the load itself, once the airways are read; pressed again, it runs once.
    // Down, which shows the next level, waits beside it.
    whenPumped([] { return AirwayCount == 30000; },
               [&] {
                   pressedDuringLoad = !loaded;
                   RealKeys::Click(view(), Qt::Key_F12);
                   RealKeys::Click(view(), Qt::Key_F12);
                   RealKeys::Click(view(), Qt::Key_Down);
               });
    boxes->ExpectFile(path);
    form->MenuItem("mnuOpenFile")->trigger();
    loaded = true;
    ASSERT_TRUE(pressedDuringLoad);
    const int level = form->VsbRL->value();
    // The load ends as a load does: saved, its results out of date, the run not yet started.
    EXPECT_EQ(count.runs, 0);
    EXPECT_EQ(static_cast<int>(NetworkSaved), 255);
    EXPECT_EQ(form->LblSim->text(), "SIM");
    EXPECT_TRUE(settle([&] { return form->LblSim->text() == "OK"; }));
    EXPECT_TRUE(NetworkBalanced);
    // The run reversed airways after the load: closing asks.
    EXPECT_EQ(static_cast<int>(NetworkSaved), 0);
    QTest::qWait(50);
    EXPECT_EQ(count.runs, 1);
    EXPECT_EQ(form->VsbRL->value(), level + 1);
}

TEST_F(Nesting, WhatArrivesWhileACommandPumpsEventsDoesNotRunInsideIt) {
    enum class During { Run, Load, Import };
    struct Arrival {
        const char *what;
        During during;
        std::function<void()> arrive;
        std::function<void()> check; // once the command and whatever waited for it are over
    };
    QPoint drive; // the middle of the longest level drive, as window 0 shows it
    const std::vector<Arrival> arrivals = {
        {"Edit > Deselect from the menu", During::Run, [&] { form->MenuItem("mnuDeselect")->trigger(); },
         [&] { EXPECT_EQ(selected(), 1); }},
        {"a click on the toolbar's grid button", During::Import,
         [&] { QTest::mouseClick(form->Tools(25), Qt::LeftButton); }, [&] { EXPECT_TRUE(GridOn); }},
        {"a delete-tool click on an airway", During::Run,
         [&] { QTest::mouseClick(view(), Qt::LeftButton, {}, drive); }, [&] { EXPECT_EQ(AirwayCount, 10); }},
        {"a click on the menu bar", During::Load,
         [&] {
             QMenuBar *bar = form->menuBar();
             QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bar->actions().at(0)).center());
         },
         [&] {
             QWidget *menu = QApplication::activePopupWidget();
             EXPECT_EQ(menu, nullptr);
             if (menu != nullptr)
                 menu->close();
         }},
        {"a realtime tick", During::Load,
         [&] {
             RealtimeInputOn = -1;
             form->Timer1_Timer();
         },
         [&] {
             EXPECT_EQ(StationReading(1, 5), 0);
             RealtimeInputOn = 0;
         }},
        {"F12 during a run", During::Run, [&] { RealKeys::Click(view(), Qt::Key_F12); }, {}},
        // An undo run after the import would find nothing to undo, and say so.
        {"F6 (the reverse tool) and Backspace (undo) during an import", During::Import,
         [&] {
             RealKeys::Click(view(), Qt::Key_F6);
             RealKeys::Click(view(), Qt::Key_Backspace);
         },
         [&] { EXPECT_EQ(ToolMode, 4); }},
        {"typing into the import dialog during its import",
         During::Import,
         [&] {
             QLineEdit *offset = static_cast<frmImport *>(QApplication::activeModalWidget())->TxtXOffset;
             RealKeys::Type(offset, "5");
             EXPECT_EQ(offset->text(), "0");
         },
         {}},
        {"the progress window's Cancel", During::Run,
         [&] { QTest::mouseClick(form->Simulation().ProgressWindow()->Command1, Qt::LeftButton); },
         [&] {
             EXPECT_FALSE(NetworkBalanced);
             EXPECT_NE(form->LblSim->text(), "OK");
         }},
    };
    for (const Arrival &arrival : arrivals) {
        SCOPED_TRACE(arrival.what);
        StartOnExample("teaching.sim");
        ASSERT_EQ(AirwayCount, 10);
        // The longest level drive, selected; the delete tool; no grid; a station file with readings.
        int longest = 0;
        for (int a = 1; a <= AirwayCount; ++a)
            if (AirwayStart(3, a) == AirwayEnd(3, a) &&
                (longest == 0 || AirwayLength(a) > AirwayLength(longest)))
                longest = a;
        AirwayFlags(longest) |= AirwayFlag::Selected;
        drive = middleOf(longest);
        form->Tools_Click(8);
        GridOn = false;
        folder.Write("mine.rem", "Station\r\n---\r\n1\td\t10:00:00\t5\t6\t7\t8\t9\r\n");
        RealtimeInputFile = folder.path() + "mine.rem";
        const RunCount count;
        bool arrived = false;
        const auto arriveInPump = [&](std::function<bool()> now) {
            whenPumped(std::move(now), [&] {
                arrived = true;
                arrival.arrive();
            });
        };
        switch (arrival.during) {
        case During::Run:
            arriveInPump([] { return VB::IsBusy(); });
            form->MenuItem("mnuExecute")->trigger();
            break;
        case During::Load: {
            const std::string other = folder.path() + "other.sim";
            std::filesystem::copy_file(folder.path() + "teaching.sim", other);
            // A second window: the load redraws both, and pumps between them with no hourglass showing.
            form->MenuItem("mnuNewWindow")->trigger();
            arriveInPump(
                [other] { return NetworkFileName == other && VB::ScreenPointer() != VB::vbHourglass; });
            boxes->ExpectFile(other);
            form->MenuItem("mnuOpenFile")->trigger();
            break;
        }
        case During::Import: {
            const std::string table = folder.path() + "teaching.txt";
            boxes->ExpectFile(table);
            form->MenuItem("mnuExportData")->trigger();
            boxes->ExpectFile(table);
            withDialog<frmImport>(form->MenuItem("mnuImportData"), [&](frmImport &dialog) {
                arriveInPump([] { return VB::IsBusy(); });
                QTest::mouseClick(dialog.Import, Qt::LeftButton);
            });
            break;
        }
        }
        ASSERT_TRUE(arrived);
        QTest::qWait(50);
        EXPECT_EQ(count.runs, arrival.during == During::Run ? 1 : 0);
        if (arrival.check)
            arrival.check();
        EXPECT_TRUE(boxes->Done());
        std::filesystem::remove(folder.path() + "other.sim");
    }
}

// A key pressed twice during a run: one that changes nothing of the network runs once after it; an undo is
// dropped and the status bar says so. Typing into the spreadsheet during a realtime poll's run reaches it
// whole, and the sheet follows the poll only once the cell is typed: nothing half-typed is committed.
TEST_F(Nesting, AKeyPressedDuringARunRunsOnceAfterItOrIsDroppedWithAWord) {
    double fitted = 0;
    const struct {
        const char *what;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::function<bool()> done;
    } keys[] = {{"Ctrl+S", Qt::Key_S, Qt::ControlModifier, [] { return NetworkSaved == 255; }},
                {"Home", Qt::Key_Home, {}, [&] { return window(0)->Picture().ScaleWidth < 2 * fitted; }},
                {"Down", Qt::Key_Down, {}, [&] { return form->VsbRL->value() == 2; }},
                {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier,
                 [&] { return form->statusBar()->currentMessage().startsWith("Undo (Ctrl+Z) not done"); }},
                {"typing into the spreadsheet during a poll", Qt::Key_T, {}, [&] {
                     // The poll changed the network under the edit: once the typing ends, the sheet asks.
                     boxes->Expect(VB::vbYes, "Save spreadsheet changes to network ?");
                     RealKeys::Type(SpreadSheetWindow()->TxtEdit, " 7\r");
                     QTest::qWait(50);
                     int named = 0;
                     for (int a = 1; a <= AirwayCount; ++a)
                         named += AirwayName(a).trimmed() == "Aditt 7";
                     return named == 1;
                 }}};
    for (const auto &k : keys) {
        SCOPED_TRACE(k.what);
        StartOnExample("teaching.sim");
        FitNetwork();
        fitted = window(0)->Picture().ScaleWidth;
        SetViewScale(fitted * 4, window(0)->Picture().ScaleHeight * 4, 0, 0);
        form->VsbRL->setValue(1);
        QWidget *to = view();
        if (k.key == Qt::Key_T) {
            form->MenuItem("mnuPower")->trigger();
            frmSpreadSheet *sheet = SpreadSheetWindow();
            sheet->Spreadsheet->SetRow(1);
            sheet->Spreadsheet->SetCol(SheetColName);
            RealKeys::Type(sheet->Spreadsheet, "A");
            RealKeys::Type(to = sheet->TxtEdit, "di");
        }
        whenPumped([] { return VB::IsBusy(); },
                   [&] { RealKeys::Click(to, k.key, k.modifiers), RealKeys::Click(to, k.key, k.modifiers); });
        folder.Write("mine.rem", "Station\r\n---\r\n1\td\t10:00:00\t5\t6\t7\t8\t9\r\n");
        RealtimeInputFile = folder.path() + "mine.rem";
        ResimulateOnInput = RealtimeInputOn = -1;
        k.key == Qt::Key_T ? form->Timer1_Timer() : form->MenuItem("mnuExecute")->trigger();
        QTest::qWait(100);
        EXPECT_TRUE(k.done());
        EXPECT_TRUE(boxes->Done());
    }
}

TEST_F(Nesting, TheQuestionARunAsksTakesTheAnswerClickedInIt) {
    // The mine's main fan falls away at 320 m3/s, where the mine needs it: the run asks after one sweep.
    StartOnExample("mine.sim");
    MaxIterations = 1;
    for (int p = 1; p <= 9; ++p)
        FanCurveFlow(p, 1) = 320;
    VB::DialogResponder *scripted = VB::SetDialogResponder(nullptr);
    int clicks = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        // The click of a real hand; a box that does not take it is closed so that the test goes on.
        if (clicks == 5) {
            box->reject();
            return;
        }
        ++clicks;
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    });
    answer.start(10);
    form->MenuItem("mnuExecute")->trigger();
    answer.stop();
    VB::SetDialogResponder(scripted);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(form->LblSim->text(), "NOT BAL");
}

// The holder of the guard asks in windows of its own, and every list that drops from them takes the user's
// keys: the file dialog of a printout to PDF, its name completer and its file-type list, each dropped and
// closed by Escape, the dialog left by Cancel; nothing is printed and the program answers.
TEST_F(Nesting, AFileDialogAskedUnderTheGuardAndItsListsTakeTheUsersKeys) {
    StartOnExample("teaching.sim");
    folder.Write("north.pdf", "%PDF-1.4");
    TestPrinters printers({std::make_shared<VB::PdfPrinter>("PDF")});
    const struct {
        const char *what;
        std::function<void(QFileDialog &)> drop;
    } lists[] = {
        {"the name completer",
         [](QFileDialog &d) {
             // Each try types the name's first letter over the whole name, for "nn" would match no file.
             QWidget *name = d.findChild<QWidget *>("fileNameEdit");
             RealKeys::Click(name, Qt::Key_A, Qt::ControlModifier);
             RealKeys::Type(name, "n");
         }},
        {"the file type list",
         [](QFileDialog &d) { RealKeys::Click(d.findChild<QWidget *>("fileTypeCombo"), Qt::Key_F4); }},
    };
    std::vector<std::string> closed; // the lists Escape closed
    bool underGuard = false, dropped = false, cancelled = false;
    size_t list = 0;
    int tries = 0;
    // The user's hand, every 20 ms: drops each list and closes it with Escape, then clicks Cancel, each
    // action tried again after half a second (the dialog lists its folder in the background, which a busy
    // machine slows). A hand that cannot get through in half a minute closes the list itself.
    QTimer hand;
    QObject::connect(&hand, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        underGuard = VB::IsBusy();
        QWidget *popup = QApplication::activePopupWidget();
        const bool again = tries++ % 25 == 0, stuck = tries > 1500;
        if (list == std::size(lists)) {
            cancelled = !stuck;
            auto *buttons = dialog->findChild<QDialogButtonBox *>("buttonBox");
            stuck ? dialog->reject()
                  : QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            return;
        }
        dropped = dropped || popup != nullptr;
        if (dropped && popup == nullptr)
            closed.push_back(lists[list].what);
        else if (stuck && popup != nullptr)
            popup->close();
        else if (!stuck) {
            if (again && popup == nullptr)
                lists[list].drop(*dialog);
            else if (again)
                RealKeys::Click(popup->focusWidget() != nullptr ? popup->focusWidget() : popup,
                                Qt::Key_Escape);
            return;
        }
        ++list;
        tries = 0;
        dropped = false;
    });
    hand.start(20);
    VB::SetModalDriver(
        [](QDialog &d) { QTest::mouseClick(static_cast<frmPrinter &>(d).PrintIt, Qt::LeftButton); });
    VB::DialogResponder *scripted = VB::SetDialogResponder(nullptr);
    form->MenuItem("mnuPrint")->trigger();
    VB::SetDialogResponder(scripted);
    VB::SetModalDriver({});
    hand.stop();
    EXPECT_TRUE(underGuard);
    EXPECT_EQ(closed, (std::vector<std::string>{"the name completer", "the file type list"}));
    EXPECT_TRUE(cancelled);
    QStringList printed =
        QDir(QString::fromStdString(folder.path())).entryList({"*.pdf"}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(printed, QStringList{"north.pdf"});
    EXPECT_FALSE(VB::IsBusy());
    EXPECT_NE(VB::ScreenPointer(), VB::vbHourglass);
}

} // namespace
