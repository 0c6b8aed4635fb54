#pragma once
// Drawings for the product-structure tests: each a viewport with a title block (key "Num",
// declaration "Name") and an optional detail list of rows, shown by a drawing window.
#include "core/extraction/CQuorelDelvanConfig.h"
#include "core/model/CDrawingDoc.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "core/model/CQuorelProject.h"
#include "core/model/CReport.h"
#include "core/model/CViewPort.h"
#include "core/model/DelvanRoot.h"
#include "host/CDelvanContex.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace producttest {

inline std::unique_ptr<CQuorelDelvanConfig> DrawingConfig()
{
    auto config = std::make_unique<CQuorelDelvanConfig>();
    CQuorelTableConfig title("Title");
    title.Flag = TABLE_PROPERTY | TABLE_TITLE;
    title.Fields.emplace_back("Num", "Number", platform::VT_BSTR, FIELD_KEY, ZPRect());
    title.Fields.emplace_back("Name", "Name", platform::VT_BSTR, FIELD_DECLARE, ZPRect());
    config->TableConfigs().push_back(title);
    CQuorelTableConfig list("Parts");
    list.Flag = TABLE_DETAIL_LIST;
    list.Fields.emplace_back("Num", "Number", platform::VT_BSTR, FIELD_KEY, ZPRect());
    list.Fields.emplace_back("Name", "Name", platform::VT_BSTR, FIELD_DECLARE, ZPRect());
    config->TableConfigs().push_back(list);
    return config;
}

// A project with the drawing configuration, a context with a report, a structure set up from the
// configuration, and the drawings made so far (documents own viewports, the set owns windows).
class Drawings {
public:
    Drawings()
    {
        DelvanRootInitialize();
        project.m_pQuorelDelvanConfig = DrawingConfig();
        contex.SetProject(&project);
        contex.SetReport(std::make_unique<CReport>());
        structure.InitUsingConfig(project.m_pQuorelDelvanConfig.get());
        structure.AssignHandle(&project, 0);
    }
    ~Drawings()
    {
        // The structure refers to the windows: it goes first.
        structure.Clear(1, &project);
    }

    // A drawing with the key and the detail-list rows (each a key), and its window.
    CDrawingWindow* Drawing(const QString& key, const QStringList& rows = {}, const QString& file = "part.dwg")
    {
        auto doc = std::make_unique<CDrawingDoc>();
        doc->SetFileName("/drawings/" + file);
        auto viewport = std::make_unique<CViewPort>();
        viewport->SetDrawingDoc(doc.get());
        auto title = std::make_unique<CQuorelTable>();
        title->Name = "Title";
        title->Add("Num", key);
        title->Add("Name", "Name of " + key);
        viewport->AddQuorelTable(std::move(title));
        if (!rows.isEmpty()) {
            auto list = std::make_unique<CQuorelTable>();
            list->Name = "Parts";
            for (const QString& row : rows) {
                list->Add("Num", row);
                list->Add("Name", "Row " + row);
            }
            viewport->AddQuorelTable(std::move(list));
        }
        CViewPort* shown = viewport.get();
        doc->AddViewPort(std::move(viewport), 0);
        doc->AssignHandle(&project, 0);
        auto window = std::make_unique<CDrawingWindow>();
        window->SetViewPort(shown);
        window->UpdateKey(project.m_pQuorelDelvanConfig.get());
        window->UpdateDeclare(project.m_pQuorelDelvanConfig.get());
        window->AssignHandle(&project, 0);
        docs.push_back(std::move(doc));
        windows.push_back(std::move(window));
        return windows.back().get();
    }

    int Add(CDrawingWindow* window) { return structure.AddArchive(CEngineerArchive(window, ARCHIVE_DESIGN), nullptr, &contex); }

    CReport& Report() { return *contex.GetReport(); }

    // The tree as text: each node's key, its children in brackets.
    static QString Shape(const CProductStructureNode* first)
    {
        QStringList parts;
        for (const CProductStructureNode* node = first; node; node = node->m_pNextCousin) {
            QString text = node->m_pUnit ? node->m_pUnit->m_strKey : QStringLiteral("?");
            if (node->m_pFirstChild)
                text += "(" + Shape(node->m_pFirstChild) + ")";
            parts << text;
        }
        return parts.join(' ');
    }
    QString Shape() const { return Shape(structure.m_cRootNode.m_pFirstChild); }

    QStringList UnitKeys() const
    {
        QStringList keys;
        for (const auto& unit : structure.m_cUnits)
            keys << unit->m_strKey;
        return keys;
    }

    CQuorelProject project;
    CDelvanContex contex;
    std::vector<std::unique_ptr<CDrawingDoc>> docs;
    std::vector<std::unique_ptr<CDrawingWindow>> windows;
    CProductStructure structure;
};

} // namespace producttest
