/*
 * Sets IsTracking before the derived hook runs, so the hook sees the new state.
 */
#include "ar/tracking/ModeSwitcher.h"

void ModeSwitcher::SetModeEnable(bool enable, const std::string& trackerName) {
    IsTracking = enable;
    if (enable)
        OnModeEnable(trackerName);
    else
        OnModeDisable();
}
