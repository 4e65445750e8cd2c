/*
 * GoogleTest cases drive the main form through its menu handlers, its mouse handlers and real Qt
 * events, then check the shared shell state, the child windows and the views. The views cover up
 * to five MDI child windows with their own views, freezing, closing, named views, resizing, screen
 * placement and replacing a network. The `boxes` stub answers message boxes, input prompts and
 * file dialogs from answers queued in order, so each Expect, ExpectInput or ExpectFile call must
 * come before the action that opens that dialog. The fixture starts each test with window 0 open
 * and active.
 */
#include "ShellFixture.h"
#include <QTest>

#include "graphics/drawing.h"
#include "graphics/projection.h"
#include "graphics/view_state.h"
#include "solver/simulation_ui.h"
#include <QTest>

#include <QApplication>
#include <QMdiArea>
#include <QScreen>

#include <algorithm>
#include <filesystem>

TEST_F(ShellTest, FiveWindowsAtMostEachWithItsOwnView) {
    // Creates windows 1 to 4 in turn, so window n-1 must exist, must become the active window and
    // must have a visible menu entry.
    for (int n = 2; n <= 5; ++n) {
        form->mnuNewWindow_Click();
        ASSERT_NE(window(n - 1), nullptr) << n;
        EXPECT_EQ(ActiveWindow, n - 1);
        EXPECT_TRUE(form->MenuItem("mnuWindowView(" + std::to_string(n - 1) + ")")->isVisible());
    }
    // The limit is not reached while creating these windows, so no box has been shown yet.
    EXPECT_TRUE(boxes->Shown().empty());
    // A sixth window is refused with one box, and the count of MDI windows and the active window
    // both stay as they were.
    boxes->Expect(VB::vbOK, "Too many windows");
    form->mnuNewWindow_Click();
    EXPECT_EQ(boxes->Shown().size(), 1u);
    EXPECT_EQ(ActiveWindow, 4);
    EXPECT_EQ(static_cast<int>(form->Mdi()->subWindowList().size()), 5);
}

TEST_F(ShellTest, NewWindowStartsWithTheActiveViewAndKeepsItsOwnAfterwards) {
    PictureBox &first = window(0)->Picture();
    // Metres per pixel: the view keeps its scale when the windows are tiled.
    const auto perPixel = [](const PictureBox &p) {
        return static_cast<float>(p.ScaleWidth / p.PixelWidth());
    };
    // A size of its own, which a new window does not start with.
    window(0)->showNormal();
    // With this size the perPixel check tests that the new window takes over the scale (metres per
    // pixel), not a copied width.
    window(0)->resize(300, 200);
    const float scale = perPixel(first);
    form->mnuNewWindow_Click();
    ASSERT_EQ(ActiveWindow, 1);
    // A window's view travels through the single-precision view fields.
    EXPECT_FLOAT_EQ(perPixel(window(1)->Picture()), scale);
    const double width = first.ScaleWidth;
    // Zoom window 1 only, then switch back and forth.
    float w = static_cast<float>(width / 2), h = 0;
    SetZoomScale(w, h);
    const double zoomed = window(1)->Picture().ScaleWidth;
    form->mnuWindowView_Click(0);
    EXPECT_EQ(ActiveWindow, 0);
    EXPECT_FLOAT_EQ(window(0)->Picture().ScaleWidth, width);
    form->mnuWindowView_Click(1);
    EXPECT_EQ(ActiveWindow, 1);
    EXPECT_FLOAT_EQ(window(1)->Picture().ScaleWidth, zoomed);
}

