#pragma once
#include "kit/db/Handle.h"
#include "kit/dxf/DxfGroup.h"

#include <QByteArray>
#include <QString>

namespace kit {

// Conversions of group values for the custom fields, and the state they keep while one record
// is read (reset for every record).
class DxfValues {
public:
    virtual ~DxfValues() = default;
    virtual double real(const DxfGroup& g) = 0;
    virtual int integer(const DxfGroup& g) = 0;
    virtual QString string(const DxfGroup& g) = 0;
    virtual QByteArray bytes(const DxfGroup& g) = 0;
    virtual Handle handle(const DxfGroup& g) = 0;
    virtual int release() const = 0;

    int state = 0;           // a custom field's own progress through the record
    int counter = 0;
    QString pendingName;     // dictionaries: the name waiting for its handle
};

} // namespace kit
