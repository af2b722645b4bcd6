// What the real program holds over a life of many GOs, judged from outside
// its process, with and without a window manager: the X server's count of
// its pixmaps and shared-memory segments and the bytes of its pixmaps (the
// X-Resource extension), its open descriptors and its resident memory. A
// GO of the size of the last one, or of another size, replaces what the
// last start held; nothing piles up.

#include "tests/support/process_status.h"
#include "tests/support/program_session.h"
#include "tests/support/session_test.h"
#include "tests/support/x_resources.h"

#include <QDeadlineTimer>
#include <QList>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

using Velmora::Testing::ProgramSession;

namespace {

// Rows at the bottom of the screen kept from other windows, as a panel
// keeps them, so that a maximized window, and with it the next GO's
// canvas, takes another size. A window manager takes a dock window's strut
// out of the work area it maximizes windows to; without one, the work area
// is set on the root window as a window manager sets it, and Qt maximizes
// to that.
class ReservedRows {
public:
    explicit ReservedRows(bool windowManager)
        : display_(XOpenDisplay(nullptr))
        , windowManager_(windowManager)
    {
    }
    ReservedRows(const ReservedRows&) = delete;
    ReservedRows& operator=(const ReservedRows&) = delete;
    ReservedRows(ReservedRows&&) = delete;
    ReservedRows& operator=(ReservedRows&&) = delete;
    ~ReservedRows()
    {
        if (display_ != nullptr) {
            Set(0);
            XCloseDisplay(display_);
        }
    }

    [[nodiscard]] bool IsValid() const { return display_ != nullptr; }

    // Keeps the bottom `rows` rows; true once the work area says so.
    bool Set(int rows)
    {
        const int width = DisplayWidth(display_, DefaultScreen(display_));
        const int height = DisplayHeight(display_, DefaultScreen(display_));
        if (windowManager_) {
            SetStrut(rows, width, height);
        } else {
            const std::array<long, 4> area{ 0, 0, width, height - rows };
            SetCardinals(DefaultRootWindow(display_), "_NET_WORKAREA", area.data(), area.size());
        }
        XSync(display_, False);
        const QDeadlineTimer deadline(5000);
        while (WorkAreaHeight() != height - rows) {
            if (deadline.hasExpired()) {
                return false;
            }
            QTest::qWait(20);
        }
        return true;
    }

private:
    void SetStrut(int rows, int width, int height)
    {
        if (dock_ == 0) {
            dock_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, height - 1, 1, 1, 0, 0, 0);
            const Atom dockType = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DOCK", False);
            XChangeProperty(display_, dock_, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                PropModeReplace, static_cast<const unsigned char*>(static_cast<const void*>(&dockType)), 1);
        }
        // left, right, top, bottom, then each side's extent along the edge
        const std::array<long, 12> strut{ 0, 0, 0, rows, 0, 0, 0, 0, 0, 0, 0, width - 1 };
        SetCardinals(dock_, "_NET_WM_STRUT_PARTIAL", strut.data(), strut.size());
        SetCardinals(dock_, "_NET_WM_STRUT", strut.data(), 4);
        XMapWindow(display_, dock_);
    }

    void SetCardinals(Window window, const char* name, const long* values, std::size_t count)
    {
        XChangeProperty(display_, window, XInternAtom(display_, name, False), XA_CARDINAL, 32, PropModeReplace,
            static_cast<const unsigned char*>(static_cast<const void*>(values)), static_cast<int>(count));
    }

    int WorkAreaHeight()
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        int height = -1;
        if (XGetWindowProperty(display_, DefaultRootWindow(display_), XInternAtom(display_, "_NET_WORKAREA", False), 0,
                4, False, XA_CARDINAL, &type, &format, &items, &after, &data)
                == Success
            && data != nullptr) {
            if (format == 32 && items >= 4) {
                std::array<long, 4> area{}; // x, y, width, height; Xlib hands 32-bit items over as longs
                std::memcpy(area.data(), data, sizeof area);
                height = static_cast<int>(area[3]);
            }
            XFree(data);
        }
        return height;
    }

    Display* display_;
    bool windowManager_;
    Window dock_ = 0;
};

// What the program holds at one moment.
struct Held {
    long pixmaps = -1;
    long sharedSegments = -1;
    long long pixmapBytes = -1;
    qsizetype descriptors = -1;
    long residentKiB = -1;

    [[nodiscard]] QString Describe() const
    {
        return QStringLiteral("%1 pixmaps of %2 bytes, %3 shared segments, %4 descriptors, %5 KiB resident")
            .arg(pixmaps)
            .arg(pixmapBytes)
            .arg(sharedSegments)
            .arg(descriptors)
            .arg(residentKiB);
    }
};

