/*
 * Registers the component with `ID` as its one named field.
 */
#include "kit/touch/FrameSelect.h"

GLOBE_REGISTER(FrameSelect, [](auto& t) { t.Field("ID", &FrameSelect::ID); });
