/*
 * Picks the project documents out of a manager's documents with qobject_cast, so an active
 * document of another kind leaves active null while documents still lists each open project.
 */
#include "app/settings/OpenProjects.h"

#include "app/shell/CQuorelDelvanDoc.h"
#include "app/shell/DocumentManager.h"

OpenProjects OpenProjects::Of(const DocumentManager& manager, Document* active)
{
    OpenProjects projects;
    projects.active = qobject_cast<CQuorelDelvanDoc*>(active);
    for (const auto& document : manager.Documents())
        if (auto* project = qobject_cast<CQuorelDelvanDoc*>(document.get()))
            projects.documents.push_back(project);
    return projects;
}

CInfoDelvanProject* OpenProjects::ActiveProject() const
{
    return active ? &active->GetProject() : nullptr;
}
