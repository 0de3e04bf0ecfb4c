#pragma once
#include <windows.h>

// Owns one menu from CreatePopupMenu; DestroyMenu on destruction.
class ScopedMenu {
public:
    explicit ScopedMenu(HMENU menu) : menu_(menu) {}
    ScopedMenu(ScopedMenu&& other) noexcept : menu_(other.menu_) { other.menu_ = nullptr; }
    ScopedMenu& operator=(ScopedMenu&& other) noexcept {
        if (this != &other) { reset(); menu_ = other.menu_; other.menu_ = nullptr; }
        return *this;
    }
    ScopedMenu(const ScopedMenu&) = delete;
    ScopedMenu& operator=(const ScopedMenu&) = delete;
    ~ScopedMenu() { reset(); }
    HMENU get() const { return menu_; }

private:
    void reset() { if (menu_) DestroyMenu(menu_); menu_ = nullptr; }
    HMENU menu_ = nullptr;
};
