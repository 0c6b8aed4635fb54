#pragma once
// A display device made for one layout or page setup of a drawing document (screen, printer or
// print preview). The drawing code makes the devices; the document keeps them per layout and
// drops them when they no longer fit (another plot style, a released display cache).
class DwgLayoutDevice {
public:
    virtual ~DwgLayoutDevice() = default;
    // Forgets every view the device has set up, ahead of its release.
    virtual void eraseAllViews() = 0;
};
