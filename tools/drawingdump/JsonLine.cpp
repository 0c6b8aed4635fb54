#include "tools/drawingdump/JsonLine.h"

#include <charconv>
#include <cmath>

QByteArray JsonLine::quoted(const QString& text)
{
    // Escaping works on the UTF-8 bytes: only ASCII characters need it.
    const QByteArray utf8 = text.toUtf8();
    QByteArray out = "\"";
    for (char c : utf8) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += "\\u" + QByteArray::number(static_cast<int>(c), 16).rightJustified(4, '0');
            else
                out += c;
        }
    }
    return out + "\"";
}

QByteArray JsonLine::number(double value)
{
    if (!std::isfinite(value))
        return "null";
    if (value == 0.0)
        value = 0.0; // no "-0"
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    return QByteArray(buffer, static_cast<qsizetype>(end - buffer));
}

void JsonLine::key(const char* name)
{
    if (!m_body.isEmpty())
        m_body += ',';
    m_body += '"';
    m_body += name;
    m_body += "\":";
}

JsonLine& JsonLine::add(const char* name, const QString& value)
{
    key(name);
    m_body += quoted(value);
    return *this;
}

JsonLine& JsonLine::add(const char* name, double value)
{
    key(name);
    m_body += number(value);
    return *this;
}

JsonLine& JsonLine::add(const char* name, int value)
{
    key(name);
    m_body += QByteArray::number(value);
    return *this;
}

JsonLine& JsonLine::add(const char* name, bool value)
{
    key(name);
    m_body += value ? "true" : "false";
    return *this;
}

JsonLine& JsonLine::add(const char* name, const kit::Point3& p)
{
    return add(name, {p.x, p.y, p.z});
}

JsonLine& JsonLine::add(const char* name, std::initializer_list<double> values)
{
    key(name);
    m_body += '[';
    bool first = true;
    for (double v : values) {
        if (!first)
            m_body += ',';
        first = false;
        m_body += number(v);
    }
    m_body += ']';
    return *this;
}

JsonLine& JsonLine::addRaw(const char* name, const QByteArray& json)
{
    key(name);
    m_body += json;
    return *this;
}
