// A project made from the GB sample drawings as the program makes it (each drawing read by the DWG
// module, extracted, one window per sheet entered into the product structure, BOM tables summed)
// saves, reads back with the same objects, handles, tables and tree, and saves again byte for byte.
#include "office/project/ProjectFileWriter.h"
#include "app/shell/tests/ProjectTestSupport.h"
#include "app/testing/SampleDrawings.h"
#include "core/extraction/CBOMTable.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/extraction/CQuorelTable.h"
#include "host/CDelvanContex.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CEngineerArchive.h"
#include "core/model/CProductStructure.h"
#include "core/model/CViewPort.h"
#include "dwg/CDwgSettingConfig.h"
#include "platform/testing/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

using namespace projecttest;

namespace {

class SampleProject : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        MainUserPreference::readFromRegistry();
    }

    static void SumBoms(CQuorelDelvanDoc& doc)
    {
        CInfoDelvanProject& project = doc.GetProject();
        CDelvanContex contex;
        contex.SetProject(&project);
        contex.SetReport(std::make_unique<CReport>());
        for (int i = 0; i < project.m_cBomConfig.GetBomDefineCount(); ++i) {
            CBomDefine* definition = project.m_cBomConfig.GetBomDefineAt(i);
            auto table = std::make_unique<CBOMTable>();
            table->SetName(definition->Name);
            // The built-in materials list sums a weight column that the built-in detail list
            // does not extract: it cannot be prepared, and the program makes no table of it.
            if (!table->BeginSum(definition, &contex))
                continue;
            ASSERT_EQ(table->AddDetail(&project.m_pProductStructure->m_cRootNode, 1, &contex), 1);
            table->EndSum(&contex);
            ASSERT_EQ(project.AppendQuorelObject(table.release()), 0);
        }
    }

    static QByteArray ReadAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Every stored object's XML, as the file holds it, by handle.
    static std::map<std::uint64_t, QByteArray> StoredObjects(const CInfoDelvanProject& project)
    {
        std::map<std::uint64_t, QByteArray> objects;
        const auto add = [&objects](CQuorelObject* object) {
            objects[object->RetHandle().Value()] = ProjectFileWriter::ObjectXml(*object);
        };
        for (const auto& doc : project.m_cDrawingDocs)
            add(doc.get());
        for (const auto& window : project.m_cDrawingWindows)
            add(window.get());
        add(project.m_pProductStructure.get());
        for (const auto& table : project.m_cBomTables)
            add(table.get());
        for (const auto& config : project.CustomConfigs())
            add(config.get());
        add(project.m_pQuorelDelvanConfig.get());
        return objects;
    }
};

} // namespace

TEST_F(SampleProject, GbDrawingsSaveAndReadBackEqual)
{
    QD_REQUIRE_SHARED_DATA();
    FakeMainFrame frame;
    ScriptedPrompts prompts;
    CQuorelDelvanDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    for (const QString& path : SampleDrawings::Gb(platform::testing::SharedDataDir())) {
        QString error;
        ASSERT_TRUE(SampleDrawings::AddTo(doc, path, &error)) << error.toStdString();
    }
    SumBoms(doc);
    const CInfoDelvanProject& project = doc.GetProject();
    ASSERT_EQ(project.m_cDrawingWindows.size(), 6u);
    ASSERT_EQ(project.m_cBomTables.size(), 3u);
    EXPECT_EQ(project.m_cBomTables[1]->GetName(), QStringLiteral("标准件清单"));
    EXPECT_EQ(project.m_cBomTables[1]->GetSubtotalCount(), 3);

    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("gb.bom"));
    ASSERT_TRUE(doc.WriteProjectFile(path));
    const QByteArray first = ReadAll(path);

    CQuorelDelvanDoc loaded;
    ASSERT_TRUE(loaded.OnOpenDocument(path));
    EXPECT_TRUE(prompts.messages.empty());
    const CInfoDelvanProject& back = loaded.GetProject();

    // The same objects under the same handles, with the same contents.
    EXPECT_EQ(StoredObjects(back), StoredObjects(project));
    EXPECT_EQ(back.HandleTable().Count() + 1, project.HandleTable().Count());
    for (const auto& [handle, object] : project.HandleTable().Entries()) {
        if (object == &project.m_cBomConfig)
            continue;
        const CQuorelObject* other = back.FromHandle(static_cast<std::int64_t>(handle));
        ASSERT_TRUE(other) << handle;
        EXPECT_STREQ(other->GetRuntimeClass()->name, object->GetRuntimeClass()->name);
    }
    // The drawings were read again from their files: their viewports hold the extracted tables.
    const CViewPort* assembly = back.m_cDrawingDocs.front()->GetViewPorts()->front().get();
    const CQuorelTable* title = assembly->GetQuorelTableFromName(QStringLiteral("标题栏"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->Records.at(0).ValueAt(title->Prototype.GetFieldIndex(QStringLiteral("代号")))->ToString(),
              QStringLiteral("QD-100-00"));
    EXPECT_EQ(assembly->GetQuorelTableFromName(QStringLiteral("明细表"))->Records.size(), 5u);
    for (const auto& window : back.m_cDrawingWindows)
        EXPECT_TRUE(window->GetViewPort());
    // The tree: the same units, and the assembly's parts below it.
    EXPECT_EQ(back.m_pProductStructure->m_cUnits.size(), project.m_pProductStructure->m_cUnits.size());
    EXPECT_TRUE(back.m_pProductStructure->FindNode(nullptr, QStringLiteral("QD-100-03"), 1, 1));

    const QString again = QDir(folder.path()).filePath(QStringLiteral("again.bom"));
    ASSERT_TRUE(loaded.WriteProjectFile(again));
    EXPECT_EQ(ReadAll(again), first);
}
