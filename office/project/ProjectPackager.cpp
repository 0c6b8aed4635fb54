#include "office/project/ProjectPackager.h"

#include "office/project/CFolderZipper.h"
#include "office/project/ProjectSession.h"
#include "office/project/FolderHelpers.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CEngineerArchive.h"
#include "core/model/CProductStructure.h"
#include "core/model/CProductUnit.h"
#include "core/model/CReport.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "dwg/CDWGDrawingDoc.h"
#include "host/CDelvanContex.h"
#include "platform/ZipWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {

constexpr int kStartLineId = 40760;
constexpr int kEndLineId = 40761;
constexpr int kFailedId = 40950;
constexpr int kCannotCopyId = 40951;
constexpr int kMissingFileId = 40952;
constexpr int kCannotWriteId = 40953;
constexpr int kCannotZipId = 40954;
constexpr int kNoTemporaryFolderId = 40955;
constexpr int kDrawingMissingId = 40956;
constexpr int kPackedId = 41543;
constexpr int kNotReadId = 41544;
constexpr int kNotOutputId = 41545;

// Start, output files and workbooks, drawings, readme, project file, archive.
constexpr int kMeterSteps = 6;

QString Text(int id, const char16_t* builtIn)
{
    return CResourceString(id, QString::fromUtf16(builtIn)).Text();
}

QString Quoted(int id, const char16_t* builtIn, const QString& path)
{
    return Text(id, builtIn).arg(QDir::toNativeSeparators(path));
}

// A PDF file, and a plot file (HP-GL/2, perhaps after a printer job language header), by how
// they begin.
bool IsPdf(const QByteArray& head)
{
    return head.startsWith("%PDF-");
}

bool IsPlot(const QByteArray& head)
{
    return head.startsWith("IN;") || head.startsWith("\x1B%-12345X") || head.startsWith("\x1B" "E");
}

// Where each kind of output file goes in the package, and what such a file is. Only files that
// are what the program writes as output travel: a project file names the output files, and one
// from elsewhere must not pull other files into a package the user sends out. Archives of type 0
// (ETC) are made by no part of the program; they stay out.
struct ArchiveFolder {
    int type;
    const char* folder;
    bool (*isOfKind)(const QByteArray& head);
};
constexpr ArchiveFolder kArchiveFolders[] = {
    {ARCHIVE_PDF, "PDF", IsPdf},
    {ARCHIVE_PLT, "PLT", IsPlot},
};
// The kinds of archive that name files; the others (drawing windows) name no file.
constexpr int kFileArchiveTypes[] = {0, ARCHIVE_PDF, ARCHIVE_PLT};

constexpr const char* kPackageFolders[] = {"Drawing", "PDF", "PLT", "Doc", "ETC"};

const ArchiveFolder* FolderOfArchive(int type)
{
    for (const ArchiveFolder& entry : kArchiveFolders)
        if (entry.type == type)
            return &entry;
    return nullptr;
}

bool NamesAFile(int archiveType)
{
    return std::find(std::begin(kFileArchiveTypes), std::end(kFileArchiveTypes), archiveType) !=
           std::end(kFileArchiveTypes);
}

// A drawing of the project: a document the drawing module read from a DWG or DXF file.
bool IsReadDrawing(const CDrawingDoc& doc)
{
    const auto* drawing = platform::RuntimeCast<CDWGDrawingDoc>(&doc);
    return drawing && drawing->GetDatabase();
}

QByteArray HeadOf(const QFileInfo& file)
{
    QFile in(file.absoluteFilePath());
    return file.isFile() && in.open(QIODevice::ReadOnly) ? in.read(16) : QByteArray();
}

// The name for a copy of the file in the folder: its own, else "name (2).ext", "name (3).ext" ...
// Names that differ only in letter case count as taken, so that the package unpacks whole on
// systems that ignore case.
QString FreeNameIgnoringCase(const QString& folder, const QString& name)
{
    QSet<QString> taken;
    for (const QString& entry : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        taken.insert(entry.toLower());
    if (!taken.contains(name.toLower()))
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    for (int number = 2;; ++number) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(number).arg(extension);
        if (!taken.contains(candidate.toLower()))
            return candidate;
    }
}

// Copies the file into the folder under a free name, its own as far as every zip tool reads it
// alike (ZipWriter::PortableName), so that the packed project names the file the archive holds;
// the copy's name, or nothing on failure.
QString CopyIntoFolder(const QFileInfo& file, const QString& folder)
{
    const QString name = FreeNameIgnoringCase(folder, platform::ZipWriter::PortableName(file.fileName()));
    QString copyPath;
    if (!file.isFile() || !CopyPathTo(file.filePath(), folder + u'/' + name, &copyPath))
        return {};
    return QFileInfo(copyPath).fileName();
}

void AddLine(CDelvanContex& contex, const QString& text)
{
    contex.GetReport()->addRecord(-1, text);
    contex.GetReport()->Flush();
}

} // namespace

