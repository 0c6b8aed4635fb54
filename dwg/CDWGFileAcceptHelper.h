#pragma once
// The DWG module's reader of drawing files: each extraction worker holds one and reads every
// drawing of its batch through it. A file is read through the reader's own services, into a new DWG
// document that gets its viewports from the drawing's frames or from its layouts and page setups,
// as the DWG settings of the work say. Readers on several workers read at the same time: each
// parses into a database of its own, and only the look-up of a drawing's fonts takes the module
// lock.
#include "dwg/DwgModuleServices.h"
#include "host/CFileAcceptHelper.h"
#include "kit/db/Error.h"

#include <memory>

class CDWGDrawingDoc;
class CDWGViewPort;
class CDwgSettingConfig;
namespace kit {
class Layout;
class PlotSettings;
}

class CDWGFileAcceptHelper : public CFileAcceptHelper {
public:
    CDWGFileAcceptHelper();
    ~CDWGFileAcceptHelper() override;
    CDWGFileAcceptHelper(const CDWGFileAcceptHelper&) = delete;
    CDWGFileAcceptHelper& operator=(const CDWGFileAcceptHelper&) = delete;

    // A new document owned by the caller, possibly without viewports; null when the file cannot
    // be read (one report record: kit code, kit text, path, "文件加载失败") or the work was
    // cancelled before or right after reading (status cancelled, no record).
    std::unique_ptr<CDrawingDoc> AcceptFile(const QString& path, CDelvanContex* contex) override;

    DwgModuleServices& Services() { return m_cServices; }

private:
    std::unique_ptr<CDWGDrawingDoc> ReadDocument(const QString& path, CDelvanContex* contex, kit::Error& error);
    kit::Error NewPageSetupViewPorts(CDWGDrawingDoc& document, const CDwgSettingConfig& settings);
    kit::Error NewLayoutViewPorts(CDWGDrawingDoc& document, const CDwgSettingConfig& settings, bool byLayoutName,
                                  std::shared_ptr<kit::Layout>* modelLayout, QStringList* usedPageSetups);
    std::unique_ptr<CDWGViewPort> NewDWGViewPortFromLayout(CDWGDrawingDoc& document,
                                                           const std::shared_ptr<kit::Layout>& layout);
    std::unique_ptr<CDWGViewPort> NewDWGViewPortFromPlotSetting(const std::shared_ptr<kit::Layout>& layout,
                                                                const std::shared_ptr<kit::PlotSettings>& settings);

    DwgModuleServices m_cServices;
};
