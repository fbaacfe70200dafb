// Values of the named texts and colours. Every text here has its English
// entry in translations/phrasebank_en.ts (context "PhraseBank", source = the
// Russian text below, character for character).
#include "phrasebank/PhraseBankTexts.h"

// Each use defines a namespace-scope constant QString built by QStringLiteral, so the text is laid
// out when the program is built and is not converted from a char array at start-up.
// PhraseBankTexts.h is included first and declares every name extern, so these const definitions
// get external linkage. Without that declaration a namespace-scope const would stay internal to
// this file and the exported names would not link.
#define PB_TEXT(name, text) const QString name = QStringLiteral(text)

// Captions of message boxes and general words
PB_TEXT(rstrConfirmation, "Подтверждение");
// The Russian text is also the lookup key of its translation. Changing even one character here, a
// quote or a space, loses the English entry until the catalogue's source is changed to match.
PB_TEXT(rstrError, "Ошибка");
PB_TEXT(rstrNotification, "Уведомление");
PB_TEXT(rstrReports, "Отчеты");
PB_TEXT(rstrReport, "Отчет");
PB_TEXT(rstrExit, "Выход");
// The angle brackets belong to the text and are shown as written.
PB_TEXT(rstrAll, "<Все>");
PB_TEXT(rstrIntoReport, "В отчет");
PB_TEXT(rstr_SelectTable, "Выберите таблицу");

// Console check and service messages
PB_TEXT(rstrConsole, "Консоль");
PB_TEXT(rstrCheckVer, "проверьте версию");
// The %s placeholders follow Format rules. Callers pass their arguments by position, so the number
// and order of placeholders must stay as they are.
PB_TEXT(rstr_fmt_FileVer, "Версия файла: %s");
PB_TEXT(rstr_fmt_ProductVer, "Версия продукта: %s");
PB_TEXT(rstr_fmtmsg_IsNecessaryConsoleFileVer, "Необходима консоль с версией файла не ниже %s");
PB_TEXT(rstr_fmtmsg_ServiceIsNotFound, "Сервис %s не найден");
PB_TEXT(rstr_fmt_AplService, "Сервис \"%s\"");
PB_TEXT(rstrErrorOfLoading, "Ошибка загрузки");
PB_TEXT(rstrUnknownError, "Неизвестная ошибка");
PB_TEXT(rstr_stt_NotFound, "Не найден");

// Access rights, sorting, searching
PB_TEXT(rstr_msg_IncorrectAccessMode, "Некорректный режим доступа");
PB_TEXT(rstr_msg_IncorrectAccessRights, "Некорректные права доступа");
PB_TEXT(rstr_msg_FulfilServiceRewrite, "Выполните перерегистрацию сервиса");
PB_TEXT(rstr_msg_ImpossibleDatasForSorting, "Сортировка этого набора данных невозможна");
PB_TEXT(rstr_fmtmsg_IncorrectSortingField, "Некорректное поле сортировки \"%s\"");
PB_TEXT(rstrSearch, "Поиск");
PB_TEXT(rstr_fmtmsg_ImpossibleDatasForFinding, "Поиск данных по полю \"%s\" невозможен");
PB_TEXT(rstr_msg_SearchFieldIsNotSelected, "Не выбрано поле для поиска");

// Record commands and navigator hints
PB_TEXT(rstr_to_Search, "Искать");
PB_TEXT(rstr_to_Sort, "Сортировать");
PB_TEXT(rstr_to_Filter, "Фильтровать");
PB_TEXT(rstr_to_FirstRec, "На первую запись");
PB_TEXT(rstr_to_PriorRec, "На предыдущую запись");
PB_TEXT(rstr_to_NextRec, "На следующую запись");
PB_TEXT(rstr_to_LastRec, "На последнюю запись");
PB_TEXT(rstr_to_Add, "Добавить");
PB_TEXT(rstr_to_Delete, "Удалить");
PB_TEXT(rstr_to_Change, "Изменить");
PB_TEXT(rstr_to_Save, "Сохранить");
PB_TEXT(rstr_to_Cancel, "Отменить");
PB_TEXT(rstr_to_RefreshData, "Обновить данные");

