#pragma once
// One sheet of a DWG or DXF drawing: a recognised frame, a layout or a page setup. Besides the
// sheet of every viewport it knows the layout it shows and the plot settings that govern its
// output (the layout itself or a named page setup), held by counted references that keep the
// drawing alive, and by their database handles, with which it finds them again when a project is
// read and its drawing re-opened.
#include "core/model/CViewPort.h"
#include "kit/db/Handle.h"
#include "kit/db/Layout.h"
#include "kit/db/PlotSettings.h"
#include "kit/render/DisplayDevice.h"
#include "kit/render/IndexPalette.h"

#include <QRect>
#include <cstdint>
#include <memory>

class CDwgSettingConfig;
class CViewContex;
namespace config {
template <class Owner>
struct ConfigField;
}

class CDWGViewPort : public CViewPort {
    QD_DECLARE_RUNTIME_CLASS(CDWGViewPort)
public:
    CDWGViewPort() = default;
    // Copies the sheet and every member; the copy shares the layout and plot settings.
    CDWGViewPort(const CDWGViewPort& other);
    ~CDWGViewPort() override;

    int IsUsingAcadPlotSetting() const { return m_bUsingAcadPlotSetting; }
    // With a nonzero flag the sheet becomes the printable area of the plot settings' paper
    // (turned by the plot rotation) at 1:1. The flag is stored in every case.
    void SetUsingAcadPlotSetting(int flag);

    std::shared_ptr<kit::Layout> GetLayout() const { return m_pLayout; }
    void SetLayout(std::shared_ptr<kit::Layout> layout);
    kit::Handle GetLayoutHandle() const { return m_hLayout; }
    std::shared_ptr<kit::PlotSettings> GetPSet() const { return m_pPSet; }
    void SetPSet(std::shared_ptr<kit::PlotSettings> settings);
    kit::Handle GetPSetHandle() const { return m_hPSet; }

    // Framed content (viewports, OLE frames) or a paper-space sheet: it may not be turned.
    int HaveOle() const { return m_bHaveOle; }
    void SetHaveOle(int have) { m_bHaveOle = have; }

    // The background the sheet is drawn on: white.
    static std::uint32_t activeBackground() { return 0xFFFFFF; }
    // The colours of the colour index on that background.
    static const kit::IndexPalette::Colors& curPalette();

    // Draws the sheet into target (painter coordinates), turned by angle (0, 90, 180 or 270
    // degrees), less the window's margins (millimetres). On a printer or PDF writer, or an image
    // marked as a print page (a print preview), the sheet is plotted: lineweights at
    // unitsPerMillimetre x lineweightFactor, colours as colourMode says (0 grey), with the
    // plot-style table of the output task; on any other device it is shown on screen.
    // -1 without a drawing, 1 drawn, 0 not drawn (nothing to draw into, no layout or display
    // module, cancelled, a degenerate scale, or an error while drawing). One thread at a time
    // draws a document.
    int OnDraw(QPainter* painter, const QRect& outer, const QRect& target, double angle, double unitsPerMillimetre,
               double lineweightFactor, int colourMode, double leftMargin, double topMargin, double rightMargin,
               double bottomMargin, CViewContex* contex) override;
    // Releases the screen, preview and printer devices of the viewport's plot settings (shared
    // with the other viewports of the same plot settings); the next drawing makes them again.
    void ReleaseDispCach() override;

    // Extracts the sheet's information tables into its table array with a CDWGQuorelDelvan.
    int DelvInformation(int mode, CQuorelDelvanConfig* config, CDelvanContex* contex) override;

    // Writes the signing text ("[field;value]" pairs, a value "text%%Fpicture path") into the
    // cells of the table laid over the sheet, spreading the records over the table's copies by
    // its fixed number of rows. The result of the last table write: 0, or -1 when a cell could
    // not be written. The sheet counts as signed only when something was written and nothing
    // failed; a signing that fails takes what it wrote out of the drawing again. Signing waits
    // for a drawing of the document in progress.
    int Sign(int flag, CQuorelTableConfig* table, const QString& value, CDelvanContex* contex) override;

    int SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level) override;
    // With the document's drawing open, the layout and plot settings are found again by their
    // handles; a handle that finds nothing of the kind leaves the reference empty and is kept.
    int LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data) override;

private:
    // The viewport's own values in the project file, behind its base part.
    static const config::ConfigField<CDWGViewPort> kStoredFields[];

    int OnPaintDwg(QPainter* painter, const QRect& target, double angle, int colourMode, double leftMargin,
                   double topMargin, double rightMargin, double bottomMargin, CViewContex* contex);
    int OnPrintDwg(QPainter* painter, const QRect& target, double angle, double unitsPerMillimetre,
                   double lineweightFactor, int colourMode, double leftMargin, double topMargin, double rightMargin,
                   double bottomMargin, CViewContex* contex);
    int OnPreviewDwg(QPainter* painter, const QRect& target, double angle, double unitsPerMillimetre,
                     double lineweightFactor, int colourMode, double leftMargin, double topMargin,
                     double rightMargin, double bottomMargin, CViewContex* contex);
    // Plotting through the printer or the preview device slot.
    int PlotDwg(std::unique_ptr<kit::DisplayDevice>& slot, QPainter* painter, const QRect& target, double angle,
                double unitsPerMillimetre, double lineweightFactor, int colourMode, double leftMargin,
                double topMargin, double rightMargin, double bottomMargin, CViewContex* contex);
    // Places the view of the device over the sheet: 1, or 0 when it cannot be placed.
    int OnShowRect(kit::DisplayDevice& device, const QRect& target, double angle, double widening, double leftMargin,
                   double topMargin, double rightMargin, double bottomMargin);
    // Loads the plot-style table of the output task into the document's printing context, for
    // the layout (null: the drawing's active layout).
    void preparePlotstyles(kit::Layout* layout, CViewContex* contex);
    void setModelLayoutActive();
    // The device slots of the viewport's plot settings; null when the document has no entries.
    std::unique_ptr<kit::DisplayDevice>* ScreenShowDevice();
    std::unique_ptr<kit::DisplayDevice>* PreviewDevice();
    std::unique_ptr<kit::DisplayDevice>* PrinterDevice();

    int m_bUsingAcadPlotSetting = 0;
    std::shared_ptr<kit::Layout> m_pLayout;
    kit::Handle m_hLayout;
    std::shared_ptr<kit::PlotSettings> m_pPSet;
    kit::Handle m_hPSet;
    int m_bHaveOle = 0;
};
