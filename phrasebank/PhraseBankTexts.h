#pragma once
// Named texts and colours of the translation package.
//
// Every text is the Russian original; show it through TranslateAplText
// (PhraseBank.h) at the moment of use. Names with "fmt" are Format templates
// (Delphi rules); their placeholders are listed beside them and are the same
// in every language of the catalogue. Texts without "fmt" carry no "%" at all
// (some callers append their own placeholders and use the whole as a template).
// The numbers in brackets are the source numbers that the common form base's FillSources writes.
#include <QString>
#include <vector>

#include "phrasebank/PhraseBankGlobal.h"
#include "platform/vcl/Graphics.h"

// --- Captions of message boxes and general words --------------------------
PHRASEBANK_EXPORT extern const QString rstrConfirmation;   // caption of kinds 0 and 3
PHRASEBANK_EXPORT extern const QString rstrError;          // caption of kind 1
PHRASEBANK_EXPORT extern const QString rstrNotification;   // caption of kind 2
PHRASEBANK_EXPORT extern const QString rstrReports;        // caption of ShowError
PHRASEBANK_EXPORT extern const QString rstrReport;         // action "Отчет"
PHRASEBANK_EXPORT extern const QString rstrExit;           // OK button of a main window
PHRASEBANK_EXPORT extern const QString rstrAll;            // first entry of FillAllChoice
PHRASEBANK_EXPORT extern const QString rstrIntoReport;     // display name of the check field
PHRASEBANK_EXPORT extern const QString rstr_SelectTable;   // no grid has the focus

// --- Console check and service messages (Parts 1.1, 2.5) ------------------
PHRASEBANK_EXPORT extern const QString rstrConsole;
PHRASEBANK_EXPORT extern const QString rstrCheckVer;
PHRASEBANK_EXPORT extern const QString rstr_fmt_FileVer;                      // %s file version
PHRASEBANK_EXPORT extern const QString rstr_fmt_ProductVer;                   // %s product version
PHRASEBANK_EXPORT extern const QString rstr_fmtmsg_IsNecessaryConsoleFileVer; // %s needed version; shown untranslated
PHRASEBANK_EXPORT extern const QString rstr_fmtmsg_ServiceIsNotFound;         // %s service GUID
PHRASEBANK_EXPORT extern const QString rstr_fmt_AplService;                   // %s window caption
PHRASEBANK_EXPORT extern const QString rstrErrorOfLoading;
PHRASEBANK_EXPORT extern const QString rstrUnknownError;
PHRASEBANK_EXPORT extern const QString rstr_stt_NotFound;                     // shown untranslated

// --- Access rights, sorting, searching (Parts 2.2, 2.3, 2.6) --------------
PHRASEBANK_EXPORT extern const QString rstr_msg_IncorrectAccessMode;          // caller appends ": FMode = \"%s\""
PHRASEBANK_EXPORT extern const QString rstr_msg_IncorrectAccessRights;
PHRASEBANK_EXPORT extern const QString rstr_msg_FulfilServiceRewrite;
PHRASEBANK_EXPORT extern const QString rstr_msg_ImpossibleDatasForSorting;
PHRASEBANK_EXPORT extern const QString rstr_fmtmsg_IncorrectSortingField;     // %s field name
PHRASEBANK_EXPORT extern const QString rstrSearch;                            // (136)
PHRASEBANK_EXPORT extern const QString rstr_fmtmsg_ImpossibleDatasForFinding; // (137) %s field label
PHRASEBANK_EXPORT extern const QString rstr_msg_SearchFieldIsNotSelected;     // (138)

// --- Record commands and navigator hints --------------------------------
PHRASEBANK_EXPORT extern const QString rstr_to_Search;
PHRASEBANK_EXPORT extern const QString rstr_to_Sort;
PHRASEBANK_EXPORT extern const QString rstr_to_Filter;
PHRASEBANK_EXPORT extern const QString rstr_to_FirstRec;
PHRASEBANK_EXPORT extern const QString rstr_to_PriorRec;
PHRASEBANK_EXPORT extern const QString rstr_to_NextRec;
PHRASEBANK_EXPORT extern const QString rstr_to_LastRec;
PHRASEBANK_EXPORT extern const QString rstr_to_Add;
PHRASEBANK_EXPORT extern const QString rstr_to_Delete;
PHRASEBANK_EXPORT extern const QString rstr_to_Change;
PHRASEBANK_EXPORT extern const QString rstr_to_Save;
PHRASEBANK_EXPORT extern const QString rstr_to_Cancel;
PHRASEBANK_EXPORT extern const QString rstr_to_RefreshData;

