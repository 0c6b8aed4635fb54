#pragma once
// Small helpers of the configuration tests: raw files of a configuration set.
#include "core/config/ConfigFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace configtest {

inline QString WriteSetFile(const QString& set, const QString& name, const QByteArray& bytes)
{
    const QString folder = GetConfigRootFolder() + u'/' + set;
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace configtest
