#include "core/extraction/CScriptObject.h"
#include "core/model/CResourceString.h"
#include "core/model/CSharedGlobals.h"
#include "platform/StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// Sets the process-wide string table for one test and takes it away again.
class StringTableScope {
public:
    explicit StringTableScope(const platform::StringTable* table) { CSharedGlobals::SetResourceInstance(table); }
    ~StringTableScope() { CSharedGlobals::SetResourceInstance(nullptr); }
};

// The program's code map for one test.
class CodeMapScope {
public:
    CodeMapScope() { CSharedGlobals::RegisterErrorWarningCodes(); }
    ~CodeMapScope() { CSharedGlobals::ClearErrorWarningCodes(); }
};

} // namespace

TEST(SharedGlobals, Defaults)
{
    EXPECT_DOUBLE_EQ(CSharedGlobals::GetMinFrameLineLength(), 100.0);
    EXPECT_EQ(CSharedGlobals::GetClipPointSize(), 4);
    EXPECT_EQ(CSharedGlobals::GetNeedRemoveConfirm(), 1);
    EXPECT_EQ(CSharedGlobals::GetShowPageSetDlgWhileNewFile(), 1);
    EXPECT_EQ(CSharedGlobals::GetCurrentPrintConfig(), nullptr);
    EXPECT_EQ(CSharedGlobals::GetWaterMarkBitmap(0), nullptr);
    EXPECT_EQ(CSharedGlobals::GetWaterMarkBitmap(1), nullptr);
    EXPECT_TRUE(CSharedGlobals::IsInchUnits(0));
    EXPECT_FALSE(CSharedGlobals::IsInchUnits(1));
    EXPECT_FALSE(CSharedGlobals::IsInchUnits(2));
}

