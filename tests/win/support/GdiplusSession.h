#pragma once
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

// One GDI+ session: GdiplusStartup (version 1, defaults) on construction, GdiplusShutdown on
// destruction. Every GDI+ object of the session must be gone before it ends.
class GdiplusSession {
public:
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        started_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
    }
    ~GdiplusSession() { if (started_) Gdiplus::GdiplusShutdown(token_); }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    bool started() const { return started_; }

private:
    ULONG_PTR token_ = 0;
    bool started_ = false;
};