// Component sources
PB_TEXT(rstr_fmtmsg_ErrorText, "Ошибка с сообщением: \"%s\"");
PB_TEXT(rstrFldrNotExsts, "Несуществующий каталог");
PB_TEXT(rstr_fmtcnf_CreteFldr, "Создать каталог \"%s\"?");
PB_TEXT(rstr_fmtmsg_FldrNotExsts, "Каталог \"%s\" не существует");
PB_TEXT(rstr_fmtmsg_FldrNotCrtd, "Каталог \"%s\" не создан");
PB_TEXT(rstr_msg_CheckNameIsCorrect, "Проверьте корректность названия");
// The minimum fills the first placeholder and the maximum the second; swapping them swaps the
// numbers shown.
PB_TEXT(rstr_fmtmsg_EnableValueRange, "Значение должно находиться между %s и %s");
PB_TEXT(rstrAutoPrint, "Автопечать");
PB_TEXT(rstrInCopies, "Кол-во копий");
PB_TEXT(rstrPrinter, "Принтер");
PB_TEXT(rstrUseCurrentRecord, "По текущей записи");
PB_TEXT(rstrFormUnderNewName, "Формировать под новым именем");
PB_TEXT(rstrSaveUnderNewName, "Сохранять под новым именем");
PB_TEXT(rstrFldrSaveReport, "Каталог для сохранения отчетов");
PB_TEXT(rstrFldrSendReport, "Каталог для отправки отчетов");
PB_TEXT(rstr_cnf_FldrSendToChange, "Изменить каталог для отправки отчетов?");
PB_TEXT(rstr_act_FldrSendChange, "Изменение каталога отправки отчетов");
PB_TEXT(rstrAtFixedAddr, "По адресу");
PB_TEXT(rstrAddresseeSubFldr, "подкаталог адресата");
PB_TEXT(rstrIncorrectSymbols, "Некорректные символы");
PB_TEXT(rstrIncorrectSymbolsInTitle, "Некорректные символы в названии");
PB_TEXT(rstr_to_Open, "Открыть");
PB_TEXT(rstr_to_Create, "Создать");
PB_TEXT(rstr_to_Minimize, "Свернуть");
PB_TEXT(rstr_to_Maximaze, "Развернуть");
PB_TEXT(rstr_to_View, "Просмотр");
PB_TEXT(rstr_act_SavingInFile, "Сохранение в файл");
PB_TEXT(rstrSendingEMail, "Отправка по почте");
PB_TEXT(rstr_to_FldrOpenCrtd, "Открыть/Создать каталог");
PB_TEXT(rstr_to_Clear, "Очистить");
PB_TEXT(rstr_to_Choice, "Выбрать");
PB_TEXT(rstr_act_SelectOfFldr, "Выбор каталога");
PB_TEXT(rstr_to_SelectFldr, "Выбрать каталог");
PB_TEXT(rstr_to_DeSelectFldr, "Отменить выбор каталога");
PB_TEXT(rstrDay, "День");
PB_TEXT(rstrMonth, "Месяц");
PB_TEXT(rstrYar, "Год");
PB_TEXT(rstrQuarter, "Квартал");
// These three captions can also become folder names, so any change must stay free of characters a
// path cannot hold, such as a slash or a colon.
PB_TEXT(rstr_subdir_sending_report, "Выбор каталога для отправки отчетов");
PB_TEXT(rstr_addresse_subdir, "Выбор подкаталога адресата");
PB_TEXT(rstr_subdir_save_report, "Выбор каталога для сохранения отчетов");

#undef PB_TEXT

// Colours, $00BBGGRR.
TColor clMainBackground = 0x00FFF8F0;  // RGB(240, 248, 255): a light blue-white
// Unlike the texts, the colours are not const, so any code may assign them, and whatever reads
// them later sees the last value stored.
TColor clNotRecord = 0x00E0E0E0;       // RGB(224, 224, 224): light grey
TColor clDisabled = 0x00C8D0D4;        // RGB(212, 208, 200): the classic disabled-edit grey

