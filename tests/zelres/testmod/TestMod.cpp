// TestMod.dll: a tiny module loaded by file name in the tests of
// platform/windows/Modules.h and Resources.h. It carries resources
// (testmod/resources) and exports a few names.
#include "platform/windows/Modules.h"

#define TESTMOD_EXPORT extern "C" __attribute__((visibility("default")))

TESTMOD_EXPORT int TestModAnswer()
{
    return 42;
}

// The module's own handle as ThisModule() finds it inside the module.
TESTMOD_EXPORT HMODULE TestModThisModule()
{
    return ThisModule();
}

extern "C" {
__attribute__((visibility("default"))) int TestModValue = 7;
}
