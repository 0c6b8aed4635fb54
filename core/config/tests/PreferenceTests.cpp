#include "core/config/BooleanPreference.h"
#include "core/config/DirStringPreference.h"
#include "core/config/IntPreference.h"
#include "core/config/MainUserPreference.h"
#include "core/config/RegistryPaths.h"
#include "core/config/StringPreference.h"
#include "core/config/tests/ConfigTestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

using platform::RegistryStore;
using platform::RegistryValue;

namespace {

const QString kProfiles = "Software\\Kestrin\\Quorel Delvan 1.0 Talvex\\Profiles";

std::optional<RegistryValue> Stored(const QString& key, const QString& name)
{
    return RegistryStore::User().QueryValue(key, name);
}

} // namespace

TEST(RegistryPaths, TextsAndTruncation)
{
    QString text;
    EXPECT_TRUE(getFullRegistryKestrinSoftRoot(text, 1000));
    EXPECT_EQ(text, "Software\\Kestrin\\Quorel Delvan 1.0 Talvex");
    EXPECT_FALSE(getFullRegistryKestrinSoftRoot(text, 10));
    EXPECT_EQ(text, "Software\\");
    EXPECT_TRUE(getRegistryProfilesRoot(text, 1000));
    EXPECT_EQ(text, kProfiles);
    EXPECT_TRUE(getRegCurrentProfileRoot(text, 1000));
    EXPECT_EQ(text, kProfiles + "\\Default");
    EXPECT_TRUE(getRegKestrinSoftRoot(text, 100));
    EXPECT_EQ(text, "Kestrin");
    EXPECT_TRUE(getRegAppName(text, 100));
    EXPECT_EQ(text, "Quorel Delvan 1.0 Talvex");
    EXPECT_FALSE(getRegAppName(text, 7));
    EXPECT_EQ(text, "Quorel");
}

TEST(RegistryPaths, CurrentProfile)
{
    QString profile;
    EXPECT_TRUE(GetCurrentRegistryProfileName(profile, 260));
    EXPECT_EQ(profile, "Default");

    ASSERT_TRUE(RegistryStore::User().SetValue(kProfiles, QString(), RegistryValue::String("")));
    EXPECT_TRUE(GetCurrentRegistryProfileName(profile, 260));
    EXPECT_EQ(profile, "Default");

    ASSERT_TRUE(SetCurrentRegistryProfileName("Drafting"));
    EXPECT_TRUE(GetCurrentRegistryProfileName(profile, 260));
    EXPECT_EQ(profile, "Drafting");
    EXPECT_EQ(Stored(kProfiles, QString()), RegistryValue::String("Drafting"));

    ASSERT_TRUE(RegistryStore::User().SetValue(kProfiles, QString(), RegistryValue::Dword(3)));
    EXPECT_TRUE(GetCurrentRegistryProfileName(profile, 260));
    EXPECT_EQ(profile, "Default");
}

TEST(Preferences, FirstStartGivesTheDefaults)
{
    MainUserPreference::readFromRegistry();
    EXPECT_TRUE(RegistryStore::User().KeyExists(kProfiles + "\\Default\\Config"));
    EXPECT_TRUE(RegistryStore::User().ValueNames(kProfiles + "\\Default\\Config").isEmpty());
    EXPECT_EQ(MainUserPreference::m_nTaskType, 0);
    EXPECT_EQ(MainUserPreference::m_nShowPrintOptionDlg, 0);
    EXPECT_EQ(MainUserPreference::m_strDefaultAddFilePath, QString());
    EXPECT_EQ(MainUserPreference::m_strCurrentIndustry, QString("Mechanical"));

    CProportionList scales;
    scales.Initial();
    EXPECT_EQ(MainUserPreference::m_cProportionList.Compare(scales), 0u);
    CPredefineDrawingFormList forms;
    forms.Initial();
    EXPECT_EQ(MainUserPreference::m_cPredefineDrawingFormList.Compare(forms), 0u);
    EXPECT_TRUE(MainUserPreference::m_cCandidatePaperList.Papers().empty());
    EXPECT_EQ(MainUserPreference::m_cPrintSettingConfig.Compare(CPrintSettingConfig()), 0u);
    EXPECT_EQ(MainUserPreference::m_cPdfConvertConfig.Compare(CPdfConvertConfig()), 0u);
}

