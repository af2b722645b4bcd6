// The real window ticking back to back on a small screen: memory and file descriptors must not grow. VELMORA_SOAK_TICKS sets
// how many ticks (100 000 unless told).

#include "window/qt/frametimer.h"
#include "window/qt/myform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace {

long ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

qsizetype OpenFileDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool MemoryIsMeasurable = false; // the sanitizer holds freed memory back
#else
constexpr bool MemoryIsMeasurable = true;
#endif

} // namespace

class SoakTest : public QObject {
    Q_OBJECT

private slots:
    void ticksKeepMemoryAndDescriptorsFlat()
    {
        const long ticks = qEnvironmentVariableIsSet("VELMORA_SOAK_TICKS")
            ? qEnvironmentVariable("VELMORA_SOAK_TICKS").toLong()
            : 100'000;
        const long warmUp = std::min(10'000L, ticks / 10);

        Velmora::MyForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* timer = form.findChild<Velmora::FrameTimer*>("timer1");
        form.findChild<QPushButton*>("buttonGO")->click();
        QVERIFY(timer->isActive());

        // Ticks back to back, each as the timer delivers it: the wait for the
        // display's frames is not what is soaked.
        long warmResident = 0;
        qsizetype warmDescriptors = 0;
        long count = 0;
        while (count < ticks) {
            emit timer->timeout();
            QCoreApplication::processEvents();
            ++count;
            if (count == warmUp) {
                warmResident = ResidentKiB();
                warmDescriptors = OpenFileDescriptors();
            }
        }
        timer->stop();
        QCoreApplication::processEvents();

        const long endResident = ResidentKiB();
        const qsizetype endDescriptors = OpenFileDescriptors();
        qInfo("%ld ticks on a %dx%d canvas: resident %ld KiB after warm-up, %ld KiB at the end; %lld descriptors, then "
              "%lld",
            count, form.Animation().pw, form.Animation().ph, warmResident, endResident,
            static_cast<long long>(warmDescriptors), static_cast<long long>(endDescriptors));
        QCOMPARE(endDescriptors, warmDescriptors);
        if (MemoryIsMeasurable) {
            QVERIFY2(endResident - warmResident < 1024, "resident memory grew by 1 MiB or more");
        }
    }
};

QTEST_MAIN(SoakTest)
#include "soak_test.moc"
