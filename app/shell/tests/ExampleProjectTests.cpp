// The example project of the source tree opens wherever its folder is copied: its drawings are
// found beside it and read, its sheets and product structure are those the example drawings give.
#include "app/shell/tests/FrameTestSupport.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "core/model/CProductStructureNode.h"
#include "core/model/CProductUnit.h"
#include "dwg/CDWGDrawingDoc.h"

#include <QTemporaryDir>

using namespace frametest;

TEST_F(FrameTest, TheExampleProjectOpensFromACopyElsewhereWithItsDrawings)
{
    QTemporaryDir copy;
    const QDir examples(QStringLiteral(QD_SOURCE_DIR "/examples"));
    for (const QString& name : examples.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(examples.filePath(name), copy.filePath(name))) << name.toStdString();
    const QString project = copy.filePath(QStringLiteral("gear-pump.bom"));
    Start(nullptr, 2, {QStringLiteral("QuorelDelvan"), project});
    ASSERT_TRUE(Doc());
    EXPECT_EQ(Doc()->GetPathName(), QDir::cleanPath(project));
    EXPECT_TRUE(prompts.messages.empty());

    const CInfoDelvanProject& opened = Doc()->GetProject();
    ASSERT_EQ(opened.m_cDrawingDocs.size(), 3u);
    for (const auto& drawing : opened.m_cDrawingDocs) {
        EXPECT_EQ(QFileInfo(drawing->GetFileName()).absolutePath(), QDir(copy.path()).absolutePath());
        const auto* dwg = dynamic_cast<const CDWGDrawingDoc*>(drawing.get());
        EXPECT_TRUE(dwg && dwg->GetDatabase()) << drawing->GetFileName().toStdString();
    }
    ASSERT_EQ(opened.m_cDrawingWindows.size(), 3u);
    const CProductStructureNode* pump = opened.m_pProductStructure->FindNode(nullptr, QStringLiteral("EX-200-00"), 1, 1);
    ASSERT_TRUE(pump);
    QStringList parts;
    for (const CProductStructureNode* child = pump->m_pFirstChild; child; child = child->m_pNextCousin)
        parts << child->m_pUnit->m_strKey + (child->GetDesignArchive() ? QStringLiteral("*") : QString());
    // The parts with a sheet of their own carry their drawings.
    EXPECT_EQ(parts, (QStringList{"EX-200-01*", "EX-200-02*", "EX-200-03", "GB/T 70.1-2008", "GB/T 119.1-2000"}));
    for (const QString& line : OutputLines())
        EXPECT_FALSE(line.startsWith(u'E') || line.contains(QStringLiteral("文件加载失败"))) << line.toStdString();
}
