// The Windows program under Wine on Xvfb with a window manager, left without
// memory for its picture at GO: a Windows helper takes up the free ranges
// that Wine hands the program's allocations from first, and the process's
// address space is limited to a little more than it then holds. The canvas
// image, or the frame after it, cannot be made. Seen from outside: the note
// says so where the note about the step text stands, the canvas stands
// still, the window still answers, the next GO with the memory back turns
// the rings, and Close ends the program with exit code 0.
//
// VELMORA_WINE names the Wine loader, VELMORA_WINDOWS_PROGRAM the program,
// VELMORA_ADDRESS_SPACE_FILLER and VELMORA_SHOWN_TEXTS the Windows helpers.
// Exits 77 (skipped) when the machine cannot run the loader at all.

#include "tests/support/area_colour.h"
#include "tests/support/process_status.h"
#include "tests/support/program_session.h"
#include "tests/support/session_test.h"
#include "tests/support/window_manager.h"
#include "tests/win32/wine.h"
#include "tests/win32/wine_session.h"
#include "window/design/picturenote.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using Velmora::Testing::ProgramSession;
using Velmora::Testing::RunTool;

namespace {

// While it lives, the running program can have no new block of memory
// larger than `room` bytes: a Windows helper holds every free range Wine
// allocates from before it asks the kernel, and the kernel gives the
// process no more than `room` bytes beyond what it holds.
class MemoryShortage {
public:
    MemoryShortage(qint64 pid, qint64 room)
        : pid_(static_cast<pid_t>(pid))
    {
        const QString program = qEnvironmentVariable("VELMORA_WINDOWS_PROGRAM");
        filler_.start(qEnvironmentVariable("VELMORA_WINE"),
            { qEnvironmentVariable("VELMORA_ADDRESS_SPACE_FILLER"), QFileInfo(program).fileName() });
        filler_.waitForStarted();
        const QDeadlineTimer deadline(60'000);
        while (!filler_.canReadLine() && filler_.state() == QProcess::Running && !deadline.hasExpired()) {
            filler_.waitForReadyRead(1000);
        }
        const QString taken = QString::fromUtf8(filler_.readLine()).trimmed();
        if (!taken.startsWith("taken")) {
            problem_ = "the helper took no address space: " + taken + filler_.readAllStandardError();
            return;
        }
        const long heldKiB = Velmora::Testing::StatusKiB(pid, "VmSize");
        if (heldKiB <= 0 || prlimit(pid_, RLIMIT_AS, nullptr, &before_) != 0) {
            problem_ = QStringLiteral("the program's address space is unknown");
            return;
        }
        rlimit tight = before_;
        tight.rlim_cur = static_cast<rlim_t>(heldKiB) * 1024 + static_cast<rlim_t>(room);
        limited_ = prlimit(pid_, RLIMIT_AS, &tight, nullptr) == 0;
        if (!limited_) {
            problem_ = QStringLiteral("the address space could not be limited");
        }
    }
    MemoryShortage(const MemoryShortage&) = delete;
    MemoryShortage& operator=(const MemoryShortage&) = delete;
    MemoryShortage(MemoryShortage&&) = delete;
    MemoryShortage& operator=(MemoryShortage&&) = delete;
    ~MemoryShortage()
    {
        if (limited_) {
            prlimit(pid_, RLIMIT_AS, &before_, nullptr);
        }
        filler_.closeWriteChannel(); // the helper gives the ranges back
        if (!filler_.waitForFinished(60'000)) {
            filler_.kill();
            filler_.waitForFinished();
        }
    }

    // Why the memory could not be made short; empty when it is.
    [[nodiscard]] const QString& Problem() const { return problem_; }

private:
    pid_t pid_;
    QProcess filler_;
    QString problem_;
    rlimit before_{};
    bool limited_ = false;
};

// The texts of the static controls the program's window shows.
std::vector<std::string> ShownTexts()
{
    return Velmora::Testing::ShownTexts(qEnvironmentVariable("VELMORA_WINE"), qEnvironmentVariable("VELMORA_SHOWN_TEXTS"));
}

bool Shows(const std::vector<std::string>& texts, std::string_view text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace

class WineMemoryTest : public Velmora::Testing::SessionTest {
    Q_OBJECT

public:
    WineMemoryTest()
        : SessionTest(
            qEnvironmentVariable("VELMORA_WINE"), { qEnvironmentVariable("VELMORA_WINDOWS_PROGRAM") }, "openbox")
    {
    }

protected:
    void EndOfTest() override { Velmora::Testing::EndWineServer(); }

private:
    void Keys(const QStringList& keys)
    {
        RunTool("xdotool", { "windowactivate", "--sync", Program().WindowId() });
        RunTool("xdotool", QStringList{ "key", "--delay", "50" } + keys);
    }

    [[nodiscard]] QImage Client() const { return ProgramSession::CaptureScreen().copy(Program().ClientGeometry()); }

    // The client area below the row of controls (and the step box's
    // blinking caret): the canvas's part, whether it has an image or not.
    [[nodiscard]] QImage Canvas() const
    {
        const QRect client = Program().ClientGeometry();
        return ProgramSession::CaptureScreen().copy(client.adjusted(0, client.height() / 5, 0, 0));
    }

    // The note's box once it has been drawn; empty when none comes.
    [[nodiscard]] QRect WaitForNote() const
    {
        QRect note;
        const QDeadlineTimer deadline(5000);
        while (note.isEmpty() && !deadline.hasExpired()) {
            QTest::qWait(100);
            note = Velmora::Testing::NoteTextBox(Client());
        }
        return note;
    }

private slots:
    void noMemoryForThePictureIsToldAndTheNextGoTriesAgain_data()
    {
        QTest::addColumn<bool>("forTheFrame"); // the canvas image is made, the first frame is not
        QTest::newRow("canvas image") << false;
        QTest::newRow("off-screen frame") << true;
    }

    void noMemoryForThePictureIsToldAndTheNextGoTriesAgain()
    {
        QFETCH(bool, forTheFrame);
        // Maximized by the window manager, so that GO leaves the window's
        // size, and Wine's memory behind it, as they are: only the picture
        // needs new memory.
        RunTool("wmctrl", { "-i", "-r", Program().WindowId(), "-b", "add,maximized_vert,maximized_horz" });
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QTRY_COMPARE_WITH_TIMEOUT(Program().ClientGeometry().width(), screen.width(), 5000);
        QTest::qWait(500);
        const QRect client = Program().ClientGeometry();
        // At least the bytes of the canvas image and of each frame.
        const qint64 pictureBytes = qint64{ client.width() } * client.height() * 4;

        QRect memoryNote;
        {
            const MemoryShortage shortage(
                Program().Process().processId(), forTheFrame ? pictureBytes * 3 / 2 : pictureBytes / 2);
            QVERIFY2(shortage.Problem().isEmpty(), qPrintable(shortage.Problem()));
            Keys({ "Tab", "space" }); // GO at the default step
            memoryNote = WaitForNote();
        }
        QVERIFY2(!memoryNote.isEmpty(), "nothing tells that the picture could not be made");
        QVERIFY2(Shows(ShownTexts(), Velmora::PictureMemoryNote), "the note does not say why");
        const QImage still = Canvas();
        QTest::qWait(500);
        QVERIFY2(Canvas() == still, "the canvas changes while the picture cannot be made");

        // Still the window takes input: a step that is no number gets its
        // note in the same place.
        Keys({ "shift+Tab", "x", "Tab", "space" });
        QTest::qWait(500);
        const QRect stepNote = WaitForNote();
        QVERIFY2(!Shows(ShownTexts(), Velmora::PictureMemoryNote), "the note about the memory stays");
        QVERIFY2(std::abs(stepNote.left() - memoryNote.left()) <= 2 && std::abs(stepNote.top() - memoryNote.top()) <= 2,
            qPrintable(QString("the note about the memory at (%1, %2), the note about the step at (%3, %4)")
                           .arg(memoryNote.left())
                           .arg(memoryNote.top())
                           .arg(stepNote.left())
                           .arg(stepNote.top())));

        // With the memory back, GO turns the rings and the note goes.
        Keys({ "shift+Tab", "0", "period", "0", "2", "Tab", "space" });
        QTest::qWait(1000);
        const QImage turning = Canvas();
        QTest::qWait(300);
        QVERIFY2(Canvas() != turning, "the rings do not turn");
        QVERIFY2(Velmora::Testing::NoteTextBox(Client()).isEmpty(), "the note stays while the rings turn");

        Keys({ "Tab", "Return" }); // Enter on Close, after GO
        QVERIFY(Program().WaitForExit(10'000));
        const QString exit = Velmora::Testing::ExitProblem(Program().Process());
        QVERIFY2(exit.isEmpty(), qPrintable(exit));
    }
};

int main(int argc, char** argv) { return Velmora::Testing::RunWineSessionTest<WineMemoryTest>(argc, argv); }
#include "wine_memory_test.moc"
