// The program as it ships, telling on its standard output what its display
// reported, for the tests and the benchmark to compare with what they see
// from outside: a line "shown S missed M discarded D" a moment after each
// edit of the step text (which stops the rings) and one at the end, and after
// each GO a line "first S missed M discarded D" for the start's first
// FirstFrames frames alone, before anything else the user does can reach
// the run.

#include "window/qt/canvas.h"
#include "window/qt/frametimer.h"
#include "window/qt/myform.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdint>
#include <iostream>

namespace {

void Report(const Velmora::Canvas& canvas, const char* heading = "shown")
{
    const Velmora::DisplayCounts counts = canvas.Counts();
    std::cout << heading << ' ' << counts.shown << " missed " << counts.missedRefreshes << " discarded "
              << counts.discarded << std::endl;
}

constexpr std::int64_t FirstFrames = 4;

} // namespace

int main(int argc, char* argv[])
{
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, argv);

    Velmora::MyForm form;
    const auto* canvas = form.findChild<Velmora::Canvas*>("pictureBox1");
    // The frame on its way when the rings stopped is shown within a refresh.
    constexpr int SettleMs = 200;
    QTimer settled;
    settled.setSingleShot(true);
    settled.setInterval(SettleMs);
    QObject::connect(&settled, &QTimer::timeout, &form, [canvas] { Report(*canvas); });
    QObject::connect(
        form.findChild<QLineEdit*>("textBox1"), &QLineEdit::textChanged, &settled, qOverload<>(&QTimer::start));
    // Armed after the window's own handler of GO has made the start's image;
    // each tick then sees the counts of the frames shown before it.
    bool startWatched = false;
    QObject::connect(form.findChild<QPushButton*>("buttonGO"), &QPushButton::clicked, &form,
        [&startWatched] { startWatched = true; });
    QObject::connect(form.findChild<Velmora::FrameTimer*>("timer1"), &Velmora::FrameTimer::Tick, &form,
        [canvas, &startWatched] {
            if (startWatched && canvas->Counts().shown + canvas->Counts().discarded >= FirstFrames) {
                startWatched = false;
                Report(*canvas, "first");
            }
        });
    form.show();
    form.activateWindow();
    QApplication::exec();
    Report(*canvas);
    return 0;
}
