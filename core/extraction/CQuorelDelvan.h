#pragma once
// Base of the extraction workers: it owns the frame filter of one viewport, leaves the extraction
// of a viewport to the drawing module, and fills the system fields of the extracted tables from
// the viewport's own properties.
#include "core/extraction/CQuorelFilter.h"

#include <memory>
#include <vector>

class CDelvanContex;
class CQuorelDelvanConfig;
class CQuorelTable;
class CViewPort;

class CQuorelDelvan {
public:
    CQuorelDelvan() = default;
    CQuorelDelvan(const CQuorelDelvan&) = delete;
    CQuorelDelvan& operator=(const CQuorelDelvan&) = delete;
    virtual ~CQuorelDelvan() = default;

    // Extracts the information tables of one viewport into tables.
    virtual int DelvViewPort(CViewPort* viewPort, int mode, CQuorelDelvanConfig* config,
                             std::vector<std::unique_ptr<CQuorelTable>>& tables, CDelvanContex* contex) = 0;
    // Every system field of every record takes the viewport's value of that field; a field whose
    // name the viewport does not know keeps its value. 0.
    virtual int ResolveSysProperty(CViewPort* viewPort, std::vector<std::unique_ptr<CQuorelTable>>& tables,
                                   CDelvanContex* contex);

    CQuorelFilter& GetFilter() { return m_cFilter; }

protected:
    CQuorelFilter m_cFilter;
};
