/*
 * Subclasses a window for a scope. The constructor installs the replacement procedure, previous()
 * gives the procedure that unhandled messages are passed on to, and the destructor reinstates that
 * procedure.
 */
#pragma once
#include <windows.h>

// Replaces a window's procedure and puts the previous one back on destruction.
class ScopedWindowProc {
public:
    ScopedWindowProc(HWND window, WNDPROC replacement)
        : window_(window),
          previous_(reinterpret_cast<WNDPROC>(
              SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(replacement)))) {}
    ~ScopedWindowProc() {
        // previous_ is null when the replacement could not be installed, and then nothing is put
        // back.
        if (previous_) SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    }
    ScopedWindowProc(const ScopedWindowProc&) = delete;
    ScopedWindowProc& operator=(const ScopedWindowProc&) = delete;

    WNDPROC previous() const { return previous_; }

private:
    HWND window_;
    WNDPROC previous_;
};
