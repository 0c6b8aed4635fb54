#pragma once
// The process-wide user preferences and configuration instances.
#include <QString>

class MainUserPreference {
public:
    // Name of the current configuration set ("CurrentIndustry"; default "Mechanical").
    static QString m_strCurrentIndustry;
    // Output task type ("TaskType"; default 0).
    static int m_nTaskType;
};
