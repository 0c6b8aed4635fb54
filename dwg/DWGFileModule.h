#pragma once
// Start-up and shut-down of the DWG module, called by the program (no loader hooks), and the
// module's process-wide objects.
#include "core/model/SingleThreadSection.h"
#include "dwg/DwgModuleServices.h"
#include "kit/raster/RasterServices.h"
#include "kit/render/DisplayModule.h"

#include <memory>

// The module lock, around what drawing readers share: the look-up of a drawing's fonts with its
// records, a file re-read through the module's services, a proxy entity exploded, the process-wide
// minimum frame-line length set. The parsing of files that workers read runs outside it, several
// at a time.
extern SingleThreadSection g_cModuleLock;
// The services of reads that belong to no extraction worker (documents re-read with a project).
extern DwgModuleServices g_cModuleServices;
// The display module that makes the devices viewports are drawn through; empty when there is
// none, and then nothing is drawn. Set at start-up, read without a lock.
extern std::shared_ptr<kit::DisplayModule> g_pGsModule;
// The raster services that read signature pictures; empty until the first one is written, then
// kept until shut-down.
extern std::shared_ptr<kit::RasterServices> g_pRasterServices;
// Loads the raster services once; null when they cannot be had.
std::shared_ptr<kit::RasterServices> LoadRasterServices();

// Registers the module's stored classes and opens its registry key. Safe to call more than once;
// 1 on success, 0 when the module cannot start (nothing is thrown).
int DWGFileDelvanInitialize();
// Closes what start-up opened. Safe to call without start-up.
void DWGFileDelvanUninitialize();
