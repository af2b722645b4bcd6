// The program as it ships, telling on its standard output what its display
// reported, for the tests and the benchmark to compare with what they see
// from outside: a line "shown S missed M discarded D" a moment after each
// edit of the step text (which stops the rings) and one at the end.

#include "window/qt/canvas.h"
#include "window/qt/myform.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <iostream>

namespace {

void Report(const Velmora::Canvas& canvas)
{
    const Velmora::DisplayCounts counts = canvas.Counts();
    std::cout << "shown " << counts.shown << " missed " << counts.missedRefreshes << " discarded " << counts.discarded
              << std::endl;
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
    QTimer settled;
    settled.setSingleShot(true);
    settled.setInterval(SettleMs);
    QObject::connect(&settled, &QTimer::timeout, &form, [canvas] { Report(*canvas); });
    QObject::connect(
        form.findChild<QLineEdit*>("textBox1"), &QLineEdit::textChanged, &settled, qOverload<>(&QTimer::start));
    form.show();
    form.activateWindow();
    QApplication::exec();
    Report(*canvas);
    return 0;
}
