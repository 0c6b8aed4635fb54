#include "core/model/CEngineerArchive.h"

#include "core/extraction/XmlValues.h"
#include "core/model/CDrawingWindow.h"
#include "core/model/CProductStructure.h"
#include "core/model/CQuorelProject.h"
#include "core/model/CReport.h"
#include "host/CDelvanContex.h"
#include "platform/LeadingNumber.h"
#include "platform/Xml.h"

#include <cstring>

int CEngineerArchive::SaveToXML(pugi::xml_document&, pugi::xml_node parent, int level) const
{
    using namespace platform::xml;
    if (!AppendTextElement(parent, "Type", xmlvalues::WriteInt(m_nType), level))
        return 0;
    if (m_pObject && !AppendTextElement(parent, "ArchiveRef", m_pObject->RetHandle().ToAscii(), level))
        return 0;
    return CloseElement(parent, level) ? 1 : 0;
}

int CEngineerArchive::LoadFromXML(pugi::xml_node node, CDelvanContex* contex)
{
    if (!node)
        return 0;
    bool haveReference = false;
    CInfoHandle reference;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (std::strcmp(child.name(), "Type") == 0) {
            m_nType = platform::LeadingInt(platform::xml::ElementText(child));
        } else if (std::strcmp(child.name(), "ArchiveRef") == 0) {
            reference.InitHandle(platform::xml::ElementText(child));
            haveReference = true;
        }
    }
    if (!haveReference || !contex || !contex->GetProject())
        return 1;
    m_pObject = contex->GetProject()->FromHandle(reference);
    if (m_nType == ARCHIVE_DESIGN && m_pObject && !platform::RuntimeCast<CDrawingWindow>(m_pObject)) {
        m_pObject = nullptr;
        if (contex->GetReport())
            contex->GetReport()->addRecord(WARNCODE_BAD_STRUCTURE_REFERENCE, CProductStructure::BadReferenceText(),
                                           reference.ToAscii());
    }
    return 1;
}
