#pragma once
// A DWG or DXF drawing of a project: the drawing document with its database, the drawing contexts
// of screen and printing output, the plot-style table of printing, and one layout-device entry per
// layout and per model-space page setup, which keeps the devices the drawing code makes for it.
// Re-created by class name when a project is loaded, it reads its file again.
#include "core/model/CDrawingDoc.h"
#include "core/model/SingleThreadSection.h"
#include "dwg/LayoutDevice.h"
#include "kit/db/Error.h"
#include "kit/render/DrawingContext.h"

#include <QString>
#include <list>
#include <memory>

class CDWGDrawingDoc : public CDrawingDoc {
    QD_DECLARE_RUNTIME_CLASS(CDWGDrawingDoc)
public:
    using LayoutDeviceList = std::list<std::unique_ptr<LayoutDevice>>;

    // No database yet; the plot-style table is the module-wide one when the module uses one.
    CDWGDrawingDoc();
    ~CDWGDrawingDoc() override;

    // Makes the database the document's: new drawing contexts, and the entries of the previous
    // database replaced by one per layout (the layout dictionary's order) and then one per
    // model-space page setup (the page-setup dictionary's order). A layout dictionary entry that
    // is no plot settings object gives an error; the database is the document's all the same.
    kit::Error SetDatabase(std::shared_ptr<kit::Database> database);
    const std::shared_ptr<kit::Database>& GetDatabase() const { return m_pDatabase; }

    // A counted reference to an object of the database: it keeps the database alive. Null when
    // there is no database or no object of that kind under the handle.
    template <class T>
    std::shared_ptr<T> ObjectRef(kit::Handle handle) const
    {
        T* object = m_pDatabase && !handle.isNull() ? m_pDatabase->objectAs<T>(handle) : nullptr;
        return object ? std::shared_ptr<T>(m_pDatabase, object) : nullptr;
    }

    // Extracts every sheet, the sheets of one layout sharing the walks of the layout.
    int DelvInformation(int mode, CQuorelDelvanConfig* config, CDelvanContex* contex) override;

    // Reads the document's file again under the module lock, through the module's services with
    // the context for its font records and progress. 1; 0 after one report record naming the file
    // when it cannot be read (the document keeps what it had). The viewports are left alone.
    int LoadDoc(CDelvanContex* contex) override;

    // Switches printing to another plot-style table: the printer and preview devices are dropped
    // and printing gets a new drawing context, into which the caller loads the table.
    void ChangePlotStyle(const QString& name);
    const QString& GetPlotStyleName() const { return m_strPlotStyleName; }

    // Drop the devices of every entry of that layout or page setup; of every entry for null.
    void ReleaseScreenDevices(const kit::PlotSettings* objectId);
    void ReleasePrinterDevices(const kit::PlotSettings* objectId);
    void ReleasePreviewDevices(const kit::PlotSettings* objectId);

    LayoutDeviceList& GetLayoutDevices() { return m_lstLayoutDevices; }
    const LayoutDeviceList& GetLayoutDevices() const { return m_lstLayoutDevices; }
    // The entry of the plot settings (the first match), else the first entry; null when empty.
    LayoutDevice* FindLayoutDevice(const kit::PlotSettings* objectId);

    kit::DrawingContext* GetPrintContext() const { return m_pPrintContext.get(); }
    kit::DrawingContext* GetScreenContext() const { return m_pScreenContext.get(); }

    // Held while one of the document's viewports is drawn and while its devices are released:
    // one thread at a time draws a document, and a release waits for a drawing to end.
    SingleThreadSection& GetDrawLock() const { return m_cDrawLock; }

    int SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level) override;
    // Entries stored in the file stand in for those of the drawing only while the drawing cannot
    // be read; once it is read its own entries replace them, so a project does not grow with
    // every save and load.
    int LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data) override;

private:
    void ClearLayoutDevices();
    void LoadLayoutDevices(pugi::xml_node list);

    std::shared_ptr<kit::Database> m_pDatabase;
    LayoutDeviceList m_lstLayoutDevices;
    std::unique_ptr<kit::DrawingContext> m_pPrintContext;
    std::unique_ptr<kit::DrawingContext> m_pScreenContext;
    mutable SingleThreadSection m_cDrawLock;
    QString m_strPlotStyleName;
};
