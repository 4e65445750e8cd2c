/*
 * Tests the platform services. The first group covers scripted message and input boxes, which
 * answer from a queue and record each box shown. Another test shows real modal boxes and dismisses
 * them with a posted Return key. The rest cover the settings store, folder and clock overrides,
 * the screen pointer, usable cores on Linux, the quiet Qt message handler and file dialog filters.
 * ScriptedDialogs and TestFolder objects are scoped to one test. Overrides set by hand are reset
 * before the test ends, because they are global state that later tests read.
 */
#include "common/QuietPluginNotices.h"
#include "common/RealKeys.h"
#include "common/RecordingShell.h"
#include "common/ScriptedDialogs.h"
#include "common/TestFolder.h"
#include "platform/Dialogs.h"
#include "platform/System.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#ifdef __linux__
#include <sched.h>
#endif

TEST(ScriptedMessageBoxes, AnswerFromTheScriptAndRecordEveryBox) {
    ScriptedDialogs boxes;
    // Each Expect queues one answer in order; the optional text is a phrase the prompt must
    // contain.
    boxes.Expect(VB::vbYes, "Save it").Expect(VB::vbOK).ExpectInput(std::string("North"));
    EXPECT_EQ(VB::MsgBox("Gustrom data is not saved - Save it?", VB::vbYesNoCancel | VB::vbQuestion),
              VB::vbYes);
    EXPECT_EQ(VB::MsgBox("Done", VB::vbOKOnly, "Title"), VB::vbOK);
    EXPECT_EQ(VB::InputBox("Name?"), "North");
    ASSERT_EQ(boxes.Shown().size(), 3u);
    EXPECT_EQ(boxes.Shown()[0].buttonSet, VB::vbYesNoCancel);
    EXPECT_EQ(boxes.Shown()[0].icon, VB::vbQuestion);
    // The first box was given no title and records the default title; the second keeps the title
    // it was passed.
    EXPECT_EQ(boxes.Shown()[0].title, "Gustrom");
    EXPECT_EQ(boxes.Shown()[1].title, "Title");
    // Done holds only when every queued answer was used.
    EXPECT_TRUE(boxes.Done());
}

TEST(ScriptedMessageBoxes, ABoxNobodyExpectedFailsTheTest) {
    // Each block must raise exactly one non-fatal failure containing the phrase. The second
    // block's failure comes from the ScriptedDialogs destructor, which finds an answer left
    // unused.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs boxes;
            VB::MsgBox("surprise");
        },
        "unexpected message box");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs boxes;
            boxes.Expect(VB::vbOK);
        },
        "never shown");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs boxes;
            boxes.Expect(VB::vbOK, "expected words");
            VB::MsgBox("other words");
        },
        "should contain");
}

TEST(ScriptedMessageBoxes, CancelledInputGivesEmptyText) {
    ScriptedDialogs boxes;
    // nullopt scripts a cancelled box, so the default text passed to InputBox is not returned.
    boxes.ExpectInput(std::nullopt);
    EXPECT_EQ(VB::InputBox("Name?", "", "default"), "");
}

TEST(MessageBoxes, ReturnAnswersWithTheFirstButtonOrTheSecondWhereTheFirstCannotBeUndone) {
    for (const auto &[buttons, answer] :
         {std::pair{VB::vbYesNo, VB::vbYes}, {VB::vbYesNoCancel | VB::vbDefaultButton2, VB::vbNo}}) {
        // The zero timer fires inside MsgBox's modal loop, so Return presses the box's default
        // button. With vbDefaultButton2 that button is No.
        QTimer::singleShot(0, [] { RealKeys::Click(QApplication::activeModalWidget(), Qt::Key_Return); });
        EXPECT_EQ(VB::MsgBox("Replace it?", buttons), answer) << buttons;
    }
}

TEST(PlatformServices, SettingsStoreRoundTripsInTheTestFolder) {
    // TestFolder points the settings store at a scratch folder, so the test leaves no setting
    // behind.
    TestFolder folder;
    EXPECT_EQ(VB::GetSetting("Gustrom", "Files", "1Name", "none"), "none");
    VB::SaveSetting("Gustrom", "Files", "1Name", "C:\\mines\\north m\xB3.sim");
    EXPECT_EQ(VB::GetSetting("Gustrom", "Files", "1Name"), "C:\\mines\\north m\xB3.sim");
    VB::DeleteSetting("Gustrom", "Files", "1Name");
    EXPECT_EQ(VB::GetSetting("Gustrom", "Files", "1Name", "gone"), "gone");
}

