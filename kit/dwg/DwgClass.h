#pragma once
#include <QString>

namespace kit {

// One entry of the classes section: object types numbered from 500 on.
struct DwgClass {
    int number = 0;
    int proxyFlags = 0;
    QString appName;
    QString cppName;
    QString dxfName;
    bool wasZombie = false;
    int itemClassId = 0;   // 0x1F2 entity, 0x1F3 object
};

} // namespace kit
