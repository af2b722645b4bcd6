// The outside measure's own arithmetic: frames the server drew at the right
// refresh count one to a refresh, whatever the refresh clock's reports do
// that a server's reports may do (come late, or one of them come at once,
// anywhere in its refresh), and refreshes left without a new frame, or given
// two, are counted as such.

#include "tests/support/refresh_clock.h"

#include <QTest>

#include <cstdint>
#include <vector>

using Velmora::Testing::Refresh;
using Velmora::Testing::RefreshTally;

namespace {

constexpr std::int64_t PeriodUs = 16'667;
constexpr std::int64_t Refreshes = 120;
constexpr std::uint64_t FirstMsc = 30'000;

} // namespace

class RefreshTallyTest : public QObject {
    Q_OBJECT

private slots:
    void framesCountForTheRefreshTheyWereDrawnAt_data()
    {
        QTest::addColumn<int>("firstReportUs"); // where the first report lies against its refresh
        QTest::addColumn<int>("reportsLateUs"); // every other report this much late
        QTest::addColumn<int>("frameUs"); // each frame drawn this long after its refresh ...
        QTest::addColumn<int>("everySecondFrameUs"); // ... every second one this long
        QTest::addColumn<int>("skipEvery"); // no frame at every n-th refresh (0: none skipped)
        QTest::addColumn<int>("twiceEvery"); // a second frame at every n-th refresh (0: never)
        QTest::addColumn<int>("none");
        QTest::addColumn<int>("several");

        QTest::newRow("on time") << 0 << 0 << 300 << 1300 << 0 << 0 << 0 << 0;
        QTest::newRow("first report at once, half a refresh early") << -8'000 << 0 << 300 << 1300 << 0 << 0 << 0 << 0;
        QTest::newRow("first report at once, a quarter early") << -4'000 << 0 << 300 << 1300 << 0 << 0 << 0 << 0;
        QTest::newRow("first report late") << 7'000 << 0 << 300 << 1300 << 0 << 0 << 0 << 0;
        QTest::newRow("every other report late, frames too") << 0 << 2'000 << 2300 << 300 << 0 << 0 << 0 << 0;
        QTest::newRow("a refresh in ten without a frame") << 0 << 0 << 300 << 1300 << 10 << 0 << 11 << 0;
        QTest::newRow("the same, first report early") << -8'000 << 0 << 300 << 1300 << 10 << 0 << 11 << 0;
        QTest::newRow("every third refresh without a frame") << 0 << 0 << 300 << 300 << 3 << 0 << 39 << 0;
        QTest::newRow("two frames in a refresh in twenty") << 0 << 0 << 300 << 1300 << 0 << 20 << 0 << 5;
    }

    void framesCountForTheRefreshTheyWereDrawnAt()
    {
        QFETCH(int, firstReportUs);
        QFETCH(int, reportsLateUs);
        QFETCH(int, frameUs);
        QFETCH(int, everySecondFrameUs);
        QFETCH(int, skipEvery);
        QFETCH(int, twiceEvery);
        QFETCH(int, none);
        QFETCH(int, several);

        // The server's clock: refresh n at n periods (microseconds).
        std::vector<Refresh> refreshes;
        for (std::int64_t n = 0; n < Refreshes; ++n) {
            const std::int64_t at = (static_cast<std::int64_t>(FirstMsc) + n) * PeriodUs;
            const std::int64_t late = n == 0 ? firstReportUs : (n % 2 == 1 ? reportsLateUs : 0);
            refreshes.push_back({ FirstMsc + static_cast<std::uint64_t>(n), static_cast<std::uint64_t>(at + late) });
        }
        // The frames, from the second refresh to the one before last.
        std::vector<std::uint32_t> framesMs;
        for (std::int64_t n = 1; n + 1 < Refreshes; ++n) {
            if (skipEvery > 0 && n % skipEvery == 0) {
                continue;
            }
            const std::int64_t at = (static_cast<std::int64_t>(FirstMsc) + n) * PeriodUs;
            const std::int64_t drawn = at + (n % 2 == 0 ? everySecondFrameUs : frameUs);
            framesMs.push_back(static_cast<std::uint32_t>(drawn / 1000));
            if (twiceEvery > 0 && n % twiceEvery == 0) {
                framesMs.push_back(static_cast<std::uint32_t>((drawn + 3000) / 1000));
            }
        }

        const RefreshTally tally = Velmora::Testing::TallyRefreshes(refreshes, framesMs);
        QCOMPARE(tally.refreshes, static_cast<int>(Refreshes - 2));
        QCOMPARE(tally.none, none);
        QCOMPARE(tally.several, several);
        QCOMPARE(tally.one, tally.refreshes - none - several);
    }
};

QTEST_GUILESS_MAIN(RefreshTallyTest)
#include "refresh_tally_test.moc"
