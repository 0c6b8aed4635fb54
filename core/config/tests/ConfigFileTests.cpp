#include "core/config/CCandidatePaperList.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/ConfigFolder.h"
#include "core/config/ConfigValues.h"
#include "core/config/MainUserPreference.h"
#include "core/config/tests/ConfigTestSupport.h"

#include <QDateTime>
#include <QLocale>
#include <QStandardPaths>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using configtest::ReadFile;
using configtest::WriteSetFile;

TEST(ConfigFolder, SetFolderLiesUnderTheUserDataFolder)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_EQ(GetConfigSetFolder("Mechanical"), data + "/Kestrin/Information Delvan/1.0/Config/Mechanical");
    // An empty name is the current industry.
    EXPECT_EQ(GetConfigFilePath(QString(), "CandidatePaperList.xml"),
              data + "/Kestrin/Information Delvan/1.0/Config/Mechanical/CandidatePaperList.xml");
}

TEST(ConfigFolder, SetAndFileNamesIgnoreCase)
{
    const QString path = WriteSetFile("ELECTRIC", "printsettingconfig.XML", "<PrintSettingConfig><HGap>7</HGap></PrintSettingConfig>");
    EXPECT_EQ(GetConfigFilePath("Electric", "PrintSettingConfig.xml"), path);

    CPrintSettingConfig settings;
    EXPECT_EQ(settings.Load("electric"), 1);
    EXPECT_EQ(settings.HGap, 7);
    // Saving goes into the existing file, not beside it.
    settings.HGap = 9;
    EXPECT_EQ(settings.Save("Electric"), 1);
    EXPECT_EQ(QDir(GetConfigRootFolder() + "/ELECTRIC").entryList(QDir::Files), QStringList{"printsettingconfig.XML"});
    EXPECT_TRUE(ReadFile(path).contains("<HGap>9</HGap>"));
}

TEST(ConfigFolder, SetNamesThatLeaveTheRootAreRefused)
{
    for (const char* name : {"..", ".", "../Elsewhere", "a/b", "a\\b"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(GetConfigSetFolder(name).isEmpty());
        CCandidatePaperList papers;
        EXPECT_EQ(papers.Load(name), 0);
        EXPECT_EQ(papers.Save(name), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(GetConfigRootFolder() + "/CandidatePaperList.xml"));
}

TEST(ConfigFile, SaveCreatesTheFolderAndWritesTheSharedLayout)
{
    CCandidatePaperList papers;
    papers.Papers().resize(1);
    papers.Papers()[0].Name = "A3";
    ASSERT_EQ(papers.Save("New Set"), 1);

    const QByteArray text = ReadFile(GetConfigFilePath("New Set", "CandidatePaperList.xml"));
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\"?>\n<!--Candidate paper list for information delvan.-->\n<PaperList>"))
        << text.constData();
    EXPECT_TRUE(text.contains("<PaperList>\n\t<CQuorelObject>\n\t\t<ObjHandle>0</ObjHandle>\n\t</CQuorelObject>\n\t<Papers>\n\t\t<Paper>\n\t\t\t<SizeId>256</SizeId>\n\t\t\t<Name>A3</Name>"))
        << text.constData();
    EXPECT_TRUE(text.contains("<Available>1</Available>\n\t\t</Paper>\n\t</Papers>\n\n</PaperList>")) << text.constData();
}

TEST(ConfigFile, UnparsableFileFailsAndStaysUntouched)
{
    const QByteArray broken = "<PaperList><Papers><Paper>";
    const QString path = WriteSetFile("Mechanical", "CandidatePaperList.xml", broken);
    CCandidatePaperList papers;
    papers.Papers().resize(2);
    EXPECT_EQ(papers.Load("Mechanical"), 0);
    EXPECT_EQ(papers.Papers().size(), 2u);
    EXPECT_EQ(ReadFile(path), broken);
}

