#pragma once
// Start-up and shut-down of the DWG module, called by the program (no loader hooks), and the
// module's process-wide objects.
#include "core/model/SingleThreadSection.h"
#include "dwg/MyServices.h"

// The module lock: at most one drawing file is read or re-read, and at most one proxy entity
// exploded, at a time.
extern SingleThreadSection g_cModuleLock;
// The services of reads that belong to no extraction worker (documents re-read with a project).
extern MyServices g_cModuleServices;

// Registers the module's stored classes and opens its registry key. Safe to call more than once;
// 1 on success, 0 when the module cannot start (nothing is thrown).
int DWGFileDelvanInitialize();
// Closes what start-up opened. Safe to call without start-up.
void DWGFileDelvanUninitialize();
