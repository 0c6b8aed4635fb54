#pragma once
// Finds the shared sample data ("shared/data" beside the project) when a program runs, so that a
// build in any folder reads the same drawings.
#include <QString>

namespace platform::testing {

// The folder that the environment variable QD_SHARED_DATA_DIR names (empty when it names no
// folder); without that variable, "shared/data" beside the nearest folder above the running
// program that has it (a build inside the project finds the project's sibling); else empty.
QString LocateSharedDataDir();

} // namespace platform::testing
