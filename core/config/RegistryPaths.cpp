#include "core/config/RegistryPaths.h"

#include "platform/RegistryStore.h"

namespace {

// The room of the working buffers the texts are built in.
constexpr int kWorkingRoom = 2049;

bool CopyLimited(const QString& text, QString& out, int size)
{
    if (text.size() < size) {
        out = text;
        return true;
    }
    out = size > 0 ? text.left(size - 1) : QString();
    return false;
}

QString AppName()
{
    return QStringLiteral("Quorel Delvan") + QStringLiteral(" %1 ").arg(QStringLiteral("1.0")) + QStringLiteral("Talvex");
}

QString ApplicationRoot()
{
    return QStringLiteral("Software\\") + QStringLiteral("Kestrin") + u'\\' + AppName();
}

QString ProfilesRoot()
{
    return ApplicationRoot() + QStringLiteral("\\Profiles");
}

} // namespace

bool getFullRegistryKestrinSoftRoot(QString& out, int size, bool)
{
    return CopyLimited(ApplicationRoot(), out, size);
}

bool getRegistryProfilesRoot(QString& out, int size)
{
    return CopyLimited(ProfilesRoot(), out, size);
}

bool GetCurrentRegistryProfileName(QString& out, int size)
{
    const std::optional<platform::RegistryValue> value = platform::RegistryStore::User().QueryValue(ProfilesRoot(), QString());
    QString name;
    if (value && (value->type == platform::RegistryType::String || value->type == platform::RegistryType::ExpandString)
        && value->text.size() < size)
        name = value->text;
    if (name.isEmpty())
        name = QStringLiteral("Default");
    CopyLimited(name, out, size);
    return true;
}

bool SetCurrentRegistryProfileName(const QString& name)
{
    platform::RegistryStore store = platform::RegistryStore::User();
    if (!store.CreateKey(ProfilesRoot()))
        return false;
    return store.SetValue(ProfilesRoot(), QString(), platform::RegistryValue::String(name));
}

bool getRegCurrentProfileRoot(QString& out, int size)
{
    QString profile;
    GetCurrentRegistryProfileName(profile, kWorkingRoom);
    return CopyLimited(ProfilesRoot() + u'\\' + profile, out, size);
}

bool getRegKestrinSoftRoot(QString& out, int size)
{
    return CopyLimited(QStringLiteral("Kestrin"), out, size);
}

bool getRegAppName(QString& out, int size)
{
    return CopyLimited(AppName(), out, size);
}
