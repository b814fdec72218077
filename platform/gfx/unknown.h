// Reference counting of the device objects: created with one reference,
// destroyed by the Release that drops the last.
#pragma once

#include <atomic>

#include "platform/gfx/gfx_types.h"

class GfxUnknown {
public:
    GfxUnknown() = default;
    GfxUnknown(const GfxUnknown&) = delete;
    GfxUnknown& operator=(const GfxUnknown&) = delete;

    virtual ULONG AddRef() { return ++refs_; }
    virtual ULONG Release() {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    ULONG RefCount() const { return refs_; }

protected:
    virtual ~GfxUnknown() = default;

private:
    std::atomic<ULONG> refs_{1};
};

// Releases and clears an interface pointer when it is set.
template <typename T>
void SafeRelease(T*& p) {
    if (p) {
        p->Release();
        p = nullptr;
    }
}
