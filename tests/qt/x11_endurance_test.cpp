// The real program for a long time at full HD, and under a storm of user
// actions, on a real X server with a window manager.
//   VELMORA_SOAK_SECONDS   how long the full-HD soak runs (15 unless told)
//   VELMORA_STORM_SESSIONS program runs in the storm (3 unless told)
//   VELMORA_STORM_EVENTS   at most this many actions per run (120 unless told)
//   VELMORA_STORM_SEED     the random sequence to replay (printed when not told)

#include "tests/support/process_status.h"
#include "tests/support/program_session.h"
#include "tests/support/window_manager.h"
#include "tests/support/window_manager_test.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <map>

using Velmora::Testing::ProgramSession;
using Velmora::Testing::RunTool;

namespace {

// Gives the fallback only when the variable is unset; a variable that is set but is not a number
// reads as 0, so VELMORA_SOAK_SECONDS=abc gives a soak of 0 seconds.
int EnvironmentNumber(const char* name, int fallback)
{
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariableIntValue(name) : fallback;
}

// One sample of what the program holds. The -1 defaults stay until Measure fills them in.
struct Resources {
    long residentKiB = -1;
    qsizetype descriptors = -1;
    std::map<QString, long> server; // the X server's count of each kind the program holds
};

// Samples resident memory and open descriptors from the program's process id, then sums xrestop's
// counts over every client block that belongs to the program.
Resources Measure(const ProgramSession& program)
{
    Resources r;
    const qint64 pid = program.Process().processId();
    r.residentKiB = Velmora::Testing::StatusKiB(pid, "VmRSS");
    r.descriptors = Velmora::Testing::OpenDescriptors(pid);

    // xrestop names each client by its windows; the program's own block
    // mentions its name.
    const QString report = RunTool("xrestop", { "-b", "-m", "1" });
    // The lookahead splits before each line that starts a client entry, such as "\n12 - Velmora
    // ...", so each block keeps its own header line.
    const QStringList blocks = report.split(QRegularExpression("\n(?=\\d+ - )"));
    for (const QString& block : blocks) {
        const QString header = block.section('\n', 0, 0);
        // Blocks whose header names neither the program nor its form belong to other clients and
        // add nothing.
        if (!header.contains("Velmora") && !header.contains("MyForm")) {
            continue;
        }
        // One field per line: a label of letters and spaces, a colon, an optional tilde and
        // digits, so "pixmap bytes: ~4096" gives the label "pixmap bytes" and the count 4096.
        const QRegularExpression field(R"(^\s*([a-zA-Z ]+?)\s*:\s*~?(\d+)\s*$)", QRegularExpression::MultilineOption);
        for (auto it = field.globalMatch(block); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // res_mask and res_base are left out of the map, so they are never compared. Counts
            // are added with +=, so several matching blocks give one total per label.
            if (m.captured(1) != "res_mask" && m.captured(1) != "res_base") {
                r.server[m.captured(1)] += m.captured(2).toLong();
            }
        }
    }
    return r;
}

} // namespace

class X11EnduranceTest : public Velmora::Testing::WindowManagerTest {
    Q_OBJECT

public:
    // The window manager is openbox, so the resize, maximize and close requests below have
    // something to act on.
    X11EnduranceTest()
        : WindowManagerTest("openbox")
    {
    }

private slots:
    void fullHdRunKeepsMemoryDescriptorsAndServerResourcesFlat()
    {
        const int seconds = EnvironmentNumber("VELMORA_SOAK_SECONDS", 15);
        ProgramSession program(QStringLiteral(VELMORA_BINARY));
        QVERIFY(program.Start());
        program.ClickGo();
        // Only growth after the warm-up counts: memory and server resources gathered while the
        // program starts are not compared.
        QTest::qWait(5000); // warm-up
        const Resources warm = Measure(program);
        // An empty map means no xrestop block matched, and the at() lookups below would throw
        // instead of failing clearly.
        QVERIFY2(!warm.server.empty(), "xrestop does not list the program");
        QTest::qWait(seconds * 1000);
        const Resources end = Measure(program);

        qInfo("%d s at %dx%d: resident %ld KiB after warm-up, %ld KiB at the end; descriptors %lld, then %lld", seconds,
            program.CanvasGeometry().width(), program.CanvasGeometry().height(), warm.residentKiB, end.residentKiB,
            static_cast<long long>(warm.descriptors), static_cast<long long>(end.descriptors));
        for (const auto& [kind, count] : warm.server) {
            // at() throws if a label seen after warm-up is missing from the final sample.
            qInfo("X server, %s: %ld, then %ld", qPrintable(kind), count, end.server.at(kind));
        }
        if (Velmora::Testing::MemoryIsMeasurable) {
            // Resident memory may grow by up to 1023 KiB. Descriptors and the listed server counts
            // below must match exactly.
            QVERIFY2(end.residentKiB - warm.residentKiB < 1024, "resident memory grew by 1 MiB or more");
        }
        QCOMPARE(end.descriptors, warm.descriptors);
        for (const char* kind : { "windows", "GCs", "fonts", "pixmaps", "pictures", "cursors", "pixmap bytes" }) {
            QCOMPARE(end.server.at(kind), warm.server.at(kind));
        }
        program.ClickClose();
        QVERIFY(program.WaitForExit(5000));
        const QString exit = Velmora::Testing::ExitProblem(program.Process());
        QVERIFY2(exit.isEmpty(), qPrintable(exit));
    }

