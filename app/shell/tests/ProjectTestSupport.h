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
#include "core/model/CReport.h"
#include "core/model/DelvanRoot.h"
#include "dwg/DWGFileModule.h"
#include "dwg/DWGUserPreference.h"
#include "office/pool/MainWindowOutput.h"

#include <QDir>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace projecttest {

// The main frame with its output pane: what reports flushed into it.
class FakeMainFrame : public MainFrameInterface, public MainWindowOutput {
public:
    FakeMainFrame()
    {
        MainFrameInterface::Install(this);
        MainWindowOutput::Install(this);
    }
    ~FakeMainFrame() override
    {
        MainFrameInterface::Install(nullptr);
        MainWindowOutput::Install(nullptr);
    }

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
    void ClearGeneralProperties() override { ++clearedPanes; }
    QWidget* Window() const override { return nullptr; }

    void OutputReport(const CReport& report) override
    {
        output.insert(output.end(), report.records().begin(), report.records().end());
    }
    void OnProgressStart(const QString&) override {}
    void OnProgressStop() override {}
    void OnProgressStep() override {}
    void OnProgressSetLimit(int) override {}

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
