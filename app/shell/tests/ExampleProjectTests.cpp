// The example project of the source tree opens wherever its folder is copied: its drawings are
// found beside it and read, its sheets and product structure are those the example drawings give.
// It holds the settings of a new configuration set, so that applying the set asks for nothing the
// user did not change; the checks of its product structure outlast the print mode.
#include "app/settings/CBomSettingDlg.h"
#include "app/shell/CommandIds.h"
#include "app/shell/tests/FrameTestSupport.h"
#include "app/views/CProductStructureView.h"
#include "app/views/CTreeGridCtrl.h"
#include "app/views/tests/structure/TableViewTestSupport.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "dwg/CDwgSettingConfig.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "core/model/CProductStructureNode.h"
#include "core/model/CProductUnit.h"
#include "dwg/CDWGDrawingDoc.h"

#include <QTemporaryDir>

using namespace frametest;

namespace {

class ExampleProject : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        Start(nullptr, 2, {QStringLiteral("QuorelDelvan"), CopyExamples(copy.path())});
        Frame().show();
        ASSERT_TRUE(Doc());
    }

    CTreeGridCtrl& Tree() const
    {
        return *dynamic_cast<CProductStructureView&>(*Doc()->GetProductStructureView()).Grid();
    }

    // Checks the rows of the product structure that show these numbers, as the user does.
    void CheckRows(const QStringList& numbers)
    {
        for (const QString& number : numbers) {
            const int row = tableviewtest::RowOf(Tree(), 1, number);
            ASSERT_GT(row, 0) << number.toStdString();
            tableviewtest::ClickAt(Tree(), tableviewtest::CheckCentre(Tree(), row));
        }
    }

    // The settings command with its set manager's OK, which applies the changed set to the open
    // project (offered and accepted).
    void ApplyTheSet()
    {
        prompts.dialogAnswers.push_back([](QDialog& dialog) {
            auto& manager = dynamic_cast<CBomSettingDlg&>(dialog);
            manager.OnOKClicked();
            return manager.result();
        });
        prompts.dialogAnswers.push_back([](QDialog& dialog) {
            dialog.accept();
            return dialog.result();
        });
        Action(ID_SETTINGS)->trigger();
        EXPECT_TRUE(prompts.dialogAnswers.empty());
    }

    QTemporaryDir copy;
};

} // namespace

TEST_F(FrameTest, TheExampleProjectOpensFromACopyElsewhereWithItsDrawings)
{
    QTemporaryDir copy;
    const QString project = CopyExamples(copy.path());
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

TEST_F(ExampleProject, OpensWithNothingToSaveAndTheSettingsOfANewSet)
{
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("gear-pump.bom"));
    const CDwgSettingConfig* own = CDwgSettingConfig::OfProject(&Doc()->GetProject());
    ASSERT_TRUE(own);
    EXPECT_EQ(own->Compare(CDwgSettingConfig()), CDwgSettingConfig::kEqual);
    Action(ID_FILE_CLOSE)->trigger();
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(m_app->Documents()->FindDocument(copy.filePath(QStringLiteral("gear-pump.bom"))), nullptr);
}

TEST_F(ExampleProject, ApplyingTheSetAsksToReloadOnlyForTheSettingsOfSheetsAndNamesThem)
{
    CheckRows({QStringLiteral("EX-200-01")});
    const QString set = Doc()->GetProject().m_strIndustryName;

    // One field more in the detail list: extracted again, nothing asked; the check stays.
    CQuorelDelvanConfig extraction;
    ASSERT_EQ(extraction.Load(set), 1);
    for (CQuorelTableConfig& table : extraction.TableConfigs())
        if (table.Name == QStringLiteral("明细表")) {
            CQuorelField weight = table.Fields.back();
            weight.Name = QStringLiteral("重量");
            table.Fields.push_back(weight);
        }
    ASSERT_EQ(extraction.Save(set), 1);
    const auto before = OutputLines().size();
    ApplyTheSet();
    const QStringList applied = OutputLines().mid(before);
    EXPECT_TRUE(applied.contains(QStringLiteral("信息提取配置被更新"))) << applied.join(u'\n').toStdString();
    EXPECT_EQ(applied.filter(QStringLiteral(":   图纸信息提取成功")).size(), 3) << applied.join(u'\n').toStdString();
    EXPECT_FALSE(applied.contains(QStringLiteral("DWG设置被更新")));
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front().text.toStdString();
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(tableviewtest::CheckedTexts(Tree(), 1), QStringList{QStringLiteral("EX-200-01")});

    // The spaces looked at for sheets: the question says which setting changed, and how.
    CDwgSettingConfig dwg;
    ASSERT_EQ(dwg.Load(set), 1);
    dwg.SpaceToPrint = 3;
    ASSERT_EQ(dwg.Save(set), 1);
    ApplyTheSet();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("DWG配置改变后，需要关闭当前项目，并重新加载图纸\n\n"
                                                       "打印空间: 模型空间 → 模型空间和图纸空间"));
    EXPECT_EQ(CDwgSettingConfig::OfProject(&Doc()->GetProject())->SpaceToPrint, 3);
}

TEST_F(ExampleProject, ChecksOfTheProductStructureOutlastThePrintMode)
{
    CheckRows({QStringLiteral("EX-200-00")});
    const QStringList checked = tableviewtest::CheckedTexts(Tree(), 1);
    // The assembly's check box checks its parts.
    ASSERT_EQ(checked.size(), 6);
    Action(ID_BATCH_PDF)->trigger();
    ASSERT_TRUE(Frame().IsPrintModeShown());
    EXPECT_EQ(Doc()->m_cSheetList.size(), 3u);
    Action(ID_CLOSE_PRINT_MODE)->trigger();
    ASSERT_FALSE(Frame().IsPrintModeShown());
    EXPECT_EQ(tableviewtest::CheckedTexts(Tree(), 1), checked);
    // Printing them again takes the same sheets.
    Action(ID_BATCH_PDF)->trigger();
    EXPECT_EQ(Doc()->m_cSheetList.size(), 3u);
    Action(ID_CLOSE_PRINT_MODE)->trigger();
}
