/*
 * Builds a synthetic project and shows it in a real, exposed window, so that tests can drive the
 * sheet view with Qt mouse and key events and read back its pixels. A test calls Open first, which
 * creates the document, host and view, then usually EnterPrintMode, which lays the windows out on
 * sheets. The input helpers and Picture work on the canvas inside that view, so they need Open to
 * have run.
 */
#include "app/views/tests/sheets/SheetViewTestSupport.h"

#include "app/views/SheetCanvas.h"
#include "core/config/CPrintSettingConfig.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CSharedGlobals.h"
#include "office/testing/SyntheticProject.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

namespace sheettest {

void SheetViewTest::SetUp()
{
    ProjectTest::SetUp();
    CSharedGlobals::RegisterErrorWarningCodes();
    CSharedGlobals::SetNeedRemoveConfirm(1);
}

void SheetViewTest::TearDown()
{
    // The view is a child of host and holds a reference to the document, so it has to be destroyed
    // first.
    host.reset();
    doc.reset();
    ProjectTest::TearDown();
}

void SheetViewTest::Open(int drawings)
{
    doc = std::make_unique<CQuorelDelvanDoc>();
    SyntheticProject project;
    project.drawings = drawings;
    project.bomTables = false;
    project.FillInto(doc->GetProject());
    // Cut A1 sheets, 594 x 841.
    CPrintSettingConfig& print = Print();
    print.PrinterOption = 0;
    print.MediaType = 1;
    print.PaperSize = 2;
    // Tenths of a millimetre: 594 mm is 5940. Set before the view exists, since its initial zoom
    // follows the paper width.
    print.PaperWidth = 5940;
    print.PaperLength = 8410;
    print.AlignMode = 0;

    host = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    view = new CQuorelDelvanView(*doc);
    layout->addWidget(view);
    host->resize(900, 700);
    host->show();
    // A failed assertion returns from Open only, not from the calling test.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
}

void SheetViewTest::EnterPrintMode(int outputMode)
{
    // Filled before ArrangeDrawings, which makes the sheets; switching the output mode alone
    // leaves them empty.
    doc->m_cSheetList = Windows();
    doc->GetProject().m_nOutputToPDF = outputMode == CQuorelDelvanView::OUTPUT_PDF ? 1 : 0;
    view->SetOutputMode(outputMode);
    doc->ArrangeDrawings(nullptr);
    QCoreApplication::processEvents();
}

CPrintSettingConfig& SheetViewTest::Print()
{
    return *doc->GetProject().m_pPrintSettingConfig;
}

std::vector<CDrawingWindow*> SheetViewTest::Windows() const
{
    // Borrowed pointers in project order; the project keeps ownership, so deleting a drawing
    // window invalidates its entry.
    std::vector<CDrawingWindow*> windows;
    for (const auto& window : doc->GetProject().m_cDrawingWindows)
        windows.push_back(window.get());
    return windows;
}

QRect SheetViewTest::OnScreen(const CDrawingWindow* window) const
{
    return view->Canvas()->ToDevice(const_cast<CDrawingWindow*>(window)->GetLogRectOnScreen());
}

QWidget* SheetViewTest::Surface() const
{
    return view->Canvas()->viewport();
}

void SheetViewTest::Click(const QPoint& point, Qt::KeyboardModifiers modifiers)
{
    QTest::mouseClick(Surface(), Qt::LeftButton, modifiers, point);
}

void SheetViewTest::Drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers)
{
    QTest::mousePress(Surface(), Qt::LeftButton, modifiers, from);
    // A halfway step gives the view a move in mid-drag: (10,10) to (50,30) passes (30,20).
    QTest::mouseMove(Surface(), (from + to) / 2);
    QTest::mouseMove(Surface(), to);
    QTest::mouseRelease(Surface(), Qt::LeftButton, modifiers, to);
}

void SheetViewTest::Hover(const QPoint& point)
{
    // A move without buttons, delivered at once (the test library would only move the cursor).
    QMouseEvent move(QEvent::MouseMove, point, Surface()->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(Surface(), &move);
}

void SheetViewTest::Key(int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(view->Canvas(), static_cast<Qt::Key>(key), modifiers);
}

QImage SheetViewTest::Picture() const
{
    // Grabbing also paints the viewport, which updates the sheets' screen positions.
    return Surface()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace sheettest
