#pragma once
#include "capture/CaptureClipboard.h"
#include "platform/Win32CaptureClipboard.h"
#include "platform/Win32MainWindow.h"

// The clipboard opened for the main window, whose handle exists only once it has been created
// (the save cycle is wired up before that).
class MainWindowClipboard : public CaptureClipboard {
public:
    explicit MainWindowClipboard(const Win32MainWindow& window) : window_(window) {}
    bool ReadBitmap(const std::function<void(const Picture&)>& use) override {
        return Win32CaptureClipboard(window_.handle()).ReadBitmap(use);
    }
    bool PutText(const std::u16string& text) override { return Win32CaptureClipboard(window_.handle()).PutText(text); }

private:
    const Win32MainWindow& window_;
};
