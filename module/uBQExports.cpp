/*
 * Holds the tables of the module's single service and the exports the console calls: the service
 * list, a service's name, hint and icon, its access list, and the creation of its main form. Each
 * export looks up the identifier it is given in ServiceList. Only InitServiceForm and
 * GetAccessList return nothing for an unknown identifier. All three lookups tell the user when the
 * identifier is not found.
 */
#include "module/uBQExports.h"

#include "module/uBQServiceForm.h"
#include "phrasebank/PhraseBank.h"
#include "platform/rtl/Cp1251.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/windows/Modules.h"
#include "platform/windows/Resources.h"

// The texts are kept in code page 1251, as the console reads them.
// "Вельта (КРЖ)"
#define BQ_SERVICE_NAME "\xC2\xE5\xEB\xFC\xF2\xE0 (\xCA\xD0\xC6)"

// The trailing nullptr lets a caller of GetServiceList walk the list without a count. ServiceCount
// leaves it out.
const char* const ServiceList[] = { "7396C9FB-9D5C-4F9A-91AB-F6261E0898D5", nullptr };
// ServiceNames, ServiceHints and ServiceIcons are indexed in step with ServiceList, so a found
// index picks one entry from each.
const char* const ServiceNames[] = { BQ_SERVICE_NAME };
const char* const ServiceHints[] = { BQ_SERVICE_NAME };
const char* const ServiceIcons[] = { "BQ_ICO" };

// "Изменение параметров расчета поправок", "Расчет поправок",
// "Отмена сессий расчета поправок", "Отмена выбранных поправок"; the order is
// that of the access functions the main window registers.
const TServiceAccess ServiceAccessList[] = {
    { 1, &ServiceList[0],
      "\xC8\xE7\xEC\xE5\xED\xE5\xED\xE8\xE5 \xEF\xE0\xF0\xE0\xEC\xE5\xF2\xF0\xEE\xE2 "
      "\xF0\xE0\xF1\xF7\xE5\xF2\xE0 \xEF\xEE\xEF\xF0\xE0\xE2\xEE\xEA" },
    { 2, &ServiceList[0], "\xD0\xE0\xF1\xF7\xE5\xF2 \xEF\xEE\xEF\xF0\xE0\xE2\xEE\xEA" },
    { 3, &ServiceList[0],
      "\xCE\xF2\xEC\xE5\xED\xE0 \xF1\xE5\xF1\xF1\xE8\xE9 \xF0\xE0\xF1\xF7\xE5\xF2\xE0 "
      "\xEF\xEE\xEF\xF0\xE0\xE2\xEE\xEA" },
    { 4, &ServiceList[0],
      "\xCE\xF2\xEC\xE5\xED\xE0 \xE2\xFB\xE1\xF0\xE0\xED\xED\xFB\xF5 \xEF\xEE\xEF\xF0\xE0\xE2\xEE\xEA" },
    { -1, nullptr, nullptr },
};

namespace {

// Both sides are converted from code page 1251 and compared without regard to case, so a
// lower-case identifier still matches. A null on either side never matches.
bool SameServiceId(const char* a, const char* b)
{
    return a && b && FromCp1251(a).compare(FromCp1251(b), Qt::CaseInsensitive) == 0;
}

void ShowServiceNotFound(const char* ServiceGUID)
{
    // The identifier is placed into the translated message format, and a null identifier is shown
    // as empty text.
    const QString text = Format(TranslateAplText(rstr_fmtmsg_ServiceIsNotFound),
        { FromCp1251(ServiceGUID ? ServiceGUID : "") });
    MessageBox(0, text, QString(), MB_ICONERROR);
}

} // namespace

int FindServiceIndex(const char* ServiceGUID)
{
    // The loop stops at ServiceCount, not at the nullptr terminator, and keeps scanning after a
    // match.
    int index = -1;
    for (int i = 0; i < ServiceCount; ++i)
        if (SameServiceId(ServiceList[i], ServiceGUID))
            index = i;
    return index;
}

extern "C" {

const char* const* GetServiceList()
{
    return ServiceList;
}

void GetServiceAttribute(TServiceAttr* Attr, const char* ServiceGUID)
{
    int index = FindServiceIndex(ServiceGUID);
    // An unknown identifier is reported and then treated as service 0, so the attributes are still
    // filled.
    if (index < 0) {
        ShowServiceNotFound(ServiceGUID);
        index = 0;
    }
    // Attr is checked only after the lookup, so the not-found message appears even when there is
    // nothing to fill.
    if (!Attr)
        return;
    Attr->Name = ServiceNames[index];
    Attr->Hint = ServiceHints[index];
    // The icon is loaded from this module's own resources by the name in ServiceIcons, and that
    // name is also handed back.
    Attr->Icon = LoadIcon(ThisModule(), QString::fromLatin1(ServiceIcons[index]));
    Attr->IconName = ServiceIcons[index];
}

const TServiceAccess* GetAccessList(const char* ServiceGUID)
{
    // Only ServiceList[0] is compared, which matches the one service ServiceCount declares. That
    // service owns the single access table.
    if (!SameServiceId(ServiceList[0], ServiceGUID)) {
        ShowServiceNotFound(ServiceGUID);
        return nullptr;
    }
    return ServiceAccessList;
}

TCustomForm* InitServiceForm(const char* ServiceGUID, const char* AccessMode, IServiceHost* Host)
{
    // An unknown identifier shows the message and returns nullptr, and no form is created.
    const int index = FindServiceIndex(ServiceGUID);
    if (index < 0) {
        ShowServiceNotFound(ServiceGUID);
        return nullptr;
    }
    // A null AccessMode becomes empty text. The identifier and the icon name reach the form as
    // Latin-1 strings.
    TCustomForm* form = CreateServiceMainForm(FromCp1251(AccessMode ? AccessMode : ""), Host,
        QString::fromLatin1(ServiceList[index]), QString::fromLatin1(ServiceIcons[index]));
    // The caption is set from the service name converted out of code page 1251, overriding the
    // caption BuildDescription gives.
    form->SetCaption(FromCp1251(ServiceNames[index]));
    return form;
}

} // extern "C"
