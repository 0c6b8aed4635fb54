/*
 * Adapts minizip's file callbacks to Qt devices. The stream that minizip carries from call to call
 * is the caller's own QIODevice pointer, so nothing is allocated on opening or released on
 * closing. Position and size come from the device, which must be open already and outlive the
 * minizip handle.
 */
#include "platform/ZipDeviceIo.h"

#include <QIODevice>

namespace platform {
namespace {

QIODevice* Device(voidpf stream)
{
    return static_cast<QIODevice*>(stream);
}

voidpf ZCALLBACK OpenDevice(voidpf, const void* device, int)
{
    return const_cast<void*>(device);
}

uLong ZCALLBACK ReadDevice(voidpf, voidpf stream, void* buffer, uLong size)
{
    // A Qt error (-1) becomes 0 bytes: cast straight to the unsigned uLong it would look like a
    // huge successful read.
    const qint64 read = Device(stream)->read(static_cast<char*>(buffer), static_cast<qint64>(size));
    return read < 0 ? 0 : static_cast<uLong>(read);
}

uLong ZCALLBACK WriteDevice(voidpf, voidpf stream, const void* buffer, uLong size)
{
    const qint64 written = Device(stream)->write(static_cast<const char*>(buffer), static_cast<qint64>(size));
    return written < 0 ? 0 : static_cast<uLong>(written);
}

ZPOS64_T ZCALLBACK TellDevice(voidpf, voidpf stream)
{
    return static_cast<ZPOS64_T>(Device(stream)->pos());
}

long ZCALLBACK SeekDevice(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    QIODevice* device = Device(stream);
    qint64 base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_CUR: base = device->pos(); break;
    case ZLIB_FILEFUNC_SEEK_END: base = device->size(); break;
    case ZLIB_FILEFUNC_SEEK_SET: break;
    default: return -1;
    }
    // The unsigned offset turns signed here, so a step back survives: 2^64 - 4 becomes -4, and
    // with a base of 100 the device goes to 96.
    return device->seek(base + static_cast<qint64>(offset)) ? 0 : -1;
}

int ZCALLBACK CloseDevice(voidpf, voidpf)
{
    return 0; // the device belongs to the caller
}

int ZCALLBACK DeviceError(voidpf, voidpf)
{
    return 0; // short reads and writes already tell minizip about failures
}

} // namespace

zlib_filefunc64_def ZipDeviceFunctions()
{
    zlib_filefunc64_def functions{};
    functions.zopen64_file = OpenDevice;
    functions.zread_file = ReadDevice;
    functions.zwrite_file = WriteDevice;
    functions.ztell64_file = TellDevice;
    functions.zseek64_file = SeekDevice;
    functions.zclose_file = CloseDevice;
    functions.zerror_file = DeviceError;
    functions.opaque = nullptr;
    return functions;
}

} // namespace platform