TEST(SharedGlobals, CodeToStringIdentifier)
{
    CSharedGlobals::ClearErrorWarningCodes();
    EXPECT_EQ(CSharedGlobals::ResourceIDFromErrorWarningCode(703), 0);
    EXPECT_EQ(CSharedGlobals::ResourceIDFromErrorWarningCode(0), 0);

    const CodeMapScope codes;
    struct Case {
        int code;
        int id;
    };
    const Case cases[] = {
        {ERRCODE_UNKNOWN, 40631},       {ERRCODE_OUT_OF_MEMORY, 40634}, {ERRCODE_PDF_OUTPUT, 40062},
        {WARNCODE_NO_FRAME, 40635},     {WARNCODE_FILE_EXISTS, 134},    {WARNCODE_NOT_ARRANGED, 40639},
        {WARNCODE_SCRIPT_ERROR, 160},   {WARNCODE_DUPLICATE_SIGNATURE, 208},
        {42, 40631}, // unregistered: the identifier of code 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSharedGlobals::ResourceIDFromErrorWarningCode(c.code), c.id) << c.code;

    // A code keeps the identifier it was first entered with.
    CSharedGlobals::AddErrorWarningCodeToResourceIDMap(703, 1);
    EXPECT_EQ(CSharedGlobals::ResourceIDFromErrorWarningCode(703), 40639);
}

TEST(SharedGlobals, UnknownCodeWithoutCodeZero)
{
    CSharedGlobals::ClearErrorWarningCodes();
    CSharedGlobals::AddErrorWarningCodeToResourceIDMap(601, 40635);
    EXPECT_EQ(CSharedGlobals::ResourceIDFromErrorWarningCode(601), 40635);
    EXPECT_EQ(CSharedGlobals::ResourceIDFromErrorWarningCode(602), 0);
    CSharedGlobals::ClearErrorWarningCodes();
}

TEST(SharedGlobals, CodeTexts)
{
    const CodeMapScope codes;
    EXPECT_EQ(CSharedGlobals::ErrorWarningText(ERRCODE_FILE_OPEN), QString::fromUtf8("文件打开错误"));
    EXPECT_EQ(CSharedGlobals::ErrorWarningText(WARNCODE_SUBSTITUTE_FONT_MISSING), QString::fromUtf8("替代字体没找到"));
    EXPECT_EQ(CSharedGlobals::ErrorWarningText(12345), QString::fromUtf8("未知错误"));
    EXPECT_TRUE(CSharedGlobals::BuiltInErrorWarningText(142).isNull());
}

TEST(SharedGlobals, SystemFieldTable)
{
    ASSERT_EQ(CSharedGlobals::GetSysFieldsCount(), 7);
    struct Row {
        const char* name;
        int id;
    };
    const Row rows[] = {{"-FileDate-", 162}, {"-FileName-", 165},  {"-FilePath-", 167}, {"-FormSize-", 144},
                        {"-NormalFormSize-", 177}, {"-Proportion-", 145}, {"-Signed-", 205}};
    for (int i = 0; i < 7; ++i) {
        const _tagSysField field = CSharedGlobals::GetSysFieldAt(i);
        EXPECT_EQ(field.name, QLatin1String(rows[i].name));
        EXPECT_EQ(field.stringId, rows[i].id);
        EXPECT_FALSE(field.label.isEmpty());
    }
    EXPECT_EQ(CSharedGlobals::GetSysFieldAt(3).label, QString::fromUtf8("幅面"));
    for (int bad : {7, -1, 1000}) {
        const _tagSysField field = CSharedGlobals::GetSysFieldAt(bad);
        EXPECT_TRUE(field.name.isNull()) << bad;
        EXPECT_TRUE(field.label.isNull()) << bad;
        EXPECT_EQ(field.stringId, -1) << bad;
    }
}

TEST(SharedGlobals, LastErrorCodeFromManyThreads)
{
    std::vector<std::thread> threads;
    for (int i = 1; i <= 8; ++i)
        threads.emplace_back([i] {
            for (int n = 0; n < 1000; ++n)
                CSharedGlobals::SetLastErrorCode(i);
        });
    for (std::thread& t : threads)
        t.join();
    const int last = CSharedGlobals::GetLastErrorCode();
    EXPECT_GE(last, 1);
    EXPECT_LE(last, 8);
    CSharedGlobals::SetLastErrorCode(0);
}

TEST(SharedGlobals, SharedScriptEngineIsCreatedOnceAndRuns)
{
    CScriptObject* engine = CSharedGlobals::GetScriptObject();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(CSharedGlobals::GetScriptObject(), engine);
    EXPECT_EQ(engine->GetLanguage(), QStringLiteral("VBScript"));
    ASSERT_TRUE(engine->AddScript("Function SharedTwice(x):SharedTwice = x * 2: End Function"));
    platform::Variant result;
    ASSERT_TRUE(engine->RunProcedure("SharedTwice", {platform::Variant(21)}, result));
    EXPECT_EQ(result.ToInt64(), 42);
}

TEST(ResourceString, BuiltInTextWithoutATable)
{
    const CResourceString text(142, QString::fromUtf8("未知大小"));
    EXPECT_EQ(text.Text(), QString::fromUtf8("未知大小"));
    const QString& converted = text;
    EXPECT_EQ(&converted, &text.Text());
}

TEST(ResourceString, TextIsLoadedOnceAndCut)
{
    platform::StringTable first, second;
    first.LoadText("1\t" + QByteArray(31, 'a') + "\n2\t" + QByteArray(40, 'b') + "\n3\t" + QByteArray(1500, 'c') + "\n");
    second.LoadText("1\tchanged\n2\tchanged\n");

    const StringTableScope scope(&first);
    const CResourceString shortText(1), longText(2), huge(3), missing(4, QStringLiteral("built in"));
    EXPECT_EQ(shortText.Text(), QString(31, u'a'));
    EXPECT_EQ(longText.Text(), QString(40, u'b'));
    EXPECT_EQ(huge.Text(), QString(999, u'c'));
    EXPECT_EQ(missing.Text(), QStringLiteral("built in"));

    CSharedGlobals::SetResourceInstance(&second);
    EXPECT_EQ(shortText.Text(), QString(31, u'a'));
    EXPECT_EQ(longText.Text(), QString(40, u'b'));
}

TEST(ResourceString, CutNeverSplitsASurrogatePair)
{
    platform::StringTable table;
    // 998 letters, then a character outside the basic plane at positions 998 and 999.
    table.LoadText("5\t" + QByteArray(998, 'x') + "\xF0\x9F\x98\x80" + "tail\n");
    const StringTableScope scope(&table);
    const CResourceString text(5);
    EXPECT_EQ(text.Text(), QString(998, u'x'));
}

TEST(ResourceString, AnotherLanguageInTheLanguageFolderChangesTheTexts)
{
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    QDir dir(program.path());
    ASSERT_TRUE(dir.mkdir(QStringLiteral("Language")));
    const QString language = dir.filePath(QStringLiteral("Language"));
    {
        QFile english(QDir(language).filePath(QStringLiteral("en.txt")));
        ASSERT_TRUE(english.open(QIODevice::WriteOnly));
        english.write("# English texts\n"
                      "40632\tThe file cannot be opened\n"
                      "162\tDate of change\n"
                      "40639\tArrangement warning - the sheet was not placed:\\nno fitting paper\n");
    }
    const auto table = platform::StringTable::LoadLanguage(language, QStringLiteral("en_US"));
    ASSERT_EQ(table->Count(), 3);
    const StringTableScope scope(table.get());
    const CodeMapScope codes;

    EXPECT_EQ(CSharedGlobals::ErrorWarningText(ERRCODE_FILE_OPEN), QStringLiteral("The file cannot be opened"));
    EXPECT_EQ(CSharedGlobals::ErrorWarningText(WARNCODE_NOT_ARRANGED),
              QStringLiteral("Arrangement warning - the sheet was not placed:\nno fitting paper"));
    const _tagSysField date = CSharedGlobals::GetSysFieldAt(0);
    EXPECT_EQ(CResourceString(date.stringId, date.label.toString()).Text(), QStringLiteral("Date of change"));
    // Texts the table lacks keep their built-in wording.
    EXPECT_EQ(CSharedGlobals::ErrorWarningText(ERRCODE_FILE_SAVE), QString::fromUtf8("文件保存错误"));
}

TEST(ResourceString, ShippedTableHoldsEveryBuiltInText)
{
    // The table shipped beside the program, in the source tree (not found through __FILE__, which a
    // compiler cache may make relative).
    const QString path = QStringLiteral(QD_SOURCE_DIR "/app/res/Language/zh_CN.txt");
    platform::StringTable table;
    QString error;
    ASSERT_TRUE(table.LoadFile(path, &error)) << error.toStdString();
    EXPECT_TRUE(table.Problems().isEmpty()) << table.Problems().join(u'\n').toStdString();

    const CodeMapScope codes;
    for (int code : {0, 1, 2, 3, 101, 601, 602, 603, 604, 605, 606, 607, 701, 702, 703, 801, 802, 803, 901, 1001}) {
        const int id = CSharedGlobals::ResourceIDFromErrorWarningCode(code);
        EXPECT_EQ(table.Text(id), CSharedGlobals::BuiltInErrorWarningText(id)) << code;
    }
    for (int i = 0; i < CSharedGlobals::GetSysFieldsCount(); ++i) {
        const _tagSysField field = CSharedGlobals::GetSysFieldAt(i);
        EXPECT_EQ(table.Text(field.stringId), field.label.toString()) << field.stringId;
    }
    EXPECT_EQ(table.Text(142), QString::fromUtf8("自定义大小"));
}