Held MeasureOnce(const ProgramSession& program)
{
    Held held;
    const qint64 pid = program.Process().processId();
    held.descriptors = Velmora::Testing::OpenDescriptors(pid);
    held.residentKiB = Velmora::Testing::StatusKiB(pid, "VmRSS");
    if (const auto server = Velmora::Testing::XResourcesOfProcess(pid)) {
        held.pixmaps = server->Count(QStringLiteral("PIXMAP"));
        held.sharedSegments = server->Count(QStringLiteral("ShmSeg"));
        held.pixmapBytes = server->pixmapBytes;
    }
    return held;
}

// The least of a few looks a moment apart: a pixmap or a block that lives
// for a moment (Qt's, as it repaints a control) is not one that is kept.
Held Measure(const ProgramSession& program)
{
    Held least = MeasureOnce(program);
    for (int look = 1; look < 5; ++look) {
        QTest::qWait(100);
        const Held held = MeasureOnce(program);
        least.pixmaps = std::min(least.pixmaps, held.pixmaps);
        least.sharedSegments = std::min(least.sharedSegments, held.sharedSegments);
        least.pixmapBytes = std::min(least.pixmapBytes, held.pixmapBytes);
        least.descriptors = std::min(least.descriptors, held.descriptors);
        least.residentKiB = std::min(least.residentKiB, held.residentKiB);
    }
    return least;
}

// Long enough for the rings to turn on both pixmaps and for the server to
// be done reading them.
constexpr int TurningMs = 400;

} // namespace

class X11ResourcesTest : public Velmora::Testing::SessionTest {
    Q_OBJECT

public:
    X11ResourcesTest()
        : SessionTest(QStringLiteral(VELMORA_BINARY), {}, {})
    {
    }

private slots:
    void manyGosHoldNoMoreThanOne_data()
    {
        // The rows kept at the bottom of the screen for each GO, in turn. The
        // frames of one size may serve a smaller one; these sizes are more than
        // twice apart, and each takes memory of its own.
        QTest::addColumn<QList<int>>("reservedRows");
        QTest::newRow("one size") << QList<int>{ 0 };
        QTest::newRow("changing sizes") << QList<int>{ 0, 200, 400 };
    }

    void manyGosHoldNoMoreThanOne()
    {
        QFETCH(QList<int>, reservedRows);
        ReservedRows reserved(HasWindowManager());
        QVERIFY(reserved.IsValid());
        long smallestFrameKiB = 0;
        // Each round presses GO once at each size; the last size is the same
        // at every round's end.
        const auto round = [&] {
            for (const int rows : reservedRows) {
                if (!reserved.Set(rows)) {
                    return false;
                }
                QTest::qWait(200); // the program learns of the new work area
                Program().ClickGo();
                QTest::qWait(TurningMs);
                const QSize canvas = Program().CanvasGeometry().size();
                const long frameKiB = static_cast<long>(canvas.width()) * canvas.height() * 4 / 1024;
                smallestFrameKiB = smallestFrameKiB == 0 ? frameKiB : std::min(smallestFrameKiB, frameKiB);
            }
            return true;
        };
        // Two rounds settle what a first start makes once.
        QVERIFY2(round() && round(), "the work area did not change");
        const Held settled = Measure(Program());
        QVERIFY2(settled.pixmaps >= 0, "the X server does not report the program's resources");
        constexpr int Rounds = 8;
        for (int i = 0; i < Rounds; ++i) {
            QVERIFY2(round(), "the work area did not change");
        }
        const Held after = Measure(Program());
        qInfo("after %lld GOs: %s", static_cast<long long>(2 * reservedRows.size()), qPrintable(settled.Describe()));
        qInfo("after %lld more: %s", static_cast<long long>(Rounds * reservedRows.size()), qPrintable(after.Describe()));

        QCOMPARE(after.pixmaps, settled.pixmaps);
        QCOMPARE(after.sharedSegments, settled.sharedSegments);
        QCOMPARE(after.pixmapBytes, settled.pixmapBytes);
        QCOMPARE(after.descriptors, settled.descriptors);
        if (Velmora::Testing::MemoryIsMeasurable) {
            // A frame kept per GO, or per change of size, would add one of
            // the smallest frames at least each time.
            QVERIFY2(after.residentKiB - settled.residentKiB < smallestFrameKiB / 2,
                qPrintable(QStringLiteral("resident memory grew by %1 KiB; a frame takes %2 KiB")
                               .arg(after.residentKiB - settled.residentKiB)
                               .arg(smallestFrameKiB)));
        }

        reserved.Set(0);
        Program().ClickClose();
        QVERIFY(Program().WaitForExit(5000));
        const QString exit = Velmora::Testing::ExitProblem(Program().Process());
        QVERIFY2(exit.isEmpty(), qPrintable(exit));
    }
};

QTEST_MAIN(X11ResourcesTest)
#include "x11_resources_test.moc"
