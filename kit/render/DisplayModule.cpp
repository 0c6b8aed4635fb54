/*
 * Hands each caller a newly built display device to own.
 */
#include "kit/render/DisplayModule.h"

namespace kit {

std::unique_ptr<DisplayDevice> DisplayModule::createDevice()
{
    return std::make_unique<DisplayDevice>();
}

} // namespace kit
