#pragma once
// Makes display devices. The drawing module holds one module for the process; a test may put a
// module of its own in its place.
#include "kit/render/DisplayDevice.h"

#include <memory>

namespace kit {

class DisplayModule {
public:
    virtual ~DisplayModule() = default;
    virtual std::unique_ptr<DisplayDevice> createDevice();
};

} // namespace kit
