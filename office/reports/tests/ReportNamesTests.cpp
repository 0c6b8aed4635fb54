#include "office/reports/ReportNames.h"
#include "platform/testing/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class UniqueWorkbookName : public ::testing::Test {
protected:
    void Create(const QString& name)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    }
    QString Unique(const QString& candidate, const QStringList& chosen = {}) const
    {
        return MakeUniqueWorkbookName(folder.path() + u'/', candidate, chosen);
    }

    QTemporaryDir folder;
};

TEST_F(UniqueWorkbookName, NumbersOnPastEveryExistingWorkbook)
{
    EXPECT_EQ(Unique("Rep"), "Rep");
    Create("Rep.xlsx");
    EXPECT_EQ(Unique("Rep"), "Rep1");
    // Whatever order the folder lists them in, none is ever named again.
    Create("Rep2.xlsx");
    Create("Rep1.xlsx");
    EXPECT_EQ(Unique("Rep"), "Rep3");
    Create("A9.xlsx");
    Create("A10.xlsx");
    EXPECT_EQ(Unique("A9"), "A11");
    EXPECT_EQ(Unique("A10"), "A11");
}

TEST_F(UniqueWorkbookName, IgnoresLetterCaseAndOtherFiles)
{
    Create("PROJECT.XLSX");
    Create("project1.xlsx");
    EXPECT_EQ(Unique("Project"), "Project2");
    // Files of other kinds take no workbook name; a folder named like a workbook does.
    Create("Other.xls");
    Create("Other.xlsx.bak");
    EXPECT_EQ(Unique("Other"), "Other");
    ASSERT_TRUE(QDir(folder.path()).mkdir("Dir.xlsx"));
    EXPECT_EQ(Unique("Dir"), "Dir1");
}

TEST_F(UniqueWorkbookName, AvoidsNamesChosenEarlierInTheRun)
{
    EXPECT_EQ(Unique("T(BOM)", {"t(bom)"}), "T(BOM)1");
    Create("T(BOM)1.xlsx");
    EXPECT_EQ(Unique("T(BOM)", {"T(BOM)", "T(BOM)2"}), "T(BOM)3");
}

TEST(WorkbookFileName, KeepsTheNameInsideTheFolder)
{
    EXPECT_EQ(WorkbookFileName("工程(汇总表)"), "工程(汇总表)");
    EXPECT_EQ(WorkbookFileName("P(../../etc/x)"), "P(.._.._etc_x)");
    EXPECT_EQ(WorkbookFileName("P(a\\b)"), "P(a_b)");
    EXPECT_EQ(WorkbookFileName(QStringLiteral("a\nb")), "a_b");
}

TEST(MakeValidSheetName, ReplacesCutsAndNumbersNames)
{
    const QString longName = QString(40, u'x');
    const QString cjk40 = QString(40, QChar(0x4EA7));
    // U+20000 (two UTF-16 units) across the 31st character.
    const QString surrogates = QString(30, u'a') + QString::fromUcs4(U"\U00020000");
    struct Case {
        QString name;
        QStringList taken;
        QString valid;
    } const cases[] = {
        {"产品结构树", {}, "产品结构树"},
        {"a[b]c:d*e?f/g\\h", {}, "a_b_c_d_e_f_g_h"},
        {"'quoted'", {}, "_quoted_"},
        {"it's", {}, "it's"},
        {"", {}, "Sheet1"},
        {longName, {}, QString(31, u'x')},
        {cjk40, {}, QString(31, QChar(0x4EA7))},
        {surrogates, {}, QString(30, u'a')},
        {"BOM", {"bom"}, "BOM1"},
        {"BOM", {"BOM", "BOM1"}, "BOM2"},
        {"Sheet1", {"Sheet1"}, "Sheet2"},
        // Cut first, then numbered within 31 characters.
        {longName, {QString(31, u'x')}, QString(30, u'x') + "1"},
        {QString(29, u'x') + "99", {QString(29, u'x') + "99"}, QString(28, u'x') + "100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeValidSheetName(c.name, c.taken), c.valid) << c.name.toStdString();
}

} // namespace
