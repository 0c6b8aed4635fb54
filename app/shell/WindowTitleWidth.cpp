#include "app/shell/WindowTitleWidth.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QWidget>

#include <cmath>

namespace {

// The icon and the buttons of a title bar (minimise, maximise, close) with their spacing, in
// heights of the title font; title fonts run up to a tenth wider than the program's bold font.
constexpr double kTitleBarItems = 6.0;
constexpr double kTitleFontRoom = 1.1;

} // namespace

int WindowTitleWidth(const QWidget& window)
{
    QString title = window.windowTitle();
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && !title.endsWith(program))
        title += QStringLiteral(" \u2014 ") + program;
    QFont font = window.font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    return static_cast<int>(std::ceil(metrics.horizontalAdvance(title) * kTitleFontRoom
                                      + kTitleBarItems * metrics.height()));
}