TEST_F(ShellTest, ReleaseOverAnotherWindowActivatesItWithItsOwnView) {
    form->mnuNewWindow_Click(); // window 1, same view as 0
    // Window 1 is zoomed to a quarter of its width, so its view differs from window 0's view, as
    // the ASSERT confirms.
    float w = static_cast<float>(window(1)->Picture().ScaleWidth / 4), h = 0;
    SetZoomScale(w, h);
    const double zoomed = window(1)->Picture().ScaleWidth;
    form->mnuWindowView_Click(0);
    const double wide = window(0)->Picture().ScaleWidth;
    ASSERT_NE(zoomed, wide);
    // The press lands in window 0, the last move is over window 1, and the release is reported by
    // window 0 at (5,5). Window 1 becomes active, while ReleaseWindow still holds 0, the window
    // that received the release.
    window(0)->Form_MouseDown(1, 0, 0, 0);
    EXPECT_EQ(PressWindow, 0);
    window(1)->Form_MouseMove(1, 0, 1, 1);
    window(0)->Form_MouseUp(1, 0, 5, 5);
    EXPECT_EQ(ActiveWindow, 1);
    EXPECT_EQ(ReleaseWindow, 0);
    // The zoom tool's click then runs in window 1, on its own view: it halves that view only.
    EXPECT_FLOAT_EQ(window(1)->Picture().ScaleWidth, zoomed / 2);
    EXPECT_DOUBLE_EQ(window(0)->Picture().ScaleWidth, wide);
}

TEST_F(ShellTest, PointerEventsCarryTheAxisSigns) {
    // With the X sign flipped, a press at pixel x=100 gives CursorX -100 and leaves Y at 40, and a
    // move to x=30 gives CursorX and MoveX -30 while MouseRawX keeps the unsigned 30.
    AxisSignX = -1;
    // Ctrl rather than Shift: a Shift press with the zoom tool zooms until the button is released.
    window(0)->Form_MouseDown(1, 2, 100, 40);
    EXPECT_FLOAT_EQ(CursorX, -100);
    EXPECT_FLOAT_EQ(CursorY, 40);
    EXPECT_EQ(MouseShift, 2);
    window(0)->Form_MouseMove(0, 0, 30, 20);
    EXPECT_FLOAT_EQ(MouseRawX, 30);
    EXPECT_FLOAT_EQ(CursorX, -30);
    EXPECT_FLOAT_EQ(MoveX, -30);
}

TEST_F(ShellTest, FreezeMarksTheActiveWindowAndTheNextCommandThawsIt) {
    // With one window, freezing shows one box titled "Freeze error" and freezes nothing.
    boxes->Expect(VB::vbOK, "Cannot freeze when only one window is present !");
    form->mnuFreeze_Click();
    ASSERT_EQ(boxes->Shown().size(), 1u);
    EXPECT_EQ(boxes->Shown()[0].title, "Freeze error");
    EXPECT_FALSE(WindowFrozen(0));

    form->mnuNewWindow_Click();
    form->mnuWindowView_Click(1); // window 1 counted open and active
    const std::string caption = window(1)->Caption();
    // Freezing window 1 puts "FROZEN " before both its caption and its menu entry and moves the
    // active window to 0.
    form->mnuFreeze_Click();
    EXPECT_TRUE(WindowFrozen(1));
    EXPECT_EQ(window(1)->Caption(), "FROZEN " + caption);
    EXPECT_EQ(form->MenuItem("mnuWindowView(1)")->text().toStdString(), "FROZEN " + caption);
    EXPECT_EQ(ActiveWindow, 0);
    // A frozen window ignores presses.
    PressWindow = -7;
    window(1)->Form_MouseDown(1, 0, 0, 0);
    EXPECT_EQ(PressWindow, -7);
    // The next command thaws the window and restores its caption without any further box.
    form->mnuFreeze_Click();
    EXPECT_FALSE(WindowFrozen(1));
    EXPECT_EQ(window(1)->Caption(), caption);
    EXPECT_EQ(boxes->Shown().size(), 1u);
}

TEST_F(ShellTest, ClosingOneOfTwoWindowsHidesItsEntryAndActivatesTheLowest) {
    form->mnuNewWindow_Click();
    form->mnuWindowView_Click(0);
    form->mnuWindowView_Click(1);
    ASSERT_TRUE(WindowOpen(0) && WindowOpen(1));
    // The close is handled through the event loop, so events are processed before window 1 is
    // checked for null, its menu entry for being hidden and the active window for being 0.
    window(1)->close();
    QApplication::processEvents();
    EXPECT_EQ(window(1), nullptr);
    EXPECT_FALSE(WindowOpen(1));
    EXPECT_FALSE(form->MenuItem("mnuWindowView(1)")->isVisible());
    EXPECT_EQ(ActiveWindow, 0);
    EXPECT_TRUE(boxes->Shown().empty());
}

