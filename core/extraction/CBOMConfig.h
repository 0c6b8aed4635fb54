#pragma once
#include "core/model/CQuorelObject.h"

#include <QString>

// The BOM definitions of a configuration set, one file per definition in its "BOMs" folder.
class CBOMConfig : public CQuorelObject {
    QD_DECLARE_RUNTIME_CLASS(CBOMConfig)
public:
    CBOMConfig() = default;
    // Reads the definitions of the configuration set: nonzero on success, 0 when a file cannot be
    // parsed.
    int Load(const QString& industry);
    // Takes a handle for itself, then for every definition in list order.
    void AssignHandle(CQuorelProject* project, int renew) override;
};
