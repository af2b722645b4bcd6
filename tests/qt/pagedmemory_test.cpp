// Putting a range's pages in place ahead of use: it touches every page
// itself, from several threads for a large range, and must leave every byte
// of the range, and every byte around it, as it was.

#include "window/qt/pagedmemory.h"

#include <QTest>

#include <cstddef>
#include <span>
#include <vector>

using Velmora::PagedMemory;

class PagedMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void everyByteStaysAsItWas_data()
    {
        QTest::addColumn<qsizetype>("offset");
        QTest::addColumn<qsizetype>("bytes");
        QTest::newRow("within a page") << qsizetype{ 5 } << qsizetype{ 100 };
        QTest::newRow("across pages, off their starts") << qsizetype{ 4000 } << qsizetype{ 3 * 4096 + 17 };
        QTest::newRow("shared among threads") << qsizetype{ 13 } << qsizetype{ (40 << 20) + 1 };
        QTest::newRow("nothing") << qsizetype{ 7 } << qsizetype{ 0 };
    }

    void everyByteStaysAsItWas()
    {
        QFETCH(qsizetype, offset);
        QFETCH(qsizetype, bytes);
        std::vector<unsigned char> memory(static_cast<std::size_t>(offset + bytes + 64));
        for (std::size_t i = 0; i < memory.size(); ++i) {
            memory[i] = static_cast<unsigned char>(i * 7 + i / 4099 + 1);
        }
        const std::vector<unsigned char> before = memory;
        PagedMemory::MapPages(
            std::span(memory).subspan(static_cast<std::size_t>(offset)).data(), static_cast<std::size_t>(bytes));
        QVERIFY(memory == before);
    }
};

QTEST_APPLESS_MAIN(PagedMemoryTest)
#include "pagedmemory_test.moc"
