#include "core/extraction/CBOMConfig.h"

#include "core/config/ConfigFolder.h"
#include "core/extraction/BomFailures.h"
#include "core/model/CReport.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "core/model/ChildListXml.h"
#include "platform/Xml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <new>

QD_IMPLEMENT_RUNTIME_CLASS(CBOMConfig, CQuorelObject)

namespace {

const QString kBomFolderName = QStringLiteral("BOMs");
const char* const kRootElement = "BomDefine";
const char* const kFileComment = "BOM Define for Kestrin Information Delvan.";

// One built-in definition; a name given by string identifier is looked up in the string table.
struct BuiltInBom {
    int nameId; // 0: the name below is fixed
    const char16_t* name;
    const char16_t* declare;
    const char16_t* source;
    const char16_t* conditionField;
    int judgeType;
    const char16_t* operand;
    const char16_t* classifyField;
    const char16_t* sumExpression; // null: none
    const char16_t* tableFields;
    int addNoToAhead;
    int countForIndividual;
    const char16_t* defaultSortField;
    int ascendSort;
};

// The labels keep their inner blanks: they line up the characters of the column headings.
constexpr BuiltInBom kBuiltInBoms[] = {
    {157, u"图纸清单", u"列出所有的设计图纸", u"标题栏", u"[-FormSize-]", JUDGE_WILDCARD, u"?*", u"[代号],[名称]",
     nullptr, u"[代    号/代号],[名    称/名称],[折A4幅面/-NormalFormSize-],[备 注/]", 1, 0, u"[代    号/代号]", 1},
    {175, u"材料清单", u"统计所有自制件所使用的材料", u"明细表", u"[代号]", JUDGE_REGEX, u"(.+\\.)+.+", u"[材料]",
     u"[重量]*[数量]", u"[材    料/材料],[总 质 量/-Sum1-],[备  注/]", 1, 0, u"[材    料/材料]", 0},
    {0, u"标准件清单", u"产品应用的标准件清单", u"明细表", u"[代号]", JUDGE_WILDCARD, u"GB*", u"[代号],[名称]",
     u"[数量]", u"[代    号/代号],[名    称/名称],[数  量/-Sum1-]", 1, 1, u"[代    号/代号]", 1},
    {0, u"通用件清单", u"产品应用的通用件清单", u"明细表", u"[代号]", JUDGE_WILDCARD, u"T*", u"[代号],[名称]",
     u"[数量]", u"[代    号/代号],[名    称/名称],[数  量/-Sum1-]", 1, 1, u"[代    号/代号]", 1},
};

QString Text(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

std::unique_ptr<CBomDefine> MakeBuiltIn(const BuiltInBom& entry)
{
    QString name = Text(entry.name);
    if (entry.nameId) {
        const CResourceString resource(entry.nameId, name);
        name = resource.Text();
    }
    auto definition = std::make_unique<CBomDefine>(name);
    definition->Declare = Text(entry.declare);
    definition->DetailSourceName = Text(entry.source);
    CConditionalStatement condition;
    condition.FieldName = Text(entry.conditionField);
    condition.JudgeType = entry.judgeType;
    condition.Operand = Text(entry.operand);
    condition.JudgeOption = JUDGE_OPTION_WHOLE_MATCH;
    definition->Filter.DecisionStates.push_back(condition);
    // Written with the built-in condition word, which every language recognises.
    definition->Filter.Decision = CDecisionDefine::BuiltInConditionWord() + QStringLiteral("1");
    definition->SubClassifyMode = 0;
    definition->ClassifyField = Text(entry.classifyField);
    if (entry.sumExpression)
        definition->SumExpressionDefines.emplace_back(Text(entry.sumExpression));
    definition->TableFields = Text(entry.tableFields);
    definition->SumTableMergeSeparator = QStringLiteral(" ");
    definition->AddNoToAhead = entry.addNoToAhead;
    definition->CountForIndividual = entry.countForIndividual;
    definition->DefaultSortField = Text(entry.defaultSortField);
    definition->AscendSort = entry.ascendSort;
    definition->InitialSummarizePrototype();
    return definition;
}

// The name of the set's "BOMs" folder as it exists (letter case ignored), else "BOMs".
QString BomFolderEntry(const QString& setFolder)
{
    const QDir dir(setFolder);
    if (dir.exists(kBomFolderName))
        return kBomFolderName;
    for (const QString& entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        if (entry.compare(kBomFolderName, Qt::CaseInsensitive) == 0)
            return entry;
    return kBomFolderName;
}

void AddFileRecord(CReport* report, int code, const QString& operation, const QString& path)
{
    if (report)
        report->addRecord(code, BomErrorText(code), operation, path);
}

} // namespace

CBOMConfig::CBOMConfig(const CBOMConfig& other)
    : CQuorelObject(other), m_strKnownFolder(other.m_strKnownFolder), m_knownFiles(other.m_knownFiles)
{
    for (const std::unique_ptr<CBomDefine>& definition : other.m_cBomDefines)
        if (definition)
            m_cBomDefines.push_back(std::make_unique<CBomDefine>(*definition));
}

CBOMConfig& CBOMConfig::operator=(const CBOMConfig& other)
{
    if (this == &other)
        return *this;
    CQuorelObject::operator=(other);
    Clear();
    for (const std::unique_ptr<CBomDefine>& definition : other.m_cBomDefines)
        if (definition)
            m_cBomDefines.push_back(std::make_unique<CBomDefine>(*definition));
    m_strKnownFolder = other.m_strKnownFolder;
    m_knownFiles = other.m_knownFiles;
    return *this;
}

CBOMConfig::~CBOMConfig()
{
    Clear();
}

void CBOMConfig::Clear()
{
    m_cBomDefines.clear();
}

CBomDefine* CBOMConfig::GetBomDefineAt(int index) const
{
    return index >= 0 && index < GetBomDefineCount() ? m_cBomDefines[static_cast<std::size_t>(index)].get() : nullptr;
}

CBomDefine* CBOMConfig::GetBomDefineFromName(const QString& name) const
{
    for (const std::unique_ptr<CBomDefine>& definition : m_cBomDefines)
        if (definition && definition->Name.compare(name, Qt::CaseInsensitive) == 0)
            return definition.get();
    return nullptr;
}

void CBOMConfig::AddBomDefine(std::unique_ptr<CBomDefine> definition)
{
    if (definition)
        m_cBomDefines.push_back(std::move(definition));
}

bool CBOMConfig::RemoveBomDefineAt(int index)
{
    if (index < 0 || index >= GetBomDefineCount())
        return false;
    m_cBomDefines.erase(m_cBomDefines.begin() + index);
    return true;
}

unsigned long CBOMConfig::Compare(const CBOMConfig& other) const
{
    if (m_cBomDefines.size() != other.m_cBomDefines.size())
        return 2;
    unsigned long result = 0;
    for (std::size_t i = 0; i < m_cBomDefines.size(); ++i) {
        const unsigned long diff = m_cBomDefines[i]->Compare(*other.m_cBomDefines[i]);
        if (diff > 1)
            return 2;
        result |= diff;
    }
    return result;
}

int CBOMConfig::Initial(int mode)
{
    if (mode != 1)
        return 1;
    Clear();
    try {
        for (const BuiltInBom& entry : kBuiltInBoms)
            m_cBomDefines.push_back(MakeBuiltIn(entry));
    } catch (const std::bad_alloc&) {
        CSharedGlobals::SetLastErrorCode(ERRCODE_OUT_OF_MEMORY);
        return 0;
    }
    return 1;
}

QString CBOMConfig::BomFolder(const QString& industry)
{
    const QString setFolder = GetConfigSetFolder(industry);
    if (setFolder.isEmpty())
        return QString();
    return QDir(setFolder).filePath(BomFolderEntry(setFolder));
}

bool CBOMConfig::IsPlainFileName(const QString& name)
{
    return !name.trimmed().isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(u'\\')
        && !name.contains(QChar(0));
}

int CBOMConfig::Load(const QString& industry, CReport* report)
{
    if (GetConfigRootFolder().isEmpty())
        return Initial(1);
    const QString setFolder = GetConfigSetFolder(industry);
    if (setFolder.isEmpty()) {
        Initial(1);
        return 0;
    }
    const QString folderEntry = BomFolderEntry(setFolder);
    const QDir folder(QDir(setFolder).filePath(folderEntry));
    const QStringList files =
        folder.exists() ? folder.entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden, QDir::Name)
                        : QStringList();

    Clear();
    m_strKnownFolder = folder.absolutePath();
    m_knownFiles.clear();
    for (const QString& file : files) {
        const QString name = file.left(file.size() - 4);
        std::unique_ptr<CBomDefine> definition(new (std::nothrow) CBomDefine(name));
        if (!definition) {
            CSharedGlobals::SetLastErrorCode(ERRCODE_OUT_OF_MEMORY);
            return 0;
        }
        const QByteArray relative = (folderEntry + u'/' + file).toUtf8();
        const ConfigFileForm form = {relative.constData(), kRootElement, kFileComment};
        QString problem;
        const ConfigFileState state = LoadConfigObject(*definition, industry, form, &problem);
        if (state == ConfigFileState::Unparsable) {
            // The user's file stays as it is; the other definitions still load.
            AddFileRecord(report, ERRCODE_FILE_OPEN, QStringLiteral("CBOMConfig::Load"), problem);
            continue;
        }
        if (state != ConfigFileState::Read)
            continue;
        definition->Name = name;
        m_cBomDefines.push_back(std::move(definition));
        m_knownFiles << file;
    }
    if (m_cBomDefines.empty())
        Initial(1);
    return 1;
}

int CBOMConfig::Save(const QString& industry, CReport* report)
{
    const QString setFolder = GetConfigRootFolder().isEmpty() ? QString() : GetConfigSetFolder(industry);
    if (setFolder.isEmpty())
        return 0;
    const QString folderEntry = BomFolderEntry(setFolder);
    const QDir folder(QDir(setFolder).filePath(folderEntry));
    if (!QDir().mkpath(folder.path()))
        return 0;

    int result = 1;
    QStringList listed; // file names of the definitions in the list, written or not
    for (const std::unique_ptr<CBomDefine>& definition : m_cBomDefines) {
        if (!IsPlainFileName(definition->Name)) {
            AddFileRecord(report, ERRCODE_FILE_SAVE, QStringLiteral("CBOMConfig::Save"), definition->Name);
            result = 0;
            continue;
        }
        const QString file = definition->Name + QStringLiteral(".xml");
        listed << file;
        const QString relative = folderEntry + u'/' + file;
        // A file that does not parse may be the user's work in progress: it is never replaced.
        QString problem;
        if (!CheckConfigFile(industry, relative, &problem)) {
            AddFileRecord(report, ERRCODE_FILE_SAVE, QStringLiteral("CBOMConfig::Save"), problem);
            result = 0;
            continue;
        }
        const QByteArray relativeUtf8 = relative.toUtf8();
        const ConfigFileForm form = {relativeUtf8.constData(), kRootElement, kFileComment};
        if (!SaveConfigObject(*definition, industry, form)) {
            AddFileRecord(report, ERRCODE_FILE_SAVE, QStringLiteral("CBOMConfig::Save"), folder.filePath(file));
            result = 0;
        }
    }

    // Definitions removed from the list since they were read from this folder leave it too.
    if (m_strKnownFolder == folder.absolutePath())
        for (const QString& file : m_knownFiles)
            if (!listed.contains(file) && QFileInfo(folder.filePath(file)).isFile()
                && !QFile::remove(folder.filePath(file))) {
                AddFileRecord(report, ERRCODE_FILE_SAVE, QStringLiteral("CBOMConfig::Save"), folder.filePath(file));
                result = 0;
            }
    m_strKnownFolder = folder.absolutePath();
    m_knownFiles.clear();
    for (const QString& file : listed)
        if (QFileInfo(folder.filePath(file)).isFile())
            m_knownFiles << file;
    return result;
}

void CBOMConfig::AssignHandle(CQuorelProject* project, int renew)
{
    CQuorelObject::AssignHandle(project, renew);
    for (const std::unique_ptr<CBomDefine>& definition : m_cBomDefines)
        definition->AssignHandle(project, renew);
}

int CBOMConfig::SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level)
{
    using namespace platform::xml;
    if (!SaveBasePart(doc, parent, level))
        return 0;
    if (!childlist::Append(doc, parent, "BomDefines", kRootElement, m_cBomDefines, level))
        return 0;
    return CloseElement(parent, level) ? 1 : 0;
}

int CBOMConfig::LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data)
{
    Clear();
    if (!node)
        return 0;
    int result = 1;
    for (pugi::xml_node child : node.children()) {
        if (LoadBasePart(child, contex, data, result))
            continue;
        if (child.type() != pugi::node_element || std::strcmp(child.name(), "BomDefines") != 0)
            continue;
        for (pugi::xml_node element : child.children()) {
            if (element.type() != pugi::node_element)
                continue;
            std::unique_ptr<CBomDefine> definition(new (std::nothrow) CBomDefine);
            if (!definition) {
                CSharedGlobals::SetLastErrorCode(ERRCODE_OUT_OF_MEMORY);
                return 0;
            }
            if (definition->LoadFromXML(element, contex, nullptr))
                m_cBomDefines.push_back(std::move(definition));
        }
    }
    return result;
}
