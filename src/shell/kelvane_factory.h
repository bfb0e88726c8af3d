// CKelvaneFactory: the class factory (IClassFactory) of the extractor class.
#pragma once

#include "shell/com_header.h"

namespace kelvane {

// Its method table is the header's KelvaneClassFactoryVtbl, the binary
// layout of IClassFactory, whose slots take the KelvaneClassFactory that
// hosts call them with.
struct CKelvaneFactory : ComHeader {
    CKelvaneFactory();
    ~CKelvaneFactory();
    CKelvaneFactory(const CKelvaneFactory&) = delete;
    CKelvaneFactory& operator=(const CKelvaneFactory&) = delete;

    // The factory behind a KelvaneClassFactory pointer this module handed out.
    static CKelvaneFactory* From(KelvaneClassFactory* self) {
        return static_cast<CKelvaneFactory*>(reinterpret_cast<ComHeader*>(self));
    }
    KelvaneClassFactory* Interface() { return reinterpret_cast<KelvaneClassFactory*>(static_cast<ComHeader*>(this)); }
    const KelvaneClassFactoryVtbl& Slots() const { return *static_cast<const KelvaneClassFactoryVtbl*>(lpVtbl); }
};

// DllGetClassObject: a new factory for CLSID_Kelvane, queried for riid.
HRESULT GetKelvaneClassObject(const CLSID* rclsid, const IID* riid, void** ppv);
// DllCanUnloadNow: S_OK when no factory or object lives, else S_FALSE.
HRESULT CanUnloadKelvane();

}  // namespace kelvane
