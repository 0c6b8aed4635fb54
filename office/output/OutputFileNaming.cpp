/*
 * Works out where an output file goes and what it is called, then clears the way for it on disk.
 * The PLT and PDF settings are first brought into one common form, so that a single set of rules
 * serves both. Compose() applies those rules without touching the disk, filling "[field]" patterns
 * through the caller's lookup. Prepare() calls it, creates the folder and moves an older file of
 * the same name aside; writing the new file is left to the caller.
 */
#include "office/output/OutputFileNaming.h"

#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPrintSettingConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr char16_t kForbidden[] = u"\\/:*?\"<>|";

QString WithSlashes(QString path)
{
    // After this, '/' is the only separator the rest of the code has to look for.
    path.replace(u'\\', u'/');
    return path;
}

QString WithTrailingSlash(QString folder)
{
    // An empty folder stays empty: a slash added to it would name the root of the file system.
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// A relative path setting lies below base.
QString Resolved(const QString& path, const QString& base)
{
    if (path.isEmpty() || !QDir::isRelativePath(path))
        return path;
    return base.isEmpty() ? path : QDir(base).filePath(path);
}

QString Lookup(const OutputFieldLookup& field, const QString& name)
{
    // A missing lookup and a value of blanks only both come out as an empty string, which the
    // patterns treat as a field without value.
    return field ? field(name).trimmed() : QString();
}

// Walks a pattern: literal text goes to literal(text), each "[name]" to field(name, asWritten).
template <class Literal, class Field>
void WalkPattern(const QString& pattern, Literal literal, Field field)
{
    // "A[No]-B[" gives the literal "A", the field "No" (written "[No]") and then the literal
    // "-B[", because a bracket that is never closed makes the rest plain text. The literal may be
    // empty, for instance between two adjoining fields.
    qsizetype at = 0;
    while (at < pattern.size()) {
        const qsizetype open = pattern.indexOf(u'[', at);
        const qsizetype close = open < 0 ? -1 : pattern.indexOf(u']', open + 1);
        if (close < 0) {
            literal(pattern.mid(at));
            return;
        }
        literal(pattern.mid(at, open - at));
        field(pattern.mid(open + 1, close - open - 1), pattern.mid(open, close - open + 1));
        at = close + 1;
    }
}

bool IsInside(const QString& path, const QString& root)
{
    // Both paths are cleaned first, so "out/../x" is compared as "x" and is not inside "out". The
    // slash added to the root keeps "out2" from passing as a folder below "out". With an empty
    // root, the path must stay relative and must not climb.
    const QString cleanPath = QDir::cleanPath(path);
    const QString cleanRoot = QDir::cleanPath(root);
    if (cleanRoot.isEmpty() || cleanRoot == QLatin1String("."))
        return !cleanPath.startsWith(QLatin1String("..")) && QDir::isRelativePath(cleanPath);
    return cleanPath == cleanRoot || cleanPath.startsWith(WithTrailingSlash(cleanRoot));
}

} // namespace

// The integer options become flags, any value but 0 meaning on. The extension carries its dot,
// because FilePath() joins the parts with nothing between them.
OutputNamingSettings OutputNamingSettings::ForPlt(const CPrintSettingConfig& s)
{
    OutputNamingSettings n;
    n.wholeTask = s.TaskToPLTOption != 0;
    n.pathOption = s.PLTFilePathOption != 0;
    n.useSubDirectory = s.UseSubDirectory != 0;
    n.subDirectoryName = s.SubDirectoryName;
    n.wholeTaskName = s.WholeTaskPLTFileName;
    n.individualName = s.IndividualPLTFileName;
    n.path = s.PLTFilePath;
    n.appendTime = s.AppendTimeToPLTName != 0;
    n.extension = QStringLiteral(".plt");
    return n;
}

OutputNamingSettings OutputNamingSettings::ForPdf(const CPdfConvertConfig& s)
{
    OutputNamingSettings n;
    n.wholeTask = s.TaskToPDFOption != 0;
    n.pathOption = s.PDFFilePathOption != 0;
    n.useSubDirectory = s.UseSubDirectory != 0;
    n.subDirectoryName = s.SubDirectoryName;
    n.wholeTaskName = s.WholeTaskPDFFileName;
    n.individualName = s.IndividualPDFFileName;
    n.path = s.PDFFilePath;
    n.appendTime = s.AppendTimeToPDFName != 0;
    n.extension = QStringLiteral(".pdf");
    return n;
}

