#pragma once
// One JSON object written as a single line, keys in the order they are added.
#include "kit/db/Point3.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <vector>

class JsonLine {
public:
    JsonLine& add(const char* key, const QString& value);
    JsonLine& add(const char* key, const char* value) { return add(key, QString::fromUtf8(value)); }
    JsonLine& add(const char* key, double value);
    JsonLine& add(const char* key, int value);
    JsonLine& add(const char* key, bool value);
    JsonLine& add(const char* key, const kit::Point3& value);
    JsonLine& add(const char* key, std::initializer_list<double> values);
    JsonLine& addRaw(const char* key, const QByteArray& json);

    QByteArray text() const { return "{" + m_body + "}"; }

    static QByteArray quoted(const QString& text);
    static QByteArray number(double value);

private:
    void key(const char* name);
    QByteArray m_body;
};
