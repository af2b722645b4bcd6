#include "window/qt/myform.h"
#include "window/qt/presentingway.h"

#include <QApplication>

#include <iostream>
#include <memory>
#include <optional>
#include <string>

int main(int argc, char* argv[])
{
    // The program takes no arguments: only the program name reaches Qt.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, argv);
    // Lets the desktop match the window to the installed menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));

    // A display Qt cannot draw on would crash the first paint: say why and
    // end before any window is made.
    std::unique_ptr<Velmora::PresentingWay> way = Velmora::ChoosePresentingWay();
    if (const std::optional<std::string> problem = way->DisplayProblem()) {
        std::cerr << "Velmora: " << *problem << '\n';
        return 1;
    }

    Velmora::MyForm form(std::move(way));
    form.show();
    // Take the keyboard at once, also where no window manager hands it over.
    form.activateWindow();
    QApplication::exec();
    return 0;
}
