// NotSvc.dll: a library in the console's folder that is not a service
// module: it has one of the four exports only.
#define NOT_EXPORT extern "C" __attribute__((visibility("default")))

NOT_EXPORT const char* const* GetServiceList()
{
    static const char* const list[] = { "NOT-A-SERVICE", nullptr };
    return list;
}
