/*
 * Tests the airway report window frmAirInfo. The fixture adds one airway numbered 17 and a fan
 * model 7 with an eleven-point curve. Each report is opened through Open, which keeps a QPointer
 * so that TearDown can delete windows that did not close themselves. Helpers read a row as
 * name=value, record what the fan chart draws, and find the duty-point cross among the drawn
 * primitives. They also check that a value box shows its text unscrolled and count the visible
 * rows.
 */
#include "common/RealKeys.h"
#include "common/TestPrinters.h"
#include "dialogs/DialogFixture.h"
#include "dialogs/frmAirInfo.h"
#include "graphics/editor_windows.h"
#include "model/geometry.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>

namespace {

class AirInfo : public DialogTest {
protected:
    int a = 0;
    void SetUp() override {
        DialogTest::SetUp();
        a = AddAirway(0, 0, 500, 100, 0, 480);
        AirwayNumber(a) = 17;
        CalcAirway(a);
        // Fan 7: ten points of 10 m³/s steps, static pressure falling from 1000 Pa, 100 Pa more total.
        FanName(7) = "Main";
        FanDiameter(7) = 2;
        // Point i has flow 10 i and static pressure 1000 - 50 i, so point 1 is 10 m³/s at 950 Pa
        // and point 10 is 100 m³/s at 500 Pa.
        for (int i = 1; i <= 10; ++i) {
            FanCurveFlow(i, 7) = 10.0f * static_cast<float>(i);
            FanCurvePressure(1, i, 7) = 1000.0f - 50.0f * static_cast<float>(i);
            FanCurvePressure(2, i, 7) = FanCurvePressure(1, i, 7) + 100;
            FanCurveEfficiency(i, 7) = 50 + 2 * i;
        }
        // Point 11 at 120 m³/s ends the curve; its pressure is set only by the test that needs it.
        FanCurveFlow(11, 7) = 120;
    }
    // The window deletes itself when it closes; what is still open at the end of a test is deleted then.
    std::vector<QPointer<frmAirInfo>> opened;
    QPointer<frmAirInfo> Open(int airway) {
        // The airway and mode are set before the window is built and activated.
        CurrentAirway = airway;
        AirEditMode = 2;
        opened.emplace_back(new frmAirInfo);
        Activate(*opened.back());
        return opened.back();
    }
    void TearDown() override {
        for (const QPointer<frmAirInfo> &info : opened)
            delete info.data();
        DialogTest::TearDown();
    }
    static std::string Row(const frmAirInfo &info, int i) {
        return info.LblDName[static_cast<size_t>(i)]->text().toStdString() + "=" +
               info.LblData[static_cast<size_t>(i)]->text().toStdString();
    }
    // What the chart draws.
    static std::vector<DrawnPrimitive> Drawn(frmAirInfo &info) {
        std::vector<DrawnPrimitive> drawn;
        info.Chart.Recording = &drawn;
        info.DrawFanCurve();
        // The pointer is cleared because drawn is local, and a later paint would otherwise write
        // into a destroyed vector.
        info.Chart.Recording = nullptr;
        return drawn;
    }
    // The horizontal bar of the duty point's cross, the chart's only line three pixels wide.
    static DrawnPrimitive Cross(const std::vector<DrawnPrimitive> &drawn) {
        const auto bar = std::find_if(drawn.begin(), drawn.end(), [](const DrawnPrimitive &p) {
            return p.kind == DrawnPrimitive::Line && p.width == 3;
        });
        // With no bar found a Text primitive is returned, so the callers' assertion on Line fails.
        DrawnPrimitive none;
        none.kind = DrawnPrimitive::Text;
        return bar != drawn.end() ? *bar : none;
    }
    // Whether a value box shows its whole text: with the cursor after the text, the text has not scrolled.
    static bool ShowsWhole(QLineEdit &box) {
        const auto cursorAt = [&box](qsizetype position) {
            box.setCursorPosition(static_cast<int>(position));
            box.repaint(); // the box scrolls to its cursor as it paints
            return box.inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
        };
        // Cursor positions at the start and end of the text are measured after repainting. If they
        // lie the text's width apart, less one pixel, nothing has scrolled out of view. The cursor
        // is then put back at 0.
        const int start = cursorAt(0), end = cursorAt(box.text().size());
        cursorAt(0);
        return end - start >= box.fontMetrics().horizontalAdvance(box.text()) - 1;
    }
    static int Rows(const frmAirInfo &info) {
        // Row 0 is always counted; counting stops at the first hidden row or at 16.
        int shown = 1;
        while (shown < 16 && !info.LblData[static_cast<size_t>(shown)]->isHidden())
            ++shown;
        return shown;
    }
};

TEST_F(AirInfo, PassiveAirwayReport) {
    const struct {
        int type;
        const char *resistance;
    } cases[] = {{0, "Resistance=0.00478 Ns2/m8"},
                 {TypedPreset, "Resistance=Fixed 0.00478 Ns2/m8"},
                 {2, "Resistance=Steel Door 0.00478 Ns2/m8"}};
    // Type 0 shows only the value, TypedPreset adds "Fixed", and type 2 adds the name of its
    // preset.
    for (const auto &c : cases) {
        AirwayResistanceType(a) = c.type;
        auto info = Open(a);
        EXPECT_EQ(info->LblAirName->text(), "Passive Airway 17");
        // A passive airway shows 13 rows in a 4700-twip window; the fan airway below widens to
        // 9000 for its chart.
        EXPECT_EQ(Rows(*info), 13);
        EXPECT_EQ(info->WidthTwips(), 4700);
        EXPECT_EQ(Row(*info, 0), "Branch name=unnamed");
        EXPECT_EQ(Row(*info, 1), "Node names=unnamed to unnamed");
        EXPECT_EQ(Row(*info, 4), c.resistance);
        // An open report sets SubDialogOpen, and closing it clears the flag again, as later tests
        // check.
        EXPECT_TRUE(SubDialogOpen);
        info->close();
    }
}

TEST_F(AirInfo, BarometricPressureReferstoTheFirstAirwayAndZeroAreaShowsNotAvailable) {
    SurfacePressureRL = 99999;
    AirwayStartPressure(a) = -250;
    AirwaySize(1, a) = 0;
    auto info = Open(a);
    const std::string absolute = info->LblData[8]->text().toStdString();
    const std::string barometric = info->LblData[9]->text().toStdString();
    // The absolute and barometric rows agree at the entry end and differ only after " to ".
    EXPECT_EQ(absolute.substr(0, absolute.find(" to ")), barometric.substr(0, barometric.find(" to ")));
    EXPECT_NE(absolute, barometric); // the exit end lies 20 m lower
    // Zero area gives no velocity, shown as n/a.
    EXPECT_EQ(Row(*info, 3), "Airflow=0.0 m3/s @ n/a");
}

TEST_F(AirInfo, FixedPressureAirwayHasNoVelocityPressure) {
    AirwayFan(a) = -1;
    AirwayPressure(a) = 300;
    AirwayFlow(a) = 10;
    auto info = Open(a);
    EXPECT_EQ(info->LblAirName->text(), "Fixed Pressure Airway 17");
    // A fixed-pressure airway shows equal static and total pressures.
    EXPECT_EQ(Row(*info, 13), "Fix Pressure=+ Static 300.0 Pa  Total 300.0 Pa");
}

TEST_F(AirInfo, FanAirwayReportAndDutyChart) {
    AirwayFan(a) = 7;
    AirwayFanCount(a) = 2;
    AirwayFlow(a) = 100;
    AirwayPressure(a) = 500;
    auto info = Open(a);
    EXPECT_EQ(info->LblAirName->text(), "Fan Airway 17");
    EXPECT_EQ(info->WidthTwips(), 9000);
    EXPECT_EQ(Rows(*info), 16);
    EXPECT_EQ(info->LblDName[13]->text(), "Fan Pressures");
    EXPECT_EQ(info->LblDName[14]->text(), "Fan Power");
    EXPECT_EQ(info->LblDName[15]->text(), "Fan Efficiency");
    // The pressures row repeats the duty label's text.
    EXPECT_EQ(info->LblData[13]->text(), info->LblDutyP->text());
    EXPECT_EQ(info->LblFanName->text(), "2 x Main in parallel");

    const std::vector<DrawnPrimitive> drawn = Drawn(*info);
    // The flow axis ends at point 11's flow, the zero-pressure end, twice for two fans in parallel.
    EXPECT_TRUE(
        std::any_of(drawn.begin(), drawn.end(), [](const DrawnPrimitive &p) { return p.text == "240.0"; }));
    // A move to the far bottom right reads the end of the flow axis: point 11's 120 m³/s times two
    // fans.
    info->PicFan2_MouseMove(1000, 1000);
    EXPECT_EQ(info->LblQ->text(), "240.0 m3/s");
    // The cross is centred on the duty point.
    const DrawnPrimitive cross = Cross(drawn);
    ASSERT_EQ(cross.kind, DrawnPrimitive::Line);
    // The bar's midpoint times FlowScale gives the flow, and its height above y = 1000 times
    // PressureScale gives the pressure, so the cross lands on the airway's 100 m³/s and 500 Pa.
    EXPECT_NEAR((cross.x1 + cross.x2) / 2 * info->FlowScale, 100, 1e-3);
    EXPECT_NEAR((1000 - cross.y1) * info->PressureScale, 500, 1e-2);
}

TEST_F(AirInfo, StalledAndUnknownFans) {
    AirwayFan(a) = 7;
    AirwayFanCount(a) = 1;
    AirwayPressure(a) = -9999;
    {
        auto info = Open(a);
        // No flow lies below the curve's first point (10 m³/s), as the run's warning list says.
        EXPECT_EQ(Row(*info, 13), "Fan Pressures=Fan below its curve, at its stall: Stalled +950.0 Pa");
        EXPECT_EQ(Row(*info, 14), "Fan Power=n/a");
        EXPECT_EQ(info->LblFanName->text(), "1 x Main");
        const DrawnPrimitive cross = Cross(Drawn(*info));
        ASSERT_EQ(cross.kind, DrawnPrimitive::Line);
        // The cross is drawn on the top edge of the chart.
        EXPECT_EQ(cross.y1, 0); // on the top edge
    }
    // A fan number beyond the fan database: no fan values, no chart.
    AirwayFan(a) = 300;
    AirwayPressure(a) = 400;
    auto info = Open(a);
    EXPECT_EQ(Row(*info, 14), "Fan Power=n/a");
    EXPECT_EQ(Row(*info, 15), "Fan Efficiency=n/a");
    // A FlowScale of 0 shows that no chart scale was set.
    EXPECT_EQ(info->FlowScale, 0);
}

TEST_F(AirInfo, AFanRunBeyondItsCurveSaysSoInItsPressureRow) {
    AirwayFan(a) = 7;
    AirwayFanCount(a) = 1;
    // Past point 10 (100 m³/s, 500 Pa) the curve runs straight to -600 Pa at 120 m³/s: 55 Pa less per m³/s.
    FanCurvePressure(1, 11, 7) = -600;
    const struct {
        float q, p;
        const char *row;
    } cases[] = {{105, 225, "Fan Pressures=Fan beyond its curve: + Static 225.0 Pa"},
                 {115, -325, "Fan Pressures=Fan beyond its curve, pressure negative: - Static 325.0 Pa"}};
    // Each case lies on that straight line: 105 m³/s gives 500 - 55 × 5 = 225 Pa, and 115 m³/s
    // gives 500 - 55 × 15 = -325 Pa, shown with a minus sign.
    for (const auto &c : cases) {
        AirwayFlow(a) = c.q;
        AirwayPressure(a) = c.p;
        auto info = Open(a);
        EXPECT_EQ(Row(*info, 13).rfind(c.row, 0), 0u) << Row(*info, 13);
        // Read whole, without scrolling.
        for (QLineEdit *box : info->LblData)
            EXPECT_TRUE(box->isHidden() || ShowsWhole(*box)) << box->text().toStdString();
    }
}

class RecordingEditor : public EditorWindows {
public:
    // Records the airway asked for instead of opening an editor.
    void ShowAirwayEdit() override { edited.push_back(CurrentAirway); }
    std::vector<int> edited;
};

TEST_F(AirInfo, ClosesOnAnotherProgramWindowEscapeOrEdit) {
    auto closed = [](const QPointer<frmAirInfo> &info) {
        // Pending deferred deletes run first, so a window closed by deleteLater is gone and its
        // QPointer is null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return info.isNull();
    };
    QPointer<frmAirInfo> info = Open(a);
    QWidget other;
    // Activating another window of the program closes the report and clears SubDialogOpen.
    Activate(other);
    QApplication::processEvents();
    EXPECT_TRUE(closed(info));
    EXPECT_FALSE(SubDialogOpen);

    info = Open(a);
    // An ordinary key leaves the report open; Escape closes it.
    QTest::keyClick(info->Command1, Qt::Key_A);
    EXPECT_TRUE(info->isVisible());
    RealKeys::Click(info->Command1, Qt::Key_Escape);
    EXPECT_TRUE(closed(info));

    RecordingEditor editor;
    EditorWindows *previous = SetEditorWindows(&editor);
    info = Open(a);
    QTest::mouseClick(info->Command2, Qt::LeftButton);
    // The previous editor is restored before the checks, so a failed expectation still leaves the
    // global editor as it was.
    SetEditorWindows(previous);
    EXPECT_TRUE(closed(info));
    // Edit closes the report and asks the editor for exactly the reported airway, once.
    EXPECT_EQ(editor.edited, std::vector<int>{a});
}

TEST_F(AirInfo, EscapeClosesTheReportWhereverTheFocusIs) {
    AirwayFan(a) = 7;
    AirwayFanCount(a) = 1;
    // Null: the focus where the opening put it.
    const std::function<QWidget *(frmAirInfo &)> focused[] = {
        [](frmAirInfo &) -> QWidget * { return nullptr; },
        [](frmAirInfo &info) -> QWidget * { return info.LblData[3]; },
        [](frmAirInfo &info) -> QWidget * { return info.Command2; },
        [](frmAirInfo &info) -> QWidget * { return info.Prnter; },
        [](frmAirInfo &info) -> QWidget * { return info.Command1; },
    };
    for (size_t k = 0; k < std::size(focused); ++k) {
        QPointer<frmAirInfo> info = Open(a);
        // The null entry leaves the focus where opening put it; the others first move it to a
        // value box or one of the buttons.
        if (QWidget *target = focused[k](*info)) {
            target->setFocus(Qt::MouseFocusReason);
            ASSERT_TRUE(target->hasFocus()) << k;
        }
        RealKeys::Click(nullptr, Qt::Key_Escape);
        // Deferred deletes run so that a report closed by Escape is gone before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(info.isNull()) << k;
        EXPECT_FALSE(SubDialogOpen) << k;
    }
}

TEST_F(AirInfo, PrintsItsImageOnOnePageOfThePrinterTheWorkLineNames) {
    const std::string file = folder.path() + "info.pdf";
    auto current = std::make_shared<ImagePrinter>("Current");
    // The current printer records into an image and a second printer writes a PDF to file; the
    // print must go to the printer the work line names.
    TestPrinters printers({current, std::make_shared<VB::PdfPrinter>("Pdf", file)});
    // The print settings dialog left the name of its printer in the work line.
    CurrentLine = "Pdf";
    AirwayFan(a) = 7;
    AirwayFanCount(a) = 1;
    auto info = Open(a);
    QTest::mouseClick(info->Prnter, Qt::LeftButton);
    QProcess pdfinfo;
    // pdfinfo must report exactly one page.
    pdfinfo.start("pdfinfo", {QString::fromStdString(file)});
    ASSERT_TRUE(pdfinfo.waitForFinished());
    EXPECT_TRUE(pdfinfo.readAllStandardOutput().contains("Pages:           1")) << file;
    QProcess render;
    // pdftoppm renders the page at 20 dpi in grey to page.pgm. More than 20 pixels darker than
    // mid-grey show that something was printed.
    render.start("pdftoppm", {"-r", "20", "-gray", "-singlefile", QString::fromStdString(file),
                              QString::fromStdString(folder.path() + "page")});
    ASSERT_TRUE(render.waitForFinished());
    const QImage page(QString::fromStdString(folder.path() + "page.pgm"));
    ASSERT_FALSE(page.isNull());
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128)
                ++dark;
    EXPECT_GT(dark, 20);
    // The current printer is never opened.
    EXPECT_EQ(current->opened, 0);
}

} // namespace
