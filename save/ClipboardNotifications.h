#pragma once

// Clipboard change notifications to the main window, wanted while detection is on.
class ClipboardNotifications {
public:
    virtual ~ClipboardNotifications() = default;
    virtual void Listen(bool on) = 0;
};
