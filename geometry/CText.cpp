#include "geometry/CText.h"

#include <cwchar>
#include <new>

namespace ksge {

namespace {
std::unique_ptr<wchar_t[]> CopyText(const wchar_t* text, bool& ok)
{
    ok = true;
    if (!text)
        return nullptr;
    const std::size_t length = std::wcslen(text);
    std::unique_ptr<wchar_t[]> copy(new (std::nothrow) wchar_t[length + 1]);
    if (!copy) {
        ok = false;
        return nullptr;
    }
    std::wmemcpy(copy.get(), text, length + 1);
    return copy;
}
} // namespace

CText::CText(const CText& other)
    : CGeoObject(other), m_attachPoint(other.m_attachPoint), m_hAlign(other.m_hAlign), m_vAlign(other.m_vAlign)
{
    bool ok = true;
    m_pContents = CopyText(other.m_pContents.get(), ok);
    if (other.m_pBox)
        m_pBox.reset(new (std::nothrow) CExtents(*other.m_pBox));
}

CText& CText::operator=(const CText& other)
{
    if (this != &other) {
        CText copy(other);
        m_attachPoint = copy.m_attachPoint;
        m_hAlign = copy.m_hAlign;
        m_vAlign = copy.m_vAlign;
        m_pContents = std::move(copy.m_pContents);
        m_pBox = std::move(copy.m_pBox);
    }
    return *this;
}

CText::~CText() = default;

int CText::SetContents(const wchar_t* text)
{
    bool ok = true;
    std::unique_ptr<wchar_t[]> copy = CopyText(text, ok);
    if (!ok)
        return 0;
    m_pContents = std::move(copy);
    return 1;
}

CExtents CText::GetExtents()
{
    if (!m_pBox)
        m_pBox = std::make_unique<CExtents>();
    return *m_pBox;
}

GeoStatus CText::UpdateExtents(int, int, CExtents&, CAffine*)
{
    return GEO_NOT_AVAILABLE;
}

} // namespace ksge
