#include "core/config/ConfigFolder.h"
#include "core/extraction/CBOMConfig.h"
#include "core/model/CReport.h"
#include "platform/Xml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QString BomsFolder(const QString& set)
{
    return GetConfigRootFolder() + u'/' + set + QStringLiteral("/BOMs");
}

QString WriteBomFile(const QString& set, const QString& file, const QByteArray& bytes)
{
    QDir().mkpath(BomsFolder(set));
    const QString path = BomsFolder(set) + u'/' + file;
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes);
    return path;
}

QByteArray ReadFile(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

QByteArray DefinitionFile(const char* name, const char* declare)
{
    return QByteArray("<?xml version=\"1.0\"?>\n<!--BOM Define for Kestrin Information Delvan.-->\n<BomDefine><Name>")
        + name + "</Name><Declare>" + declare + "</Declare><DetailSourceName>明细表</DetailSourceName></BomDefine>";
}

QStringList Names(const CBOMConfig& config)
{
    QStringList names;
    for (int i = 0; i < config.GetBomDefineCount(); ++i)
        names << config.GetBomDefineAt(i)->Name;
    return names;
}

const QStringList kBuiltInNames = {QStringLiteral("图纸清单"), QStringLiteral("材料清单"), QStringLiteral("标准件清单"),
                                   QStringLiteral("通用件清单")};

} // namespace

TEST(BomConfig, BuiltInDefinitionsAsListed)
{
    CBOMConfig config;
    ASSERT_EQ(config.Initial(1), 1);
    ASSERT_EQ(Names(config), kBuiltInNames);
    struct Expected {
        const char* declare;
        const char* source;
        const char* field;
        int type;
        const char* operand;
        const char* classify;
        const char* sum; // "" for none
        const char* tableFields;
        int addNo, individual;
        const char* sort;
        int ascend;
    };
    const Expected expected[] = {
        {"列出所有的设计图纸", "标题栏", "[-FormSize-]", 0, "?*", "[代号],[名称]", "",
         "[代    号/代号],[名    称/名称],[折A4幅面/-NormalFormSize-],[备 注/]", 1, 0, "[代    号/代号]", 1},
        {"统计所有自制件所使用的材料", "明细表", "[代号]", 1, "(.+\\.)+.+", "[材料]", "[重量]*[数量]",
         "[材    料/材料],[总 质 量/-Sum1-],[备  注/]", 1, 0, "[材    料/材料]", 0},
        {"产品应用的标准件清单", "明细表", "[代号]", 0, "GB*", "[代号],[名称]", "[数量]",
         "[代    号/代号],[名    称/名称],[数  量/-Sum1-]", 1, 1, "[代    号/代号]", 1},
        {"产品应用的通用件清单", "明细表", "[代号]", 0, "T*", "[代号],[名称]", "[数量]",
         "[代    号/代号],[名    称/名称],[数  量/-Sum1-]", 1, 1, "[代    号/代号]", 1},
    };
    for (int i = 0; i < 4; ++i) {
        const CBomDefine& d = *config.GetBomDefineAt(i);
        const Expected& e = expected[i];
        EXPECT_EQ(d.Declare, QString::fromUtf8(e.declare)) << i;
        EXPECT_EQ(d.DetailSourceName, QString::fromUtf8(e.source)) << i;
        EXPECT_TRUE(d.Filter.Declare.isEmpty()) << i;
        ASSERT_EQ(d.Filter.DecisionStates.size(), 1u) << i;
        EXPECT_EQ(d.Filter.DecisionStates[0].FieldName, QString::fromUtf8(e.field)) << i;
        EXPECT_EQ(d.Filter.DecisionStates[0].JudgeType, e.type) << i;
        EXPECT_EQ(d.Filter.DecisionStates[0].Operand, QString::fromUtf8(e.operand)) << i;
        EXPECT_EQ(d.Filter.DecisionStates[0].JudgeOption, 2) << i;
        EXPECT_EQ(d.Filter.Decision, QStringLiteral("条件1")) << i;
        EXPECT_EQ(d.SubClassifyMode, 0) << i;
        EXPECT_EQ(d.ClassifyField, QString::fromUtf8(e.classify)) << i;
        EXPECT_TRUE(d.UserClassifyDefines.empty()) << i;
        if (*e.sum) {
            ASSERT_EQ(d.SumExpressionDefines.size(), 1u) << i;
            EXPECT_EQ(d.SumExpressionDefines[0].SumExp, QString::fromUtf8(e.sum)) << i;
        } else {
            EXPECT_TRUE(d.SumExpressionDefines.empty()) << i;
        }
        EXPECT_EQ(d.TableFields, QString::fromUtf8(e.tableFields)) << i;
        EXPECT_EQ(d.SumTableMergeSeparator, QStringLiteral(" ")) << i;
        EXPECT_EQ(d.AddNoToAhead, e.addNo) << i;
        EXPECT_EQ(d.CountForIndividual, e.individual) << i;
        EXPECT_EQ(d.DefaultSortField, QString::fromUtf8(e.sort)) << i;
        EXPECT_EQ(d.AscendSort, e.ascend) << i;
        EXPECT_TRUE(d.SortDict.isEmpty()) << i;
    }
}

