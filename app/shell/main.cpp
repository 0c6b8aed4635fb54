/*
 * Starts the program: gives Qt its names and icon, initialises the application object, runs the
 * event loop and passes the loop's result back as the exit code.
 */
#include "app/shell/CQuorelDelvanApp.h"
#include "app/shell/ProgramIcon.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication::setOrganizationName(QStringLiteral("Kestrin"));
    QApplication::setApplicationName(QStringLiteral("Quorel Delvan 1.0 Talvex"));
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("QuorelDelvan"));
    QApplication::setDesktopFileName(QStringLiteral("quoreldelvan"));
    QApplication::setWindowIcon(ProgramIcon());

    // Declared after the QApplication, so it is destroyed first.
    CQuorelDelvanApp app;
    if (!app.InitInstance(QApplication::arguments()))
        return 1;
    const int result = QApplication::exec();
    app.ExitInstance();
    return result;
}
