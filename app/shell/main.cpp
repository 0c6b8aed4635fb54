#include "core/model/CSharedGlobals.h"
#include "platform/StringTable.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorel Delvan"));

    // User texts come from the "Language" folder beside the program; a missing one keeps its
    // built-in wording.
    const auto strings = platform::StringTable::LoadLanguage(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Language")),
        platform::StringTable::UserLanguage());
    CSharedGlobals::SetResourceInstance(strings.get());
    CSharedGlobals::RegisterErrorWarningCodes();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorel Delvan"));
    window.resize(1024, 720);
    window.show();
    const int result = QApplication::exec();
    CSharedGlobals::SetResourceInstance(nullptr);
    return result;
}
