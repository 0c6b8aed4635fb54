/*
 * Turns description and pattern pairs into a Qt filter: "Text|*.txt;*.csv||" becomes "Text (*.txt
 * *.csv)".
 */
#include "app/settings/FileFilter.h"

#include <QStringList>

QString QtFileFilter(const QString& tableFilter)
{
    const QStringList parts = tableFilter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString pattern = QString(parts[i + 1]).replace(u';', u' ').trimmed();
        // The closing "||" leaves two empty parts, which form a pair without a description.
        if (description.isEmpty())
            continue;
        filters << (description.contains(u'(') ? description : description + QStringLiteral(" (") + pattern + u')');
    }
    return filters.join(QStringLiteral(";;"));
}
