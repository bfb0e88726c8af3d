#include "shell/kelvane_factory.h"

#include <new>

#include "shell/kelvane_obj.h"
#include "shell/module_lock.h"

namespace kelvane {

namespace {

HRESULT KELVANE_STDCALL FactoryQueryInterface(KelvaneClassFactory* self, const IID* riid, void** ppv) {
    if (ppv == nullptr) {
        return E_POINTER;
    }
    if (riid != nullptr && (SameGuid(*riid, IID_IUnknown) || SameGuid(*riid, IID_IClassFactory))) {
        *ppv = self;
        self->lpVtbl->AddRef(self);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG KELVANE_STDCALL FactoryAddRef(KelvaneClassFactory* self) {
    return static_cast<ULONG>(AddReference(*CKelvaneFactory::From(self)));
}

ULONG KELVANE_STDCALL FactoryRelease(KelvaneClassFactory* self) {
    CKelvaneFactory* factory = CKelvaneFactory::From(self);
    const int32_t count = DropReference(*factory);
    if (count == 0) {
        delete factory;
    }
    return static_cast<ULONG>(count);
}

HRESULT KELVANE_STDCALL FactoryCreateInstance(KelvaneClassFactory*, void* outer, const IID* riid, void** ppv) {
    if (ppv == nullptr) {
        return E_POINTER;
    }
    if (outer != nullptr) {
        return CLASS_E_NOAGGREGATION;
    }
    return CreateKelvaneObject(riid, ppv);
}

HRESULT KELVANE_STDCALL FactoryLockServer(KelvaneClassFactory*, BOOL) { return E_NOTIMPL; }

const KelvaneClassFactoryVtbl factoryMethods = {
    FactoryQueryInterface, FactoryAddRef, FactoryRelease, FactoryCreateInstance, FactoryLockServer,
};

}  // namespace

CKelvaneFactory::CKelvaneFactory() {
    lpVtbl = &factoryMethods;
    LockModule();
}

CKelvaneFactory::~CKelvaneFactory() { UnlockModule(); }

HRESULT GetKelvaneClassObject(const CLSID* rclsid, const IID* riid, void** ppv) {
    if (ppv == nullptr) {
        return E_POINTER;
    }
    if (rclsid == nullptr || !SameGuid(*rclsid, CLSID_Kelvane)) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    CKelvaneFactory* factory = new (std::nothrow) CKelvaneFactory;
    if (factory == nullptr) {
        return E_OUTOFMEMORY;
    }
    const HRESULT result = FactoryQueryInterface(factory->Interface(), riid, ppv);
    // A factory that no one holds is not left behind.
    if (FAILED(result)) {
        delete factory;
    }
    return result;
}

HRESULT CanUnloadKelvane() { return ModuleLockCount() == 0 ? S_OK : S_FALSE; }

}  // namespace kelvane
