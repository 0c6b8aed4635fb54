#include "platform/RuntimeClass.h"

#include <map>
#include <mutex>
#include <string>

namespace platform {

const RuntimeClass RuntimeObject::classRuntimeObject{"RuntimeObject", nullptr, nullptr};

bool RuntimeClass::IsDerivedFrom(const RuntimeClass* other) const
{
    for (const RuntimeClass* cls = this; cls; cls = cls->base)
        if (cls == other)
            return true;
    return false;
}

const RuntimeClass* RuntimeObject::GetRuntimeClass() const
{
    return &classRuntimeObject;
}

bool RuntimeObject::IsKindOf(const RuntimeClass* cls) const
{
    const RuntimeClass* mine = GetRuntimeClass();
    return mine && cls && mine->IsDerivedFrom(cls);
}

namespace {

struct Registry {
    std::mutex lock;
    std::map<std::string, const RuntimeClass*> classes;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

} // namespace

void ClassRegistry::Register(const RuntimeClass* cls)
{
    if (!cls || !cls->name)
        return;
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    registry.classes.emplace(cls->name, cls);
}

const RuntimeClass* ClassRegistry::Find(const QString& name)
{
    Registry& registry = TheRegistry();
    std::lock_guard guard(registry.lock);
    const auto it = registry.classes.find(name.toStdString());
    return it == registry.classes.end() ? nullptr : it->second;
}

RuntimeObject* ClassRegistry::Create(const QString& name)
{
    const RuntimeClass* cls = Find(name);
    return cls ? cls->CreateObject() : nullptr;
}

} // namespace platform
