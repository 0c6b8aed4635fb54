#include "core/config/ConfigValues.h"

#include <QLocale>

namespace config {

QString DoubleText(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString TrimmedFixed(double value, int decimals)
{
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

bool AppendInt(pugi::xml_node parent, const char* name, int value, int level)
{
    return static_cast<bool>(platform::xml::AppendTextElement(parent, name, QString::number(value), level));
}

bool AppendUnsigned(pugi::xml_node parent, const char* name, unsigned value, int level)
{
    return static_cast<bool>(platform::xml::AppendTextElement(parent, name, QString::number(value), level));
}

bool AppendDouble(pugi::xml_node parent, const char* name, double value, int level)
{
    return static_cast<bool>(platform::xml::AppendTextElement(parent, name, DoubleText(value), level));
}

bool AppendText(pugi::xml_node parent, const char* name, const QString& value, int level)
{
    return static_cast<bool>(platform::xml::AppendTextElement(parent, name, value, level));
}

} // namespace config
