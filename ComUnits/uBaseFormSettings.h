#pragma once
// Settings kept for the data forms between uses: the sort order a user chose
// for a query, and the process-wide list of files prepared for e-mail.
//
// Sort orders live in "ComFormGFG.INI" beside the host executable, per schema,
// module and query. A query qualifies when its SQL ends with "&ORDER &FIELD"
// and its macro ORDER holds "ORDER BY": FIELD then carries the sort list that
// the grid tools leave there. When a window is set up, ApplyStoredOrder
// records the query's design-time list and puts the stored one in its place;
// when it closes, SaveStoredOrder keeps the user's list only when it differs
// from the design-time one. The query key holds a hash of the SQL text, so a
// changed statement starts from its design-time order again.
//
// A stored list reaches the statement's text, so it is taken only when every
// item is one of the query's field names (or ASC/DESC); the file may have been
// edited by hand. The functions take the schema and the window that shows the
// boxes, so the data form (and later its grid settings) can call them as
// they are.
#include <QString>
#include <QStringList>

#include <QPointer>

#include <memory>
#include <optional>

#include "ComUnits/DBGridInterface.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/StringList.h"
#include "platform/windows/WinTypes.h"

class TOraDataSet;
class TSpeedButton;

// --- Stored sort orders ------------------------------------------------------

// Full name of "ComFormGFG.INI" in the folder of the host executable.
QString OrderIniFileName();
// File name (with extension) of the module this code was loaded from.
QString OrderModuleFileName();

// Stored orders are used only while key SAVE of "<SCHEMA>_ORDERBY" is true (default).
bool SaveOrderEnabled(const QString& Schema);
// "<SCHEMA>/<module file name>/OrderBy".
QString OrderSection(const QString& Schema);

void WriteDefaultOrder(const QString& Schema, const QString& Key, const QString& Value);
std::optional<QString> ReadDefaultOrder(const QString& Schema, const QString& Key);
void DeleteDefaultOrder(const QString& Schema, const QString& Key);
void WriteOrder(const QString& Schema, const QString& Key, const QString& Value);
std::optional<QString> ReadOrder(const QString& Schema, const QString& Key);
void DeleteOrder(const QString& Schema, const QString& Key);

// Hash of a statement for the query key: the lines each followed by CR LF,
// every character (its code page 1251 code) plus its 1-based position folded
// in by exclusive or.
quint32 SqlTextHash(const QStringList& Sql);
// "[owner name.]query name.HASH" with the hash as at least 4 upper-case hex digits.
QString QueryOrderKey(const TOraDataSet* Query);
// The query has macros ORDER and FIELD and ORDER begins with "ORDER".
bool QueryHasStoredOrder(const TOraDataSet* Query);

// Set-up step of a data window: records the design-time order and applies
// the stored one. An order with an item that is not a field of the query is
// refused with an error box over Wnd and deleted from the file.
void ApplyStoredOrder(const QString& Schema, TOraDataSet* Query, HWND Wnd = 0);
// Closing step of a data window: keeps the current order when it differs
// from the design-time one, otherwise forgets it.
void SaveStoredOrder(const QString& Schema, TOraDataSet* Query);
// The box for an order item that names no field (Name is "query.item"); the
// order stored under Key is deleted so that it is not tried again.
void NotFindFieldForOrder(const QString& Schema, const QString& Key, const QString& Name, HWND Wnd = 0);

// --- Filter indicator ---------------------------------------------------------

// The filter indicator of one grid of a plain Oracle query: a small button
// in the grid's bottom-right corner, shown while the query is open with a
// server-side filter, that reopens the filter command (the window's action
// "pFilter"). The entry hooks the open and close notifications of the data
// set the grid shows and follows the grid when its data set changes; it
// gives every hook back when it is freed. The data form owns the entries.
class TDBGridOfQuery {
public:
    // Form: the data window (not owned); Grid: the grid's adapter.
    TDBGridOfQuery(TComponent* Form, IDBGrid* Grid);
    ~TDBGridOfQuery();
    TDBGridOfQuery(const TDBGridOfQuery&) = delete;
    TDBGridOfQuery& operator=(const TDBGridOfQuery&) = delete;

    // The grid's name followed by "_SQLFilterButton".
    QString FilterButtonName() const;
    // The indicator button (owned by the entry), or nullptr.
    TSpeedButton* Button() const;
    TDataSet* HookedDataSet() const { return FHookedDataSet; }

    // The hooked data set is an Oracle query with a filter other than the
    // neutral "((1=1)aNd(1=1))".
    bool FilterIsSet() const;
    void UpdateButton();
    void ShowButton();
    void HideButton();
    void IndicatorClick(QObject* Sender);

private:
    void Rehook(IDBGrid* Grid, TDataSet* NewDataSet);
    void HookedAfterOpen(TDataSet* DataSet);
    void HookedAfterClose(TDataSet* DataSet);

    std::unique_ptr<TComponent> FButtonOwner;
    TComponent* FForm = nullptr;
    QPointer<TDataSet> FHookedDataSet;
    IDBGrid* FGridIntf = nullptr;
    TDataSetNotifyEvent FOldAfterOpen;
    TDataSetNotifyEvent FOldAfterClose;
    TGridDataSetChangeEvent FOldDataSetChange;
};

// --- Files for e-mail ----------------------------------------------------------

// The list of files prepared for e-mail: sorted, each file once (names
// compared without regard to case). One list lives from the loading of the
// module to its unloading.
class TFilesForEMail {
public:
    TFilesForEMail();
    void Add(const QString& fileName);
    QStringList Files() const;
    int Count() const { return FFiles.Count(); }
    void Clear() { FFiles.Clear(); }

private:
    TStringList FFiles;
};

TFilesForEMail* FilesForEMail();
void CreateFilesForEMail();
void FreeFilesForEMail();
