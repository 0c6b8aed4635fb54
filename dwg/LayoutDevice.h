#pragma once
// One layout or model-space page setup of a drawing document with the display devices made for
// it: every viewport of these plot settings draws through them, so they are made once and shared.
#include "kit/db/Handle.h"
#include "kit/db/PlotSettings.h"
#include "kit/render/DisplayDevice.h"

#include <QString>
#include <memory>

struct LayoutDevice {
    // The layout or page setup in the document's database; null when not resolved.
    const kit::PlotSettings* objectId = nullptr;
    kit::Handle DwgHandle;
    bool ModeType = false;              // a model-space layout or page setup
    QString LayoutName;                 // empty for a page setup
    std::unique_ptr<kit::DisplayDevice> screenDevice;
    std::unique_ptr<kit::DisplayDevice> printerDevice;
    std::unique_ptr<kit::DisplayDevice> previewDevice;
};
