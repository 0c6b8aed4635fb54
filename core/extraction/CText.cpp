#include "core/extraction/CText.h"

QD_IMPLEMENT_RUNTIME_CLASS(CText, CQuorelObject)

CText::CText(const ZPPoint& attachPoint, const QString& contents, char hAlign, char vAlign)
    : m_ptAttach(attachPoint), m_cHAlign(hAlign), m_cVAlign(vAlign), m_strContents(contents)
{
}

CText::CText(const CText& other)
    : CQuorelObject(),
      m_ptAttach(other.m_ptAttach),
      m_ptXDirect(other.m_ptXDirect),
      m_cHAlign(other.m_cHAlign),
      m_cVAlign(other.m_cVAlign),
      m_strContents(other.m_strContents),
      m_pSourceObj(other.m_pSourceObj)
{
}

CText& CText::operator=(const CText& other)
{
    if (this != &other) {
        CQuorelObject::operator=(other);
        m_ptAttach = other.m_ptAttach;
        m_ptXDirect = other.m_ptXDirect;
        m_cHAlign = other.m_cHAlign;
        m_cVAlign = other.m_cVAlign;
        m_strContents = other.m_strContents;
        m_pSourceObj = other.m_pSourceObj;
    }
    return *this;
}
