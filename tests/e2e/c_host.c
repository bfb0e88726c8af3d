#include "kelvane/kelvane.h"

#include "e2e/c_host.h"

void CHostRecordLayout(CRecordLayout* layout) {
    CRecordsLayout(layout);
    layout->slots = sizeof(IKelvaneVtbl) / sizeof(void*);
    layout->slots2 = sizeof(IKelvane2Vtbl) / sizeof(void*);
    layout->pageInfoSlot = offsetof(IKelvane2Vtbl, GetPageInfo) / sizeof(void*);
    layout->teletextRowSlot = offsetof(IKelvane2Vtbl, GetTeletextRow) / sizeof(void*);
    layout->slots3 = sizeof(IKelvane3Vtbl) / sizeof(void*);
    layout->receptionSlot = offsetof(IKelvane3Vtbl, GetReception) / sizeof(void*);
    layout->slots4 = sizeof(IKelvane4Vtbl) / sizeof(void*);
    layout->recordingSpanSlot = offsetof(IKelvane4Vtbl, GetRecordingSpan) / sizeof(void*);
    layout->unlistedProgramSlot = offsetof(IKelvane4Vtbl, GetUnlistedProgram) / sizeof(void*);
}

int32_t CHostTeletextRow(void* kelvane2, int32_t row, void* record, uint8_t* text, int32_t capacity) {
    IKelvane2* k = (IKelvane2*)kelvane2;
    return k->lpVtbl->GetTeletextRow(k, row, (KelvaneTeletextRow*)record, text, capacity);
}

int32_t CHostPageInfo(void* kelvane2, void* info) {
    IKelvane2* k = (IKelvane2*)kelvane2;
    return k->lpVtbl->GetPageInfo(k, (KelvanePageInfo*)info);
}

int32_t CHostUnlistedStream(void* kelvane3, int32_t index, void* stream) {
    IKelvane3* k = (IKelvane3*)kelvane3;
    return k->lpVtbl->GetUnlistedStream(k, index, (KelvaneUnlistedStream*)stream);
}

int32_t CHostRecordingSpan(void* kelvane4, void* span) {
    IKelvane4* k = (IKelvane4*)kelvane4;
    return k->lpVtbl->GetRecordingSpan(k, (KelvaneRecordingSpan*)span);
}

int32_t CHostProgramCount(void* kelvane, int32_t* count) {
    IKelvane* k = (IKelvane*)kelvane;
    return k->lpVtbl->GetProgramCount(k, count);
}

uint32_t CHostObjectAddRef(void* kelvane) {
    IKelvane* k = (IKelvane*)kelvane;
    return k->lpVtbl->AddRef(k);
}

uint32_t CHostFactoryAddRef(void* factory) {
    KelvaneClassFactory* f = (KelvaneClassFactory*)factory;
    return f->lpVtbl->AddRef(f);
}
