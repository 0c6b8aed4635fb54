#pragma once
#include "core/model/CQuorelObject.h"

#include <QString>

// Configuration object of a configuration set, stored in "PrintSettingConfig.xml".
class CPrintSettingConfig : public CQuorelObject {
    QD_DECLARE_RUNTIME_CLASS(CPrintSettingConfig)
public:
    CPrintSettingConfig() = default;
    // Reads the file of the configuration set (the current industry when empty): nonzero when it
    // was read or does not exist, 0 when it cannot be parsed.
    int Load(const QString& industry);
};
