#pragma once
#include <windows.h>

// Registers a window class of this module once: a class already there is left as it is, so
// every window of the kind may ask. The details name the class and carry what differs (style,
// procedure, cursor, icons, background); the size and the module are filled in here. The
// system's reason is left in GetLastError when it refuses.
inline bool RegisterWindowClass(WNDCLASSEXW details) {
    details.cbSize = sizeof details;
    details.hInstance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(details.hInstance, details.lpszClassName, &existing)) return true;
    return RegisterClassExW(&details) != 0;
}

// The one window procedure of the program's own window classes. CreateWindowExW gets the T
// object as its creation parameter; from WM_NCCREATE on, every message goes to
// T::HandleMessage(message, wParam, lParam), which passes what it leaves to DefWindowProcW.
// WM_NCDESTROY, the last message, is handled here alone: the tie between handle and object
// is cut, so a late message finds no object and handle() reads null from then on.
template <class T>
class BaseWindow {
public:
    HWND handle() const { return window_; }

protected:
    BaseWindow() = default;
    ~BaseWindow() = default;
    BaseWindow(const BaseWindow&) = delete;
    BaseWindow& operator=(const BaseWindow&) = delete;

    // Registers T's class, whose windows all go through WindowProc.
    static bool RegisterClassOnce(WNDCLASSEXW details) {
        details.lpfnWndProc = &WindowProc;
        return RegisterWindowClass(details);
    }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto* created = static_cast<T*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
            created->window_ = window;
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
        }
        T* self = FromHandle(window);
        if (!self) return DefWindowProcW(window, message, wParam, lParam);
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            self->window_ = nullptr;
            return DefWindowProcW(window, message, wParam, lParam);
        }
        return self->HandleMessage(message, wParam, lParam);
    }

    // The object of one of T's windows, or null before WM_NCCREATE and after WM_NCDESTROY.
    static T* FromHandle(HWND window) { return reinterpret_cast<T*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

    HWND window_ = nullptr;
};
