#include "core/extraction/XmlValues.h"

#include "platform/LeadingNumber.h"
#include "platform/Variant.h"

namespace xmlvalues {

QString WriteInt(std::int64_t value)
{
    return QString::number(value);
}

QString WriteDouble(double value)
{
    // Seventeen significant digits only where fifteen would not read back as the same value.
    QString text = platform::Variant::FormatReal(value, 15);
    if (platform::LeadingDouble(text) != value)
        text = platform::Variant::FormatReal(value, 17);
    return text;
}

} // namespace xmlvalues
