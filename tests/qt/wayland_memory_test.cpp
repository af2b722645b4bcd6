// The window as the client of a headless Weston (run through on_weston.sh),
// GO pressed with little room for memory. Each row runs in a process of its
// own: Qt's painter starts its threads at a process's first large paint,
// and a row run after another would find them started.

#include "window/design/picturenote.h"
#include "window/qt/frametimer.h"
#include "window/qt/myform.h"
#include "tests/support/event_loop.h"
#include "tests/support/process_status.h"
#include "tests/support/weston_screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using Velmora::Testing::RunEventLoop;
using Velmora::Testing::WestonScreenshot;

class WaylandMemoryTest : public QObject {
    Q_OBJECT

private slots:
    // GO with room for only so many frames of the maximized window beside
    // what the process holds: the window never vanishes, shows black or
    // freezes. Either it keeps its size and says so where the note stands,
    // or the rings turn; either way its row of controls is on screen, and
    // with memory to spare the next GO starts the rings.
    void shortOfMemoryGoSaysSoOrTheRingsTurn_data()
    {
        QTest::addColumn<int>("frames");
        for (const int frames : { 1, 2, 3, 4, 5, 6, 8 }) {
            QTest::newRow(qPrintable(QString("room for %1 frames").arg(frames))) << frames;
        }
    }

    void shortOfMemoryGoSaysSoOrTheRingsTurn()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer reserves its shadow memory beyond any such limit");
#endif
        QFETCH(int, frames);
        Velmora::MyForm form;
        auto* go = form.findChild<QPushButton*>("buttonGO");
        auto* close = form.findChild<QPushButton*>("buttonClose");
        auto* note = form.findChild<QLabel*>("labelNote");
        auto* timer = form.findChild<Velmora::FrameTimer*>("timer1");
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form, 10000));
        QSignalSpy ticks(timer, &Velmora::FrameTimer::Tick);
        // The memory made ahead as the window was shown is ready.
        RunEventLoop(700);
        const QSize screen
            = form.screen()->availableGeometry().size() * form.devicePixelRatioF();
        const auto frameBytes = static_cast<rlim_t>(screen.width()) * static_cast<rlim_t>(screen.height()) * 4;
        Velmora::Testing::AddressSpaceRoom room(static_cast<rlim_t>(frames) * frameBytes);
        QVERIFY2(room.IsSet(), "the address space could not be limited");
        QTest::mouseClick(go, Qt::LeftButton);
        RunEventLoop(500);
        // The screenshot is taken by a program of its own.
        room.Release();
        const bool told = note->isVisible();
        const qsizetype ticked = ticks.count();
        RunEventLoop(300);
        qInfo("room for %d frames of %dx%d: %s", frames, screen.width(), screen.height(),
            told ? "the window says so" : qPrintable(QString("%1 ticks").arg(ticks.count())));
        // Qt takes a window whose frame callback is late for hidden until the
        // compositor answers, as a busy machine may make it.
        QVERIFY2(form.isVisible(), "the window was closed");
        QTRY_VERIFY2_WITH_TIMEOUT(form.windowHandle()->isExposed(), "the window vanished", 5000);
        if (told) {
            QCOMPARE(note->text(), QString::fromUtf8(Velmora::PictureMemoryNote.data()));
            QCOMPARE(ticks.count(), 0);
        } else {
            QTRY_VERIFY2_WITH_TIMEOUT(ticks.count() > ticked, "the rings do not turn", 5000);
        }
        // The row of controls on screen: mostly the window's background.
        const QImage shot = WestonScreenshot();
        QVERIFY(!shot.isNull());
        const qreal ratio = form.devicePixelRatioF();
        const int rowPixels = qRound(form.width() * ratio)
            * qRound((close->geometry().bottom() + 1) * ratio);
        const QRgb background = form.palette().window().color().rgb();
        int shown = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                shown += static_cast<int>((shot.pixel(x, y) | 0xff000000U) == (background | 0xff000000U));
            }
        }
        QVERIFY2(shown > rowPixels / 2,
            qPrintable(QString("the screen shows %1 pixels of the window's background, its row of controls takes %2")
                           .arg(shown)
                           .arg(rowPixels)));

        if (told) {
            QTest::mouseClick(go, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 5, 10000);
            QVERIFY(note->isHidden());
        }
    }
};

QTEST_MAIN(WaylandMemoryTest)
#include "wayland_memory_test.moc"
