#pragma once
// A fixture that starts the real program (application object, main frame, extraction pool, a new
// project) on the offscreen platform, with scripted answers to its message boxes and dialogs, the
// desktop recorded instead of opened, an empty configuration folder and no recent files; and the
// example project copied where a test wants it.
#include "app/shell/CAddFileDialog.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/COutputList.h"
#include "app/shell/COutputWnd.h"
#include "app/shell/CQuorelDelvanApp.h"
#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/DocumentManager.h"
#include "app/shell/CommandIds.h"
#include "app/testing/RecordedDesktop.h"
#include "app/testing/RunUntil.h"
#include "app/testing/ScriptedPrompts.h"
#include "core/config/ConfigFolder.h"
#include "core/config/MainUserPreference.h"
#include "core/model/DelvanRoot.h"
#include "dwg/DWGFileModule.h"
#include "dwg/DWGUserPreference.h"
#include "platform/RegistryStore.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace frametest {

// The string tables of the source tree.
inline QString LanguageFolder()
{
    return QStringLiteral(QD_SOURCE_DIR "/app/res/Language");
}

using qdtest::RunUntil;

// Saves a picture of the window beside the test program (the build folder), to be looked at.
inline void SaveScreenshot(QWidget& window, const QString& name)
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    EXPECT_TRUE(window.grab().save(path)) << path.toStdString();
}

// The example drawings and project of the source tree copied into the folder (made when
// missing); the copied project's path.
inline QString CopyExamples(const QString& folder)
{
    QDir().mkpath(folder);
    const QDir examples(QStringLiteral(QD_SOURCE_DIR "/examples"));
    for (const QString& name : examples.entryList(QDir::Files))
        EXPECT_TRUE(QFile::copy(examples.filePath(name), QDir(folder).filePath(name))) << name.toStdString();
    return QDir(folder).filePath(QStringLiteral("gear-pump.bom"));
}

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DelvanRootInitialize();
        ASSERT_EQ(DWGFileDelvanInitialize(), 1);
        m_savedIndustry = MainUserPreference::m_strCurrentIndustry;
        m_savedAddPath = MainUserPreference::m_strDefaultAddFilePath;
        MainUserPreference::m_strCurrentIndustry = QStringLiteral("Mechanical");
        MainUserPreference::m_strDefaultAddFilePath = QString();
        QDir(GetConfigRootFolder()).removeRecursively();
        platform::RegistryStore::User().DeleteKey(DocumentManager::RecentFileKey());
    }
    void TearDown() override
    {
        // The frame goes first (its pool with it), then whatever projects are open, unasked.
        m_app.reset();
        MainUserPreference::m_strCurrentIndustry = m_savedIndustry;
        MainUserPreference::m_strDefaultAddFilePath = m_savedAddPath;
        QDir(GetConfigRootFolder()).removeRecursively();
    }

    // Starts the program; without a reader the workers read through the DWG module.
    void Start(CDelvanThreadPool::AcceptHelperFactory helpers = nullptr, int processors = 2,
               QStringList arguments = {QStringLiteral("QuorelDelvan")})
    {
        CQuorelDelvanApp::Options options;
        options.languageFolder = LanguageFolder();
        options.processors = processors;
        options.acceptHelpers = std::move(helpers);
        m_app = std::make_unique<CQuorelDelvanApp>(options);
        ASSERT_TRUE(m_app->InitInstance(arguments));
        Frame().resize(1280, 860);
        m_nBatchEnds = 0;
        m_nBatchEndsSeen = 0;
        QObject::connect(&Frame(), &CMainFrame::tasksAllFinished, [this] { ++m_nBatchEnds; });
    }

    CMainFrame& Frame() const { return *m_app->MainFrame(); }
    CQuorelDelvanDoc* Doc() const { return Frame().GetActiveDocument(); }
    QAction* Action(int id) const { return Frame().Action(id); }

    // Runs the event loop until the next batch has ended (its last notification handled).
    bool WaitForBatch(int milliseconds = 60000)
    {
        if (!RunUntil([this] { return m_nBatchEnds > m_nBatchEndsSeen; }, milliseconds))
            return false;
        ++m_nBatchEndsSeen;
        return true;
    }

    // The add-drawings command with the files of the folder chosen together in its dialog; waits
    // until the batch has been read.
    bool AddThroughTheDialog(const QString& folder, const QStringList& names, int milliseconds = 60000)
    {
        QString quoted;
        for (const QString& name : names)
            quoted += QStringLiteral("\"%1\" ").arg(name);
        prompts.dialogAnswers.push_back([folder, quoted](QDialog& dialog) {
            auto& files = dynamic_cast<CAddFileDialog&>(dialog);
            files.setDirectory(folder);
            files.selectFile(quoted.trimmed());
            return int(QDialog::Accepted);
        });
        Action(ID_ADD_DRAWINGS)->trigger();
        return WaitForBatch(milliseconds);
    }

    // The output pane's lines and their colours.
    QStringList OutputLines() const
    {
        QStringList lines;
        const COutputList* list = Frame().OutputPane()->BuildList();
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }
    QColor OutputColour(int row) const
    {
        return Frame().OutputPane()->BuildList()->item(row)->foreground().color();
    }

    ScriptedPrompts prompts;
    RecordedDesktop desktop;
    std::unique_ptr<CQuorelDelvanApp> m_app;

private:
    int m_nBatchEnds = 0;
    int m_nBatchEndsSeen = 0;
    QString m_savedIndustry;
    QString m_savedAddPath;
};

} // namespace frametest
