// The real window ticking back to back on a small screen: memory and file descriptors must not grow. VELMORA_SOAK_TICKS
// sets how many ticks (100 000 unless told).

#include "tests/support/process_status.h"
#include "window/qt/frametimer.h"
#include "window/qt/myform.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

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
        QVERIFY(timer->IsActive());

        // Ticks back to back, each as the timer delivers it: the wait for the
        // display's frames is not what is soaked.
        long warmResident = 0;
        qsizetype warmDescriptors = 0;
        long count = 0;
        while (count < ticks) {
            emit timer->Tick();
            QCoreApplication::processEvents();
            ++count;
            if (count == warmUp) {
                warmResident = Velmora::Testing::StatusKiB(0, "VmRSS");
                warmDescriptors = Velmora::Testing::OpenDescriptors(0);
            }
        }
        timer->Stop();
        QCoreApplication::processEvents();

        const long endResident = Velmora::Testing::StatusKiB(0, "VmRSS");
        const qsizetype endDescriptors = Velmora::Testing::OpenDescriptors(0);
        qInfo("%ld ticks on a %dx%d canvas: resident %ld KiB after warm-up, %ld KiB at the end; %lld descriptors, then "
              "%lld",
            count, form.Animation().pw, form.Animation().ph, warmResident, endResident,
            static_cast<long long>(warmDescriptors), static_cast<long long>(endDescriptors));
        QCOMPARE(endDescriptors, warmDescriptors);
        if (Velmora::Testing::MemoryIsMeasurable) {
            QVERIFY2(endResident - warmResident < 1024, "resident memory grew by 1 MiB or more");
        }
    }
};

QTEST_MAIN(SoakTest)
#include "soak_test.moc"
