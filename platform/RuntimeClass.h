#pragma once
// Run-time class information and creation by class name, for classes whose objects are stored in
// files and re-created from the class name written beside them.
//
// A class declares itself with QD_DECLARE_RUNTIME_CLASS in its body and QD_IMPLEMENT_RUNTIME_CLASS
// (or QD_IMPLEMENT_RUNTIME_CLASS_ABSTRACT) in its source file. Each library registers its classes
// in an explicit init call with ClassRegistry::Register, so no linker can drop a registration.
#include <QString>

namespace platform {

class RuntimeObject;

struct RuntimeClass {
    const char* name;
    const RuntimeClass* base;           // null for the root
    RuntimeObject* (*create)();         // null for classes that cannot be created by name

    // True when this class is `other` or derives from it.
    bool IsDerivedFrom(const RuntimeClass* other) const;
    RuntimeObject* CreateObject() const { return create ? create() : nullptr; }
};

class RuntimeObject {
public:
    virtual ~RuntimeObject() = default;
    virtual const RuntimeClass* GetRuntimeClass() const;
    bool IsKindOf(const RuntimeClass* cls) const;

    static const RuntimeClass classRuntimeObject;
    static const RuntimeClass& GetThisClass() { return classRuntimeObject; }
};

class ClassRegistry {
public:
    // Adds a class; a second class under a name already registered is ignored.
    static void Register(const RuntimeClass* cls);
    // The registered class of that name (exact spelling), or null.
    static const RuntimeClass* Find(const QString& name);
    // A new object of the registered class of that name, or null when the name is unknown or
    // the class cannot be created.
    static RuntimeObject* Create(const QString& name);
};

// Casts an object to T when its run-time class is T or derives from it; null otherwise.
template <class T>
T* RuntimeCast(RuntimeObject* object)
{
    return object && object->IsKindOf(&T::GetThisClass()) ? static_cast<T*>(object) : nullptr;
}
template <class T>
const T* RuntimeCast(const RuntimeObject* object)
{
    return object && object->IsKindOf(&T::GetThisClass()) ? static_cast<const T*>(object) : nullptr;
}

} // namespace platform

#define QD_DECLARE_RUNTIME_CLASS(ClassName)                                   \
public:                                                                       \
    static const ::platform::RuntimeClass& GetThisClass();                    \
    const ::platform::RuntimeClass* GetRuntimeClass() const override;         \
    static ::platform::RuntimeObject* CreateObject();

#define QD_IMPLEMENT_RUNTIME_CLASS_IMPL(ClassName, BaseName, Factory)         \
    const ::platform::RuntimeClass& ClassName::GetThisClass()                 \
    {                                                                         \
        static const ::platform::RuntimeClass cls{#ClassName, &BaseName::GetThisClass(), Factory}; \
        return cls;                                                           \
    }                                                                         \
    const ::platform::RuntimeClass* ClassName::GetRuntimeClass() const        \
    {                                                                         \
        return &GetThisClass();                                               \
    }

#define QD_IMPLEMENT_RUNTIME_CLASS(ClassName, BaseName)                       \
    ::platform::RuntimeObject* ClassName::CreateObject() { return new ClassName; } \
    QD_IMPLEMENT_RUNTIME_CLASS_IMPL(ClassName, BaseName, &ClassName::CreateObject)

#define QD_IMPLEMENT_RUNTIME_CLASS_ABSTRACT(ClassName, BaseName)              \
    ::platform::RuntimeObject* ClassName::CreateObject() { return nullptr; }  \
    QD_IMPLEMENT_RUNTIME_CLASS_IMPL(ClassName, BaseName, nullptr)
