#pragma once
// Fakes of the main frame and the views, as the project document sees them, and a fixture that
// starts the libraries and gives every test an empty configuration folder.
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/DocumentManager.h"
#include "app/shell/MainFrameInterface.h"
#include "app/shell/ProductStructureViewInterface.h"
#include "app/shell/SheetViewInterface.h"
#include "app/shell/UserBomViewInterface.h"
#include "app/testing/ScriptedPrompts.h"
#include "core/config/ConfigFolder.h"
#include "core/config/MainUserPreference.h"
#include "host/CHostAppProgressMeter.h"
#include "core/model/CReport.h"
#include "core/model/DelvanRoot.h"
#include "dwg/DWGFileModule.h"
#include "dwg/DWGUserPreference.h"

#include <QDir>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace projecttest {

// The output window: what reports flushed into it.
class OutputReport : public CReport {
public:
    explicit OutputReport(std::vector<ReportRecord>& output) : m_output(output) {}
    void Flush() override
    {
        m_output.insert(m_output.end(), records().begin(), records().end());
        Empty();
    }

private:
    std::vector<ReportRecord>& m_output;
};

class FakeMainFrame : public MainFrameInterface {
public:
    FakeMainFrame() { Install(this); }
    ~FakeMainFrame() override { Install(nullptr); }

    bool closing = false;
    bool busy = false;            // CheckNotBusy answers !busy
    bool becomesIdle = true;      // CancelExtractionAndWait answers this
    int busyChecks = 0;
    int cancels = 0;
    int clearedPanes = 0;
    std::vector<ReportRecord> output;

    bool IsClosing() const override { return closing; }
    bool CheckNotBusy() override
    {
        ++busyChecks;
        return !busy;
    }
    bool CancelExtractionAndWait() override
    {
        ++cancels;
        return becomesIdle;
    }
    std::unique_ptr<CReport> CreateReport() override { return std::make_unique<OutputReport>(output); }
    std::unique_ptr<CHostAppProgressMeter> CreateProgressMeter() override { return nullptr; }
    void ClearGeneralProperties() override { ++clearedPanes; }
    QWidget* Window() const override { return nullptr; }

    // The descriptions written to the output, in order.
    QStringList Lines() const
    {
        QStringList lines;
        for (const ReportRecord& record : output)
            lines << record.description;
        return lines;
    }
};

class FakeSheetView : public SheetViewInterface {
public:
    bool printMode = false;
    int exits = 0;
    std::vector<std::pair<QString, CBOMTable*>> bomViews;

    bool IsInPrintMode() const override { return printMode; }
    void ExitPrintMode() override
    {
        ++exits;
        printMode = false;
    }
    void AddUserBomView(const QString& name, CBomDefine*, CBOMTable* table) override { bomViews.emplace_back(name, table); }
};

class FakeStructureView : public ProductStructureViewInterface {
public:
    int resets = 0;
    int updates = 0;
    void ResetTree() override { ++resets; }
    void UpdateStructure() override { ++updates; }
};

class FakeBomView : public UserBomViewInterface {
public:
    explicit FakeBomView(QString name) : m_name(std::move(name)) {}
    QString BomTableName() const override { return m_name; }

private:
    QString m_name;
};

// Starts the libraries; every test begins with an empty configuration folder, no recent files and
// the set "Mechanical" current, and puts the module-wide settings back afterwards.
class ProjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DelvanRootInitialize();
        ASSERT_EQ(DWGFileDelvanInitialize(), 1);
        m_savedIndustry = MainUserPreference::m_strCurrentIndustry;
        m_savedDwgSettings = DWGUserPreference::m_cDwgSettingConfig;
        MainUserPreference::m_strCurrentIndustry = QStringLiteral("Mechanical");
        QDir(GetConfigRootFolder()).removeRecursively();
        platform::RegistryStore::User().DeleteKey(DocumentManager::RecentFileKey());
    }
    void TearDown() override
    {
        MainUserPreference::m_strCurrentIndustry = m_savedIndustry;
        DWGUserPreference::m_cDwgSettingConfig = m_savedDwgSettings;
        QDir(GetConfigRootFolder()).removeRecursively();
    }

    // Makes configuration-set folders.
    static void MakeSets(const QStringList& names)
    {
        for (const QString& name : names)
            ASSERT_TRUE(QDir().mkpath(QDir(GetConfigRootFolder()).filePath(name)));
    }

private:
    QString m_savedIndustry;
    CDwgSettingConfig m_savedDwgSettings;
};

} // namespace projecttest
