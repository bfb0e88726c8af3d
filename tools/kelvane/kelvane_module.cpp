#include "kelvane_module.h"

#include "cli_error.h"
#include "info/info_report.h"

// The library's exports, resolved by the dynamic linker.
extern "C" HRESULT KELVANE_STDCALL DllGetClassObject(const CLSID* rclsid, const IID* riid, void** ppv);

namespace kelvane::cli {

ExtractorHandle CreateExtractor() {
    void* factoryPointer = nullptr;
    HRESULT hr = DllGetClassObject(&CLSID_Kelvane, &IID_IClassFactory, &factoryPointer);
    if (FAILED(hr) || !factoryPointer)
        throw CliError("KelvaneLib has no class factory for the extractor (" + ResultName(hr) + ")");
    std::unique_ptr<IClassFactory, ReleaseInterface> factory(static_cast<IClassFactory*>(factoryPointer));
    void* objectPointer = nullptr;
    hr = factory->CreateInstance(nullptr, IID_IKelvane, &objectPointer);
    if (FAILED(hr) || !objectPointer)
        throw CliError("KelvaneLib cannot create an extractor object (" + ResultName(hr) + ")");
    return ExtractorHandle(static_cast<IKelvane*>(objectPointer));
}

}  // namespace kelvane::cli