TEST_F(ShellTest, ClosingTheLastWindowOffersToSaveAnyChangedNetworkThenClearsIt) {
    AddAirways(1);
    // Zero marks the network as unsaved, so each close of the last window asks whether to save it.
    NetworkSaved = 0;
    boxes->Expect(VB::vbCancel, "Network Data is not saved - Save it?");
    window(0)->close();
    EXPECT_EQ(AirwayCount, 1); // Cancel keeps everything
    // Yes whose save does not happen keeps the network as well.
    boxes->Expect(VB::vbYes, "Network Data is not saved - Save it?").ExpectFile(std::nullopt);
    // Yes followed by a cancelled file dialog (nullopt) saves nothing, and the airway stays.
    window(0)->close();
    EXPECT_EQ(AirwayCount, 1);
    boxes->Expect(VB::vbNo, "Network Data is not saved - Save it?");
    // No clears the network and sets NetworkSaved to 255. Window 0 itself stays open and visible,
    // and three boxes were shown in all.
    window(0)->close();
    EXPECT_EQ(AirwayCount, 0);
    EXPECT_EQ(NetworkSaved, 255);
    ASSERT_NE(window(0), nullptr);
    EXPECT_TRUE(window(0)->isVisible());
    EXPECT_TRUE(WindowOpen(0));
    EXPECT_EQ(boxes->Shown().size(), 3u);
}

TEST_F(ShellTest, ANetworkEmptiedByClosingTheLastWindowIsNeverSavedOverItsFile) {
    StartOnExample("teaching.sim");
    const std::string before = folder.Read("teaching.sim");
    // Closing the last window empties the network loaded from teaching.sim.
    window(0)->close();
    ASSERT_EQ(AirwayCount, 0);
    // Save has no file to write to: it asks for one, and Cancel writes nothing.
    boxes->ExpectFile(std::nullopt);
    form->MenuItem("mnuSaveFile")->trigger();
    // Done confirms that Save asked for a file name. The cancelled dialog leaves the file byte for
    // byte as before.
    EXPECT_TRUE(boxes->Done());
    EXPECT_EQ(folder.Read("teaching.sim"), before);
}

TEST_F(ShellTest, NamedViewIsListedAndRestoresItsZoomAndLevel) {
    const double width = window(0)->Picture().ScaleWidth;
    float w = static_cast<float>(width / 2), h = 0;
    SetZoomScale(w, h);
    const double zoomed = window(0)->Picture().ScaleWidth;
    // Saving the view named "Stope A" lists it as the current entry and leaves NetworkSaved at 0.
    boxes->ExpectInput(std::string("Stope A"));
    form->mnuSaveView_Click();
    EXPECT_EQ(form->CmbView->currentText(), "Stope A");
    EXPECT_EQ(NetworkSaved, 0);
    w = static_cast<float>(width * 2);
    SetZoomScale(w, h);
    ASSERT_NE(window(0)->Picture().ScaleWidth, zoomed);
    // Changes the zoom and the level away from the saved ones, so choosing the view must bring
    // back both the zoom and "U/Ground".
    form->VsbRL->setValue(1);
    form->CmbView->SetListIndex(form->CmbView->findText("Stope A"));
    EXPECT_DOUBLE_EQ(window(0)->Picture().ScaleWidth, zoomed);
    EXPECT_EQ(form->CmbRL->currentText(), "U/Ground");
}

