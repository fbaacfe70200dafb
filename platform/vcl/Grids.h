#pragma once
// The grid base of the platform. The data grids derive from it, so "is a
// grid" is one test whatever grid it is.
#include "platform/vcl/StdCtrls.h"

class TCustomGrid : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    static constexpr const char* ZelClassName = "TCustomGrid";
};
