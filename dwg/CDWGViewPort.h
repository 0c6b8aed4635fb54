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

#include <cstdint>
#include <memory>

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

    // Extracts the sheet's information tables into its table array with a CDWGQuorelDelvan.
    int DelvInformation(int mode, CQuorelDelvanConfig* config, CDelvanContex* contex) override;

    int SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level) override;
    // With the document's drawing open, the layout and plot settings are found again by their
    // handles; a handle that finds nothing of the kind leaves the reference empty and is kept.
    int LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data) override;

private:
    int m_bUsingAcadPlotSetting = 0;
    std::shared_ptr<kit::Layout> m_pLayout;
    kit::Handle m_hLayout;
    std::shared_ptr<kit::PlotSettings> m_pPSet;
    kit::Handle m_hPSet;
    int m_bHaveOle = 0;
};
