#pragma once

#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace Velmora::Testing {

// Runs a command-line tool and returns what it printed; empty when it did
// not finish within ten seconds.
QString RunTool(const QString& program, const QStringList& arguments);

// The tick, from `first` to `last`, whose frame the image shows, for a run
// at this step that started from phase 0.
std::optional<int> FrameTick(const QImage& shown, double step, int first, int last);

// How the image differs from tick `tick`'s frame of a run at this step, the
// frame painted pixel by pixel by the coverage rule itself rather than by
// the painter the program shares: colours other than the frame's three, and
// pixels of the wrong colour. Empty when they are the same.
QString DifferenceFromRule(const QImage& shown, double step, int tick);

// What the counting program (velmora_counting) last said its display
// reported; nothing when it said nothing yet.
struct ReportedCounts {
    long long shown = 0;
    long long missed = 0;
    long long discarded = 0;
};
// The lines headed "shown" by default; "first" for the counts of a start's
// first frames alone.
std::optional<ReportedCounts> LastReportedCounts(const QString& output, const QString& heading = QStringLiteral("shown"));

// The real program on the current X display, driven by real input events
// (xdotool) and seen through screen captures.
class ProgramSession {
public:
    explicit ProgramSession(QString binary, QStringList arguments = {});
    // Runs the program scaled by this factor through the given Qt variable
    // (QT_SCALE_FACTOR or QT_SCREEN_SCALE_FACTORS); before Start.
    void SetScale(const QString& variable, double factor);
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;
    ProgramSession(ProgramSession&&) = delete;
    ProgramSession& operator=(ProgramSession&&) = delete;
    ~ProgramSession();

    // Starts the program and waits until its window is mapped and painted.
    bool Start();
    void Kill();
    bool WaitForExit(int milliseconds);
    [[nodiscard]] const QProcess& Process() const { return process_; }
    // What the program has written on its standard output since the last
    // call.
    QString ReadOutput();
    [[nodiscard]] const QString& WindowId() const { return window_; }

    void ClickGo() { Click(go_); }
    void ClickClose() { Click(close_); }
    // Asks the window manager to close the window, as its title bar's close
    // button does (Alt+F4 to the active window).
    void CloseFromWindowManager();
    // Replaces the step text by typing, which also stops the rings.
    void TypeStep(const QString& text);
    // Puts the cursor at the end of the step text and types one more digit:
    // the quickest way to stop the rings.
    void AppendToStep(const QString& digit);
    void Keys(const QStringList& keys);
    // Types through the X server's keyboard, to whichever window has the
    // input focus.
    static void TypeAtFocus(const QString& text);
    static void KeysAtFocus(const QStringList& keys);
    // Takes the window back from maximized to the size it opened with.
    void RestoreOpenedSize();
    // Minimizes the window through the window manager, as its title bar's
    // button does, and waits until it is hidden; brings it back as a click
    // on it in a task bar does (the window manager activates it), and waits
    // until it is shown. Without a window manager nothing happens.
    void Minimize() { MinimizeWindow(window_); }
    void Restore() { RestoreWindow(window_); }
    // The same for any top-level window on the display, by its X id.
    static void MinimizeWindow(const QString& window);
    static void RestoreWindow(const QString& window);
    [[nodiscard]] QSize OpenedSize() const { return openedSize_; }

    // The window's client area, in screen coordinates.
    [[nodiscard]] QRect ClientGeometry() const;
    // The last row of the Close button on screen, in client coordinates, as
    // seen when the window appeared.
    [[nodiscard]] int CloseButtonBottom() const { return closeBottom_; }
    // The Close button's column through its centre, in client coordinates.
    [[nodiscard]] int CloseButtonColumn() const;
    // Where the canvas belongs once GO was pressed: from the row under the
    // Close button to the client area's last row, its full width.
    [[nodiscard]] QRect CanvasGeometry() const;
    // Where the canvas is before the first GO, in screen coordinates.
    [[nodiscard]] QRect IdleCanvasGeometry() const;
    // The screen, or the part of it in `area` (for a watch that reads a
    // pixel again and again without keeping the server busy).
    [[nodiscard]] static QImage CaptureScreen(const QRect& area = QRect());
    [[nodiscard]] QImage CaptureCanvas() const;

private:
    void Click(QPoint logical);
    [[nodiscard]] QPoint Device(QPoint logical) const;
    // The last row above `below` in the Close button's column that differs
    // from the window's background, in client coordinates.
    [[nodiscard]] int MeasureCloseButtonBottom(int below) const;
    QString binary_;
    QStringList arguments_;
    QProcess process_;
    QString window_;
    QPoint go_;
    QPoint close_;
    QPoint stepBox_;
    int closeBottom_ = 0;
    QSize openedSize_;
    int closeLogicalBottom_ = 0;
    QRect idleCanvas_;
    double scale_ = 1.0;
    QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
};

} // namespace Velmora::Testing