// The drawings' paths as they were before packing; put back when the object goes, whatever way
// the packing leaves.
class ProjectPackager::DrawingPaths {
public:
    DrawingPaths() = default;
    DrawingPaths(const DrawingPaths&) = delete;
    DrawingPaths& operator=(const DrawingPaths&) = delete;
    ~DrawingPaths()
    {
        for (const auto& [doc, path] : m_saved)
            doc->SetFileName(path);
    }

    void Redirect(CDrawingDoc& doc, const QString& path)
    {
        m_saved.emplace_back(&doc, doc.GetFileName());
        doc.SetFileName(path);
    }

private:
    std::vector<std::pair<CDrawingDoc*, QString>> m_saved;
};

ProjectPackager::ProjectPackager(ProjectSession& session) : m_session(session) {}

QString ProjectPackager::ArchivePath(const QString& location)
{
    QString path = QString(location).replace(u'\\', u'/');
    if (QFileInfo(path).fileName().isEmpty())
        return {};
    if (!path.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive))
        path += QStringLiteral(".zip");
    path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString folder = PackageFolderName(path);
    if (folder.isEmpty() || folder == u"." || folder == u"..")
        return {};
    return path;
}

QString ProjectPackager::PackageFolderName(const QString& archivePath)
{
    QString name = QFileInfo(QString(archivePath).replace(u'\\', u'/')).fileName();
    if (name.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive))
        name.chop(4);
    return platform::ZipWriter::PortableName(name);
}

QString ProjectPackager::ProjectFileName(const QString& documentTitle)
{
    QString name = documentTitle;
    name.remove(u'*');
    if (name.endsWith(QStringLiteral(".bom"), Qt::CaseInsensitive))
        name.chop(4);
    return name + QStringLiteral(".bom");
}

bool ProjectPackager::Fail(const QString& text)
{
    if (m_strError.isEmpty())
        m_strError = text;
    return false;
}

bool ProjectPackager::Pack(const QString& location, const QString& description, CDelvanContex& contex)
{
    m_strError.clear();
    m_copied.clear();
    m_outputDocuments.clear();
    CHostAppProgressMeter* meter = contex.GetProgressMeter();
    meter->start();
    meter->setLimit(kMeterSteps);
    AddLine(contex, Text(kStartLineId, u"开始项目打包..."));
    meter->meterProgress();

    const QString archivePath = ArchivePath(location);
    const bool packed = archivePath.isEmpty() ? Fail(QStringLiteral("failed!"))
                                              : Build(archivePath, description, contex);
    if (!packed) {
        contex.GetReport()->addRecord(ERRCODE_UNKNOWN, Text(kFailedId, u"项目打包失败"), m_strError);
        contex.GetReport()->Flush();
    }
    // The last line says where the archive went.
    AddLine(contex, packed ? Quoted(kPackedId, u"结束项目打包，压缩文件：%1", archivePath)
                           : Text(kEndLineId, u"结束项目打包"));
    meter->stop();
    return packed;
}

bool ProjectPackager::Build(const QString& archivePath, const QString& description, CDelvanContex& contex)
{
    // A folder of its own below the temporary folder, removed on every way out.
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/~packTemp-XXXXXX"));
    if (!root.isValid())
        return Fail(Text(kNoTemporaryFolderId, u"无法创建临时打包目录") + QStringLiteral(": ") + root.errorString());
    const QString folderName = PackageFolderName(archivePath);
    const QString package = root.path() + u'/' + folderName;
    const QString unpackedFolder = QFileInfo(archivePath).absolutePath() + u'/' + folderName;
    CHostAppProgressMeter* meter = contex.GetProgressMeter();

    if (!MakeFolders(package))
        return false;
    {
        DrawingPaths paths;
        if (!CopyOutputArchives(package, unpackedFolder, paths, contex) ||
            !CopyWorkbooks(package + QStringLiteral("/Doc"), contex))
            return false;
        meter->meterProgress();
        if (!CopyDrawings(package + QStringLiteral("/Drawing"), unpackedFolder, paths, contex))
            return false;
        meter->meterProgress();
        if (!WriteReadme(package + QStringLiteral("/readme.txt"), description))
            return false;
        meter->meterProgress();
        if (!WriteProjectFile(package + u'/' + ProjectFileName(m_session.ProjectTitle())))
            return false;
    }
    meter->meterProgress();

    CFolderZipper zipper;
    if (!zipper.ZipFolder(package, archivePath))
        return Fail(Quoted(kCannotZipId, u"无法创建压缩文件“%1”", archivePath) + QStringLiteral(": ") +
                    zipper.GetLastError());
    for (const QString& note : zipper.GetNotes())
        AddLine(contex, note);
    meter->meterProgress();
    return true;
}

bool ProjectPackager::MakeFolders(const QString& package)
{
    for (const char* folder : kPackageFolders) {
        const QString path = package + u'/' + QLatin1String(folder);
        if (!CreateDirectoryChain(path))
            return Fail(Quoted(kCannotWriteId, u"无法写入文件“%1”", path));
    }
    return true;
}

