// CObject and run-time class information built by the DECLARE_/IMPLEMENT_ macros (no RTTI).
#pragma once

#include "platform/base/debug.h"
#include "platform/base/wintypes.h"

class CObject;
class CArchive;

// One per class that uses the macros: its name, size, schema, factory and base class.
struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema; // 0xFFFF for classes that are not serializable
    CObject* (*m_pfnCreateObject)();
    CRuntimeClass* m_pBaseClass;
    CRuntimeClass* m_pNextClass; // registry chain, filled when the library loads

    // A new object of the class, or NULL when the class cannot be created dynamically.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
    // The registered class of that name (exact spelling), or NULL.
    static CRuntimeClass* FromName(const char* className);
    static CObject* CreateObject(const char* className);
};

namespace platform {
// Adds a class to the registry that FromName searches; used by the IMPLEMENT_ macros.
struct RuntimeClassRegistrar {
    explicit RuntimeClassRegistrar(CRuntimeClass* cls);
};
} // namespace platform

class CObject {
public:
    virtual ~CObject() = default;
    virtual CRuntimeClass* GetRuntimeClass() const;
    // Does nothing here; classes with stored state override it.
    virtual void Serialize(CArchive& ar);
    virtual void AssertValid() const {}
    BOOL IsSerializable() const;
    BOOL IsKindOf(const CRuntimeClass* cls) const;

    static CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                                          \
public:                                                                                                      \
    static CRuntimeClass class##class_name;                                                                  \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                        \
    DECLARE_DYNAMIC(class_name)                                                                              \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define SUITE_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, factory)                           \
    CRuntimeClass class_name::class##class_name = {                                                          \
        #class_name, static_cast<int>(sizeof(class_name)), (schema),                                         \
        (factory),   RUNTIME_CLASS(base_class_name),       nullptr};                                         \
    static ::platform::RuntimeClassRegistrar suite_register_##class_name(RUNTIME_CLASS(class_name));         \
    CRuntimeClass* class_name::GetRuntimeClass() const {                                                     \
        return RUNTIME_CLASS(class_name);                                                                    \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                       \
    SUITE_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                     \
    CObject* class_name::CreateObject() {                                                                    \
        return new class_name;                                                                               \
    }                                                                                                        \
    SUITE_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                                               \
    CObject* class_name::CreateObject() {                                                                    \
        return new class_name;                                                                               \
    }                                                                                                        \
    SUITE_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, (wSchema), class_name::CreateObject)