TEST(ConfigFile, UnparsableFileIsNamedWithThePlaceOfTheFault)
{
    const QString path = WriteSetFile("Mechanical", "CandidatePaperList.xml",
                                      "<?xml version=\"1.0\"?>\n<PaperList>\n\t<Papers>\n\t</Paper>\n</PaperList>\n");
    const ConfigFileForm form = {"CandidatePaperList.xml", "PaperList", ""};
    CCandidatePaperList papers;
    QString problem;
    EXPECT_EQ(LoadConfigObject(papers, "Mechanical", form, &problem), ConfigFileState::Unparsable);
    EXPECT_EQ(problem.toStdString(), (path + ": Start-end tags mismatch at line 4, column 4").toStdString());
    problem.clear();
    EXPECT_EQ(CheckConfigFile("Mechanical", "CandidatePaperList.xml", &problem), 0);
    EXPECT_EQ(problem.toStdString(), (path + ": Start-end tags mismatch at line 4, column 4").toStdString());
}

// Every set's files are read whole at start-up: a file larger or with more tags than a
// configuration file may have is refused before it is read or parsed, named with the bound, and
// left as it is. One at the bound is read.
TEST(ConfigFile, FilesBeyondTheBoundsOfAConfigurationFileAreRefused)
{
    const QByteArray head = "<PrintSettingConfig><HGap>7</HGap><SubDirectoryName>";
    const QByteArray tail = "</SubDirectoryName></PrintSettingConfig>";
    const auto ofSize = [&](qint64 bytes) { return head + QByteArray(bytes - head.size() - tail.size(), 'x') + tail; };
    const auto ofTags = [&](qint64 tags) { // head and tail hold 6
        QByteArray text = head + tail;
        text.insert(head.size() - QByteArray("<SubDirectoryName>").size(), QByteArray("<Bogus/>").repeated(tags - 6));
        return text;
    };
    const struct {
        const char* what;
        QByteArray text;  // empty: a file of 1 GiB
        const char* refusal;
    } cases[] = {
        {"as large as a file may be", ofSize(kMaxConfigFileBytes), ""},
        {"one byte larger", ofSize(kMaxConfigFileBytes + 1),
         "it has 16777217 bytes, more than the 16777216 bytes a configuration file may have"},
        {"1 GiB", QByteArray(), "it has 1073741824 bytes, more than the 16777216 bytes a configuration file may have"},
        {"as many tags as a file may have", ofTags(kMaxConfigFileTags), ""},
        {"one tag more", ofTags(kMaxConfigFileTags + 1), "it has 200001 tags, more than the 200000 a configuration file may have"},
    };
    const ConfigFileForm form = {"PrintSettingConfig.xml", "PrintSettingConfig", ""};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = WriteSetFile("Bounds", "PrintSettingConfig.xml", c.text);
        if (c.text.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.resize(qint64(1) << 30));
        }
        const QDateTime written = QFileInfo(path).lastModified();
        rusage before{};
        getrusage(RUSAGE_SELF, &before);

        CPrintSettingConfig settings;
        settings.HGap = 3;
        QString problem;
        const ConfigFileState state = LoadConfigObject(settings, "Bounds", form, &problem);

        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 128 * 1024); // kilobytes
        if (*c.refusal == '\0') {
            EXPECT_EQ(state, ConfigFileState::Read) << problem.toStdString();
            EXPECT_EQ(settings.HGap, 7);
            continue;
        }
        EXPECT_EQ(state, ConfigFileState::Unparsable);
        EXPECT_EQ(problem, path + ": " + c.refusal);
        EXPECT_EQ(settings.HGap, 3);
        EXPECT_EQ(settings.Load("Bounds"), 0);
        EXPECT_EQ(CheckConfigFile("Bounds", "PrintSettingConfig.xml"), 0);
        EXPECT_EQ(QFileInfo(path).lastModified(), written);
    }
}

