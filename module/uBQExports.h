#pragma once
// The module's service tables and its four exported functions.
#include "module/uServiceTypes.h"

// The services of the module, by number (0 is the only one).
extern const char* const ServiceList[];
extern const char* const ServiceNames[];
extern const char* const ServiceHints[];
extern const char* const ServiceIcons[];
extern const TServiceAccess ServiceAccessList[];
constexpr int ServiceCount = 1;

// The index of the service with that identifier (case-insensitive; the last
// match wins), or -1.
int FindServiceIndex(const char* ServiceGUID);

extern "C" {
const char* const* GetServiceList();
void GetServiceAttribute(TServiceAttr* Attr, const char* ServiceGUID);
const TServiceAccess* GetAccessList(const char* ServiceGUID);
TCustomForm* InitServiceForm(const char* ServiceGUID, const char* AccessMode, IServiceHost* Host);
}
