#pragma once
#include <unknwn.h>

// Holds one COM interface reference and releases it; enough for the streams we use.
template <typename Interface>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { if (ptr_) ptr_->Release(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    Interface* get() const { return ptr_; }
    Interface** put() { if (ptr_) { ptr_->Release(); ptr_ = nullptr; } return &ptr_; }
    Interface* operator->() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }

private:
    Interface* ptr_ = nullptr;
};
