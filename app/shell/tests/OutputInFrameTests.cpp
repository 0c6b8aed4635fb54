// The main frame's output commands reach the sheet view: the batch PDF command, then "输出" from
// the menu writes the files and reports them in the output pane; a file the desktop cannot open
// is named there.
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

namespace {

class FrameOutput : public FrameTest {
protected:
    // Starts the frame, fills a project of two drawings, and writes them as one PDF with the
    // batch PDF command and "输出", which opens the file at the end; the path of the file written.
    QString WriteOnePdf();
};

QString FrameOutput::WriteOnePdf()
{
    Start();
    CMainFrame& frame = Frame();
    frame.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
    CQuorelDelvanDoc* doc = Doc();
    auto* view = dynamic_cast<CQuorelDelvanView*>(frame.GetActivePrintView());
    if (!doc || !view) {
        ADD_FAILURE() << "no document or sheet view";
        return QString();
    }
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
    EXPECT_TRUE(view->IsInPrintMode());
    frame.UpdateCommandStates();
    EXPECT_TRUE(Action(ID_FILE_PRINT)->isEnabled());
    Action(ID_FILE_PRINT)->trigger();
    QDeadlineTimer deadline(30000);
    while (view->IsOutputRunning() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(view->IsOutputRunning());
    const QString file = folder + QStringLiteral("/batch.pdf");
    EXPECT_TRUE(QFileInfo::exists(file));
    return file;
}

} // namespace

TEST_F(FrameOutput, TheOutputCommandOfTheFrameWritesTheBatch)
{
    RecordedDesktop desktop;
    const QString file = WriteOnePdf();
    EXPECT_EQ(desktop.opened, QStringList{file});
    EXPECT_FALSE(OutputLines().filter(QStringLiteral("输出PDF成功")).isEmpty());
    EXPECT_TRUE(OutputLines().filter(QStringLiteral("请手动打开")).isEmpty());
}

TEST_F(FrameOutput, AFileTheDesktopCannotOpenIsNamedInTheOutputPane)
{
    RecordedDesktop desktop;
    desktop.launcher = false;
    const QString file = WriteOnePdf();
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_EQ(OutputLines().filter(QStringLiteral("请手动打开")),
              QStringList{QStringLiteral("E0:桌面无法打开“%1”，请手动打开").arg(file)});
}