namespace output_naming {

QString ReplaceForbidden(const QString& name)
{
    // Square brackets are not among the replaced characters, so a field left as written keeps
    // them.
    QString result = name;
    for (QChar& c : result)
        if (QStringView(kForbidden).contains(c))
            c = u'-';
    return result;
}

QString SanitisePathPart(const QString& value)
{
    // The separators go first: "../x" becomes "..-x", which is no longer dots only and stays like
    // that, while ".." becomes "--".
    QString part = ReplaceForbidden(value);
    // "." and ".." name folders of their own: a value of dots only would lead elsewhere.
    if (!part.isEmpty() && part.count(u'.') == part.size())
        part.fill(u'-');
    return part;
}

QString ApplyNamePattern(const QString& pattern, const OutputFieldLookup& field)
{
    QString name;
    WalkPattern(
        pattern, [&name](const QString& text) { name += text; },
        [&](const QString& fieldName, const QString& asWritten) {
            const QString value = Lookup(field, fieldName);
            if (value.isEmpty()) {
                name += asWritten;
                return;
            }
            name += value;
            // This covers the whole name so far, literal text included. With the value "1:2", the
            // pattern "A/[No]/B" becomes "A-1-2" here, and "/B" is then added unchanged; Compose()
            // replaces that last slash.
            name = ReplaceForbidden(name);
        });
    return name;
}

QString ApplyPathPattern(const QString& path, const OutputFieldLookup& field)
{
    const QString written = WithSlashes(path);
    if (written.startsWith(u'[') || !written.contains(u'['))
        return written;
    QString result;
    WalkPattern(
        written, [&result](const QString& text) { result += text; },
        [&](const QString& fieldName, const QString& asWritten) {
            const QString value = Lookup(field, fieldName);
            result += value.isEmpty() ? asWritten : SanitisePathPart(value);
        });
    // What the setting fixes before its first field is the output folder: the values only choose
    // folders below it.
    const QString fixed = written.left(written.indexOf(u'['));
    // Cut back to the last slash, since the text before the field may be only part of a folder
    // name: "D:/out/P[No]" has the root "D:/out/". Literal text after a field can still climb, as
    // in "D:/out/[No]/../../x", and then the root itself is returned.
    const QString root = fixed.left(fixed.lastIndexOf(u'/') + 1);
    return IsInside(result, root) ? result : root;
}

QString TimeSuffix(const QDateTime& time)
{
    // The suffix ends at the minute, so two outputs within one minute get the same name and the
    // older one still has to be moved aside by Prepare().
    const QDate d = time.date();
    const QTime t = time.time();
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return QString::number(d.year()) + u'_' + two(d.month()) + two(d.day()) + two(t.hour()) + two(t.minute());
}

QString FreeNumberedPath(const QString& folder, const QString& name, const QString& extension)
{
    // Two digits are the least, not the limit: after {99} comes {100}. The folder must already end
    // with a slash.
    for (int i = 1;; ++i) {
        const QString candidate =
            folder + name + QStringLiteral("{%1}").arg(i, 2, 10, QLatin1Char('0')) + extension;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

OutputName Compose(const OutputNamingSettings& settings, const OutputNameInput& input)
{
    OutputName out;
    out.extension = settings.extension;
    QString folder;
    QString baseName;
    OutputFieldLookup field = input.field;
    if (settings.wholeTask) {
        // No drawing is known for a whole-task file: every field stays as written.
        field = nullptr;
        const QString path = WithSlashes(settings.path);
        folder = path.isEmpty() ? input.documentsFolder : Resolved(path, input.documentsFolder);
        baseName = settings.wholeTaskName.isEmpty() ? input.documentTitle : settings.wholeTaskName;
    } else {
        const QFileInfo drawing(WithSlashes(input.drawingFile));
        const QString drawingFolder = input.drawingFile.isEmpty() ? input.documentsFolder : drawing.absolutePath();
        // Only the last extension is dropped: "A.1.dwg" gives "A.1". Without a drawing file the
        // name is empty here, and the document title takes its place below unless a pattern
        // supplies a name.
        baseName = drawing.completeBaseName();
        // A path option switched on with an empty path counts as off, so the drawing's folder and
        // its sub-folder setting apply.
        if (settings.pathOption && !settings.path.isEmpty()) {
            folder = Resolved(ApplyPathPattern(settings.path, field), drawingFolder);
        } else {
            folder = drawingFolder;
            if (settings.useSubDirectory && !settings.subDirectoryName.isEmpty())
                folder = WithTrailingSlash(folder) + WithSlashes(settings.subDirectoryName);
        }
    }
    // The per-sheet pattern names per-sheet files only: a whole-task file knows no drawing whose
    // fields could fill it, and keeps its own name (or the project's title).
    if (!settings.wholeTask && !settings.individualName.isEmpty()) {
        const QString patterned = ApplyNamePattern(settings.individualName, field);
        if (!patterned.isEmpty())
            baseName = patterned;
    }
    // The name is one part of the path, whatever the pattern's literal text holds.
    baseName = ReplaceForbidden(baseName);
    // The fallbacks run before the time is appended; otherwise an empty name would turn into one
    // made of the time alone and the title would never be used.
    if (baseName.isEmpty() || baseName.count(u'.') == baseName.size())
        baseName = ReplaceForbidden(input.documentTitle);
    if (baseName.isEmpty())
        baseName = QStringLiteral("output");
    if (settings.appendTime)
        baseName += TimeSuffix(input.now);
    // Cleaning removes a trailing slash, so the slash is added last.
    out.folder = WithTrailingSlash(QDir::cleanPath(folder.isEmpty() ? input.documentsFolder : folder));
    out.baseName = baseName;
    return out;
}

bool Prepare(const OutputNamingSettings& settings, const OutputNameInput& input, OutputName& name, QString* error)
{
    // The caller's name is filled in before anything can fail, so it holds the intended folder and
    // file even when false is returned.
    name = Compose(settings, input);
    // The folder comes first; mkpath() also succeeds when it already exists.
    if (!QDir().mkpath(name.folder)) {
        if (error)
            *error = QStringLiteral("cannot create the folder %1").arg(name.folder);
        return false;
    }
    const QString path = name.FilePath();
    if (QFileInfo::exists(path)) {
        // If "plot.plt" and "plot{01}.plt" exist, the old "plot.plt" becomes "plot{02}.plt":
        // higher numbers are the more recent files as long as none has been removed.
        const QString aside = FreeNumberedPath(name.folder, name.baseName, name.extension);
        if (!QFile::rename(path, aside)) {
            if (error)
                *error = QStringLiteral("cannot rename %1 to %2").arg(path, aside);
            return false;
        }
    }
    return true;
}

} // namespace output_naming
