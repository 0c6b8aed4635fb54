#include "app/shell/PaneKey.h"

#include <QObject>
#include <QVariant>

#include <atomic>

namespace {

// The serial number lives on the object itself, so it goes with the object; a later object at
// the same address gets a new one.
constexpr char kSerialProperty[] = "qdPaneKeySerial";

std::uint64_t SerialOf(const QObject* owner)
{
    static std::atomic<std::uint64_t> next{1};
    const QVariant stored = owner->property(kSerialProperty);
    if (stored.isValid())
        return stored.toULongLong();
    const std::uint64_t serial = next.fetch_add(1);
    const_cast<QObject*>(owner)->setProperty(kSerialProperty, QVariant::fromValue<qulonglong>(serial));
    return serial;
}

} // namespace

PaneKey PaneKey::Of(const QObject* owner, std::int64_t handle)
{
    if (!owner)
        return PaneKey();
    return PaneKey(SerialOf(owner), handle);
}