TEST(Preferences, CurrentIndustryChoosesTheSetThatIsLoaded)
{
    CPrintSettingConfig inch;
    inch.UnitsSystem = 0;
    ASSERT_EQ(inch.Save("Architecture"), 1);
    const QString config = kProfiles + "\\Default\\Config";
    ASSERT_TRUE(RegistryStore::User().SetValue(config, "CurrentIndustry", RegistryValue::String("Architecture")));
    ASSERT_TRUE(RegistryStore::User().SetValue(config, "TaskType", RegistryValue::Dword(1)));

    MainUserPreference::readFromRegistry();
    EXPECT_EQ(MainUserPreference::m_strCurrentIndustry, QString("Architecture"));
    EXPECT_EQ(MainUserPreference::m_nTaskType, 1);
    EXPECT_EQ(MainUserPreference::m_cPrintSettingConfig.UnitsSystem, 0);
    // A set without files still gets the built-in forms.
    EXPECT_EQ(MainUserPreference::m_cPredefineDrawingFormList.Forms().size(), 10u);
}

TEST(Preferences, WriteBackStoresChangesAndDeletesDefaults)
{
    PreferenceKey key("Config", true);
    const QString path = kProfiles + "\\Default\\Config";
    {
        IntPreference taskType(key, "TaskType", 0, true);
        StringPreference industry(key, "CurrentIndustry", "Mechanical", true);
        taskType = 1;
        industry = "Electric";
    }
    EXPECT_EQ(Stored(path, "TaskType"), RegistryValue::Dword(1));
    EXPECT_EQ(Stored(path, "CurrentIndustry"), RegistryValue::String("Electric"));
    {
        // A new key, as after a restart, reads what was stored.
        PreferenceKey restarted("Config", false);
        IntPreference taskType(restarted, "TaskType", 0, true);
        StringPreference industry(restarted, "CurrentIndustry", "Mechanical", true);
        EXPECT_EQ(taskType, 1);
        EXPECT_EQ(industry, QString("Electric"));
        taskType = 0;
        industry = "Mechanical";
    }
    EXPECT_FALSE(Stored(path, "TaskType"));
    EXPECT_FALSE(Stored(path, "CurrentIndustry"));
}

TEST(Preferences, UntouchedAndCopiedPreferencesDoNotOverwriteNewerValues)
{
    PreferenceKey key("Config", true);
    const QString path = kProfiles + "\\Default\\Config";
    {
        IntPreference original(key, "TaskType", 0, true);
        {
            const IntPreference copy(original);
            IntPreference newer(key, "TaskType", 0, true);
            newer = 1;
        }
        // The copy died after the newer value was stored and did not write its stale 0.
        EXPECT_EQ(Stored(path, "TaskType"), RegistryValue::Dword(1));
        // An untouched preference that never read the store does not delete what is there.
        IntPreference unread(key, "TaskType", 0, false);
    }
    EXPECT_EQ(Stored(path, "TaskType"), RegistryValue::Dword(1));

    // A copy that was assigned writes its value.
    {
        IntPreference original(key, "TaskType", 0, true);
        IntPreference copy(original);
        copy = 3;
    }
    EXPECT_EQ(Stored(path, "TaskType"), RegistryValue::Dword(3));
}

TEST(Preferences, ValuesOfTheWrongKindReadAsDefaults)
{
    const QString path = kProfiles + "\\Default\\Config";
    RegistryStore store = RegistryStore::User();
    ASSERT_TRUE(store.SetValue(path, "TaskType", RegistryValue::String("1")));
    ASSERT_TRUE(store.SetValue(path, "CurrentIndustry", RegistryValue::Dword(2)));
    ASSERT_TRUE(store.SetValue(path, "Path259", RegistryValue::String(QString(259, u'x'))));
    ASSERT_TRUE(store.SetValue(path, "Path260", RegistryValue::String(QString(260, u'x'))));
    ASSERT_TRUE(store.SetValue(path, "Flag", RegistryValue::Dword(7)));

    PreferenceKey key("Config", false);
    EXPECT_EQ(IntPreference(key, "TaskType", 0, true), 0);
    EXPECT_EQ(StringPreference(key, "CurrentIndustry", "Mechanical", true), QString("Mechanical"));
    EXPECT_EQ(StringPreference(key, "Path259", "", true).Value().size(), 259);
    EXPECT_EQ(StringPreference(key, "Path260", "", true), QString());
    EXPECT_EQ(BooleanPreference(key, "Flag", false, true), true);
}

