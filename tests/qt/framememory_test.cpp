// The memory behind each tick's off-screen image: a released frame's pixels
// serve the next frame of the same size, and never an image still in use.

#include "window/qt/framememory.h"

#include <QTest>

#include <climits>
#include <optional>

using Velmora::FrameMemory;

class FrameMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void releasedPixelsServeTheNextFrameOfTheSameSize()
    {
        FrameMemory memory;
        const uchar* first = nullptr;
        {
            // The image lives in an inner scope so it is destroyed before the next request, which
            // is what releases its pixels back to the memory.
            QImage frame = memory.NewImage(QSize(64, 48));
            QCOMPARE(frame.size(), QSize(64, 48));
            QCOMPARE(frame.format(), QImage::Format_RGB32);
            first = frame.constBits();
        }
        // The same buffer address shows that the second image reuses the first one's pixels.
        QCOMPARE(memory.NewImage(QSize(64, 48)).constBits(), first);
    }

    void anImageInUseNeverSharesItsPixels()
    {
        FrameMemory memory;
        QImage held = memory.NewImage(QSize(32, 32));
        held.fill(Qt::blue);
        // Requested while held is still alive, so it must get pixels of its own; filling it white
        // and then reading blue from held proves the two do not alias.
        QImage next = memory.NewImage(QSize(32, 32));
        next.fill(Qt::white);
        QVERIFY(held.constBits() != next.constBits());
        QCOMPARE(held.pixel(31, 31), QColor(Qt::blue).rgb());

        // Another size after a release: new memory of that size.
        next = QImage();
        // After next is released, a 40x32 request gets memory of exactly 40 * 32 * 4 bytes at four
        // bytes per RGB32 pixel, and held still keeps its blue.
        QImage wider = memory.NewImage(QSize(40, 32));
        wider.fill(Qt::white);
        QCOMPARE(wider.sizeInBytes(), qsizetype(40 * 32 * 4));
        QCOMPARE(held.pixel(0, 0), QColor(Qt::blue).rgb());
    }

    void sizesThatCannotBeHadGiveANullImage_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("no width") << QSize(0, 10);
        QTest::newRow("negative height") << QSize(10, -1);
        // INT_MAX by INT_MAX pixels at four bytes each is more than a size can count, so the
        // request must give a null image.
        QTest::newRow("more bytes than a size can count") << QSize(INT_MAX, INT_MAX);
    }

    void sizesThatCannotBeHadGiveANullImage()
    {
        QFETCH(QSize, size);
        FrameMemory memory;
        QVERIFY(memory.NewImage(size).isNull());
        // A normal request after a refused one still succeeds, so a bad size leaves the memory
        // usable.
        QVERIFY(!memory.NewImage(QSize(8, 8)).isNull());
    }

    void anImageMayOutliveItsMemory()
    {
        // The optional lets the test destroy the FrameMemory while the image it handed out lives
        // on.
        std::optional<FrameMemory> memory(std::in_place);
        QImage frame = memory->NewImage(QSize(16, 16));
        memory.reset();
        // Writing after the memory is gone must still work, so an image does not depend on its
        // memory object staying alive.
        frame.fill(Qt::white);
        QCOMPARE(frame.pixel(15, 15), QColor(Qt::white).rgb());
    }
};

QTEST_GUILESS_MAIN(FrameMemoryTest)
#include "framememory_test.moc"
