#include "core/config/ConfigFolder.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/config/MainUserPreference.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/model/CQuorelArchive.h"
#include "core/model/CQuorelProject.h"
#include "core/model/DelvanRoot.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A configuration class of another module, and one derived from it.
class CModuleConfig : public CQuorelObject {
    QD_DECLARE_RUNTIME_CLASS(CModuleConfig)
};
class CDerivedModuleConfig : public CModuleConfig {
    QD_DECLARE_RUNTIME_CLASS(CDerivedModuleConfig)
};
QD_IMPLEMENT_RUNTIME_CLASS(CModuleConfig, CQuorelObject)
QD_IMPLEMENT_RUNTIME_CLASS(CDerivedModuleConfig, CModuleConfig)

void WriteConfigFile(const QString& industry, const QString& name, const QByteArray& text)
{
    const QString path = GetConfigFilePath(industry, name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

TEST(Project, HandleCounter)
{
    CQuorelProject project;
    EXPECT_EQ(project.AssignHandle(), 100);
    EXPECT_EQ(project.AssignHandle(), 101);
    EXPECT_EQ(project.AssignHandle(), 102);

    CQuorelProject high;
    CQuorelArchive at500(CInfoHandle(std::int64_t(500)));
    high.AddToHandleTable(&at500);
    EXPECT_EQ(high.HandleCounter(), 501);

    CQuorelProject low;
    CQuorelArchive at50(CInfoHandle(std::int64_t(50)));
    low.AddToHandleTable(&at50);
    EXPECT_EQ(low.HandleCounter(), 100);
    EXPECT_EQ(low.FromHandle(std::int64_t(50)), &at50);

    EXPECT_EQ(low.RemoveHandle(CInfoHandle()), nullptr);
    EXPECT_EQ(low.HandleTable().Count(), 1u);
    EXPECT_EQ(low.RemoveHandle(std::int64_t(50)), &at50);
    EXPECT_EQ(low.FromHandle(std::int64_t(50)), nullptr);
}

TEST(Project, FindCustomConfigHonoursDerivation)
{
    DelvanRootInitialize();
    platform::ClassRegistry::Register(&CModuleConfig::GetThisClass());
    platform::ClassRegistry::Register(&CDerivedModuleConfig::GetThisClass());

    CQuorelProject project;
    project.AddCustomConfig(std::make_unique<CQuorelArchive>());
    EXPECT_EQ(project.FindCustomConfig("CModuleConfig"), nullptr);
    auto derived = std::make_unique<CDerivedModuleConfig>();
    CQuorelObject* derivedPtr = derived.get();
    project.AddCustomConfig(std::move(derived));
    EXPECT_EQ(project.FindCustomConfig("CModuleConfig"), derivedPtr);
    EXPECT_EQ(project.FindCustomConfig("CDerivedModuleConfig"), derivedPtr);
    EXPECT_NE(project.FindCustomConfig("CQuorelObject"), nullptr);
    EXPECT_EQ(project.FindCustomConfig("CNoSuchClass"), nullptr);
}

TEST(Project, InitialLoadsEveryConfiguration)
{
    MainUserPreference::m_strCurrentIndustry = "Mechanical";
    CQuorelProject project;
    EXPECT_EQ(project.Initial(), 0);
    ASSERT_TRUE(project.m_pQuorelDelvanConfig);
    ASSERT_TRUE(project.m_pPrintSettingConfig);
    ASSERT_TRUE(project.m_pCandidatePaperList);
    EXPECT_EQ(project.FromHandle(project.m_pQuorelDelvanConfig->RetHandle()), project.m_pQuorelDelvanConfig.get());
    EXPECT_FALSE(project.m_cBomConfig.RetHandle().IsNull());
}

TEST(Project, InitialFallsBackToThePreferenceIndustry)
{
    MainUserPreference::m_strCurrentIndustry = "Mechanical";
    WriteConfigFile("Broken", "QuorelDelvanConfig.xml", "<QuorelTableConfigs><unclosed>");
    CQuorelProject project;
    EXPECT_EQ(project.Initial("Broken"), 1);
    EXPECT_TRUE(project.m_pProportionList);

    // When the preference industry is broken too, the project fails.
    WriteConfigFile("Mechanical", "QuorelDelvanConfig.xml", "not xml at all <");
    CQuorelProject failing;
    EXPECT_EQ(failing.Initial("Broken"), -1);

    // A broken later file ends the operation with -1 as well.
    WriteConfigFile("Other", "PrintSettingConfig.xml", "<PrintSettingConfig>");
    CQuorelProject other;
    EXPECT_EQ(other.Initial("Other"), -1);
}
