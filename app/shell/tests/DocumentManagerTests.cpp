// The document manager: new and opened documents, closing, and the list of recent files.
#include "app/shell/DocumentManager.h"
#include "app/shell/DocumentView.h"
#include "app/testing/ScriptedPrompts.h"
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A document that opens any file that exists and may refuse to close.
class FileDocument : public Document {
public:
    bool OnOpenDocument(const QString& path) override { return QFile::exists(path); }
    bool DoFileSave() override { return saves++ >= 0; }
    void OnCloseDocument() override
    {
        if (closable)
            Document::OnCloseDocument();
    }
    bool closable = true;
    int saves = 0;
};

class DocumentManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::RegistryStore::User().DeleteKey(DocumentManager::RecentFileKey());
        ASSERT_TRUE(folder.isValid());
    }
    QString File(const QString& name)
    {
        const QString path = QDir(folder.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    static std::unique_ptr<Document> Make() { return std::make_unique<FileDocument>(); }

    QTemporaryDir folder;
    ScriptedPrompts prompts;
};

struct CountingView : DocumentView {};

} // namespace

TEST_F(DocumentManagerTest, NewAndOpenedDocumentsGetTheirWindowsAndTitles)
{
    DocumentManager manager(&Make);
    std::vector<std::unique_ptr<CountingView>> views;
    manager.SetFrameFactory([&views](Document& d) {
        views.push_back(std::make_unique<CountingView>());
        d.AddView(views.back().get());
    });
    Document* first = manager.NewDocument();
    Document* second = manager.NewDocument();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetTitle(), QStringLiteral("无标题1"));
    EXPECT_EQ(second->GetTitle(), QStringLiteral("无标题2"));
    EXPECT_EQ(first->GetViews().size(), 1u);

    const QString path = File(QStringLiteral("a.bom"));
    Document* opened = manager.OpenDocument(path);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->GetTitle(), QStringLiteral("a.bom"));
    EXPECT_EQ(opened->GetPathName(), path);
    EXPECT_FALSE(opened->IsModified());
    // The same file, also by another spelling of its path, is the same document.
    EXPECT_EQ(manager.OpenDocument(QDir(folder.path()).filePath(QStringLiteral("./a.bom"))), opened);
    EXPECT_EQ(manager.Documents().size(), 3u);
    // A file that cannot be opened leaves no document behind.
    EXPECT_EQ(manager.OpenDocument(QDir(folder.path()).filePath(QStringLiteral("missing.bom"))), nullptr);
    EXPECT_EQ(manager.Documents().size(), 3u);
    EXPECT_EQ(views.size(), 4u);
    EXPECT_EQ(views.back()->GetDocument(), nullptr);
}

TEST_F(DocumentManagerTest, ClosingAsksToSaveAndMayBeRefused)
{
    DocumentManager manager(&Make);
    auto* doc = static_cast<FileDocument*>(manager.NewDocument());
    doc->SetModifiedFlag(true);
    EXPECT_EQ(doc->DisplayTitle(), QStringLiteral("无标题1*"));
    prompts.buttonAnswers = {QMessageBox::Cancel, QMessageBox::Yes};
    EXPECT_FALSE(manager.CloseDocument(doc));
    EXPECT_EQ(doc->saves, 0);
    doc->closable = false;
    EXPECT_FALSE(manager.CloseDocument(doc));
    EXPECT_EQ(doc->saves, 1);
    ASSERT_EQ(manager.Documents().size(), 1u);

    auto* other = static_cast<FileDocument*>(manager.NewDocument());
    other->closable = true;
    // Closing all stops at the document that stays open.
    EXPECT_FALSE(manager.CloseAllDocuments());
    EXPECT_EQ(manager.Documents().size(), 2u);
    doc->closable = true;
    doc->SetModifiedFlag(false);
    EXPECT_TRUE(manager.CloseAllDocuments());
    EXPECT_TRUE(manager.Documents().empty());
}

TEST_F(DocumentManagerTest, TheFourFilesLastUsedAreRemembered)
{
    QStringList paths;
    for (int i = 0; i < 5; ++i)
        paths << File(QStringLiteral("p%1.bom").arg(i));
    {
        DocumentManager manager(&Make);
        for (const QString& path : paths)
            ASSERT_TRUE(manager.OpenDocument(path));
        // Using one again moves it to the top.
        manager.AddToRecentFileList(paths[2]);
        EXPECT_EQ(manager.RecentFiles(), (QStringList{paths[2], paths[4], paths[3], paths[1]}));
    }
    // Another start of the program finds the list in the registry.
    DocumentManager later(&Make);
    EXPECT_EQ(later.RecentFiles(), (QStringList{paths[2], paths[4], paths[3], paths[1]}));
    // An entry that no longer opens leaves the list.
    QFile::remove(paths[4]);
    EXPECT_EQ(later.OpenRecentFile(1), nullptr);
    EXPECT_EQ(later.RecentFiles(), (QStringList{paths[2], paths[3], paths[1]}));
    EXPECT_TRUE(later.OpenRecentFile(0));
    EXPECT_EQ(DocumentManager(&Make).RecentFiles(), (QStringList{paths[2], paths[3], paths[1]}));
}
