#include "platform/RegistryStore.h"
#include "platform/testing/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest.h>

using platform::RegistryStore;
using platform::RegistryType;
using platform::RegistryValue;

namespace {

const QString kProfiles = "Software\\Kestrin\\Quorel Delvan 1.0 Talvex\\Profiles";

QString StorePath()
{
    return platform::testing::TestHomeDir() + "/store/registry.xml";
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(RegistryStore, UserStoreLivesInTheConfigFolder)
{
    EXPECT_EQ(RegistryStore::User().FilePath(),
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Kestrin/registry.xml");
}

TEST(RegistryStore, ValuesSurviveARestartOfTheStore)
{
    {
        RegistryStore store(StorePath());
        EXPECT_FALSE(store.KeyExists(kProfiles));
        EXPECT_FALSE(store.QueryValue(kProfiles, QString()));
        ASSERT_TRUE(store.SetValue(kProfiles, QString(), RegistryValue::String("Default")));
        ASSERT_TRUE(store.SetValue(kProfiles + "\\Default\\Config", "TaskType", RegistryValue::Dword(4294967295u)));
        ASSERT_TRUE(store.SetValue(kProfiles + "\\Default\\Config", "Path",
                                   RegistryValue::String("  C:\\Drawings\\<new> & \"old\"\n  ")));
        ASSERT_TRUE(store.SetValue(kProfiles + "\\Default\\Config", "Odd", RegistryValue::String(QString("a\rb\x01") + QChar(0xD800))));
        ASSERT_TRUE(store.SetValue(kProfiles + "\\Default\\Config", "Blank", RegistryValue::String("   ")));
        ASSERT_TRUE(store.SetValue(kProfiles + "\\Default\\Config", "Empty", RegistryValue::String("")));
    }
    const RegistryStore restarted(StorePath());
    EXPECT_EQ(restarted.QueryValue(kProfiles, QString()), RegistryValue::String("Default"));
    const QString config = kProfiles + "\\Default\\Config";
    EXPECT_EQ(restarted.QueryValue(config, "TaskType"), RegistryValue::Dword(4294967295u));
    EXPECT_EQ(restarted.QueryValue(config, "Path"), RegistryValue::String("  C:\\Drawings\\<new> & \"old\"\n  "));
    EXPECT_EQ(restarted.QueryValue(config, "Odd"), RegistryValue::String(QString("a\rb\x01") + QChar(0xD800)));
    EXPECT_EQ(restarted.QueryValue(config, "Blank"), RegistryValue::String("   "));
    EXPECT_EQ(restarted.QueryValue(config, "Empty"), RegistryValue::String(""));
    EXPECT_EQ(restarted.SubKeyNames(kProfiles), QStringList{"Default"});
    EXPECT_EQ(restarted.ValueNames(config), (QStringList{"TaskType", "Path", "Odd", "Blank", "Empty"}));
}

TEST(RegistryStore, NamesIgnoreCaseAndKeepTheirSpelling)
{
    RegistryStore store(StorePath());
    ASSERT_TRUE(store.SetValue("Software\\Kestrin", "CurrentIndustry", RegistryValue::String("Mechanical")));
    EXPECT_TRUE(store.KeyExists("SOFTWARE\\kestrin"));
    EXPECT_TRUE(store.KeyExists("\\Software\\\\Kestrin\\"));
    EXPECT_EQ(store.QueryValue("software\\KESTRIN", "currentindustry"), RegistryValue::String("Mechanical"));
    ASSERT_TRUE(store.SetValue("SOFTWARE\\KESTRIN", "CURRENTINDUSTRY", RegistryValue::Dword(1)));
    EXPECT_EQ(store.SubKeyNames(QString()), QStringList{"Software"});
    EXPECT_EQ(store.ValueNames("Software\\Kestrin"), QStringList{"CurrentIndustry"});
    EXPECT_EQ(store.QueryValue("Software\\Kestrin", "CurrentIndustry"), RegistryValue::Dword(1));
}

TEST(RegistryStore, DeletingValuesAndKeys)
{
    RegistryStore store(StorePath());
    // Deleting from a store that does not exist creates nothing.
    EXPECT_TRUE(store.DeleteValue("Software", "Nothing"));
    EXPECT_TRUE(store.DeleteKey("Software"));
    EXPECT_FALSE(QFile::exists(StorePath()));

    ASSERT_TRUE(store.SetValue("A\\B\\C", "x", RegistryValue::Dword(1)));
    ASSERT_TRUE(store.SetValue("A\\B", "y", RegistryValue::Dword(2)));
    EXPECT_TRUE(store.DeleteValue("A\\B", "y"));
    EXPECT_FALSE(store.QueryValue("A\\B", "y"));
    EXPECT_TRUE(store.DeleteKey("a\\b"));
    EXPECT_FALSE(store.KeyExists("A\\B\\C"));
    EXPECT_TRUE(store.KeyExists("A"));
    EXPECT_TRUE(store.CreateKey("A\\B\\C"));
    EXPECT_TRUE(store.KeyExists("A\\B\\C"));
    EXPECT_FALSE(store.QueryValue("A\\B\\C", "x"));
}

TEST(RegistryStore, BrokenStoreIsNeverOverwritten)
{
    QDir().mkpath(QFileInfo(StorePath()).path());
    const QByteArray broken = "<Registry><Key Name=\"Software\">";
    {
        QFile file(StorePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(broken);
    }
    RegistryStore store(StorePath());
    EXPECT_FALSE(store.KeyExists("Software"));
    EXPECT_FALSE(store.SetValue("Software", "x", RegistryValue::Dword(1)));
    EXPECT_FALSE(store.DeleteKey("Software"));
    EXPECT_EQ(ReadAll(StorePath()), broken);
}

TEST(RegistryStore, ValuesOfUnknownTypeReadAsTypeless)
{
    QDir().mkpath(QFileInfo(StorePath()).path());
    {
        QFile file(StorePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<Registry><Key Name=\"K\"><Value Name=\"a\" Type=\"REG_BINARY\">00</Value>"
                   "<Value Name=\"b\" Type=\"REG_DWORD\">twelve</Value></Key></Registry>");
    }
    const RegistryStore store(StorePath());
    ASSERT_TRUE(store.QueryValue("K", "a"));
    EXPECT_EQ(store.QueryValue("K", "a")->type, RegistryType::None);
    EXPECT_EQ(store.QueryValue("K", "b")->type, RegistryType::None);
}

TEST(RegistryStore, ChangesReplaceTheFileWhole)
{
    RegistryStore store(StorePath());
    ASSERT_TRUE(store.SetValue("K", "a", RegistryValue::Dword(1)));
    // Setting the same value again leaves the file as it is.
    const QDateTime written = QFileInfo(StorePath()).lastModified();
    const QByteArray before = ReadAll(StorePath());
    ASSERT_TRUE(store.SetValue("k", "A", RegistryValue::Dword(1)));
    EXPECT_EQ(ReadAll(StorePath()), before);
    EXPECT_EQ(QFileInfo(StorePath()).lastModified(), written);
    // No temporary or lock file stays beside the store.
    EXPECT_EQ(QDir(QFileInfo(StorePath()).path()).entryList(QDir::Files), QStringList{"registry.xml"});
}
