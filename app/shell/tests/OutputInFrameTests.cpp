// The main frame's output commands reach the sheet view: the batch PDF command, then "输出" from
// the menu writes the files and reports them in the output pane.
#include "app/shell/CommandIds.h"
#include "app/shell/tests/FrameTestSupport.h"
#include "app/testing/RecordedDesktop.h"
#include "app/views/CQuorelDelvanView.h"
#include "core/config/CPdfConvertConfig.h"
#include "office/testing/SyntheticProject.h"
#include "platform/testing/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace frametest;

TEST_F(FrameTest, TheOutputCommandOfTheFrameWritesTheBatch)
{
    RecordedDesktop desktop;
    Start();
    CMainFrame& frame = Frame();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    CQuorelDelvanDoc* doc = Doc();
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CQuorelDelvanView*>(frame.GetActivePrintView());
    ASSERT_NE(view, nullptr);
    SyntheticProject project;
    project.drawings = 2;
    project.FillInto(doc->GetProject());
    const QString folder = platform::testing::TestHomeDir() + QStringLiteral("/frame-output");
    CPdfConvertConfig& pdf = *doc->GetProject().m_pPdfConvertConfig;
    pdf.TaskToPDFOption = 1;
    pdf.PDFFilePath = folder;
    pdf.WholeTaskPDFFileName = QStringLiteral("batch");
    pdf.AutoOpenPDFFilePath = 1;
    for (const auto& window : doc->GetProject().m_cDrawingWindows)
        doc->m_cSheetList.push_back(window.get());

    EXPECT_FALSE(Action(ID_FILE_PRINT)->isEnabled()) << "outside the print mode";
    Action(ID_BATCH_PDF)->trigger();
    ASSERT_TRUE(view->IsInPrintMode());
    frame.UpdateCommandStates();
    ASSERT_TRUE(Action(ID_FILE_PRINT)->isEnabled());
    Action(ID_FILE_PRINT)->trigger();
    QDeadlineTimer deadline(30000);
    while (view->IsOutputRunning() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(view->IsOutputRunning());
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/batch.pdf")));
    EXPECT_EQ(desktop.opened, QStringList{folder + QStringLiteral("/batch.pdf")});
    EXPECT_FALSE(OutputLines().filter(QStringLiteral("输出PDF成功")).isEmpty());
}
