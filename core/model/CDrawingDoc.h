#pragma once
// One drawing file of a project with the sheets found on it: it owns one viewport per recognised
// drawing frame, layout or page setup, runs extraction and signing over them, and stores itself
// and its viewports in the project file. The drawing module derives its document from it.
#include "core/model/CQuorelObject.h"

#include <QString>
#include <list>
#include <memory>
#include <vector>

class CDrawingWindow;
class CQuorelDelvanConfig;
class CQuorelTableConfig;
class CViewPort;

class CDrawingDoc : public CQuorelObject {
    QD_DECLARE_RUNTIME_CLASS(CDrawingDoc)
public:
    using ViewPortList = std::list<std::unique_ptr<CViewPort>>;

    CDrawingDoc();
    ~CDrawingDoc() override;
    // The viewports are owned: a document is never copied.
    CDrawingDoc(const CDrawingDoc&) = delete;
    CDrawingDoc& operator=(const CDrawingDoc&) = delete;

    // Takes the viewport; appends it, or with sorted nonzero inserts it in reading order: rows
    // from the top of the drawing down, left to right within a row, by the outer frame's lower-left
    // corner with a tolerance of 2 drawing units. The viewport's document link is left to the
    // caller. A null viewport is ignored.
    void AddViewPort(std::unique_ptr<CViewPort> viewport, int sorted);
    // Takes the viewports and places them as one AddViewPort each, in their order, would: the
    // reading order of many sheets without scanning the list once per sheet.
    void AddViewPorts(std::vector<std::unique_ptr<CViewPort>> viewports, int sorted);

    void SetFileName(const QString& path) { m_strFilePath = path; }
    const QString& GetFileName() const { return m_strFilePath; }
    ViewPortList* GetViewPorts() { return &m_cViewPorts; }
    const ViewPortList* GetViewPorts() const { return &m_cViewPorts; }

    // Handles for every viewport in list order, then for the document.
    void AssignHandle(CQuorelProject* project, int renew) override;

    // Appends one new drawing window per viewport (the caller owns them); viewports that make
    // none add nothing.
    void CreateDefaultDrawingWindow(std::list<CDrawingWindow*>& windows, int unitsSystem);
    // Extraction over the viewports in list order: the smallest result, 0 when none is negative.
    // Stops after a viewport when the context's status says cancelled. A drawing module may share
    // work between the viewports of one run.
    virtual int DelvInformation(int mode, CQuorelDelvanConfig* config, CDelvanContex* contex);
    // Signs every viewport: the smallest negative result, else 0.
    int Sign(int flag, CQuorelTableConfig* table, const QString& value, CDelvanContex* contex);
    // Deletes the extracted tables of every viewport.
    void ClearQuorelTables(CDelvanContex* contex);

    // (Re)opens the drawing file named by the document. The base has no drawing to open: 0.
    virtual int LoadDoc(CDelvanContex* contex);

    int SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level) override;
    // Replaces the viewports by those of the file, each re-created by its class name. An entry
    // whose class is not a registered viewport class is skipped and makes the result 0.
    int LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data) override;

private:
    void LoadViewPortList(pugi::xml_node list, CDelvanContex* contex, int& result);

    ViewPortList m_cViewPorts;
    QString m_strFilePath;
};
