// The program as it ships, telling on its standard output what its display
// reported, for the tests and the benchmark to compare with what they see
// from outside: a line "shown S missed M discarded D" a moment after each
// edit of the step text (which stops the rings) and one at the end.

#include "window/qt/canvas.h"
#include "window/qt/myform.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

namespace {

void Report(const Velmora::Canvas& canvas)
{
    const Velmora::DisplayCounts counts = canvas.Counts();
    std::printf("shown %lld missed %lld discarded %lld\n", static_cast<long long>(counts.shown),
        static_cast<long long>(counts.missedRefreshes), static_cast<long long>(counts.discarded));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, argv);

    Velmora::MyForm form;
    const auto* canvas = form.findChild<Velmora::Canvas*>("pictureBox1");
    // The frame on its way when the rings stopped is shown within a refresh.
    constexpr int SettleMs = 200;
    QObject::connect(form.findChild<QLineEdit*>("textBox1"), &QLineEdit::textChanged, &form,
        [&form, canvas] { QTimer::singleShot(SettleMs, &form, [canvas] { Report(*canvas); }); });
    form.show();
    form.activateWindow();
    QApplication::exec();
    Report(*canvas);
    return 0;
}