TEST(ConfigFile, MissingFileOrRootKeepsTheObject)
{
    CCandidatePaperList papers;
    papers.Papers().resize(2);
    EXPECT_EQ(papers.Load("Missing Root"), 1);
    EXPECT_EQ(papers.Papers().size(), 2u);

    WriteSetFile("Missing Root", "CandidatePaperList.xml", "<Other><Papers/></Other>");
    EXPECT_EQ(papers.Load("Missing Root"), 1);
    EXPECT_EQ(papers.Papers().size(), 2u);

    // The root is found below other elements too; an empty list empties the object.
    WriteSetFile("Missing Root", "CandidatePaperList.xml", "<Outer><PaperList><Papers/></PaperList></Outer>");
    EXPECT_EQ(papers.Load("Missing Root"), 1);
    EXPECT_TRUE(papers.Papers().empty());
}

TEST(ConfigFile, FailedSaveReportsFailureAndKeepsTheOldFile)
{
    // The file's place is taken by a folder: nothing can be written there.
    QDir().mkpath(GetConfigFilePath("Blocked", "PrintSettingConfig.xml"));
    CPrintSettingConfig settings;
    EXPECT_EQ(settings.Save("Blocked"), 0);

    // The set's folder is taken by a file.
    QDir().mkpath(GetConfigRootFolder());
    const QString occupied = GetConfigRootFolder() + "/Occupied";
    {
        QFile file(occupied);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    EXPECT_EQ(settings.Save("Occupied"), 0);
    EXPECT_EQ(ReadFile(occupied), QByteArray("keep"));

    // Replacing a good file leaves no temporary file behind.
    ASSERT_EQ(settings.Save("Replaced"), 1);
    settings.HGap = 40;
    ASSERT_EQ(settings.Save("Replaced"), 1);
    EXPECT_EQ(QDir(GetConfigSetFolder("Replaced")).entryList(QDir::Files), QStringList{"PrintSettingConfig.xml"});
}

TEST(ConfigFile, SaveOnAFullDiskFailsAndKeepsTheOldFile)
{
    CPrintSettingConfig settings;
    ASSERT_EQ(settings.Save("Full"), 1);
    const QString path = GetConfigFilePath("Full", "PrintSettingConfig.xml");
    const QByteArray old = ReadFile(path);
    ASSERT_GT(old.size(), 1000);
    settings.SubDirectoryName = QString(old.size(), u'x');
    // A child process whose files may not grow beyond the old file's size: a full disk.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(old.size());
        setrlimit(RLIMIT_FSIZE, &limit);
        _exit(settings.Save("Full"));
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(QDir(GetConfigSetFolder("Full")).entryList(QDir::Files), QStringList{"PrintSettingConfig.xml"});
}

TEST(ConfigFile, NumbersIgnoreTheUserLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    CCandidatePaperList papers;
    papers.Papers().resize(1);
    papers.Papers()[0].Margins[0][0] = 2.5;
    papers.Papers()[0].Width = 12345;
    ASSERT_EQ(papers.Save("Mechanical"), 1);
    const QByteArray text = ReadFile(GetConfigFilePath("Mechanical", "CandidatePaperList.xml"));
    EXPECT_TRUE(text.contains("<LMarginP>2.5</LMarginP>"));
    EXPECT_TRUE(text.contains("<Width>12345</Width>"));
    CCandidatePaperList loaded;
    ASSERT_EQ(loaded.Load("Mechanical"), 1);
    EXPECT_EQ(loaded.Compare(papers), 0u);
    QLocale::setDefault(saved);
}

TEST(ConfigFile, UnknownElementsAreSkippedAndRepeatedValuesTakenLast)
{
    WriteSetFile("Mechanical", "PrintSettingConfig.xml",
                 "<?xml version='1.0'?><!--c--><PrintSettingConfig><Bogus>1</Bogus><HGap>5</HGap><HGap>6</HGap>"
                 "<PrinterName xml:space=\"preserve\">  </PrinterName><SubDirectoryName>   </SubDirectoryName>"
                 "</PrintSettingConfig>");
    CPrintSettingConfig settings;
    ASSERT_EQ(settings.Load("Mechanical"), 1);
    EXPECT_EQ(settings.HGap, 6);
    EXPECT_EQ(settings.PrinterName, "  ");
    EXPECT_EQ(settings.SubDirectoryName, "");
}

