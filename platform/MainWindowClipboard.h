#pragma once
#include "save/CaptureClipboard.h"
#include "platform/Win32CaptureClipboard.h"
#include "platform/Win32MainWindow.h"

// The clipboard opened for the main window, whose handle exists only once it has been created
// (the save cycle is wired up before that).
class MainWindowClipboard : public CaptureClipboard {
public:
    explicit MainWindowClipboard(const Win32MainWindow& window) : window_(window) {}
    std::uint32_t SequenceNumber() override { return Win32CaptureClipboard(window_.handle()).SequenceNumber(); }
    bool ReadBitmap(std::uint32_t& sequence, const std::function<void(const Picture&)>& use) override {
        return Win32CaptureClipboard(window_.handle()).ReadBitmap(sequence, use);
    }
    std::optional<std::uint32_t> PutText(const std::u16string& text, std::uint32_t expected) override {
        return Win32CaptureClipboard(window_.handle()).PutText(text, expected);
    }

private:
    const Win32MainWindow& window_;
};
