#include "core/model/CQuorelObject.h"

#include "core/model/CQuorelProject.h"
#include "host/CDelvanContex.h"
#include "platform/Xml.h"

#include <cstring>

QD_IMPLEMENT_RUNTIME_CLASS(CQuorelObject, platform::RuntimeObject)

CQuorelObject::CQuorelObject(const CQuorelObject& other)
    : platform::RuntimeObject(), m_nModified(other.m_nModified), m_hHandle(other.m_hHandle)
{
}

CQuorelObject& CQuorelObject::operator=(const CQuorelObject& other)
{
    if (this != &other) {
        if (m_pRegisteredProject && m_hHandle != other.m_hHandle)
            m_pRegisteredProject->ForgetObject(this);
        m_nModified = other.m_nModified;
        m_hHandle = other.m_hHandle;
    }
    return *this;
}

CQuorelObject::~CQuorelObject()
{
    if (m_pRegisteredProject)
        m_pRegisteredProject->ForgetObject(this);
}

void CQuorelObject::LeaveRegisteredProject()
{
    // The table finds the entry by the current handle, so it must go before the handle changes;
    // an entry left under the old handle would outlive the object.
    if (m_pRegisteredProject)
        m_pRegisteredProject->ForgetObject(this);
}

void CQuorelObject::AssignHandle(CQuorelProject* project, int renew)
{
    if (!project)
        return;
    // Filed in this project under its handle already (the project's table holds it there for as
    // long as it is registered): nothing to do, as for a unit met again along another path.
    if (!renew && !m_hHandle.IsNull() && m_pRegisteredProject == project)
        return;
    if (renew || m_hHandle.IsNull()) {
        LeaveRegisteredProject();
        if (renew && !m_hHandle.IsNull())
            project->RemoveHandle(m_hHandle);
        m_hHandle = CInfoHandle(project->AssignHandle());
    }
    project->AddToHandleTable(this);
}

int CQuorelObject::SaveToXML(pugi::xml_document&, pugi::xml_node parent, int level)
{
    if (!platform::xml::AppendTextElement(parent, "ObjHandle", m_hHandle.ToAscii(), level))
        return 0;
    return platform::xml::CloseElement(parent, level) ? 1 : 0;
}

int CQuorelObject::LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void*)
{
    if (!node)
        return 0;
    const pugi::xml_node handle = node.child("ObjHandle");
    if (handle) {
        LeaveRegisteredProject();
        m_hHandle.InitHandle(platform::xml::ElementText(handle));
        if (contex && contex->GetProject())
            contex->GetProject()->AddToHandleTable(this);
    }
    return 1;
}

int CQuorelObject::SaveBasePart(pugi::xml_document& doc, pugi::xml_node parent, int level)
{
    pugi::xml_node base = platform::xml::AppendElement(parent, "CQuorelObject", level);
    if (!base)
        return 0;
    return CQuorelObject::SaveToXML(doc, base, level + 1);
}

bool CQuorelObject::LoadBasePart(pugi::xml_node child, CDelvanContex* contex, void* data, int& result)
{
    if (child.type() != pugi::node_element || std::strcmp(child.name(), "CQuorelObject") != 0)
        return false;
    if (!CQuorelObject::LoadFromXML(child, contex, data))
        result = 0;
    return true;
}
