/*
 * Keeps the package's built-in numbered texts and finds them by number or by text. A registry
 * passed to GetTextOfID or GetColorOfID is used even when it lacks the number; the built-in texts
 * are used only when no registry is given. The locale's date and time formats are cached in one
 * static record: a namespace-scope object fills it when the module loads and clears it when it
 * unloads. The rest wraps platform helpers for opening folders, cleaning path names, placing
 * menus, drawing caption glyphs and measuring text, with OpenFolder taking its message texts
 * through GetTextOfID.
 */
#include "Components/sources/uZELComFunctions.h"

#include <QFontMetrics>
#include <QPainter>
#include <QLocale>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "Components/sources/uZELSourcesComponent.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ColorNames.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/windows/DrawFrame.h"
#include "platform/windows/NetworkPaths.h"
#include "platform/windows/ShellApi.h"

// ===========================================================================
// Default sources
// ===========================================================================

const QList<TZELDefSource>& DefaultSources()
{
    // Built on the first call and shared afterwards. Ids 100 and 120 are absent, so they fall
    // through to the "not found" text in GetTextOfID. Entries 99 and 98 hold colour names, and
    // several texts carry %s placeholders that callers fill with Format.
    static const QList<TZELDefSource> sources = {
        { 99, QStringLiteral("clHotLight") },
        { 98, QStringLiteral("clHotLight") },
        { 101, QStringLiteral("Ошибка с сообщением: \"%s\"") },
        { 102, QStringLiteral("Несуществующий каталог") },
        { 103, QStringLiteral("Создать каталог \"%s\"?") },
        { 104, QStringLiteral("Каталог \"%s\" не существует") },
        { 105, QStringLiteral("Каталог \"%s\" не создан") },
        { 106, QStringLiteral("Проверьте корректность названия") },
        { 107, QStringLiteral("Значение должно находиться между %s и %s") },
        { 108, QStringLiteral("Автопечать") },
        { 109, QStringLiteral("Кол-во копий") },
        { 110, QStringLiteral("Принтер") },
        { 111, QStringLiteral("По текущей записи") },
        { 112, QStringLiteral("Формировать под новым именем") },
        { 113, QStringLiteral("Сохранять под новым именем") },
        { 114, QStringLiteral("Каталог для сохранения отчетов") },
        { 115, QStringLiteral("Каталог для отправки отчетов") },
        { 116, QStringLiteral("Изменить каталог для отправки отчетов?") },
        { 117, QStringLiteral("Изменение каталога отправки отчетов") },
        { 118, QStringLiteral("По адресу") },
        { 119, QStringLiteral("подкаталог адресата") },
        { 121, QStringLiteral("Некорректные символы") },
        { 122, QStringLiteral("Некорректные символы в названии") },
        { 123, QStringLiteral("Открыть") },
        { 124, QStringLiteral("Создать") },
        { 125, QStringLiteral("Свернуть") },
        { 126, QStringLiteral("Развернуть") },
        { 127, QStringLiteral("Просмотр") },
        { 128, QStringLiteral("Сохранение в файл") },
        { 129, QStringLiteral("Отправка по почте") },
        { 130, QStringLiteral("Открыть/Создать каталог") },
        { 131, QStringLiteral("Очистить") },
        { 132, QStringLiteral("Выбрать") },
        { 133, QStringLiteral("Выбор каталога") },
        { 134, QStringLiteral("Выбрать каталог") },
        { 135, QStringLiteral("Отменить выбор каталога") },
        { 136, QStringLiteral("Поиск") },
        { 137, QStringLiteral("Поиск данных по полю \"%s\" невозможен") },
        { 138, QStringLiteral("Не выбрано поле для поиска") },
        { 139, QStringLiteral("День") },
        { 140, QStringLiteral("Месяц") },
        { 141, QStringLiteral("Год") },
        { 142, QStringLiteral("Выбор каталога для отправки отчетов") },
        { 143, QStringLiteral("Выбор подкаталога адресата") },
        { 144, QStringLiteral("Выбор каталога для сохранения отчетов") },
        { 145, QStringLiteral("Квартал") },
    };
    return sources;
}

