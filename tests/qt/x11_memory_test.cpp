// The real window in this process on a real X server, with its address
// space limited so that the picture cannot be made: GO says so where the
// note about the step text stands, the window stays responsive, and the
// next GO with memory to spare starts the rings. Memory the window fails to
// make ahead of GO goes unsaid. Where only Qt's own buffer for the maximized
// window cannot be had, the window keeps its size, whole on screen, and
// says so.

#include "window/design/colours.h"
#include "window/design/picturenote.h"
#include "window/qt/canvas.h"
#include "window/qt/framepainter.h"
#include "window/qt/frametimer.h"
#include "window/qt/myform.h"
#include "tests/support/process_status.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <sys/resource.h>

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ADDRESS_SANITIZER 1
#endif
#endif

using Velmora::MyForm;

namespace {

// Room for half a frame more than the process holds now: no frame-sized
// block can be had meanwhile.
class TightAddressSpace : public Velmora::Testing::AddressSpaceRoom {
public:
    explicit TightAddressSpace(rlim_t frameBytes)
        : AddressSpaceRoom(frameBytes / 2)
    {
    }
};

// What the X server shows of a widget's rectangle, its pixels as the user
// sees them.
QImage OnScreen(const QWidget& widget, const QRect& rect)
{
    const QPoint at = widget.mapToGlobal(rect.topLeft());
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), rect.width(), rect.height()).toImage();
}

// How many of the image's pixels are exactly this colour.
int PixelsOf(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += static_cast<int>((image.pixel(x, y) & 0xFFFFFFU) == (colour & 0xFFFFFFU));
        }
    }
    return count;
}

} // namespace

class X11MemoryTest : public QObject {
    Q_OBJECT

private slots:
    void noMemoryForThePictureIsToldAndTheNextGoTriesAgain_data()
    {
        QTest::addColumn<bool>("forTheFrame"); // the canvas image is made, the first frame is not
        QTest::newRow("canvas image") << false;
        QTest::newRow("off-screen frame") << true;
    }

    void noMemoryForThePictureIsToldAndTheNextGoTriesAgain()
    {
#ifdef VELMORA_ADDRESS_SANITIZER
        QSKIP("the address sanitizer reserves its shadow memory beyond any such limit");
#endif
        QFETCH(bool, forTheFrame);
        MyForm form;
        auto* stepBox = form.findChild<QLineEdit*>("textBox1");
        auto* go = form.findChild<QPushButton*>("buttonGO");
        auto* note = form.findChild<QLabel*>("labelNote");
        auto* timer = form.findChild<Velmora::FrameTimer*>("timer1");
        {
            // Once shown, the window makes ahead the memory a start needs:
            // with no room for it then (not even for a thread), nothing is
            // said, and the starts below make their own.
            const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
            const auto screenBytes = static_cast<rlim_t>(screen.width()) * static_cast<rlim_t>(screen.height()) * 4;
            // Room for one frame as large as the screen: not for two, nor
            // for a thread's stack.
            const TightAddressSpace whileShown(2 * screenBytes);
            QVERIFY2(whileShown.IsSet(), "the address space could not be limited");
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QTest::qWait(300);
        }
        QVERIFY(note->isHidden());
        int ticks = 0;
        std::unique_ptr<TightAddressSpace> tight;
        // After the window's own handler: the first tick has run by then.
        connect(timer, &Velmora::FrameTimer::Tick, &form, [&] {
            ++ticks;
            if (tight) {
                tight->Release();
            }
        });

        // A refused GO maximizes the window and makes its canvas image; the
        // rings do not start. The next GO makes an image of about the same
        // size.
        stepBox->setText(QStringLiteral("x"));
        QTest::mouseClick(go, Qt::LeftButton);
        QTest::qWait(200);
        stepBox->setText(QStringLiteral("0.01"));
        const QSize canvas = form.findChild<Velmora::Canvas*>("pictureBox1")->DeviceGeometry().size();
        const auto frameBytes = static_cast<rlim_t>(canvas.width()) * static_cast<rlim_t>(canvas.height()) * 4;

        if (forTheFrame) {
            // The start makes its image; the first tick has no room for its
            // frame.
            QTest::mouseClick(go, Qt::LeftButton);
            tight = std::make_unique<TightAddressSpace>(frameBytes);
        } else {
            // An image of the same size would take over the memory of the
            // last one: a row less, and it needs memory of its own.
            form.setMaximumSize(form.size() - QSize(0, 1));
            tight = std::make_unique<TightAddressSpace>(frameBytes);
            QTest::mouseClick(go, Qt::LeftButton);
            tight->Release();
        }
        QVERIFY2(tight->IsSet() || !forTheFrame || ticks > 0, "the address space could not be limited");
        QTest::qWait(300);
        tight.reset();
        QCOMPARE(ticks, forTheFrame ? 1 : 0);
        QVERIFY2(note->isVisible(), "nothing tells that the picture could not be made");
        QCOMPARE(note->text(), QString::fromUtf8(Velmora::PictureMemoryNote.data()));
        QCOMPARE(form.Animation().StepPos, 0.0);

        // Still the window takes input, and GO tries again.
        stepBox->setText(QStringLiteral("0.02"));
        QTest::mouseClick(go, Qt::LeftButton);
        QTRY_VERIFY(ticks >= 5);
        QVERIFY(note->isHidden());
        QCOMPARE(form.Animation().StepSize, 0.02);
    }