TEST_F(ShellTest, BadViewNamesAreRefusedAndBuiltInViewsCannotBeDeleted) {
    const int listed = form->CmbView->count();
    // Each refused name opens the matching box and adds no entry, while a name beginning with a
    // digit is accepted.
    const std::pair<std::string, std::string> refused[] = {{"a,b", "No commas allowed in name !"},
                                                           {" lead", "Invalid view name"},
                                                           {"say \"x\"", "Invalid view name"}};
    for (const auto &[name, message] : refused) {
        boxes->ExpectInput(name);
        boxes->Expect(VB::vbOK, message);
        form->mnuSaveView_Click();
    }
    EXPECT_EQ(form->CmbView->count(), listed);
    boxes->ExpectInput(std::string("0 level"));
    form->mnuSaveView_Click();
    EXPECT_EQ(form->CmbView->count(), listed + 1);

    // Index 2 is a built-in view, and deleting with no selection (index -1) is refused the same
    // way, so the count keeps the added view.
    form->CmbView->SetListIndex(2);
    boxes->Expect(VB::vbOK, "Permanent view - cannot delete!");
    form->mnuDelView_Click();
    form->CmbView->setCurrentIndex(-1);
    boxes->Expect(VB::vbOK, "Permanent view - cannot delete!");
    form->mnuDelView_Click();
    EXPECT_EQ(form->CmbView->count(), listed + 1);

    form->CmbView->SetListIndex(form->CmbView->findText("0 level"));
    // Deleting the saved view needs a Yes answer and removes both its list entry and its name from
    // slots 6 to 100.
    boxes->Expect(VB::vbYes, "Are you sure");
    form->mnuDelView_Click();
    EXPECT_EQ(form->CmbView->count(), listed);
    for (int s = 6; s <= 100; ++s)
        EXPECT_NE(ViewName(s), "0 level");
}

TEST_F(ShellTest, OverwritingANamedViewKeepsOneSlotOfThatName) {
    boxes->ExpectInput(std::string("Shaft"));
    form->mnuSaveView_Click();
    boxes->ExpectInput(std::string("Shaft"));
    // Saving under a name already in use asks for confirmation, and Yes overwrites that slot.
    boxes->Expect(VB::vbYes, "There is already a view with that name!");
    form->mnuSaveView_Click();
    int sameName = 0;
    // Exactly one of slots 1 to 100 holds "Shaft", and it is the last entry in the list.
    for (int s = 1; s <= 100; ++s)
        sameName += ViewName(s) == "Shaft" ? 1 : 0;
    EXPECT_EQ(sameName, 1);
    EXPECT_EQ(form->CmbView->findText("Shaft"), form->CmbView->count() - 1);
}

TEST_F(ShellTest, ActivatingAWindowStoresTheOldViewAndLoadsItsOwn) {
    form->mnuNewWindow_Click();
    float w = static_cast<float>(window(1)->Picture().ScaleWidth / 2), h = 0;
    SetZoomScale(w, h);
    const double zoomed = window(1)->Picture().ScaleWidth;
    form->VsbRL->setValue(1);
    // Activating through QMdiArea rather than the menu still stores window 1's zoom and level and
    // loads window 0's own level. Window 1 stays open.
    form->Mdi()->setActiveSubWindow(window(0));
    ASSERT_EQ(ActiveWindow, 0);
    EXPECT_TRUE(WindowOpen(1));
    // The level controls follow the window that becomes active.
    EXPECT_EQ(form->CmbRL->currentText(), "U/Ground");
    form->Mdi()->setActiveSubWindow(window(1));
    EXPECT_EQ(ActiveWindow, 1);
    EXPECT_DOUBLE_EQ(window(1)->Picture().ScaleWidth, zoomed);
    EXPECT_EQ(form->CmbRL->currentText(), "SURFACE");
}

TEST_F(ShellTest, AQtClickOnTheGraphicsWindowReachesTheZoomTool) {
    PictureBox &pic = window(0)->Picture();
    const double width = pic.ScaleWidth;
    QWidget *view = window(0)->View();
    const QPoint centre(view->width() / 2, view->height() / 2);
    // A real Qt click at the centre of the view widget must reach the zoom tool. The tolerance is
    // relative, 1e-6 of the width.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_NEAR(pic.ScaleWidth, width / 2, width * 1e-6); // a zoom-tool click halves the view
    QTest::mouseClick(view, Qt::RightButton, Qt::NoModifier, centre);
    EXPECT_NEAR(pic.ScaleWidth, width, width * 1e-6); // and the right button doubles it back
    // A key in the window reaches the key commands: F2 selects the zoom tool.
    form->Tools_Click(31);
    ASSERT_EQ(ToolMode, 19);
    QTest::keyClick(view, Qt::Key_F2);
    EXPECT_EQ(ToolMode, 0);
}

