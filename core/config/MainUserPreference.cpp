#include "core/config/MainUserPreference.h"

QString MainUserPreference::m_strCurrentIndustry = QStringLiteral("Mechanical");
int MainUserPreference::m_nTaskType = 0;
