#pragma once
// An open project as the work without windows sees it: the project itself and what is done with
// it while it is open (the drawing windows selected and chosen for output, the output sheets laid
// out from them, the workbooks written for it, the files chosen for adding). The program's
// project document is one; the sheet arrangement, the output and project packaging are handed
// the session, never the document.
//
// The document's part (its title, its modified flag, its views) is reached through the three
// functions a derived class gives.
#include "office/project/CInfoDelvanProject.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CDrawingWindow;
class CPrintSheet;
class QIODevice;

class ProjectSession {
public:
    ProjectSession();
    // The sheets, lists and selection go before the project that owns their windows.
    virtual ~ProjectSession();
    ProjectSession(const ProjectSession&) = delete;
    ProjectSession& operator=(const ProjectSession&) = delete;

    CInfoDelvanProject& GetProject() { return m_cProject; }
    const CInfoDelvanProject& GetProject() const { return m_cProject; }

    // The title the project goes by (the document's, without the modified mark).
    virtual QString ProjectTitle() const = 0;
    // The project has changed and is to be saved.
    virtual void MarkModified() = 0;
    // The output sheets were laid out anew: whoever shows them shows them again.
    virtual void SheetsChanged() = 0;

    // Writes the whole project file. The file is replaced only once the new one is complete: on
    // any failure the old file stays as it was, false is returned and the reason goes to error.
    bool WriteProjectFile(const QString& path, QString* error = nullptr);
    // Writes the project file's bytes into the device.
    bool WriteProjectFile(QIODevice& device, QString* error = nullptr);

    // Counts the layouts of the sheets: each replaces every sheet, so whoever keeps sheets (a
    // running output) knows they are gone once the count has moved on.
    unsigned SheetLayouts() const { return m_nSheetLayouts; }

    // The drawing windows selected in the sheet view (not owned).
    std::vector<CDrawingWindow*> m_cSelection;
    // The drawing windows chosen for output (not owned).
    std::vector<CDrawingWindow*> m_cSheetList;
    // Workbooks written by the spreadsheet reports of this project.
    QStringList m_cWrittenWorkbooks;
    // Every file chosen for adding, in order.
    QStringList m_cAddedFiles;
    // The output sheets laid out from the sheet list, owned.
    std::vector<std::unique_ptr<CPrintSheet>> m_cSheets;

protected:
    CInfoDelvanProject m_cProject;
    unsigned m_nSheetLayouts = 0;
};
