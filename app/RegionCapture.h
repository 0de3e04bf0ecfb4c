#pragma once

// The region capture as the capture button drives it.
class RegionCapture {
public:
    virtual ~RegionCapture() = default;
    // Lets the screen settle once the main window is hidden, before the snapshot.
    virtual void WaitBeforeSnapshot(int milliseconds) = 0;
    // Runs the overlay modally; true when a region was put on the clipboard.
    virtual bool Run() = 0;
};
