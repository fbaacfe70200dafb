// The data-access classes by name, for forms that create their components
// from a stored description.
#include "platform/data/DataSource.h"
#include "platform/data/OraPackage.h"
#include "platform/data/OraQuery.h"
#include "platform/data/OraStoredProc.h"

namespace {

const bool Registered = [] {
    RegisterClass<TOraSession>();
    RegisterClass<TOraQuery>();
    RegisterClass<TSmartQuery>();
    RegisterClass<TOraStoredProc>();
    RegisterClass<TOraPackage>();
    RegisterClass<TOraErrorHandler>();
    RegisterClass<TDataSource>();
    RegisterClass<TField>();
    return true;
}();

} // namespace