bool IDSourceToValue(int Id, QString& Text)
{
    // A linear scan that returns the first entry with a matching id; every id in the list is
    // distinct.
    for (const TZELDefSource& source : DefaultSources())
        if (source.Id == Id) {
            Text = source.Text;
            return true;
        }
    return false;
}

bool ValueToIDSource(const QString& Text, int& Id)
{
    // Returns the first match, so "clHotLight" gives 99 and never 98.
    for (const TZELDefSource& source : DefaultSources())
        if (AnsiSameText(source.Text, Text)) {
            Id = source.Id;
            return true;
        }
    return false;
}

QString GetTextOfID(const TZELSources* Sources, int Id)
{
    // A given registry decides alone; an id it lacks comes back as an empty text, not as the
    // default.
    if (Sources)
        return Sources->GetSource(Id);
    QString text;
    if (IDSourceToValue(Id, text))
        return text;
    // Widened to 64 bits so that Id - 100 and its absolute value cannot overflow, even for the
    // lowest int. Example: Id 100 gives offset 0, which produces "ID_BASE + 0 = Source is not
    // found".
    const qint64 offset = qint64(Id) - 100;
    const QString sign = offset < 0 ? QStringLiteral("- ") : QStringLiteral("+ ");
    return QStringLiteral("ID_BASE ") + Format(sign + QStringLiteral("%d"), { std::abs(offset) })
        + QStringLiteral(" = Source is not found");
}

TColor GetColorOfID(const TZELSources* Sources, int Id)
{
    QString text;
    if (Sources)
        text = Sources->GetSource(Id);
    else
        IDSourceToValue(Id, text); // an unknown number has no colour, not the "not found" text
    // This covers a registry without the id, an unknown id with no registry, and an empty stored
    // text.
    if (text.isEmpty())
        return clNone;
    return StringToColor(text);
}

// ===========================================================================
// Locale formats
// ===========================================================================

namespace {

struct TLocaleFormats {
    QString Date;
    QString Time;
};

// A function-local static is built on first use, which happens inside formatsAtLoad's constructor.
// It is therefore destroyed after formatsAtLoad, so FreeLocaleFormats still writes to a live
// record.
TLocaleFormats& Formats()
{
    static TLocaleFormats formats;
    return formats;
}

// Qt's long time formats end with the time zone ("HH:mm:ss t"); the
// date-time controls do not show it. Quoted text is kept as it is.
QString WithoutTimeZone(const QString& format)
{
    QString result;
    bool quoted = false;
    // Quote characters themselves are kept, and each one flips the quoted state. Any unquoted 't'
    // is dropped, not only a trailing one.
    for (QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        result += c;
    }
    // This collapses the blank left behind: "HH:mm:ss t" becomes "HH:mm:ss " and then "HH:mm:ss".
    return result.simplified();
}

// Computed when the package is loaded, as the components expect.
struct TFormatsAtLoad {
    TFormatsAtLoad() { InitLocaleFormats(); }
    ~TFormatsAtLoad() { FreeLocaleFormats(); }
} formatsAtLoad;

} // namespace

void InitLocaleFormats()
{
    InitLocaleFormats(QLocale::system());
}

