// The presenting log of the window in this process, on an X server whose
// screen keeps pixels in another layout than the canvas's (16 bits), where
// the shell falls back to Qt's repaint on a clock. Switched on by Qt's
// logging rules (QT_LOGGING_RULES, as the test's entry sets it) it says
// which way was chosen and why the fallback happened; by default it says
// nothing.

#include "window/qt/frametimer.h"
#include "window/qt/myform.h"

#include <QPushButton>
#include <QStringList>
#include <QTest>

namespace {

// The presenting log's lines, and Qt's own handler, which writes every
// message as before.
struct Collected {
    QStringList lines;
    QtMessageHandler qt = nullptr;
};

Collected& Log()
{
    static Collected log;
    return log;
}

void Collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category != nullptr && QLatin1String(context.category) == QLatin1String("velmora.presenting")) {
        Log().lines.append(message);
    }
    if (Log().qt != nullptr) {
        Log().qt(type, context, message);
    }
}

// The window shown, GO pressed, and the rings turning.
void RunTheRings()
{
    Velmora::MyForm form;
    auto* go = form.findChild<QPushButton*>("buttonGO");
    auto* timer = form.findChild<Velmora::FrameTimer*>("timer1");
    int ticks = 0;
    QObject::connect(timer, &Velmora::FrameTimer::Tick, &form, [&] { ++ticks; });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(go, Qt::LeftButton);
    QTRY_VERIFY(ticks >= 3);
}

} // namespace

class X11PresentingLogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Log().qt = qInstallMessageHandler(Collect); }
    void init() { Log().lines.clear(); }

    void saysTheWayAndWhyItFellBack()
    {
        RunTheRings();
        const QString log = Log().lines.join('\n');
        QVERIFY2(log.contains("chosen: X11"), qPrintable(log));
        QVERIFY2(log.contains("another layout"), qPrintable(log));
        QVERIFY2(log.contains("Qt's repaint on a clock"), qPrintable(log));
    }

    void saysNothingByDefault()
    {
        RunTheRings();
        QVERIFY2(Log().lines.isEmpty(), qPrintable(Log().lines.join('\n')));
    }
};

QTEST_MAIN(X11PresentingLogTest)
#include "x11_presenting_log_test.moc"