    // The memory the canvas and the first frame take is made ahead, as the
    // window is shown; GO then needs new memory only for Qt's buffer of
    // the maximized window. Without room for it, Qt would paint nothing
    // into the grown window, leaving it black or showing what lay behind.
    void noMemoryForTheWindowBufferKeepsTheWindowWhole()
    {
#ifdef VELMORA_ADDRESS_SANITIZER
        QSKIP("the address sanitizer reserves its shadow memory beyond any such limit");
#endif
        MyForm form;
        auto* go = form.findChild<QPushButton*>("buttonGO");
        auto* close = form.findChild<QPushButton*>("buttonClose");
        auto* note = form.findChild<QLabel*>("labelNote");
        auto* timer = form.findChild<Velmora::FrameTimer*>("timer1");
        int ticks = 0;
        connect(timer, &Velmora::FrameTimer::Tick, &form, [&] { ++ticks; });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The memory made ahead is ready.
        QTest::qWait(500);
        const QSize before = form.size();

        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size() * form.devicePixelRatioF();
        const auto bufferBytes = static_cast<rlim_t>(screen.width()) * static_cast<rlim_t>(screen.height()) * 4;
        auto tight = std::make_unique<TightAddressSpace>(bufferBytes);
        QVERIFY2(tight->IsSet(), "the address space could not be limited");
        QTest::mouseClick(go, Qt::LeftButton);
        QTest::qWait(300);
        QVERIFY2(note->isVisible(), "nothing tells that the picture could not be made");
        QCOMPARE(note->text(), QString::fromUtf8(Velmora::PictureMemoryNote.data()));
        QCOMPARE(ticks, 0);
        QCOMPARE(form.size(), before);
        // On screen, still short of memory: the note's text where the note
        // stands, and the row of controls painted, not black.
        const QRgb noteColour = Velmora::ToQColor(Velmora::NoteColour).rgb();
        QVERIFY2(PixelsOf(OnScreen(form, note->geometry()), noteColour) > 0, "the note is not on screen");
        const QImage row = OnScreen(form, QRect(0, 0, form.width(), close->geometry().bottom() + 1));
        const int background = PixelsOf(row, form.palette().window().color().rgb());
        QVERIFY2(background > row.width() * row.height() / 2,
            qPrintable(QString("the row of controls shows %1 of %2 pixels of the window's background")
                           .arg(background)
                           .arg(row.width() * row.height())));
        tight.reset();

        // Still the window takes input, and GO tries again.
        QTest::mouseClick(go, Qt::LeftButton);
        QTRY_VERIFY(ticks >= 5);
        QVERIFY(note->isHidden());
    }
};

QTEST_MAIN(X11MemoryTest)
#include "x11_memory_test.moc"
