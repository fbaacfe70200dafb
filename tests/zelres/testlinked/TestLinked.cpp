// TestLinked.dll: a library with resources that the resource test links at
// start-up (as BQ.dll links ZELComponents), not loaded by LoadLibrary.
#include "platform/windows/Modules.h"

extern "C" __attribute__((visibility("default"))) HMODULE TestLinkedModule()
{
    return ThisModule();
}
