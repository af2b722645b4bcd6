// The X11 presenter's arithmetic of refreshes: which refresh each frame is
// presented for, and how many refreshes a late frame leaves without a new
// one, counted from that target and not from the refresh before it.

#include "window/qt/x11/refreshaccount.h"

#include <QTest>

#include <cstdint>
#include <vector>

using Velmora::RefreshAccount;

namespace {

// One thing the server reports, in order: a refresh on its own, a frame
// shown or a frame discarded, each at its refresh; or a frame presented
// (refresh 0), checked against the target expected.
struct Report {
    enum Kind { Refresh, Present, Shown, Discarded } kind;
    std::uint64_t refresh;
};

} // namespace

Q_DECLARE_METATYPE(std::vector<Report>)

class RefreshAccountTest : public QObject {
    Q_OBJECT

private slots:
    void framesAreCountedAgainstTheirTargets_data()
    {
        QTest::addColumn<std::vector<Report>>("reports");
        QTest::addColumn<qint64>("shown");
        QTest::addColumn<qint64>("missed");
        QTest::addColumn<qint64>("discarded");

        // The targets given with each Present row are checked as they are
        // handed out.
        QTest::newRow("every frame at its refresh")
            << std::vector<Report>{ { Report::Refresh, 100 }, { Report::Present, 101 }, { Report::Shown, 101 },
                   { Report::Present, 102 }, { Report::Shown, 102 }, { Report::Present, 103 }, { Report::Shown, 103 } }
            << qint64{ 3 } << qint64{ 0 } << qint64{ 0 };
        QTest::newRow("a frame two refreshes late")
            << std::vector<Report>{ { Report::Refresh, 99 }, { Report::Present, 100 }, { Report::Shown, 100 },
                   { Report::Present, 101 }, { Report::Shown, 103 }, { Report::Present, 104 }, { Report::Shown, 104 } }
            << qint64{ 3 } << qint64{ 2 } << qint64{ 0 };
        QTest::newRow("the first frame late: nothing before it")
            << std::vector<Report>{ { Report::Refresh, 100 }, { Report::Present, 101 }, { Report::Shown, 104 },
                   { Report::Present, 105 }, { Report::Shown, 105 } }
            << qint64{ 2 } << qint64{ 0 } << qint64{ 0 };
        QTest::newRow("nothing reported before the first frame")
            << std::vector<Report>{ { Report::Present, 0 }, { Report::Shown, 57 }, { Report::Present, 58 },
                   { Report::Shown, 58 } }
            << qint64{ 2 } << qint64{ 0 } << qint64{ 0 };
        QTest::newRow("rings stopped, then a refresh waited for")
            << std::vector<Report>{ { Report::Refresh, 100 }, { Report::Present, 101 }, { Report::Shown, 101 },
                   { Report::Refresh, 160 }, { Report::Present, 161 }, { Report::Shown, 161 } }
            << qint64{ 2 } << qint64{ 0 } << qint64{ 0 };
        QTest::newRow("a frame discarded")
            << std::vector<Report>{ { Report::Refresh, 100 }, { Report::Present, 101 }, { Report::Shown, 101 },
                   { Report::Present, 102 }, { Report::Discarded, 102 }, { Report::Present, 103 },
                   { Report::Shown, 104 } }
            << qint64{ 2 } << qint64{ 1 } << qint64{ 1 };
    }

    void framesAreCountedAgainstTheirTargets()
    {
        QFETCH(std::vector<Report>, reports);
        RefreshAccount account;
        for (std::size_t i = 0; i < reports.size(); ++i) {
            const Report& report = reports[i];
            switch (report.kind) {
            case Report::Refresh:
                account.RefreshReported(report.refresh);
                break;
            case Report::Present: {
                const std::uint64_t target = account.PresentFrame();
                QVERIFY2(target == report.refresh,
                    qPrintable(QString("report %1: presented for refresh %2, not %3").arg(i).arg(target).arg(
                        report.refresh)));
                break;
            }
            case Report::Shown:
                account.FrameShown(report.refresh);
                break;
            case Report::Discarded:
                account.FrameDiscarded(report.refresh);
                break;
            }
        }
        QFETCH(qint64, shown);
        QFETCH(qint64, missed);
        QFETCH(qint64, discarded);
        QCOMPARE(account.Counts().shown, shown);
        QCOMPARE(account.Counts().missedRefreshes, missed);
        QCOMPARE(account.Counts().discarded, discarded);
    }
};

QTEST_APPLESS_MAIN(RefreshAccountTest)
#include "refresh_account_test.moc"
