#pragma once
// Lets minizip read and write through an open QIODevice instead of a C file, so that an archive
// can be written into a QSaveFile (which only replaces its target when everything was written)
// and read from any path Qt can open.
#include <minizip/ioapi.h>

class QIODevice;

namespace platform {

// The callbacks for zipOpen2_64 / unzOpen2_64. Pass the open QIODevice* as the "path" argument;
// the archive never closes or deletes the device, its owner does.
zlib_filefunc64_def ZipDeviceFunctions();

} // namespace platform
