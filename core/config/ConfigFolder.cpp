#include "core/config/ConfigFolder.h"

#include "core/config/ConfigValues.h"
#include "core/config/MainUserPreference.h"
#include "core/model/CQuorelObject.h"
#include "platform/DurableFile.h"
#include "platform/Xml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtDebug>
#include <algorithm>

namespace {

// The entry of the folder whose name equals `name` without regard to case: `name` itself when it
// exists as spelled, else the first entry that differs only in case, else `name`.
QString FindEntry(const QDir& folder, const QString& name, QDir::Filters filters)
{
    if (folder.exists(name))
        return name;
    const QStringList entries = folder.entryList(filters | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return name;
}

// The file's contents when it is within the bounds of a configuration file; never more of it
// is read.
bool ReadWithinBounds(const QString& path, QByteArray* bytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    const auto tooLarge = [error](qint64 size) {
        *error = QStringLiteral("it has %1 bytes, more than the %2 bytes a configuration file may have")
                     .arg(size)
                     .arg(kMaxConfigFileBytes);
        return false;
    };
    if (file.size() > kMaxConfigFileBytes)
        return tooLarge(file.size());
    *bytes = file.read(kMaxConfigFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    if (bytes->size() > kMaxConfigFileBytes) // it grew since its size was asked
        return tooLarge(std::max(file.size(), static_cast<qint64>(bytes->size())));
    const qint64 tags = bytes->count('<');
    if (tags > kMaxConfigFileTags) {
        *error = QStringLiteral("it has %1 tags, more than the %2 a configuration file may have")
                     .arg(tags)
                     .arg(kMaxConfigFileTags);
        return false;
    }
    return true;
}

// Parses the file; on failure `problem` names the file and what is wrong with it (the log does,
// without `problem`).
bool ParseConfigFile(pugi::xml_document& doc, const QString& path, QString* problem)
{
    QString error;
    QByteArray bytes;
    if (ReadWithinBounds(path, &bytes, &error) && platform::xml::LoadString(doc, bytes, &error))
        return true;
    doc.reset();
    const QString text = QStringLiteral("%1: %2").arg(path, error);
    if (problem)
        *problem = text;
    else
        qWarning().noquote() << "The configuration file" << text;
    return false;
}

} // namespace

QString GetConfigRootFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return QString();
    return data + QStringLiteral("/Kestrin/Information Delvan/1.0/Config");
}

bool IsPlainSetName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\')
        && !name.contains(QChar(0));
}

QStringList ListConfigSets()
{
    const QString root = GetConfigRootFolder();
    if (root.isEmpty())
        return {};
    return QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

QString FindConfigSet(const QString& name)
{
    const QString root = GetConfigRootFolder();
    if (root.isEmpty() || !IsPlainSetName(name))
        return QString();
    const QDir rootDir(root);
    const QString entry = FindEntry(rootDir, name, QDir::Dirs);
    return QFileInfo(rootDir.filePath(entry)).isDir() ? entry : QString();
}

QString GetConfigSetFolder(const QString& industry)
{
    const QString root = GetConfigRootFolder();
    const QString name = industry.isEmpty() ? static_cast<QString>(MainUserPreference::m_strCurrentIndustry) : industry;
    if (root.isEmpty() || !IsPlainSetName(name))
        return QString();
    const QDir rootDir(root);
    return rootDir.filePath(FindEntry(rootDir, name, QDir::Dirs));
}

QString GetConfigFilePath(const QString& industry, const QString& fileName)
{
    const QString folder = GetConfigSetFolder(industry);
    if (folder.isEmpty())
        return QString();
    const QDir dir(folder);
    return dir.filePath(FindEntry(dir, fileName, QDir::Files));
}

ConfigFileState LoadConfigObject(CQuorelObject& object, const QString& industry, const ConfigFileForm& form,
                                 QString* problem)
{
    if (GetConfigRootFolder().isEmpty())
        return ConfigFileState::NoDataFolder;
    const QString path = GetConfigFilePath(industry, QString::fromUtf8(form.fileName));
    if (path.isEmpty())
        return ConfigFileState::BadSetName;
    if (!QFileInfo(path).isFile())
        return ConfigFileState::Missing;
    pugi::xml_document doc;
    if (!ParseConfigFile(doc, path, problem))
        return ConfigFileState::Unparsable;
    // The root is looked for anywhere in the document, as a "//Root" query would.
    const pugi::xml_node root =
        doc.find_node([&](pugi::xml_node node) { return platform::xml::IsElement(node, form.rootElement); });
    if (!root)
        return ConfigFileState::NoRoot;
    object.LoadFromXML(root, nullptr, nullptr);
    return ConfigFileState::Read;
}

int LoadResult(ConfigFileState state)
{
    return state == ConfigFileState::Unparsable || state == ConfigFileState::BadSetName ? 0 : 1;
}

int SaveConfigObject(CQuorelObject& object, const QString& industry, const ConfigFileForm& form)
{
    const QString path = GetConfigFilePath(industry, QString::fromUtf8(form.fileName));
    if (path.isEmpty())
        return 0;
    if (!QDir().mkpath(QFileInfo(path).path()))
        return 0;

    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    doc.append_child(pugi::node_pcdata).set_value("\n");
    doc.append_child(pugi::node_comment).set_value(form.comment);
    doc.append_child(pugi::node_pcdata).set_value("\n");
    pugi::xml_node root = doc.append_child(form.rootElement);
    if (!declaration || !root || !object.SaveToXML(doc, root, 0))
        return 0;
    platform::xml::AppendIndent(root, 0);
    doc.append_child(pugi::node_pcdata).set_value("\n");

    // The old file stays in place until the new one has reached the disk completely.
    return platform::SaveFileDurably(path, platform::xml::SaveToBytes(doc)) ? 1 : 0;
}

int CheckConfigFile(const QString& industry, const QString& fileName, QString* problem)
{
    if (GetConfigRootFolder().isEmpty())
        return 1;
    const QString path = GetConfigFilePath(industry, fileName);
    if (path.isEmpty())
        return 0;
    if (!QFileInfo(path).isFile())
        return 1;
    pugi::xml_document doc;
    return ParseConfigFile(doc, path, problem) ? 1 : 0;
}
