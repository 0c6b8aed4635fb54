/*
 * Holds one unowned pointer to the main frame; the latest Install call replaces it.
 */
#include "app/shell/MainFrameInterface.h"

namespace {

MainFrameInterface* g_mainFrame = nullptr;

} // namespace

MainFrameInterface* MainFrameInterface::Current()
{
    return g_mainFrame;
}

void MainFrameInterface::Install(MainFrameInterface* frame)
{
    g_mainFrame = frame;
}
