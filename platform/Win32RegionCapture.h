#pragma once
#include "app/RegionCapture.h"

// The capture button's view of the overlay: a plain sleep, then the modal overlay run.
class Win32RegionCapture : public RegionCapture {
public:
    void WaitBeforeSnapshot(int milliseconds) override;
    bool Run() override;
};
