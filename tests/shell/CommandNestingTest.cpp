// A command never runs inside another: keys, clicks and ticks that arrive while a command pumps events wait
// for it or are dropped.
#include "ShellFixture.h"

#include "common/NetworkGenerator.h"
#include "common/RealKeys.h"
#include "model/network_save.h"

#include <QAction>
#include <QTest>
#include <QTimer>

namespace {

class Nesting : public ShellTest {
protected:
    // Calls `arrive` once from the first event pump in which `now` holds, and stops looking.
    void whenPumped(std::function<bool()> now, std::function<void()> arrive) {
        auto *hook = new QTimer(form.get());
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
};

TEST_F(Nesting, F12PressedWhileAFileOpensRunsOnceTheLoadIsDone) {
    const std::string path = folder.path() + "mine30k.sim";
    GenerateMultiLevelMine(30000, 7);
    ASSERT_TRUE(SaveNetworkTo(path));
    boxes->Expect(VB::vbOK, "Current Data will be lost");
    form->MenuItem("mnuNewFile")->trigger();
    NetworkSaved = 255;
    ASSERT_EQ(AirwayCount, 0);
    ShowProgress = 0;

    bool loaded = false, pressedDuringLoad = false;
    // The key comes in a pump of the load itself, once the airways are read.
    whenPumped([] { return AirwayCount == 30000; },
               [&] {
                   pressedDuringLoad = !loaded;
                   RealKeys::Click(window(0)->View(), Qt::Key_F12);
               });
    boxes->ExpectFile(path);
    form->MenuItem("mnuOpenFile")->trigger();
    loaded = true;
    ASSERT_TRUE(pressedDuringLoad);
    // The load ends as a load does: saved, its results out of date, the run not yet started.
    EXPECT_EQ(static_cast<int>(NetworkSaved), 255);
    EXPECT_EQ(form->LblSim->text(), "SIM");
    EXPECT_TRUE(settle([&] { return form->LblSim->text() == "OK"; }));
    EXPECT_TRUE(NetworkBalanced);
    // The run reversed airways after the load: closing asks.
    EXPECT_EQ(static_cast<int>(NetworkSaved), 0);
}

} // namespace
