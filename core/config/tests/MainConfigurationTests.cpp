#include "core/config/ConfigFolder.h"
#include "core/config/MainUserPreference.h"
#include "platform/RegistryStore.h"
#include "core/config/RegistryPaths.h"

#include <QDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using platform::RegistryStore;
using platform::RegistryValue;

namespace {

const QString kConfigKey = "Software\\Kestrin\\Quorel Delvan 1.0 Talvex\\Profiles\\Default\\Config";

void ExpectBuiltInConfiguration()
{
    CProportionList scales;
    scales.Initial();
    EXPECT_EQ(MainUserPreference::m_cProportionList.Compare(scales), 0u);
    CPredefineDrawingFormList forms;
    forms.Initial();
    EXPECT_EQ(MainUserPreference::m_cPredefineDrawingFormList.Compare(forms), 0u);
    CQuorelDelvanConfig extraction;
    extraction.Initial(1);
    EXPECT_EQ(MainUserPreference::m_cQuorelDelvanConfig.Compare(extraction), 0u);
    CBOMConfig boms;
    boms.Initial(1);
    EXPECT_EQ(MainUserPreference::m_cBomConfig.Compare(boms), 0u);
    EXPECT_EQ(MainUserPreference::m_cBomConfig.GetBomDefineCount(), 4);
    EXPECT_TRUE(MainUserPreference::m_cCandidatePaperList.Papers().empty());
    EXPECT_EQ(MainUserPreference::m_cPrintSettingConfig.Compare(CPrintSettingConfig()), 0u);
    EXPECT_EQ(MainUserPreference::m_cPdfConvertConfig.Compare(CPdfConvertConfig()), 0u);
}

} // namespace

TEST(MainConfiguration, FirstStartHoldsTheBuiltInLists)
{
    EXPECT_EQ(MainUserPreference::m_cBomConfig.GetBomDefineCount(), 0);
    EXPECT_EQ(MainUserPreference::m_cQuorelDelvanConfig.GetTableConfigsCount(), 0);
    MainUserPreference::readFromRegistry();
    ExpectBuiltInConfiguration();
}

TEST(MainConfiguration, SetWithoutFilesIsLikeTheFirstStart)
{
    ASSERT_TRUE(RegistryStore::User().SetValue(kConfigKey, "CurrentIndustry", RegistryValue::String("Empty")));
    QDir().mkpath(GetConfigRootFolder() + QStringLiteral("/Empty/BOMs"));
    MainUserPreference::readFromRegistry();
    EXPECT_EQ(MainUserPreference::m_strCurrentIndustry, QString("Empty"));
    ExpectBuiltInConfiguration();
}

TEST(MainConfiguration, CurrentSetsDefinitionsAreLoaded)
{
    CBOMConfig boms;
    boms.AddBomDefine(std::make_unique<CBomDefine>(QStringLiteral("Parts")));
    ASSERT_EQ(boms.Save(QStringLiteral("Mine")), 1);
    ASSERT_TRUE(RegistryStore::User().SetValue(kConfigKey, "CurrentIndustry", RegistryValue::String("Mine")));
    MainUserPreference::readFromRegistry();
    ASSERT_EQ(MainUserPreference::m_cBomConfig.GetBomDefineCount(), 1);
    EXPECT_EQ(MainUserPreference::m_cBomConfig.GetBomDefineAt(0)->Name, QStringLiteral("Parts"));
}

TEST(MainConfiguration, ReplacingWaitsForRunningWorkers)
{
    std::atomic<bool> replaced{false};
    std::thread replacer;
    {
        const MainUserPreference::ConfigurationUse use;
        replacer = std::thread([&] {
            MainUserPreference::readFromRegistry();
            replaced = true;
        });
        // The loading runs on copies; the replacement itself waits for this use to end.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(replaced.load());
        EXPECT_EQ(MainUserPreference::m_cBomConfig.GetBomDefineCount(), 0);
    }
    replacer.join();
    EXPECT_TRUE(replaced.load());
    EXPECT_EQ(MainUserPreference::m_cBomConfig.GetBomDefineCount(), 4);

    // Uses after the change run side by side.
    const MainUserPreference::ConfigurationUse first;
    std::thread other([] { const MainUserPreference::ConfigurationUse second; });
    other.join();
}
