#pragma once
// Shared by the tests that read the sample DWG drawings and the authoring program's dumps of them.
#include "kit/dwg/DwgFile.h"
#include "platform/testing/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace dwgtest {

// Samples brought in from the shared "incoming" folder: read from their place below "drawings"
// once they are there, from "incoming" until then.
inline const char* const kBroughtInSamples[] = {
    "2018/dynblock_r2018.dwg",   // multi-line attributes, shadow handles, colour-book colours
    "old/r1.4_entities.dwg",     // R1.4; beside it the entity listing of its time, no DXF file
    "old/r2.10_entities.dwg",    // R2.10 with its DXF twin
};

// The path of a brought-in sample relative to the "drawings" folder.
inline QString BroughtInSample(const QString& relative)
{
    const QString drawings = platform::testing::SharedDataDir() + QStringLiteral("/drawings/");
    return QFileInfo::exists(drawings + relative) ? relative : QStringLiteral("../incoming/") + relative;
}

// The bytes of a file below the shared "drawings" folder; empty when it cannot be read.
inline std::vector<std::uint8_t> ReadSample(const QString& relative)
{
    QFile file(platform::testing::SharedDataDir() + QStringLiteral("/drawings/") + relative);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    return std::vector<std::uint8_t>(all.begin(), all.end());
}

// The authoring program's dump: "Name = value" and "Name (RO) = value" lines, with or without
// the leading ";".
inline std::map<QString, QString> ReadDump(const QString& relative)
{
    std::map<QString, QString> values;
    QFile file(platform::testing::SharedDataDir() + QStringLiteral("/drawings/") + relative);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    static const QRegularExpression line(QStringLiteral("^;\\s+(\\w+)( \\(RO\\))? = (.*)$"));
    for (const QString& text : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const auto match = line.match(
            text.trimmed().prepend(QStringLiteral(";   ")).replace(QStringLiteral(";   ;"), QStringLiteral(";")));
        if (match.hasMatch())
            values[match.captured(1)] = match.captured(3).trimmed();
    }
    return values;
}

// The numbers of a dump value such as "(1.0 2.0 0.0)".
inline std::vector<double> Numbers(const QString& text)
{
    std::vector<double> numbers;
    QString inner = text;
    inner.remove(QLatin1Char('(')).remove(QLatin1Char(')')).remove(QStringLiteral("..."));
    for (const QString& part : inner.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = part.toDouble(&ok);
        if (ok)
            numbers.push_back(v);
    }
    return numbers;
}

// The coordinates of an array of points, two or three per point.
inline std::vector<double> Flatten(const kit::DwgValue* value, int dims)
{
    std::vector<double> out;
    if (!value)
        return out;
    for (const auto& item : value->array()) {
        out.push_back(item.point.x);
        out.push_back(item.point.y);
        if (dims == 3)
            out.push_back(item.point.z);
    }
    return out;
}

// One property of a notable entity, compared as numbers or as text.
struct Check {
    const char* property; // name in the dump
    std::function<std::vector<double>(const kit::DwgObject&)> numbers;
    std::function<QString(const kit::DwgObject&)> text;
};

struct DumpCase {
    const char* file;
    const char* typeName;
    std::vector<Check> checks;
};

} // namespace dwgtest
