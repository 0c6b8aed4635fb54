#pragma once
// The geometry library's own small text box: an attach point, two alignment codes, the contents
// and a box. It lives in the namespace `ksge` because the extraction subsystem has a stored-object
// class of the same name in the same process.
#include <memory>

#include "geometry/C3Point.h"
#include "geometry/CExtents.h"
#include "geometry/CGeoObject.h"
#include "geometry/GeoDefs.h"

class CAffine;

namespace ksge {

class CText : public CGeoObject {
public:
    CText() = default;
    // Copies the contents and the box.
    CText(const CText& other);
    CText& operator=(const CText& other);
    ~CText() override;

    void SetAttachPoint(const C3Point& point) { m_attachPoint = point; }
    C3Point& GetAttachPoint() { return m_attachPoint; }
    const C3Point& GetAttachPoint() const { return m_attachPoint; }
    // Alignment codes, stored as given.
    void SetHAlignMode(char mode) { m_hAlign = mode; }
    char GetHAlignMode() const { return m_hAlign; }
    void SetVAlignMode(char mode) { m_vAlign = mode; }
    char GetVAlignMode() const { return m_vAlign; }
    // Replaces the contents with a copy (none for a null text): 1, or 0 when the copy cannot be
    // made (the old contents stay).
    int SetContents(const wchar_t* text);
    // Null when there are none.
    const wchar_t* GetContents() const { return m_pContents.get(); }
    // Takes ownership of box (which may be none) in place of the old one.
    void SetExtents(CExtents* box) { m_pBox.reset(box); }
    // A copy of the box; a text without one gets a default (empty) box, kept from then on.
    CExtents GetExtents();
    // -1: the library does not measure text.
    GeoStatus UpdateExtents(int tight, int skipStart, CExtents& box, CAffine* transform);

private:
    C3Point m_attachPoint;
    char m_hAlign = 0;
    char m_vAlign = 0;
    std::unique_ptr<wchar_t[]> m_pContents;
    std::unique_ptr<CExtents> m_pBox;
};

} // namespace ksge
