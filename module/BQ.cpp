// The library's main routine: the units start when the module is loaded and
// finish in reverse order when it is unloaded. Nothing else runs until the
// console calls an export.
#include "module/uModuleStartup.h"

namespace {

struct TModuleUnits {
    TModuleUnits() { ModuleStartup(); }
    ~TModuleUnits() { ModuleShutdown(); }
};

TModuleUnits units;

} // namespace
