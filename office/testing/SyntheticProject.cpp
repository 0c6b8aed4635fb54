/*
 * Builds a repeatable project in memory, its sheet texts and numbers derived from the drawing and
 * row index. Configurations come first, then for each drawing a document with its sheet, a window
 * on that sheet and an entry in the product structure. The BOM tables come last because they are
 * summed from the root of the finished structure. Documents, windows and tables get their handles
 * before they pass to the project as raw pointers.
 */
#include "office/testing/SyntheticProject.h"

#include "office/project/CInfoDelvanProject.h"
#include "core/extraction/CBOMTable.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/extraction/CQuorelTable.h"
#include "host/CDelvanContex.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CEngineerArchive.h"
#include "core/model/CProductStructure.h"
#include "core/model/CReport.h"
#include "core/model/CViewPort.h"

#include <memory>

namespace {

std::unique_ptr<CViewPort> Sheet(int i, const SyntheticProject& synthetic)
{
    auto viewport = std::make_unique<CViewPort>();
    viewport->SetLowerLeft(ZPPoint(0.0, 0.0));
    viewport->SetUpperRight(ZPPoint(420.0, 297.0));
    viewport->SetInnerLowerLeft(ZPPoint(25.0, 10.0));
    viewport->SetInnerUpperRight(ZPPoint(410.0, 287.0));
    viewport->SetScaleName(QStringLiteral("1:1"));
    viewport->SetScaleNumerator(1.0);
    viewport->SetScaleDenominator(1.0);
    auto title = std::make_unique<CQuorelTable>();
    title->Name = QStringLiteral("标题栏");
    title->Add(QStringLiteral("代号"), QStringLiteral("QD-%1").arg(i));
    title->Add(QStringLiteral("名称"), QStringLiteral("零件 %1").arg(i));
    title->Add(QStringLiteral("材料"), i % 2 ? QStringLiteral("Q235") : QStringLiteral("45"));
    title->Add(QStringLiteral("重量"), QString::number(1.25 + i % 7));
    title->Add(QStringLiteral("比例"), QStringLiteral("1:1"));
    viewport->AddQuorelTable(std::move(title));
    auto list = std::make_unique<CQuorelTable>();
    list->Name = QStringLiteral("明细表");
    for (int row = 0; row < synthetic.detailRows; ++row) {
        // A child has a higher number than its parent, so the lists form no cycle. With 3 drawings
        // and 4 rows, sheet 0 names QD-1 in row 0; row 2 would name drawing 3, which does not
        // exist, so it becomes a bolt like rows 1 and 3.
        const int child = 10 * i + row + 1;
        const bool drawing = row % 2 == 0 && child < synthetic.drawings;
        list->Add(QStringLiteral("序号"), QString::number(row + 1));
        // Standard parts are numbered by row alone: row 1 is GB/T 5782-1, bolt M9, on whichever
        // sheet it stands, so different assemblies share the same part.
        list->Add(QStringLiteral("代号"), drawing ? QStringLiteral("QD-%1").arg(child) : QStringLiteral("GB/T 5782-%1").arg(row));
        list->Add(QStringLiteral("名称"), drawing ? QStringLiteral("零件 %1").arg(child) : QStringLiteral("螺栓 M%1").arg(8 + row));
        list->Add(QStringLiteral("数量"), QString::number(1 + row % 3));
        list->Add(QStringLiteral("材料"), QStringLiteral("Q235"));
        list->Add(QStringLiteral("备注"), QString());
    }
    viewport->AddQuorelTable(std::move(list));
    return viewport;
}

} // namespace

void SyntheticProject::FillInto(CInfoDelvanProject& project) const
{
    if (project.m_strIndustryName.isEmpty())
        project.m_strIndustryName = QStringLiteral("Mechanical");
    project.EnsureUsable();
    // Taken after EnsureUsable has run; the same configuration then serves the structure and each
    // window.
    CQuorelDelvanConfig* config = project.m_pQuorelDelvanConfig.get();
    if (project.m_cBomConfig.GetBomDefineCount() == 0) {
        project.m_cBomConfig.Initial(1);
        project.m_cBomConfig.AssignHandle(&project, 0);
    }
    CDelvanContex contex;
    contex.SetProject(&project);
    contex.SetReport(std::make_unique<CReport>());
    project.m_pProductStructure->InitUsingConfig(config);

    for (int i = 0; i < drawings; ++i) {
        auto doc = std::make_unique<CDrawingDoc>();
        doc->SetFileName(QStringLiteral("/drawings/QD-%1.dwg").arg(i));
        std::unique_ptr<CViewPort> viewport = Sheet(i, *this);
        viewport->SetDrawingDoc(doc.get());
        // Kept because the unique_ptr is empty after the move below, while the window still has to
        // be created from this sheet.
        CViewPort* sheet = viewport.get();
        doc->AddViewPort(std::move(viewport), 0);
        doc->AssignHandle(&project, 0);
        project.AppendQuorelObject(doc.release());

        std::unique_ptr<CDrawingWindow> window(sheet->CreateDefaultDrawingWindow(1));
        window->UpdateKey(config);
        window->UpdateDeclare(config);
        window->AssignHandle(&project, 0);
        // The release below empties the unique_ptr, so the address is kept for the archive entry.
        CDrawingWindow* placed = window.get();
        project.AppendQuorelObject(window.release());
        project.m_pProductStructure->AddArchive(CEngineerArchive(placed, ARCHIVE_DESIGN), nullptr, &contex);
    }

    if (!bomTables)
        return;
    for (int i = 0; i < project.m_cBomConfig.GetBomDefineCount(); ++i) {
        CBomDefine* definition = project.m_cBomConfig.GetBomDefineAt(i);
        auto table = std::make_unique<CBOMTable>();
        table->SetName(definition->Name);
        // A definition whose sum cannot begin still leaves its table in the project, with the name
        // set but no details added here.
        if (table->BeginSum(definition, &contex)) {
            table->AddDetail(&project.m_pProductStructure->m_cRootNode, 1, &contex);
            table->EndSum(&contex);
        }
        table->AssignHandle(&project, 0);
        project.AppendQuorelObject(table.release());
    }
}