// --- Component sources (FillSources of the form base, package components)
PHRASEBANK_EXPORT extern const QString rstr_fmtmsg_ErrorText;         // (101) %s error message
PHRASEBANK_EXPORT extern const QString rstrFldrNotExsts;              // (102)
PHRASEBANK_EXPORT extern const QString rstr_fmtcnf_CreteFldr;         // (103) %s folder
PHRASEBANK_EXPORT extern const QString rstr_fmtmsg_FldrNotExsts;      // (104) %s folder
PHRASEBANK_EXPORT extern const QString rstr_fmtmsg_FldrNotCrtd;       // (105) %s folder
PHRASEBANK_EXPORT extern const QString rstr_msg_CheckNameIsCorrect;   // (106)
PHRASEBANK_EXPORT extern const QString rstr_fmtmsg_EnableValueRange;  // (107) %s min, %s max (each becomes "%.*f")
PHRASEBANK_EXPORT extern const QString rstrAutoPrint;                 // (108)
PHRASEBANK_EXPORT extern const QString rstrInCopies;                  // (109)
PHRASEBANK_EXPORT extern const QString rstrPrinter;                   // (110)
PHRASEBANK_EXPORT extern const QString rstrUseCurrentRecord;          // (111)
PHRASEBANK_EXPORT extern const QString rstrFormUnderNewName;          // (112)
PHRASEBANK_EXPORT extern const QString rstrSaveUnderNewName;          // (113)
PHRASEBANK_EXPORT extern const QString rstrFldrSaveReport;            // (114)
PHRASEBANK_EXPORT extern const QString rstrFldrSendReport;            // (115)
PHRASEBANK_EXPORT extern const QString rstr_cnf_FldrSendToChange;     // (116)
PHRASEBANK_EXPORT extern const QString rstr_act_FldrSendChange;       // (117)
PHRASEBANK_EXPORT extern const QString rstrAtFixedAddr;               // (118)
PHRASEBANK_EXPORT extern const QString rstrAddresseeSubFldr;          // (119)
PHRASEBANK_EXPORT extern const QString rstrIncorrectSymbols;          // (121)
PHRASEBANK_EXPORT extern const QString rstrIncorrectSymbolsInTitle;   // (122)
PHRASEBANK_EXPORT extern const QString rstr_to_Open;                  // (123)
PHRASEBANK_EXPORT extern const QString rstr_to_Create;                // (124)
PHRASEBANK_EXPORT extern const QString rstr_to_Minimize;              // (125)
PHRASEBANK_EXPORT extern const QString rstr_to_Maximaze;              // (126)
PHRASEBANK_EXPORT extern const QString rstr_to_View;                  // (127)
PHRASEBANK_EXPORT extern const QString rstr_act_SavingInFile;         // (128)
PHRASEBANK_EXPORT extern const QString rstrSendingEMail;              // (129)
PHRASEBANK_EXPORT extern const QString rstr_to_FldrOpenCrtd;          // (130)
PHRASEBANK_EXPORT extern const QString rstr_to_Clear;                 // (131)
PHRASEBANK_EXPORT extern const QString rstr_to_Choice;                // (132)
PHRASEBANK_EXPORT extern const QString rstr_act_SelectOfFldr;         // (133)
PHRASEBANK_EXPORT extern const QString rstr_to_SelectFldr;            // (134)
PHRASEBANK_EXPORT extern const QString rstr_to_DeSelectFldr;          // (135)
PHRASEBANK_EXPORT extern const QString rstrDay;                       // (139)
PHRASEBANK_EXPORT extern const QString rstrMonth;                     // (140)
PHRASEBANK_EXPORT extern const QString rstrYar;                       // (141)
PHRASEBANK_EXPORT extern const QString rstrQuarter;                   // (145)
// Folder texts: also usable as folder names (no character invalid in a path).
PHRASEBANK_EXPORT extern const QString rstr_subdir_sending_report;    // (142)
PHRASEBANK_EXPORT extern const QString rstr_addresse_subdir;          // (143)
PHRASEBANK_EXPORT extern const QString rstr_subdir_save_report;       // (144)

// --- Colours ($00BBGGRR) ---------------------------------------------------
PHRASEBANK_EXPORT extern TColor clMainBackground;  // background of check boxes in grids
PHRASEBANK_EXPORT extern TColor clNotRecord;       // cells of a grid whose data set is empty
PHRASEBANK_EXPORT extern TColor clDisabled;        // disabled edits

// --- Table of all named texts ----------------------------------------------
struct TPhraseBankText {
    const char* Name;    // the variable's name, e.g. "rstrError"
    const QString* Text; // the variable itself
};
// Every named text of the package, once each (for tools and tests).
PHRASEBANK_EXPORT const std::vector<TPhraseBankText>& PhraseBankTexts();