    void stormOfActionsEndsWithExitCodeZero()
    {
        const int sessions = EnvironmentNumber("VELMORA_STORM_SESSIONS", 3);
        const int events = EnvironmentNumber("VELMORA_STORM_EVENTS", 120);
        // A seed that does not parse as an unsigned number reads as 0. The printed seed lets a
        // failing storm be replayed.
        const quint32 seed = qEnvironmentVariableIsSet("VELMORA_STORM_SEED")
            ? qEnvironmentVariable("VELMORA_STORM_SEED").toUInt()
            : QRandomGenerator::system()->generate();
        qInfo("storm seed %u (set VELMORA_STORM_SEED to replay)", seed);
        QRandomGenerator random(seed);

        const QStringList goodSteps{ "0.01", "0.05", "-0.02", "1", "2.5", "0" };
        const QStringList badSteps{ "abc", "", "1e400", "NaN", "0.0.1", QString(300, '9') };
        int total = 0;
        for (int session = 0; session < sessions; ++session) {
            ProgramSession program(QStringLiteral(VELMORA_BINARY));
            QVERIFY(program.Start());
            const QString window = program.WindowId();
            // The upper bound is exclusive, so with 120 events a session closes after 60 to 120
            // actions.
            const int closeAt = random.bounded(events / 2, events + 1);
            for (int event = 0; event < closeAt; ++event, ++total) {
                const char* action = "wait";
                // Nine equally likely cases: GO takes two of them (0 and 1), and waiting only case
                // 8, the default.
                switch (random.bounded(9)) {
                case 0:
                case 1:
                    action = "GO";
                    program.ClickGo();
                    break;
                case 2:
                    action = "type a step";
                    program.TypeStep(goodSteps.at(random.bounded(goodSteps.size())));
                    break;
                case 3:
                    action = "type a bad step";
                    program.TypeStep(badSteps.at(random.bounded(badSteps.size())));
                    break;
                case 4:
                    action = "resize";
                    // Widths run from 200 to 1899 and heights from 150 to 1049, both upper bounds
                    // exclusive.
                    RunTool("xdotool",
                        { "windowsize", window, QString::number(random.bounded(200, 1900)),
                            QString::number(random.bounded(150, 1050)) });
                    break;
                case 5:
                    action = "minimize and restore";
                    program.Minimize();
                    QTest::qWait(random.bounded(50));
                    program.Restore();
                    break;
                case 6:
                    action = "maximize or restore";
                    RunTool("wmctrl", { "-i", "-r", window, "-b", "toggle,maximized_vert,maximized_horz" });
                    break;
                case 7:
                    action = "edit the step";
                    program.AppendToStep(QString::number(random.bounded(10)));
                    break;
                default:
                    QTest::qWait(random.bounded(100));
                    break;
                }
                // Checked after every action, so a crash names the action, its index and the
                // session that caused it.
                QVERIFY2(program.Process().state() == QProcess::Running,
                    qPrintable(QString("the program ended at action %1 (%2) of session %3: %4")
                                   .arg(event)
                                   .arg(action)
                                   .arg(session)
                                   .arg(Velmora::Testing::ExitProblem(program.Process()))));
            }
            // Bring the window back to a size that shows the Close button.
            RunTool("wmctrl", { "-i", "-r", window, "-b", "remove,maximized_vert,maximized_horz" });
            // A minimized or maximized window could hide the Close button, so both states are
            // undone first.
            program.Restore();
            // --sync waits until the resize has taken effect, and the short wait lets the layout
            // settle before the click.
            RunTool("xdotool", { "windowsize", "--sync", window, "800", "400" });
            QTest::qWait(200);
            // Each session ends by either the Close button or the window manager's close, with
            // equal odds, and both must give exit code 0.
            if (random.bounded(2) == 0) {
                program.ClickClose();
            } else {
                program.CloseFromWindowManager();
            }
            QVERIFY2(program.WaitForExit(5000), "the program did not close");
            const QString exit = Velmora::Testing::ExitProblem(program.Process());
            QVERIFY2(exit.isEmpty(), qPrintable(exit));
        }
        qInfo("%d sessions, %d actions, every one closed with exit code 0", sessions, total);
    }
};

QTEST_MAIN(X11EnduranceTest)
#include "x11_endurance_test.moc"
