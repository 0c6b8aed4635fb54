/*
 * Checks how output settings and a drawing's data become a folder, a base name and an extension,
 * and how an existing target file is moved out of the way. Compose is run over a table of settings
 * against one fixed input and its strings are compared. Prepare is run on temporary folders,
 * because it creates directories and renames files on disk. The clock and field values in the
 * shared input are constants, so the expected names can be written out exactly, time included.
 */
#include "core/config/CPdfConvertConfig.h"
#include "core/config/CPrintSettingConfig.h"
#include "office/output/OutputFileNaming.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace output_naming;

namespace {

// The lambda keeps its own copy of the map, so the lookup stays valid after this call returns. A
// field that is not in the map gives a null string, so a missing field looks empty to the code
// under test.
OutputFieldLookup Fields(QMap<QString, QString> values)
{
    return [values](const QString& field) { return values.value(field); };
}

OutputNameInput Input(const QString& drawing = QStringLiteral("/work/drawings/GB-1001.dwg"))
{
    OutputNameInput input;
    input.documentTitle = QStringLiteral("Gearbox");
    input.drawingFile = drawing;
    // Each value probes one cleaning step: blanks to trim, separators and a colon to replace,
    // blanks only, a bare parent folder, and a path climbing upwards.
    input.field = Fields({{QStringLiteral("代号"), QStringLiteral(" QD-1 ")},
                          {QStringLiteral("名称"), QStringLiteral("齿轮/轴:装配")},
                          {QStringLiteral("空"), QStringLiteral("   ")},
                          {QStringLiteral("上级"), QStringLiteral("..")},
                          {QStringLiteral("路径"), QStringLiteral("../../etc")}});
    input.documentsFolder = QStringLiteral("/home/user/Documents");
    input.now = QDateTime(QDate(2024, 3, 5), QTime(9, 7));
    return input;
}

void Write(const QString& path, const QByteArray& bytes)
{
    // ASSERT_TRUE needs a void function and leaves only this helper, so the calling test would
    // carry on after a failed open. The file is closed on return, which puts the bytes on disk
    // before the test moves it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    // A missing file reads as empty, so comparing with non-empty text also proves that the file
    // exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(OutputFileNamingTest, NamesFollowTheSettings)
{
    struct Case {
        const char* what;
        OutputNamingSettings settings;
        QString folder;
        QString baseName;
    };
    const auto plt = [] {
        OutputNamingSettings s = OutputNamingSettings::ForPlt(CPrintSettingConfig());
        return s;
    };
    const auto pdf = [] { return OutputNamingSettings::ForPdf(CPdfConvertConfig()); };
    std::vector<Case> cases;
    {
        // Defaults of the print settings: per sheet, the "PLT" path below the drawing's folder.
        cases.push_back({"PLT defaults", plt(), "/work/drawings/PLT/", "GB-1001"});
    }
    {
        OutputNamingSettings s = pdf();
        s.useSubDirectory = false;
        cases.push_back({"PDF beside the drawing", s, "/work/drawings/", "GB-1001"});
    }
    {
        OutputNamingSettings s = pdf();
        s.subDirectoryName = QStringLiteral("PDF");
        cases.push_back({"PDF in a sub-folder", s, "/work/drawings/PDF/", "GB-1001"});
    }
    {
        // Output for the whole task belongs to no single drawing, so the expected folder is the
        // documents folder and not the drawing's.
        OutputNamingSettings s = pdf();
        s.wholeTask = true;
        cases.push_back({"whole task without name takes the title", s, "/home/user/Documents/", "Gearbox"});
    }
    {
        OutputNamingSettings s = plt();
        s.wholeTask = true;
        s.wholeTaskName = QStringLiteral("All sheets");
        // The expected folder shows two adjustments: the backslash becomes a slash and a closing
        // slash is added.
        s.path = QStringLiteral("/plots\\out");
        cases.push_back({"whole task with name and path", s, "/plots/out/", "All sheets"});
    }
    {
        OutputNamingSettings s = plt();
        s.wholeTask = true;
        // The per-sheet pattern must have no effect here: the title stays the name, and the
        // relative "PLT" path now hangs below the documents folder.
        s.individualName = QStringLiteral("[代号]-all");
        cases.push_back({"whole task keeps its name beside a per-sheet pattern", s, "/home/user/Documents/PLT/", "Gearbox"});
    }
    {
        OutputNamingSettings s = pdf();
        s.pathOption = true;
        // " QD-1 " is trimmed before it goes in. The second field has no value, so its placeholder
        // stays in the path, brackets included.
        s.path = QStringLiteral("/out/[代号]/[缺少]");
        cases.push_back({"path fields replaced, missing ones kept", s, "/out/QD-1/[缺少]/", "GB-1001"});
    }
    {
        OutputNamingSettings s = pdf();
        s.pathOption = true;
        // Compare the row above: here the field does have a value, yet the text is kept and
        // treated as relative to the drawing's folder.
        s.path = QStringLiteral("[代号]/x");
        cases.push_back({"path starting with a bracket is taken as written", s, "/work/drawings/[代号]/x/", "GB-1001"});
    }
    {
        OutputNamingSettings s = pdf();
        s.pathOption = true;
        // A value of just ".." would be a step upwards, so its dots become dashes. In "../../etc"
        // only the slashes change, giving the single harmless folder name "..-..-etc".
        s.path = QStringLiteral("/out/[上级]/[路径]");
        cases.push_back({"values never lead out of the output folder", s, "/out/--/..-..-etc/", "GB-1001"});
    }
    {
        OutputNamingSettings s = pdf();
        // Both the slash and the colon turn into dashes. The third value is blank after trimming,
        // so it counts as missing and its placeholder remains.
        s.individualName = QStringLiteral("[代号]_[名称]_[空]");
        cases.push_back({"pattern: separators become dashes, empty fields stay", s, "/work/drawings/",
                         "QD-1_齿轮-轴-装配_[空]"});
    }
    {
        OutputNamingSettings s = pdf();
        s.individualName = QStringLiteral("a/b_[代号]");
        cases.push_back({"pattern text before a value is cleaned too", s, "/work/drawings/", "a-b_QD-1"});
    }
    {
        OutputNamingSettings s = pdf();
        s.individualName = QStringLiteral("[代号]/../../x");
        cases.push_back({"the name never holds a separator", s, "/work/drawings/", "QD-1-..-..-x"});
    }
    {
        OutputNamingSettings s = pdf();
        // The suffix follows the name without a gap: "GB-1001" plus year, underscore, month, day,
        // hour and minute, so 5 March 2024 at 09:07 gives "2024_03050907".
        s.appendTime = true;
        cases.push_back({"time suffix", s, "/work/drawings/", "GB-10012024_03050907"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OutputName name = Compose(c.settings, Input());
        EXPECT_EQ(name.folder, c.folder);
        EXPECT_EQ(name.baseName, c.baseName);
    }
}

// Without a drawing path there is neither a file name nor a folder to derive from, so the name
// falls back to the title and the folder to the documents folder.
TEST(OutputFileNamingTest, AnUnknownDrawingTakesTheTitle)
{
    OutputNamingSettings s = OutputNamingSettings::ForPdf(CPdfConvertConfig());
    const OutputName name = Compose(s, Input(QString()));
    EXPECT_EQ(name.baseName, QStringLiteral("Gearbox"));
    EXPECT_EQ(name.folder, QStringLiteral("/home/user/Documents/"));
    EXPECT_EQ(name.extension, QStringLiteral(".pdf"));
}

// Prepare returns the same target name on every call and renames the older file instead, so a
// higher number means a later output. The Write calls stand in for the real output between two
// calls.
TEST(OutputFileNamingTest, AnExistingFileIsMovedAsideToTheFirstFreeNumber)
{
    QTemporaryDir dir;
    OutputNamingSettings s = OutputNamingSettings::ForPlt(CPrintSettingConfig());
    s.wholeTask = true;
    s.wholeTaskName = QStringLiteral("plot");
    s.path = dir.filePath(QStringLiteral("deep/er"));
    OutputNameInput input = Input();

    OutputName name;
    ASSERT_TRUE(Prepare(s, input, name));
    EXPECT_TRUE(QDir(name.folder).exists()) << "missing levels are created";
    EXPECT_FALSE(QFile::exists(name.FilePath()));
    Write(name.FilePath(), "first");

    ASSERT_TRUE(Prepare(s, input, name));
    EXPECT_FALSE(QFile::exists(name.FilePath()));
    EXPECT_EQ(Read(name.folder + "plot{01}.plt"), "first");
    Write(name.FilePath(), "second");

    // Number 01 is taken by now, so "second" goes to 02 and "first" must not be overwritten or
    // renumbered.
    ASSERT_TRUE(Prepare(s, input, name));
    EXPECT_EQ(Read(name.folder + "plot{01}.plt"), "first");
    EXPECT_EQ(Read(name.folder + "plot{02}.plt"), "second");
}

// The suffix stops at minutes, so two outputs within one minute get the same name. The fixed clock
// in the input reproduces that clash.
TEST(OutputFileNamingTest, ANameWithTheTimeIsMovedAsideAsWell)
{
    QTemporaryDir dir;
    OutputNamingSettings s = OutputNamingSettings::ForPdf(CPdfConvertConfig());
    s.wholeTask = true;
    s.path = dir.path();
    s.appendTime = true;
    OutputName name;
    ASSERT_TRUE(Prepare(s, Input(), name));
    EXPECT_EQ(name.baseName, QStringLiteral("Gearbox2024_03050907"));
    Write(name.FilePath(), "earlier in the same minute");
    ASSERT_TRUE(Prepare(s, Input(), name));
    EXPECT_FALSE(QFile::exists(name.FilePath()));
    EXPECT_EQ(Read(name.folder + "Gearbox2024_03050907{01}.pdf"), "earlier in the same minute");
}

TEST(OutputFileNamingTest, AFolderThatCannotBeMadeIsReported)
{
    QTemporaryDir dir;
    // A regular file takes the place of a parent folder, so creating "file/below" must fail
    // whatever the user's permissions are.
    Write(dir.filePath(QStringLiteral("file")), "x");
    OutputNamingSettings s = OutputNamingSettings::ForPdf(CPdfConvertConfig());
    s.wholeTask = true;
    s.path = dir.filePath(QStringLiteral("file/below"));
    OutputName name;
    QString error;
    EXPECT_FALSE(Prepare(s, Input(), name, &error));
    EXPECT_FALSE(error.isEmpty());
}
