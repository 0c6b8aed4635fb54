#include "platform/StringTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(StringTable, ReadsEntriesEscapesAndComments)
{
    platform::StringTable table;
    table.LoadText("\xEF\xBB\xBF# comment\r\n"
                   "\r\n"
                   "142\t\xE8\x87\xAA\xE5\xAE\x9A\xE4\xB9\x89\xE5\xA4\xA7\xE5\xB0\x8F\r\n"
                   "1\tline one\\nline two\\ttabbed \\\\ end \n"
                   "2\t\n"
                   "3\t  blanks kept  \n");
    EXPECT_TRUE(table.Problems().isEmpty()) << table.Problems().join(u'\n').toStdString();
    EXPECT_EQ(table.Count(), 4);
    EXPECT_EQ(table.Text(142), QString::fromUtf8("自定义大小"));
    EXPECT_EQ(table.Text(1), QStringLiteral("line one\nline two\ttabbed \\ end "));
    EXPECT_TRUE(table.Contains(2));
    EXPECT_TRUE(table.Text(2).isEmpty());
    EXPECT_FALSE(table.Text(2).isNull());
    EXPECT_EQ(table.Text(3), QStringLiteral("  blanks kept  "));
    EXPECT_FALSE(table.Contains(4));
    EXPECT_TRUE(table.Text(4).isNull());
}

TEST(StringTable, SkipsAndReportsBadLines)
{
    platform::StringTable table;
    table.LoadText("no tab here\n"
                   "x1\tnot a number\n"
                   "-5\tnegative\n"
                   "99999999999\ttoo large\n"
                   "7\tfirst\n"
                   "7\tsecond\n"
                   "8\tkept \\q as written\\\n");
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.Text(7), QStringLiteral("second"));
    EXPECT_EQ(table.Text(8), QStringLiteral("kept \\q as written\\"));
    ASSERT_EQ(table.Problems().size(), 6);
    EXPECT_TRUE(table.Problems()[0].startsWith(QStringLiteral("line 1:")));
    EXPECT_TRUE(table.Problems()[4].startsWith(QStringLiteral("line 6:")));
}

TEST(StringTable, LoadLanguageFallsBackFromTerritoryToLanguageToBuiltIn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QDir dir(folder.path());
    WriteFile(dir.filePath("zh_CN.txt"), "1\tzh\n");
    WriteFile(dir.filePath("en.txt"), "1\ten\n");
    WriteFile(dir.filePath("de_AT.txt"), "1\tde-AT\n");

    // The table says which language it holds (Qt's own texts are loaded in it).
    struct Case {
        const char* language;
        const char* text;
        const char* loaded;
    };
    const Case cases[] = {{"en_GB", "en", "en"},
                          {"de_AT", "de-AT", "de_AT"},
                          {"de_DE", "zh", "zh_CN"},
                          {"", "zh", "zh_CN"},
                          {"../en", "zh", "zh_CN"}};
    for (const Case& c : cases) {
        const auto table = platform::StringTable::LoadLanguage(folder.path(), QString::fromLatin1(c.language));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->Text(1), QString::fromLatin1(c.text)) << c.language;
        EXPECT_EQ(table->Language(), QString::fromLatin1(c.loaded)) << c.language;
    }

    QString error;
    const auto none = platform::StringTable::LoadLanguage(dir.filePath("missing"), QStringLiteral("en"), &error);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Count(), 0);
    EXPECT_TRUE(none->Language().isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(StringTable, MissingFileIsAnErrorNotACrash)
{
    platform::StringTable table;
    table.LoadText("1\tx\n");
    QString error;
    EXPECT_FALSE(table.LoadFile(QStringLiteral("/nonexistent/zh_CN.txt"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(table.Count(), 0);
}
