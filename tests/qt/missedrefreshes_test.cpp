// The refreshes counted as missed from the refresh each frame was shown at,
// as a Wayland compositor's presentation feedback reports it.

#include "window/qt/missedrefreshes.h"

#include <QTest>

#include <cstdint>
#include <vector>

using Refreshes = std::vector<std::uint64_t>;
Q_DECLARE_METATYPE(Refreshes)

class MissedRefreshesTest : public QObject {
    Q_OBJECT

private slots:
    void refreshesBetweenFramesShownOneAfterTheOther_data()
    {
        QTest::addColumn<Refreshes>("shownAt");
        QTest::addColumn<qint64>("missed");

        QTest::newRow("one frame a refresh") << Refreshes{ 100, 101, 102, 103 } << qint64{ 0 };
        QTest::newRow("two refreshes without a new frame") << Refreshes{ 100, 101, 102, 105 } << qint64{ 2 };
        QTest::newRow("gaps add up") << Refreshes{ 100, 102, 103, 106 } << qint64{ 3 };
        // Nothing came before the first frame to be late after.
        QTest::newRow("the first frame, late") << Refreshes{ 105 } << qint64{ 0 };
        // A compositor that keeps no counter (Weston's headless output).
        QTest::newRow("no counter") << Refreshes{ 0, 0, 0 } << qint64{ 0 };
        // Two frames reported at the same refresh: the second replaced the
        // first on screen, which is no missed refresh.
        QTest::newRow("two frames at one refresh") << Refreshes{ 100, 101, 101, 102 } << qint64{ 0 };
        QTest::newRow("across 32 bits") << Refreshes{ 0xFFFF'FFFF, 0x1'0000'0002 } << qint64{ 2 };
    }

    void refreshesBetweenFramesShownOneAfterTheOther()
    {
        QFETCH(Refreshes, shownAt);
        QFETCH(qint64, missed);
        Velmora::MissedRefreshes tally;
        qint64 counted = 0;
        for (const std::uint64_t refresh : shownAt) {
            counted += tally.Shown(refresh);
        }
        QCOMPARE(counted, missed);
    }
};

QTEST_APPLESS_MAIN(MissedRefreshesTest)
#include "missedrefreshes_test.moc"
