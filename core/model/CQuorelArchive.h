#pragma once
// A plain stored object with three texts; stored with its base part only.
#include "core/model/CQuorelObject.h"

#include <QString>

class CQuorelArchive : public CQuorelObject {
    QD_DECLARE_RUNTIME_CLASS(CQuorelArchive)
public:
    CQuorelArchive() = default;
    explicit CQuorelArchive(const CInfoHandle& handle) : CQuorelObject(handle) {}

    int SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level) override;
    int LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data) override;

    QString m_strText1;
    QString m_strText2;
    QString m_strText3;
};
