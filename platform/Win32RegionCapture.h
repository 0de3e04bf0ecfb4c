#pragma once
#include "app/RegionCapture.h"
#include "overlay/SelectionState.h"

// The capture button's view of the overlay: a plain sleep, then the modal overlay run on the
// program's selection, which carries over from one run to the next.
class Win32RegionCapture : public RegionCapture {
public:
    explicit Win32RegionCapture(SelectionState& selection) : selection_(selection) {}
    void WaitBeforeSnapshot(int milliseconds) override;
    bool Run() override;

private:
    SelectionState& selection_;
};
