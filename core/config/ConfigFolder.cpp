#include "core/config/ConfigFolder.h"

#include "core/config/MainUserPreference.h"
#include "platform/Xml.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString GetConfigRootFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return QString();
    return data + QStringLiteral("/Kestrin/Information Delvan/1.0/Config");
}

QString GetConfigSetFolder(const QString& industry)
{
    const QString root = GetConfigRootFolder();
    if (root.isEmpty())
        return QString();
    const QString name = industry.isEmpty() ? MainUserPreference::m_strCurrentIndustry : industry;
    const QDir rootDir(root);
    if (!rootDir.exists(name)) {
        const QStringList sets = rootDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& set : sets)
            if (set.compare(name, Qt::CaseInsensitive) == 0)
                return rootDir.filePath(set);
    }
    return rootDir.filePath(name);
}

QString GetConfigFilePath(const QString& industry, const QString& fileName)
{
    const QString folder = GetConfigSetFolder(industry);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + fileName;
}

int CheckConfigFile(const QString& industry, const QString& fileName)
{
    const QString path = GetConfigFilePath(industry, fileName);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return 1;
    pugi::xml_document doc;
    return platform::xml::LoadFile(doc, path) ? 1 : 0;
}