void InitLocaleFormats(const QLocale& locale)
{
    // The separator is read before the branch because both calls pass it on. SetLocaleFormats uses
    // it only when the short date format is empty.
    const QChar separator = GetLocaleFormatSettings(locale).DateSeparator;
    if (locale.language() == QLocale::C) {
        // No locale configured: Qt's C formats ("d MMM yyyy") are no short
        // date; use the home formats the platform's settings use as well.
        SetLocaleFormats(QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss"), separator);
        return;
    }
    // The long time format is used so that seconds are included; WithoutTimeZone strips its zone
    // letter.
    SetLocaleFormats(LocaleShortDateFormat(locale),
                     WithoutTimeZone(locale.timeFormat(QLocale::LongFormat)), separator);
}

void SetLocaleFormats(const QString& ShortDate, const QString& Time, QChar DateSeparator)
{
    Formats().Time = Time.isEmpty() ? QStringLiteral("0") : Time;
    Formats().Date = ShortDate.isEmpty()
        ? QStringLiteral("DD") + DateSeparator + QStringLiteral("MM") + DateSeparator + QStringLiteral("yyyy")
        : ShortDate;
}

void FreeLocaleFormats()
{
    // Both formats become empty, so the getters return empty texts and GetLocaleDateTimeFormat
    // returns a single blank until InitLocaleFormats runs again.
    Formats() = TLocaleFormats();
}

QString GetLocaleDateFormat()
{
    return Formats().Date;
}

QString GetLocaleTimeFormat()
{
    return Formats().Time;
}

QString GetLocaleDateTimeFormat()
{
    // Example: "dd.MM.yyyy" and "HH:mm:ss" give "dd.MM.yyyy HH:mm:ss".
    return Formats().Date + QLatin1Char(' ') + Formats().Time;
}

// ===========================================================================
// Folders and paths
// ===========================================================================

bool BrowseDirectory(const QString& Caption, const QString& Root, QString& Directory)
{
    TCustomForm* active = Application()->ActiveForm();
    // The dialog is parented to the active form's widget, or has no parent when no form is active.
    return SelectDirectory(Caption, Root, Directory, active ? active->AsWidget() : nullptr);
}

QString GetFullPath(const QString& Path)
{
    // Leading blanks would make any path a relative one; drop them first.
    const QString path = TrimLeft(Path);
    if (path.isEmpty())
        return QString();
    // Only leading blanks are trimmed; trailing ones stay part of the path.
    return IncludeTrailingPathDelimiter(ExpandUNCFileName(path));
}

// "/" is a path delimiter here, not a character to refuse.
const QString InvalidCharsOfPathName = QStringLiteral("\n\r\"*<>?|") + (PathDelim == QLatin1Char('/') ? QString() : QStringLiteral("/"));

void DelInvalidCharOfPathName(QString& Path)
{
    // Builds a new string in the original order, for example "a<b>?c" becomes "abc".
    QString kept;
    kept.reserve(Path.size());
    for (QChar c : Path)
        if (!InvalidCharsOfPathName.contains(c))
            kept += c;
    Path = kept;
}

bool CheckCharOfPathName(const QString& Path)
{
    // An empty name is refused. Where the delimiter is a backslash, "C:/x" also fails because of
    // its "/".
    if (Path.isEmpty())
        return false;
    for (QChar c : Path)
        if (InvalidCharsOfPathName.contains(c))
            return false;
    return true;
}

namespace {

// Creates a folder with all missing parents; false and the system's reason
// when that fails.
bool ForceFolder(const QString& directory, QString& error)
{
    std::error_code code;
    // The error_code overload reports failures instead of throwing. An already existing folder
    // leaves the code clear, so it counts as success.
    std::filesystem::create_directories(std::filesystem::path(directory.toStdU16String()), code);
    if (code) {
        // The system message is decoded with the local 8-bit encoding.
        error = QString::fromLocal8Bit(code.message().c_str());
        return false;
    }
    return true;
}

} // namespace

void OpenFolder(const TZELSources* Sources, const QString& Directory, bool Ask, bool Create)
{
    // The folder is trimmed on both sides, and a blank name returns without any message.
    const QString directory = Trim(Directory);
    if (directory.isEmpty())
        return;
    // Messages show the folder without its trailing delimiter.
    const QString shown = ExcludeTrailingPathDelimiter(directory);
    const HWND owner = Application()->ActiveFormHandle();
    bool exists = DirectoryExists(directory);
    // A folder that does not exist counts as missing only when Create is set; otherwise it goes
    // straight to message 104.
    const bool missing = !exists && Create;
    QString errorPrefix;
    if (missing) {
        // If the user declines, the function returns with no further message.
        if (Ask
            && MessageBox(owner, Format(GetTextOfID(Sources, 103), { shown }), GetTextOfID(Sources, 102),
                          MB_ICONQUESTION | MB_YESNO)
                != IDYES)
            return;
        QString error;
        // Existence is checked again after creation, so the dialog opens only on a folder that is
        // really there.
        exists = ForceFolder(directory, error) && DirectoryExists(directory);
        if (!error.isEmpty())
            errorPrefix = Format(GetTextOfID(Sources, 101), { Trim(error) }) + QStringLiteral("\r\n")
                + GetTextOfID(Sources, 106) + QStringLiteral("\r\n");
    }
    // Several files can be selected, but only the first one is handed to the shell.
    if (exists) {
        TFileDialogRequest request;
        request.Kind = TFileDialogRequest::OpenFiles;
        request.Directory = directory;
        request.MultiSelect = true;
        request.NoPlacesBar = true;
        QStringList files;
        if (OpenFilesDialog(request, files))
            ShellOpenDocument(files.first());
        return;
    }
    // Example: with Create set and creation failing, source 105 is shown after the error prefix.
    // With Create clear, source 104 is shown with no prefix.
    const int text = missing ? 105 : 104;
    MessageBox(owner, errorPrefix + Format(GetTextOfID(Sources, text), { shown }), GetTextOfID(Sources, 102),
               MB_ICONERROR | MB_OK);
}

// ===========================================================================
// Menus and drawing
// ===========================================================================

void MenuOpen(TControl* Control, TPopupMenu* Menu)
{
    if (!Control || !Menu)
        return;
    // The control's own top-left corner is mapped to screen coordinates, because Popup takes
    // screen positions.
    const QPoint at = Control->AsWidget()->mapToGlobal(QPoint(0, 0));
    Menu->Popup(at.x(), at.y());
}

void GliphButton(TSpeedButton* Button, UINT Kind)
{
    if (!Button)
        return;
    // Example: a client height of 20 gives a 17×17 glyph. A height of 3 or less clears the glyph.
    const int side = Button->ClientHeight() - 3;
    if (side <= 0) {
        Button->SetGlyph(QPixmap());
        return;
    }
    QPixmap glyph(side, side);
    // Transparent where the picture does not draw, so the button's face shows.
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    DrawFrameControl(painter, glyph.rect(), DFC_CAPTION, Kind | DFCS_FLAT);
    // The painter is ended so that it releases the pixmap before the pixmap is handed to the
    // button.
    painter.end();
    Button->SetGlyph(glyph);
}

QSize GetRectOfText(TControl* Control, bool SingleLine, bool WordBreak, const QString& Text)
{
    if (!Control)
        return QSize();
    // An empty Text means the control's own text is measured.
    const QString text = Text.isEmpty() ? Control->GetText() : Text;
    const QFontMetrics metrics(Control->AsWidget()->font());
    int flags = Qt::TextExpandTabs;
    if (WordBreak)
        flags |= Qt::TextWordWrap;
    if (SingleLine)
        flags |= Qt::TextSingleLine;
    // Measuring starts at the origin, so the client width sets where word breaks fall.
    const QRect client(0, 0, Control->ClientWidth(), Control->ClientHeight());
    QRect measured = metrics.boundingRect(client, flags, text);
    // An empty text still takes one line, as the platform measures it.
    if (text.isEmpty())
        measured.setHeight(metrics.height());
    // QRect's right and bottom are inclusive, so adding one turns them into extents from the
    // origin.
    return QSize(measured.right() + 1, measured.bottom() + 1);
}