TEST(BomConfig, EmptyOrMissingFolderGivesTheBuiltIns)
{
    CBOMConfig config;
    ASSERT_EQ(config.Load(QStringLiteral("NoSuchSet")), 1);
    EXPECT_EQ(Names(config), kBuiltInNames);
    QDir().mkpath(BomsFolder(QStringLiteral("EmptySet")));
    CBOMConfig empty;
    ASSERT_EQ(empty.Load(QStringLiteral("EmptySet")), 1);
    EXPECT_EQ(Names(empty), kBuiltInNames);
}

TEST(BomConfig, FilesLoadSortedAndNamedByTheirFile)
{
    const QString set = QStringLiteral("Sorted");
    WriteBomFile(set, QStringLiteral("b.xml"), DefinitionFile("b", "second"));
    WriteBomFile(set, QStringLiteral("Parts.xml"), DefinitionFile("Other", "parts"));
    WriteBomFile(set, QStringLiteral("a.xml"), DefinitionFile("a", "first"));
    WriteBomFile(set, QStringLiteral("noroot.xml"), "<?xml version=\"1.0\"?><Something/>");
    WriteBomFile(set, QStringLiteral("notes.txt"), "not a definition");
    CBOMConfig config;
    ASSERT_EQ(config.Load(set), 1);
    EXPECT_EQ(Names(config), (QStringList{"Parts", "a", "b"}));
    ASSERT_NE(config.GetBomDefineFromName(QStringLiteral("PARTS")), nullptr);
    EXPECT_EQ(config.GetBomDefineFromName(QStringLiteral("PARTS"))->Declare, QStringLiteral("parts"));
    EXPECT_EQ(config.GetBomDefineFromName(QStringLiteral("missing")), nullptr);
}

TEST(BomConfig, CorruptFileAmongGoodOnesIsReportedSkippedAndKept)
{
    const QString set = QStringLiteral("Corrupt");
    WriteBomFile(set, QStringLiteral("a.xml"), DefinitionFile("a", "first"));
    const QByteArray broken = "<BomDefine><Name>broken";
    const QString brokenPath = WriteBomFile(set, QStringLiteral("材料清单.xml"), broken);
    WriteBomFile(set, QStringLiteral("c.xml"), DefinitionFile("c", "third"));

    CBOMConfig config;
    CReport report;
    ASSERT_EQ(config.Load(set, &report), 1);
    EXPECT_EQ(Names(config), (QStringList{"a", "c"}));
    ASSERT_EQ(report.nRecords(), 1u);
    // The record names the file and where its text stops making sense.
    EXPECT_EQ(report.recordUserMessage2(0).toStdString(), (brokenPath + ": Start-end tags mismatch at line 1, column 23").toStdString());

    // Saving writes the user's definitions back and leaves the unreadable file alone.
    ASSERT_EQ(config.Save(set), 1);
    EXPECT_EQ(ReadFile(brokenPath), broken);
    // Even a definition of that name does not replace it, and the save says so.
    config.AddBomDefine(std::make_unique<CBomDefine>(QStringLiteral("材料清单")));
    CReport saveReport;
    EXPECT_EQ(config.Save(set, &saveReport), 0);
    ASSERT_EQ(saveReport.nRecords(), 1u);
    EXPECT_TRUE(saveReport.recordUserMessage2(0).startsWith(brokenPath + ": ")) << saveReport.recordUserMessage2(0).toStdString();
    EXPECT_EQ(ReadFile(brokenPath), broken);

    // Only unreadable files: the built-ins stand in, and still do not overwrite the user's file.
    const QString only = QStringLiteral("OnlyCorrupt");
    const QString onlyPath = WriteBomFile(only, QStringLiteral("材料清单.xml"), broken);
    CBOMConfig builtIns;
    ASSERT_EQ(builtIns.Load(only), 1);
    EXPECT_EQ(Names(builtIns), kBuiltInNames);
    EXPECT_EQ(builtIns.Save(only), 0);
    EXPECT_EQ(ReadFile(onlyPath), broken);
}

