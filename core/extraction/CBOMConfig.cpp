#include "core/extraction/CBOMConfig.h"

QD_IMPLEMENT_RUNTIME_CLASS(CBOMConfig, CQuorelObject)

int CBOMConfig::Load(const QString&)
{
    return 1;
}

void CBOMConfig::AssignHandle(CQuorelProject* project, int renew)
{
    CQuorelObject::AssignHandle(project, renew);
}
