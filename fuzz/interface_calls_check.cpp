// Calls the IUnknown and IClassFactory slots of the class factory, and of
// the extractor object through the method table of each of its interfaces,
// the way a host holding the header's C view does, and one further slot of
// each table. Built in the fuzz preset, where -fsanitize=function stops any
// call through a slot whose function has another type than the slot.
#include <cstdio>
#include <cstdlib>

#include "shell/kelvane_factory.h"

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "interface_calls_check: %s\n", what);
        std::abort();
    }
}

}  // namespace

int main() {
    void* out = nullptr;
    Require(kelvane::GetKelvaneClassObject(&CLSID_Kelvane, &IID_IClassFactory, &out) == S_OK, "class object");
    auto* factory = static_cast<KelvaneClassFactory*>(out);
    const KelvaneClassFactoryVtbl& f = *factory->lpVtbl;
    Require(f.AddRef(factory) == 2, "factory AddRef");
    Require(f.Release(factory) == 1, "factory Release");
    Require(f.QueryInterface(factory, &IID_IUnknown, &out) == S_OK && f.Release(factory) == 1, "factory query");
    Require(f.LockServer(factory, 1) == E_NOTIMPL, "LockServer");
    Require(f.CreateInstance(factory, nullptr, &IID_IKelvane, &out) == S_OK, "CreateInstance");
    Require(f.Release(factory) == 0, "factory last Release");

    auto* kelvane = static_cast<IKelvane*>(out);
    const IKelvaneVtbl& k = *kelvane->lpVtbl;
    Require(k.AddRef(kelvane) == 2 && k.Release(kelvane) == 1, "IKelvane AddRef and Release");
    int32_t count = -1;
    Require(k.GetProgramCount(kelvane, &count) == S_OK && count == 0, "GetProgramCount");

    Require(k.QueryInterface(kelvane, &IID_IKelvane2, &out) == S_OK, "IKelvane2");
    auto* kelvane2 = static_cast<IKelvane2*>(out);
    const IKelvane2Vtbl& k2 = *kelvane2->lpVtbl;
    KelvanePageInfo info{};
    Require(k2.GetPageInfo(kelvane2, &info) == E_FAIL, "GetPageInfo");
    Require(k2.kelvane.AddRef(reinterpret_cast<IKelvane*>(kelvane2)) == 3, "IKelvane2 AddRef");
    Require(k2.kelvane.Release(reinterpret_cast<IKelvane*>(kelvane2)) == 2, "IKelvane2 Release");

    Require(k.QueryInterface(kelvane, &IID_IKelvane3, &out) == S_OK, "IKelvane3");
    auto* kelvane3 = static_cast<IKelvane3*>(out);
    const IKelvane3Vtbl& k3 = *kelvane3->lpVtbl;
    Require(k3.GetUnlistedStreamCount(kelvane3, &count) != E_POINTER, "GetUnlistedStreamCount");
    Require(k3.kelvane2.kelvane.Release(reinterpret_cast<IKelvane*>(kelvane3)) == 2, "IKelvane3 Release");
    Require(k2.kelvane.Release(reinterpret_cast<IKelvane*>(kelvane2)) == 1, "IKelvane2 last Release");
    Require(k.Release(kelvane) == 0, "IKelvane last Release");
    Require(kelvane::CanUnloadKelvane() == S_OK, "nothing left");
    return 0;
}
