// Builds extractor objects for shell tests and calls them through their
// method table, as a host does.
#pragma once

#include "shell/kelvane_obj.h"

namespace kelvane::test {

// A new object holding one reference, released at the end of the scope.
class HeldObject {
public:
    HeldObject() {
        void* out = nullptr;
        if (CreateKelvaneObject(&IID_IKelvane, &out) == S_OK) {
            object_ = static_cast<IKelvane*>(out);
        }
    }
    ~HeldObject() {
        if (object_ != nullptr) {
            object_->lpVtbl->Release(object_);
        }
    }
    HeldObject(const HeldObject&) = delete;
    HeldObject& operator=(const HeldObject&) = delete;

    IKelvane* operator->() const { return object_; }
    IKelvane* get() const { return object_; }
    const IKelvaneVtbl& slots() const { return *object_->lpVtbl; }
    CKelvaneObj& inner() const { return *CKelvaneObj::From(object_); }

private:
    IKelvane* object_ = nullptr;
};

}  // namespace kelvane::test
