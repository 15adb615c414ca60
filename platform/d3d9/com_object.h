#pragma once
// Reference counting shared by every interface the layer hands out.
#include "platform/wintypes.h"

namespace platform::d3d9 {

// Implements IUnknown for `Interface`; the object deletes itself at its last Release.
template <class Interface>
class ComObject : public Interface {
public:
    virtual ~ComObject() = default;
    // Nothing queries the layer's interfaces; no conversion is offered.
    HRESULT QueryInterface(REFIID, void** object) override {
        if (object) *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

private:
    ULONG references_ = 1;
};

// Holds one reference; releases it when replaced or destroyed.
template <class T>
class ComRef {
public:
    ComRef() = default;
    explicit ComRef(T* p) : p_(p) {}  // adopts
    ComRef(const ComRef& other) : p_(other.p_) { if (p_) p_->AddRef(); }
    ComRef& operator=(const ComRef& other) { Set(other.p_); return *this; }
    ~ComRef() { if (p_) p_->Release(); }
    void Set(T* p) {
        if (p) p->AddRef();
        if (p_) p_->Release();
        p_ = p;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

}  // namespace platform::d3d9
