#pragma once
// One layout or model-space page setup of a drawing document with the devices made for it.
#include "dwg/DwgLayoutDevice.h"
#include "kit/db/Handle.h"
#include "kit/db/PlotSettings.h"

#include <QString>
#include <memory>

struct LayoutDevice {
    // The layout or page setup in the document's database; null when not resolved.
    const kit::PlotSettings* objectId = nullptr;
    kit::Handle DwgHandle;
    bool ModeType = false;              // a model-space layout or page setup
    QString LayoutName;                 // empty for a page setup
    std::unique_ptr<DwgLayoutDevice> screenDevice;
    std::unique_ptr<DwgLayoutDevice> printerDevice;
    std::unique_ptr<DwgLayoutDevice> previewDevice;
};
