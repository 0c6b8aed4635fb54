/*
 * Registers a fixed list of font files with Qt once per process and keeps the list of failures,
 * from which each call builds its answer.
 */
#include "platform/testing/ProgramFonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace platform::testing {

namespace {

struct FontFile {
    const char* path;
    const char* package;
};

// The files of the families in platform/FontSubstitutes, as Debian 12 installs them.
constexpr FontFile kFiles[] = {
    {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", "fonts-noto-cjk"},
    {"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc", "fonts-noto-cjk"},
    {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", "fonts-liberation2"},
    {"/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", "fonts-liberation2"},
    {"/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf", "fonts-liberation2"},
};

} // namespace

QString LoadProgramFonts()
{
    // The initialiser runs on the first call only, so later calls repeat its result without
    // registering again. That first call needs a QGuiApplication to exist already.
    static QStringList missing = [] {
        QStringList failed;
        // A failed file yields -1 and the loop goes on, so one message names all that failed.
        for (const FontFile& file : kFiles)
            if (QFontDatabase::addApplicationFont(QString::fromLatin1(file.path)) < 0)
                failed << QStringLiteral("%1 (package %2)").arg(QLatin1String(file.path), QLatin1String(file.package));
        return failed;
    }();
    return missing.isEmpty() ? QString() : QStringLiteral("fonts not loaded: ") + missing.join(QStringLiteral(", "));
}

} // namespace platform::testing