bool ProjectPackager::CopyOutputArchives(const QString& package, const QString& unpackedFolder, DrawingPaths& paths,
                                         CDelvanContex& contex)
{
    const CProductStructure* structure = m_session.GetProject().m_pProductStructure.get();
    if (!structure)
        return true;
    QHash<QString, QString> copies; // an output file -> its place in the unpacked package
    for (const auto& unit : structure->m_cUnits) {
        for (const CEngineerArchive& archive : unit->m_cArchives) {
            auto* doc = platform::RuntimeCast<CDrawingDoc>(archive.m_pObject);
            if (!doc || !NamesAFile(archive.GetType()) || doc->GetFileName().isEmpty())
                continue;
            m_outputDocuments.insert(doc);
            const QFileInfo file(QString(doc->GetFileName()).replace(u'\\', u'/'));
            const ArchiveFolder* kind = FolderOfArchive(archive.GetType());
            if (!file.exists()) {
                AddLine(contex, Quoted(kMissingFileId, u"文件“%1”不存在，未打包", doc->GetFileName()));
                continue;
            }
            if (!kind || !kind->isOfKind(HeadOf(file))) {
                AddLine(contex, Quoted(kNotOutputId, u"文件“%1”不是本程序输出的文件，未打包", doc->GetFileName()));
                continue;
            }
            // A file named twice (one PDF of two units) travels once.
            QString packed = copies.value(file.absoluteFilePath());
            if (packed.isEmpty()) {
                const QString folder = QLatin1String(kind->folder);
                const QString name = CopyIntoFolder(file, package + u'/' + folder);
                if (name.isEmpty())
                    return Fail(Quoted(kCannotCopyId, u"无法复制文件“%1”", doc->GetFileName()));
                packed = unpackedFolder + u'/' + folder + u'/' + name;
                copies.insert(file.absoluteFilePath(), packed);
            }
            paths.Redirect(*doc, packed);
        }
    }
    return true;
}

bool ProjectPackager::CopyWorkbooks(const QString& docFolder, CDelvanContex& contex)
{
    for (const QString& workbook : m_session.m_cWrittenWorkbooks) {
        if (!workbook.isEmpty() && !CopyOptionalFile(workbook, docFolder, contex))
            return false;
    }
    return true;
}

bool ProjectPackager::CopyOptionalFile(const QString& source, const QString& folder, CDelvanContex& contex)
{
    const QFileInfo file(QString(source).replace(u'\\', u'/'));
    if (!file.exists()) {
        AddLine(contex, Quoted(kMissingFileId, u"文件“%1”不存在，未打包", source));
        return true;
    }
    // A file named twice (one workbook written twice, one PDF of two units) travels once.
    const QString key = file.absoluteFilePath() + u'\n' + folder;
    if (m_copied.contains(key))
        return true;
    if (CopyIntoFolder(file, folder).isEmpty())
        return Fail(Quoted(kCannotCopyId, u"无法复制文件“%1”", source));
    m_copied.insert(key);
    return true;
}

bool ProjectPackager::CopyDrawings(const QString& drawingFolder, const QString& unpackedFolder, DrawingPaths& paths,
                                   CDelvanContex& contex)
{
    QHash<QString, QString> copies; // a drawing's file -> the name of its copy
    for (const auto& doc : m_session.GetProject().m_cDrawingDocs) {
        const QString source = doc->GetFileName();
        if (source.isEmpty() || m_outputDocuments.contains(doc.get()))
            continue;
        // Only what the project holds travels: a path it names but could not read as a drawing
        // (a file that is no drawing, one that is gone, one outside that a project file from
        // elsewhere names) stays out, and is said.
        if (!IsReadDrawing(*doc)) {
            AddLine(contex, Quoted(kNotReadId, u"“%1”不是项目读入的图纸，未打包", source));
            continue;
        }
        const QFileInfo file(QString(source).replace(u'\\', u'/'));
        if (!file.exists())
            return Fail(Quoted(kDrawingMissingId, u"图纸文件“%1”不存在", source));
        QString copyName = copies.value(file.absoluteFilePath());
        if (copyName.isEmpty()) {
            copyName = CopyIntoFolder(file, drawingFolder);
            if (copyName.isEmpty())
                return Fail(Quoted(kCannotCopyId, u"无法复制文件“%1”", source));
            copies.insert(file.absoluteFilePath(), copyName);
        }
        paths.Redirect(*doc, unpackedFolder + QStringLiteral("/Drawing/") + copyName);
    }
    return true;
}

bool ProjectPackager::WriteReadme(const QString& path, const QString& description)
{
    // UTF-8 with a byte-order mark, so that editors on every system show the Chinese text right.
    QSaveFile file(path);
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + description.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return Fail(Quoted(kCannotWriteId, u"无法写入文件“%1”", path) + QStringLiteral(": ") + file.errorString());
    return true;
}

bool ProjectPackager::WriteProjectFile(const QString& path)
{
    QString reason;
    if (!m_session.WriteProjectFile(path, &reason))
        return Fail(Quoted(kCannotWriteId, u"无法写入文件“%1”", path) + QStringLiteral(": ") + reason);
    return true;
}
