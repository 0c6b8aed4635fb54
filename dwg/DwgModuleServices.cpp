#include "dwg/DwgModuleServices.h"

#include "core/model/CReport.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/ProgressPhase.h"
#include "dwg/CDwgSettingConfig.h"
#include "dwg/DWGFileModule.h"
#include "dwg/DWGUserPreference.h"
#include "dwg/SupportFolder.h"
#include "host/CDelvanContex.h"
#include "host/CHostAppProgressMeter.h"
#include "kit/file/DrawingFile.h"
#include "kit/file/ExternalReferences.h"
#include "kit/render/FontProvider.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <iterator>
#include <string>

namespace {

constexpr int kSubstitutedByStringId = 193;

// Built-in descriptions of the records of the services, for a code map without them.
struct RecordText {
    int code;
    const char16_t* text;
};
constexpr RecordText kRecordTexts[] = {
    {WARNCODE_FONT_MISSING, u"字体文件没有找到"},
    {WARNCODE_SUBSTITUTE_FONT_MISSING, u"替代字体没有找到"},
    {WARNCODE_XREF_MISSING, u"图纸的外部引用文件没有找到，需要将外部引用文件复制到支持文件目录下"},
};

// The records of external references that were not loaded: code, description (that of the code
// when null), and whether the reader's reason goes with the saved path.
struct ReferenceRecord {
    kit::ExternalReference::State state;
    int code;
    const char16_t* text;
    bool withReason;
};
constexpr ReferenceRecord kReferenceRecords[] = {
    {kit::ExternalReference::State::NotFound, WARNCODE_XREF_MISSING, nullptr, false},
    {kit::ExternalReference::State::Unreadable, WARNCODE_XREF_MISSING, nullptr, true},
    {kit::ExternalReference::State::Cycle, -1, u"外部引用循环引用了包含它的图纸，已跳过", false},
    {kit::ExternalReference::State::TooMany, -1, u"外部引用过多或嵌套过深，其余已跳过", true},
};

QString& ProgramFolderSetting()
{
    static QString folder;
    return folder;
}

QString Upper4(const QString& name)
{
    return name.right(4).toUpper();
}

bool IsOneOf(const QString& extension, std::initializer_list<const char*> list)
{
    return std::any_of(list.begin(), list.end(), [&](const char* e) { return extension == QLatin1String(e); });
}

QString FontsFolder()
{
    return SupportFolder::SubFolder(DwgModuleServices::ProgramFolder(),
                                    {QStringLiteral("DWGFILETYPE"), QStringLiteral("Fonts")});
}

QString PrintStylesFolder()
{
    return SupportFolder::SubFolder(DwgModuleServices::ProgramFolder(),
                                    {QStringLiteral("DWGFILETYPE"), QStringLiteral("Print Styles")});
}

QString RecordDescription(int code)
{
    QString text = CSharedGlobals::ErrorWarningText(code);
    if (!text.isEmpty())
        return text;
    for (const RecordText& entry : kRecordTexts)
        if (entry.code == code)
            return QString::fromUtf16(entry.text);
    return QString::number(code);
}

bool HasRecord(const CReport& report, int code, const QString& message1)
{
    for (const ReportRecord& record : report.records())
        if (record.code == code && record.userMessage1.compare(message1, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::wstring ToWide(const QString& text)
{
    return text.toStdWString();
}

} // namespace

void DwgModuleServices::SetProgramFolder(const QString& folder)
{
    ProgramFolderSetting() = folder;
}

QString DwgModuleServices::ProgramFolder()
{
    const QString& folder = ProgramFolderSetting();
    if (!folder.isEmpty())
        return folder;
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

void DwgModuleServices::SetContex(CDelvanContex* contex)
{
    const std::lock_guard lock(m_mutex);
    m_pContex = contex;
    m_readThread = contex ? std::this_thread::get_id() : std::thread::id();
}

CDelvanContex* DwgModuleServices::GetContex() const
{
    const std::lock_guard lock(m_mutex);
    return m_pContex && m_readThread == std::this_thread::get_id() ? m_pContex : nullptr;
}

void DwgModuleServices::start(const QString& text)
{
    if (CDelvanContex* contex = GetContex(); contex && contex->GetProgressMeter()) {
        const std::wstring wide = ToWide(text);
        contex->GetProgressMeter()->start(wide.c_str());
    }
}

void DwgModuleServices::stop()
{
    if (CDelvanContex* contex = GetContex(); contex && contex->GetProgressMeter())
        contex->GetProgressMeter()->stop();
}

void DwgModuleServices::meterProgress()
{
    if (CDelvanContex* contex = GetContex(); contex && contex->GetProgressMeter())
        contex->GetProgressMeter()->meterProgress();
}

void DwgModuleServices::setLimit(int steps)
{
    if (CDelvanContex* contex = GetContex(); contex && contex->GetProgressMeter())
        contex->GetProgressMeter()->setLimit(steps);
}

std::unique_ptr<kit::Database> DwgModuleServices::readFile(const QString& path, kit::Error* error)
{
    CDelvanContex* contex = GetContex();
    const std::wstring name = ToWide(QFileInfo(path).fileName());
    ProgressPhase phase(contex ? contex->GetProgressMeter() : nullptr, name.c_str(), 1);
    // DWG or DXF, told by the content.
    std::unique_ptr<kit::Database> database = kit::DrawingFile::read(path, error);
    if (database) {
        // The drawing is parsed by this reader alone; its fonts are looked for under the module
        // lock, since the look-up consults the module's and the project's settings, which other
        // readers and the display use too.
        SingleThreadGuard lock(g_cModuleLock);
        FindFontsOf(*database);
    }
    phase.Step();
    return database;
}

void DwgModuleServices::LoadReferences(kit::Database& database, const QString& path)
{
    const auto elsewhere = [this, &database](const QString& savedPath) {
        return findFile(savedPath, &database, kXRefDrawing);
    };
    kit::ExternalReferences::load(database, path, elsewhere);
    ReportReferences(database.externalReferences);
    // The referenced drawings bring text styles of their own.
    FindFontsOf(database);
}

void DwgModuleServices::ReportReferences(const std::vector<kit::ExternalReference>& references)
{
    CDelvanContex* contex = GetContex();
    CReport* report = contex ? contex->GetReport() : nullptr;
    if (!report)
        return;
    for (const kit::ExternalReference& reference : references) {
        // References loaded, or left out by the user's or the CAD program's rule, are not reported.
        const auto* kind = std::find_if(std::begin(kReferenceRecords), std::end(kReferenceRecords),
                                        [&](const ReferenceRecord& r) { return r.state == reference.state; });
        if (kind == std::end(kReferenceRecords) || HasRecord(*report, kind->code, reference.savedPath))
            continue;
        const QString description = kind->text ? QString::fromUtf16(kind->text) : RecordDescription(kind->code);
        report->addRecord(kind->code, description, reference.savedPath, kind->withReason ? reference.reason : QString());
    }
}

void DwgModuleServices::FindFontsOf(kit::Database& database)
{
    // The fonts are looked for as the drawing is read, so that missing ones are reported (and
    // substituted) for the read in progress; the display draws with what was found.
    auto find = [&](const QString& name, int hint) {
        const QString key = name.trimmed().toCaseFolded();
        if (key.isEmpty() || database.foundFiles.contains(key))
            return;
        const QString found = findFile(name.trimmed(), &database, hint);
        if (!found.isEmpty())
            database.foundFiles.insert(key, found);
    };
    for (const auto& style : database.textStyles.records()) {
        const QString extension = Upper4(style->fontFile.trimmed());
        const bool trueType = IsOneOf(extension, {".TTF", ".TTC"});
        find(style->fontFile, style->isShapeFile() ? kCompiledShapeFile : (trueType ? kTrueTypeFontFile : kFontFile));
        const QString bigFont = style->bigFontFile.trimmed();
        const QString key = bigFont.toCaseFolded();
        if (key.isEmpty() || database.foundFiles.contains(key))
            continue;
        const QString found = FindBigFont(bigFont);
        if (!found.isEmpty())
            database.foundFiles.insert(key, found);
    }
}

QString DwgModuleServices::FindBigFont(const QString& fileName)
{
    QString name = fileName;
    if (!IsOneOf(Upper4(name), {".SHX", ".PAT", ".TTF", ".TTC"}))
        name += QLatin1String(".shx");
    return FindFont(SupportFolder::BareName(name), kFontFile, Upper4(name), FontRole::BigFont);
}

QString DwgModuleServices::findFile(const QString& fileName, const kit::Database* database, int hint)
{
    const QString extension = Upper4(fileName);
    if (IsOneOf(extension, {".PC3", ".PMP"}))
        return QString();
    if (IsOneOf(extension, {".STB", ".CTB"}))
        return SupportFolder::FindFile(PrintStylesFolder(), fileName);

    switch (hint) {
    case kFontFile:
    case kCompiledShapeFile:
    case kTrueTypeFontFile:
    case kPatternFile:
    case kFontMapFile: {
        QString name = fileName;
        if (!IsOneOf(extension, {".SHX", ".PAT", ".TTF", ".TTC"}))
            name += QLatin1String(".shx");
        return FindFont(SupportFolder::BareName(name), hint, Upper4(name));
    }
    case kTextureMapFile:
        return FindFont(SupportFolder::BareName(fileName), hint, extension);
    default:
        break;
    }
    const QString found = FindSupportFile(fileName);
    return found.isEmpty() ? baseFindFile(fileName, database, hint) : found;
}

QString DwgModuleServices::baseFindFile(const QString& fileName, const kit::Database*, int)
{
    return QFileInfo(fileName).isAbsolute() && SupportFolder::IsReadableFile(fileName) ? fileName : QString();
}

QString DwgModuleServices::FindFont(const QString& bareName, int hint, const QString& extension, FontRole role)
{
    if (bareName.isEmpty())
        return QString();
    const QString found = SupportFolder::FindFile(FontsFolder(), bareName);
    // A texture or TrueType font that is missing is left to the kit: no substitute, no record.
    if (!found.isEmpty() || hint == kTextureMapFile || hint == kTrueTypeFontFile
        || IsOneOf(extension, {".TTF", ".TTC"}))
        return found;
    return SubstituteFont(bareName, role);
}

QString DwgModuleServices::FindSupportFile(const QString& fileName) const
{
    const QString bare = SupportFolder::BareName(fileName);
    if (bare.isEmpty())
        return QString();
    // The support folders are the module's own, whatever the project holds.
    const CDwgSettingConfig& settings = DWGUserPreference::m_cDwgSettingConfig;
    for (const QString* folder : {&settings.SupportFilePath1, &settings.SupportFilePath2, &settings.SupportFilePath3,
                                  &settings.SupportFilePath4, &settings.SupportFilePath5}) {
        if (folder->isEmpty())
            continue;
        const QString found = SupportFolder::FindFile(*folder, bare);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

QString DwgModuleServices::SubstituteFont(const QString& requested, FontRole role)
{
    CDelvanContex* contex = GetContex();
    const CDwgSettingConfig* settings = contex ? CDwgSettingConfig::OfProject(contex->GetProject()) : nullptr;
    CReport* report = contex ? contex->GetReport() : nullptr;

    QString substitute;
    if (settings && settings->UseDefaultFont && !settings->DefaultFont.isEmpty()) {
        substitute = SupportFolder::FindFile(FontsFolder(), settings->DefaultFont);
        if (substitute.isEmpty() && report && !HasRecord(*report, WARNCODE_SUBSTITUTE_FONT_MISSING, settings->DefaultFont))
            report->addRecord(WARNCODE_SUBSTITUTE_FONT_MISSING, RecordDescription(WARNCODE_SUBSTITUTE_FONT_MISSING),
                              settings->DefaultFont);
    }
    // The name the record gives the substitute: the default font, or for a big font the family
    // the display draws its characters with.
    QString substituteName;
    if (!substitute.isEmpty())
        substituteName = settings->DefaultFont;
    else if (role == FontRole::BigFont)
        substituteName = kit::FontProvider::fallbackFamily();
    if (report && !HasRecord(*report, WARNCODE_FONT_MISSING, requested)) {
        QString replaced;
        if (!substituteName.isEmpty()) {
            replaced = CResourceString(kSubstitutedByStringId, QStringLiteral("被替换为%s")).Text();
            const qsizetype at = replaced.indexOf(QLatin1String("%s"));
            if (at >= 0)
                replaced.replace(at, 2, substituteName);
            else
                replaced += substituteName;
        }
        report->addRecord(WARNCODE_FONT_MISSING, RecordDescription(WARNCODE_FONT_MISSING), requested, replaced);
    }
    return substitute;
}
