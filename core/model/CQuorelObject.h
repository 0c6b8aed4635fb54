#pragma once
// Base of every object kept in a project or a configuration file: a handle that names it within
// its project, and XML persistence. Each field is one child element whose text is its value; the
// base part comes first as an element "CQuorelObject" holding "ObjHandle"; indentation is written
// as text nodes; readers match element names exactly and skip everything else.
#include "core/model/CInfoHandle.h"
#include "platform/RuntimeClass.h"

#include <pugixml.hpp>

class CQuorelProject;
class CDelvanContex;

class CQuorelObject : public platform::RuntimeObject {
    QD_DECLARE_RUNTIME_CLASS(CQuorelObject)
public:
    CQuorelObject() = default;
    explicit CQuorelObject(const CInfoHandle& handle) : m_hHandle(handle) {}
    // A copy has the same handle and modified flag, but is not entered in any handle table.
    CQuorelObject(const CQuorelObject& other);
    CQuorelObject& operator=(const CQuorelObject& other);
    // Leaves its project's handle table, so no entry outlives the object.
    ~CQuorelObject() override;

    const CInfoHandle& RetHandle() const { return m_hHandle; }
    int IsModified() const { return m_nModified; }
    void SetModified(int modified) { m_nModified = modified; }

    // Takes a handle from the project (a new one when renew is nonzero or the handle is null) and
    // enters itself in the project's handle table.
    virtual void AssignHandle(CQuorelProject* project, int renew);
    // Appends the object's fields to parent, an element at indentation depth level. 1, or 0 when
    // the document could not take an element.
    virtual int SaveToXML(pugi::xml_document& doc, pugi::xml_node parent, int level);
    // Reads the fields from node. With a context that has a project, the object is entered in the
    // project's handle table. 1, or 0 on an error.
    virtual int LoadFromXML(pugi::xml_node node, CDelvanContex* contex, void* data);

    // The handle table entry of an object belongs to at most one project; set by the project.
    CQuorelProject* RegisteredProject() const { return m_pRegisteredProject; }

protected:
    // Writes the base part: an element "CQuorelObject" (behind an indentation) with the handle.
    int SaveBasePart(pugi::xml_document& doc, pugi::xml_node parent, int level);
    // For readers: when child is the base part's element, reads it and returns true.
    bool LoadBasePart(pugi::xml_node child, CDelvanContex* contex, void* data, int& result);

private:
    void LeaveRegisteredProject();

    friend class CQuorelProject;
    int m_nModified = 0;
    CInfoHandle m_hHandle;
    CQuorelProject* m_pRegisteredProject = nullptr;
};