TEST(BomConfig, SaveLoadRenameAndDelete)
{
    const QString set = QStringLiteral("Saved");
    CBOMConfig config;
    config.Initial(1);
    config.GetBomDefineAt(0)->SumTableMergeSeparator = QStringLiteral(" ");
    ASSERT_EQ(config.Save(set), 1);
    const QString folder = BomsFolder(set);
    const QByteArray first = ReadFile(folder + QStringLiteral("/图纸清单.xml"));
    EXPECT_TRUE(first.startsWith("<?xml version=\"1.0\"?>")) << first.constData();
    EXPECT_TRUE(first.contains("<!--BOM Define for Kestrin Information Delvan.-->"));
    EXPECT_TRUE(first.contains("<BomDefine>"));

    CBOMConfig loaded;
    ASSERT_EQ(loaded.Load(set), 1);
    // Read in file-name order, equal in everything else.
    ASSERT_EQ(loaded.GetBomDefineCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const CBomDefine* original = config.GetBomDefineFromName(loaded.GetBomDefineAt(i)->Name);
        ASSERT_NE(original, nullptr);
        EXPECT_EQ(loaded.GetBomDefineAt(i)->Compare(*original), 0u) << i;
    }

    // A copy edited in the settings and saved: the renamed and the deleted definitions leave the
    // folder; the others stay.
    CBOMConfig edited = loaded;
    edited.GetBomDefineFromName(QStringLiteral("标准件清单"))->Name = QStringLiteral("Standard");
    for (int i = 0; i < edited.GetBomDefineCount(); ++i)
        if (edited.GetBomDefineAt(i)->Name == QStringLiteral("通用件清单"))
            edited.RemoveBomDefineAt(i);
    ASSERT_EQ(edited.Save(set), 1);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/标准件清单.xml")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/通用件清单.xml")));
    CBOMConfig again;
    ASSERT_EQ(again.Load(set), 1);
    EXPECT_EQ(Names(again), (QStringList{"Standard", "图纸清单", "材料清单"}));

    // Files this list never read are not its to delete.
    WriteBomFile(set, QStringLiteral("foreign.xml"), DefinitionFile("foreign", "x"));
    ASSERT_EQ(again.Save(set), 1);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/foreign.xml")));
}

TEST(BomConfig, NamesThatAreNoPlainFileNamesAreRefused)
{
    const QString set = QStringLiteral("BadNames");
    for (const char* name : {"..", "../escape", "a/b", "a\\b", "", "."}) {
        CBOMConfig config;
        config.AddBomDefine(std::make_unique<CBomDefine>(QString::fromUtf8(name)));
        config.AddBomDefine(std::make_unique<CBomDefine>(QStringLiteral("good")));
        CReport report;
        EXPECT_EQ(config.Save(set, &report), 0) << name;
        EXPECT_EQ(report.nRecords(), 1u) << name;
        EXPECT_TRUE(QFileInfo::exists(BomsFolder(set) + QStringLiteral("/good.xml"))) << name;
    }
    EXPECT_FALSE(QFileInfo::exists(GetConfigRootFolder() + u'/' + set + QStringLiteral("/escape.xml")));
    const QStringList files = QDir(BomsFolder(set)).entryList(QDir::Files);
    EXPECT_EQ(files, QStringList{"good.xml"});
}

TEST(BomConfig, CompareCopyAndProjectXml)
{
    CBOMConfig a;
    a.Initial(1);
    CBOMConfig b = a;
    EXPECT_EQ(a.Compare(b), 0u);
    b.GetBomDefineAt(1)->Declare = QStringLiteral("changed");
    EXPECT_EQ(a.Compare(b), 1u);
    b.GetBomDefineAt(2)->TableFields.clear();
    EXPECT_EQ(a.Compare(b), 2u);
    b.RemoveBomDefineAt(3);
    EXPECT_EQ(a.Compare(b), 2u);
    CBOMConfig assigned;
    assigned = a;
    EXPECT_EQ(assigned.Compare(a), 0u);
    EXPECT_NE(assigned.GetBomDefineAt(0), a.GetBomDefineAt(0));

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("BOMConfig");
    ASSERT_EQ(a.SaveToXML(doc, root, 0), 1);
    pugi::xml_document reread;
    ASSERT_TRUE(platform::xml::LoadString(reread, platform::xml::SaveToBytes(doc)));
    CBOMConfig back;
    ASSERT_EQ(back.LoadFromXML(reread.child("BOMConfig"), nullptr, nullptr), 1);
    EXPECT_EQ(back.Compare(a), 0u);
    EXPECT_EQ(Names(back), kBuiltInNames);
}
