#include "shell/kelvane_obj.h"

#include <new>

#include "platform/atomic_count.h"
#include "shell/module_lock.h"

namespace kelvane {

CKelvaneObj::CKelvaneObj() {
    lpVtbl = &kelvaneMethods;
    catalog = std::make_unique<ProgramCatalog>();
    catalog->scanMode = ScanLenient;
    catalog->limitKind = LimitByBytes;
    LockModule();
}

CKelvaneObj::~CKelvaneObj() {
    file.Close();
    catalog.reset();
    UnlockModule();
}

HRESULT KELVANE_STDCALL ObjectQueryInterface(IKelvane* self, const IID* riid, void** ppv) {
    if (ppv == nullptr) {
        return E_POINTER;
    }
    if (riid != nullptr && (SameGuid(*riid, IID_IUnknown) || SameGuid(*riid, IID_IKelvane))) {
        *ppv = self;
        self->lpVtbl->AddRef(self);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG KELVANE_STDCALL ObjectRelease(IKelvane* self) {
    CKelvaneObj* object = CKelvaneObj::From(self);
    const int32_t count = InterlockedDecrementCount(&object->refCount);
    if (count == 0) {
        delete object;
    }
    return static_cast<ULONG>(count);
}

HRESULT CreateKelvaneObject(const IID* riid, void** ppv) {
    CKelvaneObj* object = nullptr;
    try {
        object = new CKelvaneObj;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    const HRESULT result = ObjectQueryInterface(object->Interface(), riid, ppv);
    if (FAILED(result)) {
        delete object;
    }
    return result;
}

HRESULT CKelvaneObj::ScanFile() { return E_NOTIMPL; }

HRESULT CKelvaneObj::GetNextSubtitle(uint32_t*, void*, void*, int32_t*, uint8_t*, uint32_t*,
                                     uint32_t**, int32_t*, int32_t*, int32_t*) {
    return E_NOTIMPL;
}

HRESULT CKelvaneObj::OpenFile(const wchar_t* newPath) {
    return OpenTransportFile(newPath, path, file, fileSize);
}

HRESULT CKelvaneObj::Rewind() { return E_NOTIMPL; }

HRESULT CKelvaneObj::AddSubtitleStream(int32_t, int32_t, int32_t) { return E_NOTIMPL; }

}  // namespace kelvane
