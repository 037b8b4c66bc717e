/*
 * Keeps run-time class information in a linked list, so that classes can be found and created by
 * name. Registrar objects push their CRuntimeClass onto the list, and FromName searches it under
 * the same mutex. Kind tests need no list: they follow the base class pointers from the object's
 * own class.
 */
#include "platform/base/cobject.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

struct Registry {
    std::mutex lock;
    CRuntimeClass* first = nullptr;
};

Registry& TheRegistry() {
    // Constructed on first use, so registrars in different source files can run in any order
    // during static initialisation.
    static Registry r;
    return r;
}

} // namespace

namespace platform {

void AssertFailed(const char* expr, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, expr);
    std::abort();
}

RuntimeClassRegistrar::RuntimeClassRegistrar(CRuntimeClass* cls) {
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    // Pushed at the front, so of two classes with the same name FromName finds the one registered
    // later.
    cls->m_pNextClass = r.first;
    r.first = cls;
}

} // namespace platform

CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr, nullptr,
                                       nullptr};
static platform::RuntimeClassRegistrar suite_register_CObject(&CObject::classCObject);

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // The walk starts at the class itself, so a class counts as derived from itself.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base) return TRUE;
    return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(const char* className) {
    if (!className) return nullptr;
    Registry& r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    for (CRuntimeClass* c = r.first; c; c = c->m_pNextClass)
        if (std::strcmp(c->m_lpszClassName, className) == 0) return c;
    return nullptr;
}

CObject* CRuntimeClass::CreateObject(const char* className) {
    // FromName releases the lock on return, so the factory runs without it and may look up classes
    // itself.
    CRuntimeClass* c = FromName(className);
    return c ? c->CreateObject() : nullptr;
}

CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}

void CObject::Serialize(CArchive&) {}

BOOL CObject::IsSerializable() const {
    return GetRuntimeClass()->m_wSchema != 0xFFFF;
}

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const {
    return GetRuntimeClass()->IsDerivedFrom(cls);
}