TEST_F(ShellTest, ResizedViewsKeepCentreAndOneScaleAndCascadedOnesAUsableSize) {
    // Twenty fitted airways give a drawing whose scale and pan can be compared before and after
    // resizing.
    AddAirways(20);
    FitNetwork();
    Redraw();
    const auto perPixelX = [](const PictureBox &p) { return p.ScaleWidth / p.PixelWidth(); };
    const auto perPixelY = [](const PictureBox &p) { return p.ScaleHeight / p.PixelHeight(); };
    window(0)->showNormal();
    window(0)->resize(300, 200);
    PictureBox &pic = window(0)->Picture();
    const double scale = perPixelX(pic);
    const float panX = PanX, panY = PanY, captionScale = ScaleNumber;
    // Maximising keeps the same metres per pixel on both axes, keeps the view centred (ScaleLeft
    // is minus half the width), keeps the pan and keeps the scale shown in the caption.
    window(0)->showMaximized();
    ASSERT_GT(pic.PixelWidth(), 400);
    EXPECT_NEAR(perPixelX(pic), scale, scale * 1e-9);
    EXPECT_NEAR(perPixelY(pic), scale, scale * 1e-9);
    EXPECT_EQ(pic.ScaleLeft, -pic.ScaleWidth / 2);
    EXPECT_EQ(PanX, panX);
    EXPECT_EQ(PanY, panY);
    // The drawing did not change: neither does the caption's scale.
    EXPECT_EQ(ScaleNumber, captionScale);
    EXPECT_TRUE(form->windowTitle().contains("1:" + QString::number(ScaleNumber) + "]"));

    window(0)->showNormal();
    // Squeezed to no width and given its room again, a view is as it was.
    window(0)->resize(1, 1);
    window(0)->resize(300, 200);
    EXPECT_NEAR(perPixelX(pic), scale, scale * 1e-9);
    form->mnuNewWindow_Click();
    // Applies tiling, then cascading, through member function pointers. After each one, both
    // windows must have equal X and Y scales, and cascaded windows must cover at least half of the
    // viewport in each direction.
    for (auto arrange : {&MainForm::mnuTileH_Click, &MainForm::MnuTileC_Click}) {
        (form.get()->*arrange)();
        const QSize area = form->Mdi()->viewport()->size();
        for (int w = 0; w <= 1; ++w) {
            form->mnuWindowView_Click(w);
            const PictureBox &p = window(w)->Picture();
            EXPECT_NEAR(perPixelY(p), perPixelX(p), perPixelX(p) * 1e-6) << w;
            if (arrange == &MainForm::MnuTileC_Click) {
                EXPECT_GE(window(w)->width(), area.width() / 2) << w;
                EXPECT_GE(window(w)->height(), area.height() / 2) << w;
            }
        }
    }
}

TEST_F(ShellTest, EveryWindowOpensWhollyOnTheMainWindowsScreen) {
    // A main window reaching past the lower right corner of its screen.
    const QRect screen = form->screen()->availableGeometry();
    form->showNormal();
    // Places the main window so that it runs past the right and bottom edges of its available
    // screen area.
    form->setGeometry(screen.right() - 400, screen.bottom() - 300, 900, 700);
    AddAirways(3);
    SimUi().ShowErrorWindow("Sim Fail Error List");
    form->MenuItem("mnuOptionShow")->trigger();
    form->MenuItem("mnuPower")->trigger();
    form->MenuItem("mnuFBName")->trigger(); // placed at the main window's lower right once shown
    int windows = 0;
    // Checks every visible top-level window except the main form and popups: its whole frame must
    // lie inside the available screen area, and at least four such windows must be found.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == form.get() || !w->isVisible() || w->windowType() == Qt::Popup)
            continue;
        ++windows;
        EXPECT_TRUE(screen.contains(w->frameGeometry())) << w->windowTitle().toStdString();
    }
    EXPECT_GE(windows, 4);
}

