#pragma once
// Functions shared by the package's components and the forms that use them:
// source texts and colours by number, the locale's date and time formats,
// folder and path functions, and small drawing helpers.
#include <QChar>
#include <QList>
#include <QSize>
#include <QString>

#include "platform/vcl/Graphics.h"
#include "platform/windows/WinTypes.h"

class QLocale;
class TControl;
class TPopupMenu;
class TSpeedButton;
class TZELSources;

// ---------------------------------------------------------------------------
// Default sources
// ---------------------------------------------------------------------------

struct TZELDefSource {
    int Id;
    QString Text;
};

// The package's default sources (98 to 145), in the order a new default
// registry holds them.
const QList<TZELDefSource>& DefaultSources();

// True and the default text when Id is a default source.
bool IDSourceToValue(int Id, QString& Text);
// True and the number of the first default source whose text equals Text,
// ignoring letter case.
bool ValueToIDSource(const QString& Text, int& Id);

// The text of source Id: the registry's (empty when it has none), or without
// a registry the default text, or for an unknown number
// "ID_BASE + 50 = Source is not found" (Id 150; "ID_BASE - 10 ..." for 90).
QString GetTextOfID(const TZELSources* Sources, int Id);

// The colour of source Id: the registry's text (or the default text without
// a registry) as a colour name or number; an empty text is clNone. A text
// that is neither raises EConvertError.
TColor GetColorOfID(const TZELSources* Sources, int Id);

// ---------------------------------------------------------------------------
// Locale formats
// ---------------------------------------------------------------------------

// The locale's formats, read once when the package is loaded, in the letters
// of the date-time controls (dd.MM.yyyy, HH:mm:ss).
QString GetLocaleDateFormat();
QString GetLocaleTimeFormat();
// The date format, a blank, the time format.
QString GetLocaleDateTimeFormat();

// Reads the formats again from the system locale (for hosts that change the
// locale before any window exists), or from a given locale; FreeLocaleFormats
// forgets them.
void InitLocaleFormats();
void InitLocaleFormats(const QLocale& locale);
// Stores the formats a locale gives (an empty text: it gives none). No time
// format gives "0"; no short date gives "DD", the separator, "MM", the
// separator, "yyyy".
void SetLocaleFormats(const QString& ShortDate, const QString& Time, QChar DateSeparator);
void FreeLocaleFormats();

// ---------------------------------------------------------------------------
// Folders and paths
// ---------------------------------------------------------------------------

// The platform's folder-selection dialog; true and the folder in Directory
// when the user chose one.
bool BrowseDirectory(const QString& Caption, const QString& Root, QString& Directory);

// The absolute path (on Windows, a path on a mapped drive in its network
// form) with a trailing path delimiter; leading blanks are ignored. An empty
// Path gives an empty text.
QString GetFullPath(const QString& Path);

// Characters that may not appear in a path name: line feed, carriage return,
// " * < > ? | and, where it is not the path delimiter, "/".
extern const QString InvalidCharsOfPathName;
// Removes every character of InvalidCharsOfPathName.
void DelInvalidCharOfPathName(QString& Path);
// Path is not empty and holds no character of InvalidCharsOfPathName.
bool CheckCharOfPathName(const QString& Path);

// Opens a folder for the user: the file-open dialog in the folder, the chosen
// file handed to the desktop. A missing folder is created first when Create
// (after asking when Ask); failures are reported in a message box. Texts are
// sources 101 to 106 of Sources.
void OpenFolder(const TZELSources* Sources, const QString& Directory, bool Ask, bool Create);

// ---------------------------------------------------------------------------
// Menus and drawing
// ---------------------------------------------------------------------------

// Pops Menu up at the top-left corner of Control (for buttons that open a
// menu on a left click).
void MenuOpen(TControl* Control, TPopupMenu* Menu);

// Gives Button a flat caption-bar button picture as its glyph, square, 3
// pixels less than the button's client height: Kind is DFCS_CAPTIONCLOSE,
// DFCS_CAPTIONMIN, DFCS_CAPTIONMAX, DFCS_CAPTIONRESTORE or DFCS_CAPTIONHELP
// (platform/windows/DrawFrame.h). The picture's background is transparent.
void GliphButton(TSpeedButton* Button, UINT Kind);

// Width and height that Text (the control's own text when empty) needs in
// the control's font, starting from the control's client rectangle: lines
// are broken at the client width when WordBreak, and kept on one line when
// SingleLine.
QSize GetRectOfText(TControl* Control, bool SingleLine, bool WordBreak, const QString& Text = QString());
