#include "window/qt/myform.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The program takes no arguments: only the program name reaches Qt.
    int qtArgc = argc > 0 ? 1 : 0;
    QApplication application(qtArgc, argv);
    // Lets the desktop match the window to the installed menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMORA_APP_ID));

    Velmora::MyForm form;
    form.show();
    // Take the keyboard at once, also where no window manager hands it over.
    form.activateWindow();
    QApplication::exec();
    return 0;
}