TEST_F(ShellTest, ANetworkReplacingAnotherLeavesNothingOfItInTheOtherWindowTheLevelControlsOrTheReadOuts) {
    StartOnExample("teaching.sim");
    StartOnExample("mine.sim");
    form->mnuNewWindow_Click();
    std::vector<DrawnPrimitive> other;
    // Records what window 0 draws while teaching.sim is reopened over mine.sim, so the check shows
    // that the other window redraws the new network.
    window(0)->Picture().Recording = &other;
    boxes->ExpectFile(folder.path() + "teaching.sim");
    form->MenuItem("mnuOpenFile")->trigger();
    window(0)->Picture().Recording = nullptr;
    EXPECT_TRUE(std::any_of(other.begin(), other.end(),
                            [](const DrawnPrimitive &p) { return p.text == "Cross-cut"; }));
    // Both menu entries must match after their first six characters, so both windows show the same
    // level and quantity.
    EXPECT_EQ(form->MenuItem("mnuWindowView(0)")->text().mid(6),
              form->MenuItem("mnuWindowView(1)")->text().mid(6));
    form->Tools_Click(24); // 3-D, with its pan read-out
    boxes->Expect(VB::vbOK, "Current Data will be lost ?");
    // The new-file command, confirmed with OK, resets the level to U/Ground, resets window 1's
    // menu text and empties the 3-D pan read-out.
    form->MenuItem("mnuNewFile")->trigger();
    EXPECT_EQ(form->CmbRL->currentText(), "U/Ground");
    EXPECT_EQ(form->MenuItem("mnuWindowView(1)")->text(), "View 2 : U/Ground Quantity");
    EXPECT_EQ(form->LblWin1->text(), "");
}

TEST_F(ShellTest, FitAllAfterARunShowsEveryLabelWholeInTheWindow) {
    StartOnExample("teaching.sim");
    form->MenuItem("mnuExecute")->trigger();
    form->MenuItem("mnuFitAll")->trigger();
    PictureBox &pic = window(0)->Picture();
    std::vector<DrawnPrimitive> drawn;
    pic.Recording = &drawn;
    Redraw();
    pic.Recording = nullptr;
    // Each text is measured with font 1's name and with the size and boldness recorded for it. Its
    // pixel box is then normalised, because screen y can run against drawing y.
    pic.FontName = FontName(1);
    int texts = 0;
    for (const DrawnPrimitive &p : drawn)
        if (p.kind == DrawnPrimitive::Text && !p.text.empty()) {
            ++texts;
            pic.FontSize = p.fontSize;
            pic.FontBold = p.bold;
            const QRectF box(QPointF(pic.ToPixelX(p.x1), pic.ToPixelY(p.y1)),
                             QPointF(pic.ToPixelX(p.x1 + pic.TextWidth(p.text)),
                                     pic.ToPixelY(p.y1 + pic.TextHeight(p.text))));
            EXPECT_TRUE(QRectF(pic.Image().rect()).contains(box.normalized())) << p.text;
        }
    // A run on teaching.sim draws more than 20 labels, so the check cannot pass on a nearly empty
    // drawing.
    EXPECT_GT(texts, 20);
}

TEST_F(ShellTest, TheFirstWindowFillsTheMainWindowAndFollowsItUntilTheUserSizesIt) {
    StartOnExample("teaching.sim");
    // "Filled" means the first window's geometry equals the MDI viewport rectangle exactly.
    const auto filled = [this] { return window(0)->geometry() == form->Mdi()->viewport()->rect(); };
    EXPECT_TRUE(filled()) << "at start";
    for (const bool sizedByUser : {false, true}) {
        if (sizedByUser)
            window(0)->resize(400, 300);
        // Shrinks the main window first, and the window must stay filled. After the user resizes
        // window 0, the main window grows, and window 0 must no longer follow it. processEvents
        // lets the resize reach the MDI area.
        form->resize(form->size() + (sizedByUser ? QSize(120, 90) : QSize(-120, -90)));
        QCoreApplication::processEvents();
        EXPECT_EQ(filled(), !sizedByUser);
    }
}
