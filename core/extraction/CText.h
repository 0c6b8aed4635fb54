#pragma once
// A text met in a drawing, as the text accepters hand it to the field filters: where it is
// inserted, its direction and alignment, its decoded contents and the entity it came from. Every
// hit test and ordering of the filters uses the insertion point only. Stored, it keeps just its
// handle.
#include "core/model/CQuorelObject.h"
#include "core/model/ZPPoint.h"

#include <QString>

class CText : public CQuorelObject {
    QD_DECLARE_RUNTIME_CLASS(CText)
public:
    CText() = default;
    CText(const ZPPoint& attachPoint, const QString& contents, char hAlign, char vAlign);
    // Copies the geometry (direction included), contents and source; the copy has no handle.
    CText(const CText& other);
    // Copies everything, the base's handle and modified flag included.
    CText& operator=(const CText& other);
    ~CText() override = default;

    void SetAttachPoint(const ZPPoint& p) { m_ptAttach = p; }
    ZPPoint& GetAttachPoint() { return m_ptAttach; }
    const ZPPoint& GetAttachPoint() const { return m_ptAttach; }
    void SetXDirect(const ZPPoint& p) { m_ptXDirect = p; }
    ZPPoint& GetXDirect() { return m_ptXDirect; }
    const ZPPoint& GetXDirect() const { return m_ptXDirect; }
    void SetHAlignMode(char mode) { m_cHAlign = mode; }
    char GetHAlignMode() const { return m_cHAlign; }
    void SetVAlignMode(char mode) { m_cVAlign = mode; }
    char GetVAlignMode() const { return m_cVAlign; }
    int SetContents(const QString& contents)
    {
        m_strContents = contents;
        return 1;
    }
    const QString& GetContents() const { return m_strContents; }
    // The drawing entity behind the text; not owned, may be null.
    void SetSourceObj(void* source) { m_pSourceObj = source; }
    void* GetSourceObj() const { return m_pSourceObj; }

private:
    ZPPoint m_ptAttach;
    ZPPoint m_ptXDirect;
    char m_cHAlign = 0;
    char m_cVAlign = 0;
    QString m_strContents;
    void* m_pSourceObj = nullptr;
};