// The table is built on the first call only. A function-local static is initialised once, and
// since C++11 that is guarded when several threads reach it at the same time. Later calls return
// the same vector.
const std::vector<TPhraseBankText>& PhraseBankTexts()
{
// #name turns the identifier into a string literal, so Name always matches the variable's spelling
// and a renamed text renames its entry. Text holds the variable's address, not a copy of its
// value.
#define PB_ENTRY(name) TPhraseBankText{#name, &name}
    // The entries follow the order of the definitions above. A new PB_TEXT needs its own PB_ENTRY
    // here, or it exists but is missing from the table that tools and tests walk.
    static const std::vector<TPhraseBankText> table{
        PB_ENTRY(rstrConfirmation), PB_ENTRY(rstrError), PB_ENTRY(rstrNotification),
        PB_ENTRY(rstrReports), PB_ENTRY(rstrReport), PB_ENTRY(rstrExit), PB_ENTRY(rstrAll),
        PB_ENTRY(rstrIntoReport), PB_ENTRY(rstr_SelectTable),

        PB_ENTRY(rstrConsole), PB_ENTRY(rstrCheckVer), PB_ENTRY(rstr_fmt_FileVer),
        PB_ENTRY(rstr_fmt_ProductVer), PB_ENTRY(rstr_fmtmsg_IsNecessaryConsoleFileVer),
        PB_ENTRY(rstr_fmtmsg_ServiceIsNotFound), PB_ENTRY(rstr_fmt_AplService),
        PB_ENTRY(rstrErrorOfLoading), PB_ENTRY(rstrUnknownError), PB_ENTRY(rstr_stt_NotFound),

        PB_ENTRY(rstr_msg_IncorrectAccessMode), PB_ENTRY(rstr_msg_IncorrectAccessRights),
        PB_ENTRY(rstr_msg_FulfilServiceRewrite), PB_ENTRY(rstr_msg_ImpossibleDatasForSorting),
        PB_ENTRY(rstr_fmtmsg_IncorrectSortingField), PB_ENTRY(rstrSearch),
        PB_ENTRY(rstr_fmtmsg_ImpossibleDatasForFinding), PB_ENTRY(rstr_msg_SearchFieldIsNotSelected),

        PB_ENTRY(rstr_to_Search), PB_ENTRY(rstr_to_Sort), PB_ENTRY(rstr_to_Filter),
        PB_ENTRY(rstr_to_FirstRec), PB_ENTRY(rstr_to_PriorRec), PB_ENTRY(rstr_to_NextRec),
        PB_ENTRY(rstr_to_LastRec), PB_ENTRY(rstr_to_Add), PB_ENTRY(rstr_to_Delete),
        PB_ENTRY(rstr_to_Change), PB_ENTRY(rstr_to_Save), PB_ENTRY(rstr_to_Cancel),
        PB_ENTRY(rstr_to_RefreshData),

        PB_ENTRY(rstr_fmtmsg_ErrorText), PB_ENTRY(rstrFldrNotExsts), PB_ENTRY(rstr_fmtcnf_CreteFldr),
        PB_ENTRY(rstr_fmtmsg_FldrNotExsts), PB_ENTRY(rstr_fmtmsg_FldrNotCrtd),
        PB_ENTRY(rstr_msg_CheckNameIsCorrect), PB_ENTRY(rstr_fmtmsg_EnableValueRange),
        PB_ENTRY(rstrAutoPrint), PB_ENTRY(rstrInCopies), PB_ENTRY(rstrPrinter),
        PB_ENTRY(rstrUseCurrentRecord), PB_ENTRY(rstrFormUnderNewName), PB_ENTRY(rstrSaveUnderNewName),
        PB_ENTRY(rstrFldrSaveReport), PB_ENTRY(rstrFldrSendReport), PB_ENTRY(rstr_cnf_FldrSendToChange),
        PB_ENTRY(rstr_act_FldrSendChange), PB_ENTRY(rstrAtFixedAddr), PB_ENTRY(rstrAddresseeSubFldr),
        PB_ENTRY(rstrIncorrectSymbols), PB_ENTRY(rstrIncorrectSymbolsInTitle), PB_ENTRY(rstr_to_Open),
        PB_ENTRY(rstr_to_Create), PB_ENTRY(rstr_to_Minimize), PB_ENTRY(rstr_to_Maximaze),
        PB_ENTRY(rstr_to_View), PB_ENTRY(rstr_act_SavingInFile), PB_ENTRY(rstrSendingEMail),
        PB_ENTRY(rstr_to_FldrOpenCrtd), PB_ENTRY(rstr_to_Clear), PB_ENTRY(rstr_to_Choice),
        PB_ENTRY(rstr_act_SelectOfFldr), PB_ENTRY(rstr_to_SelectFldr), PB_ENTRY(rstr_to_DeSelectFldr),
        PB_ENTRY(rstrDay), PB_ENTRY(rstrMonth), PB_ENTRY(rstrYar), PB_ENTRY(rstrQuarter),
        PB_ENTRY(rstr_subdir_sending_report), PB_ENTRY(rstr_addresse_subdir),
        PB_ENTRY(rstr_subdir_save_report),
    };
#undef PB_ENTRY
    // The reference is to a static, so it stays valid until the program ends, and callers reading
    // through Text always see the defined values.
    return table;
}