TEST(PlatformServices, FoldersEndInASeparatorAndFollowOverrides) {
    TestFolder folder;
    EXPECT_EQ(VB::TempDir(), folder.path());
    EXPECT_EQ(VB::ProgramFolder(), folder.path());
}

TEST(PlatformServices, DecimalSeparatorAndClockCanBeFixedForTests) {
    VB::SetLocaleDecimalSeparatorOverride(',');
    EXPECT_EQ(VB::LocaleDecimalSeparator(), ',');
    // Zero clears the override and restores the system's separator.
    VB::SetLocaleDecimalSeparatorOverride(0);
    const VB::DateTime fixed{2026, 12, 8, 1, 2, 5};
    VB::SetClockOverride(&fixed);
    EXPECT_EQ(VB::Now().minute, 2);
    // Timer counts the seconds since midnight: 1 hour, 2 minutes and 5 seconds give 3600 + 120 + 5
    // = 3725.
    EXPECT_DOUBLE_EQ(VB::Timer(), 3725.0);
    // nullptr restores the real clock; left set, later tests would see a frozen time.
    VB::SetClockOverride(nullptr);
}

TEST(PlatformServices, HourglassIsVisibleToTheTimers) {
    VB::SetScreenPointer(VB::vbHourglass);
    EXPECT_EQ(VB::ScreenPointer(), VB::vbHourglass);
    VB::SetScreenPointer(VB::vbDefault);
    EXPECT_EQ(VB::ScreenPointer(), VB::vbDefault);
}

#ifdef __linux__
// The cores the program may use are those the system lets it run on, however many the machine has.
TEST(PlatformServices, UsableCoresAreThoseTheProgramMayRunOn) {
    cpu_set_t all, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    CPU_ZERO(&one);
    // The loop starts at core 0, skips cores outside the original mask and stops once one core is
    // set.
    for (int core = 0; CPU_COUNT(&one) == 0; ++core)
        if (CPU_ISSET(core, &all))
            CPU_SET(core, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(VB::UsableCores(), 1);
    // The original mask is restored first, so the count reflects it and other tests are not pinned
    // to one core.
    sched_setaffinity(0, sizeof all, &all);
    EXPECT_EQ(VB::UsableCores(), CPU_COUNT(&all));
}
#endif

TEST(TestOutput, OffscreenPluginNoticesAreDroppedAndOtherMessagesPassOn) {
    // The test program's main installed the quiet handler.
    const QtMessageHandler installed = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(installed);
    EXPECT_EQ(installed, &QuietPluginNotices::Handler);

    // The vector is static because the replacement must be a captureless lambda to convert to a
    // QtMessageHandler function pointer.
    static std::vector<std::string> passed;
    passed.clear();
    const QtMessageHandler next = QuietPluginNotices::Next();
    QuietPluginNotices::Next() = [](QtMsgType, const QMessageLogContext &, const QString &message) {
        passed.push_back(message.toStdString());
    };
    // Only the propagateSizeHints and raise notices are dropped. The setOpacity notice shares
    // their prefix and still passes, so the filter matches whole notices.
    const std::pair<const char *, bool> messages[] = {
        {"This plugin does not support propagateSizeHints()", false},
        {"This plugin does not support raise()", false},
        {"This plugin does not support setOpacity()", true},
        {"QLayout: Attempting to add QLayout \"\" to QWidget \"\", which already has a layout", true},
    };
    for (const auto &[message, shown] : messages) {
        passed.clear();
        qWarning("%s", message);
        EXPECT_EQ(passed.size(), shown ? 1u : 0u) << message;
    }
    // The forwarding handler is restored so later output reaches its usual place.
    QuietPluginNotices::Next() = next;
}

TEST(PlatformServices, FileFiltersShowEachDescriptionsPatternsOnce) {
    const struct {
        const char *filter;
        std::vector<std::string> shown;
    } cases[] = {
        {"Gustrom Data (*.sim)|*.sim|All Files (*.*)|*.*", {"Gustrom Data (*.sim)", "All Files (*.*)"}},
        {"DXF Files|*.dxf", {"DXF Files (*.dxf)"}},
        {"Text (*.txt;*.prn)|*.txt;*.prn", {"Text (*.txt;*.prn)"}},
    };
    // A description that already names its patterns is shown as is; one without gets them appended
    // in parentheses.
    for (const auto &c : cases)
        EXPECT_EQ(VB::FileDialogFilters(c.filter), c.shown) << c.filter;
}
