/*
 * Builds the sample paths and carries one drawing through reading, extraction, sheet creation and
 * registration with the project. Each step depends on the one before and ends the function with a
 * reason when it fails. What was already appended stays, so after a false result the document may
 * hold the drawing and some of its sheets.
 */
#include "app/testing/SampleDrawings.h"

#include "app/shell/CQuorelDelvanDoc.h"
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CEngineerArchive.h"
#include "core/model/CProductStructure.h"
#include "core/model/CReport.h"
#include "dwg/CDWGFileAcceptHelper.h"
#include "host/CDelvanContex.h"

#include <list>
#include <memory>

QStringList SampleDrawings::Gb(const QString& sharedDataDir)
{
    // An empty folder would otherwise give paths starting at the file system root.
    if (sharedDataDir.isEmpty())
        return {};
    QStringList paths;
    for (const char* name : {"assembly_a3_r2000_gbk.dxf", "part_a4_2018.dxf", "three_sheets_r2000_gbk.dxf",
                             "fixture_blocks_2010.dxf"})
        paths << sharedDataDir + QStringLiteral("/drawings/gb/") + QString::fromLatin1(name);
    return paths;
}

bool SampleDrawings::AddTo(CQuorelDelvanDoc& doc, const QString& path, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    CInfoDelvanProject& project = doc.GetProject();
    CDelvanContex contex;
    contex.SetProject(&project);
    contex.SetReport(std::make_unique<CReport>());
    CDWGFileAcceptHelper helper;
    std::unique_ptr<CDrawingDoc> drawing = helper.AcceptFile(path, &contex);
    if (!drawing)
        return fail(path + QStringLiteral(" cannot be read"));
    if (drawing->DelvInformation(1, project.m_pQuorelDelvanConfig.get(), &contex) != 0)
        return fail(path + QStringLiteral(": extraction failed"));
    if (drawing->GetViewPorts()->empty())
        return fail(path + QStringLiteral(": no sheet found"));
    std::list<CDrawingWindow*> made;
    drawing->CreateDefaultDrawingWindow(made, 1);
    // Owning the windows here frees those not yet handed over on an early return. Being declared
    // after the drawing, they are destroyed before it.
    std::list<std::unique_ptr<CDrawingWindow>> windows;
    for (CDrawingWindow* window : made)
        windows.emplace_back(window);
    if (project.AppendQuorelObject(drawing.get()) != 0)
        return fail(path + QStringLiteral(": the project refused the drawing"));
    // Ownership passes only once the project has accepted the drawing; releasing earlier would
    // leak it on refusal, and not releasing would delete it twice.
    drawing.release();
    for (auto& window : windows) {
        window->UpdateDeclare(project.m_pQuorelDelvanConfig.get());
        window->UpdateKey(project.m_pQuorelDelvanConfig.get());
        // Only a negative result is a refusal here, unlike the calls where anything but 0 is.
        if (project.m_pProductStructure->AddArchive(CEngineerArchive(window.get(), ARCHIVE_DESIGN), nullptr, &contex) < 0)
            return fail(path + QStringLiteral(": the product structure refused a sheet"));
        if (project.AppendQuorelObject(window.get()) != 0)
            return fail(path + QStringLiteral(": the project refused a sheet"));
        window.release();
    }
    return true;
}