TEST(Preferences, BooleanSetKeyWritesAtOnce)
{
    PreferenceKey key("Config", true);
    BooleanPreference flag(key, "ShowGrid", false, true);
    flag = true;
    EXPECT_TRUE(flag.setKey());
    EXPECT_EQ(Stored(kProfiles + "\\Default\\Config", "ShowGrid"), RegistryValue::Dword(1));
    flag = false;
    EXPECT_TRUE(flag.setKey());
    EXPECT_FALSE(Stored(kProfiles + "\\Default\\Config", "ShowGrid"));
}

TEST(Preferences, DirStringPreferenceStandsInTheCurrentFolder)
{
    PreferenceKey key("Config", true);
    DirStringPreference folder(key, "LastFolder", "", true);
    EXPECT_EQ(folder, QDir::currentPath());
    folder = "/drawings";
    EXPECT_EQ(folder, QString("/drawings"));
    folder = "";
    EXPECT_EQ(folder, QDir::currentPath());
}

TEST(Preferences, ClosedKeyReadsDefaultsAndWritesNothing)
{
    PreferenceKey key("Missing", false);
    EXPECT_FALSE(key.IsOpen());
    {
        IntPreference value(key, "TaskType", 5, true);
        EXPECT_EQ(value, 5);
        value = 6;
    }
    EXPECT_FALSE(RegistryStore::User().KeyExists(kProfiles + "\\Default\\Missing"));
}

TEST(Preferences, ReloadFollowsTheCurrentProfileAndFlushEmptiesTheKey)
{
    PreferenceKey key("Config", true);
    ASSERT_TRUE(key.IsOpen());
    EXPECT_EQ(PreferenceKey::m_applicationRoot, kProfiles + "\\Default");
    ASSERT_TRUE(key.SetValue("TaskType", RegistryValue::Dword(1)));

    ASSERT_TRUE(SetCurrentRegistryProfileName("Other"));
    EXPECT_TRUE(key.Reload("Config", true));
    EXPECT_EQ(key.KeyPath(), kProfiles + "\\Other\\Config");
    EXPECT_FALSE(key.QueryValue("TaskType"));
    ASSERT_TRUE(key.SetValue("TaskType", RegistryValue::Dword(2)));

    EXPECT_EQ(key.FlushKey("Config"), 0);
    EXPECT_TRUE(key.IsOpen());
    EXPECT_FALSE(key.QueryValue("TaskType"));
    EXPECT_EQ(Stored(kProfiles + "\\Default\\Config", "TaskType"), RegistryValue::Dword(1));

    // Taking a key over leaves the source closed.
    PreferenceKey taken(std::move(key));
    EXPECT_TRUE(taken.IsOpen());
    EXPECT_FALSE(key.IsOpen());
}

TEST(Preferences, ProcessPreferencesAreWrittenBackAtExit)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString path = kProfiles + "\\Default\\Config";
    ASSERT_TRUE(RegistryStore::User().SetValue(path, "ShowPrintOptionDlg", RegistryValue::Dword(1)));
    EXPECT_EXIT(
        {
            MainUserPreference::readFromRegistry();
            MainUserPreference::m_nTaskType = 1;
            MainUserPreference::m_strDefaultAddFilePath = "/drawings/new";
            MainUserPreference::m_nShowPrintOptionDlg = 0;
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(Stored(path, "TaskType"), RegistryValue::Dword(1));
    EXPECT_EQ(Stored(path, "DefaultAddFilePath"), RegistryValue::String("/drawings/new"));
    EXPECT_FALSE(Stored(path, "ShowPrintOptionDlg"));
    EXPECT_FALSE(Stored(path, "CurrentIndustry"));
}
