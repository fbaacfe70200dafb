// The package's common functions: texts and colours by number, the locale
// formats, path names, opening a folder and measuring a text.
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include "Components/sources/uZELComFunctions.h"
#include "Components/sources/uZELSourcesComponent.h"
#include "phrasebank/PhraseBank.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/windows/DrawFrame.h"
#include "platform/windows/ShellApi.h"

namespace {

// A registry of translated texts, as a window's registry may hold them.
TZELDefSources* EnglishRegistry()
{
    // The registry holds only ids 101, 102 and 104. The tests rely on 100 and 150 being absent,
    // and on 102 and 104 becoming the caption and text of the missing-folder box.
    auto* sources = new TZELDefSources(nullptr);
    sources->SetSource(101, QStringLiteral("Error: \"%s\""));
    sources->SetSource(102, QStringLiteral("Folder does not exist"));
    sources->SetSource(104, QStringLiteral("The folder \"%s\" does not exist"));
    return sources;
}

// A plain control whose text is a label's text.
class TTextControl : public TQtControl<QLabel, TWinControl> {
    Q_OBJECT
public:
    // Only forwards the owner. The label's own text is what the measuring tests read.
    explicit TTextControl(TComponent* AOwner)
        : TQtControl(AOwner)
    {
    }

protected:
    // Lets GetRectOfText measure the label's text when no text is passed to it. rectOfText checks
    // that this gives the same size as passing control.text() explicitly.
    QString TextRaw() const override { return text(); }
};

} // namespace

// FTemp is made once with the test object and lives across all test functions. Folders made by one
// test stay for the later ones, so each test uses a name of its own through folder().
class TestComFunctions : public QObject {
    Q_OBJECT

    QString folder(const QString& name) const { return FTemp.path() + QLatin1Char('/') + name; }
    QTemporaryDir FTemp;

private slots:
    // Runs before every test function and every data row. It empties the recorded boxes, queued
    // answers, file dialog records and opened files, so each test's size() and first() see only
    // its own actions.
    void init()
    {
        TModalAnswering::Enable(true);
        TModalAnswering::ClearRecorded();
        TModalAnswering::ClearAnswers();
        // With no handler, only queued answers decide a file dialog. With none queued the dialog
        // ends unaccepted, as fileDialogCancelledOpensNothing shows.
        TFileDialogAnswering::SetHandler(nullptr);
        TFileDialogAnswering::ClearAnswers();
        TFileDialogAnswering::ClearRecorded();
        TShellAnswering::ClearOpened();
    }

    // --- texts and colours ------------------------------------------------------

    void textWithoutRegistry_data()
    {
        // For an id with no entry, the text is built from the offset id - 100. For example 150
        // gives "ID_BASE + 50" and -5 gives "ID_BASE - 105".
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("100") << 100 << "ID_BASE + 0 = Source is not found";
        QTest::newRow("150") << 150 << "ID_BASE + 50 = Source is not found";
        QTest::newRow("90") << 90 << "ID_BASE - 10 = Source is not found";
        // 120 lies between ids that do have texts, and it still gets the generated not-found text.
        QTest::newRow("120, gap in the table") << 120 << "ID_BASE + 20 = Source is not found";
        QTest::newRow("-5") << -5 << "ID_BASE - 105 = Source is not found";
        QTest::newRow("136") << 136 << "Поиск";
        QTest::newRow("99") << 99 << "clHotLight";
        // A template is returned as stored, with its %s placeholders left unfilled.
        QTest::newRow("107 template") << 107 << "Значение должно находиться между %s и %s";
    }
    void textWithoutRegistry()
    {
        QFETCH(int, id);
        QFETCH(QString, text);
        // A null registry means the built-in default table answers.
        QCOMPARE(GetTextOfID(nullptr, id), text);
    }

    void textWithRegistryIsTheRegistrysOnly()
    {
        std::unique_ptr<TZELDefSources> sources(EnglishRegistry());
        QCOMPARE(GetTextOfID(sources.get(), 102), QStringLiteral("Folder does not exist"));
        QCOMPARE(GetTextOfID(sources.get(), 136), QStringLiteral("Поиск"));
        // The default table is not consulted for what the registry lacks.
        QCOMPARE(GetTextOfID(sources.get(), 150), QString());
        // An id the registry lacks gives an empty string. Without a registry, the same id gives
        // the generated not-found text.
        QCOMPARE(GetTextOfID(sources.get(), 100), QString());
    }

    void defaultTableByNumberAndByText()
    {
        QString text;
        // Gives true and fills text only for an id present in the default table. For the gap at
        // 120 it gives false.
        QVERIFY(IDSourceToValue(145, text));
        QCOMPARE(text, QStringLiteral("Квартал"));
        QVERIFY(!IDSourceToValue(120, text));
        int id = 0;
        // The text lookup ignores case in both Cyrillic and Latin. Lowercase "поиск" finds 136,
        // and "CLHOTLIGHT" finds a colour id.
        QVERIFY(ValueToIDSource(QStringLiteral("поиск"), id));
        QCOMPARE(id, 136);
        QVERIFY(ValueToIDSource(QStringLiteral("ОТКРЫТЬ/СОЗДАТЬ КАТАЛОГ"), id));
        QCOMPARE(id, 130);
        QVERIFY(ValueToIDSource(QStringLiteral("CLHOTLIGHT"), id));
        QCOMPARE(id, 99); // the first of the two colours
        // The not-found text is generated, not stored, so looking it up by value finds nothing.
        QVERIFY(!ValueToIDSource(QStringLiteral("ID_BASE + 0 = Source is not found"), id));
    }

    void colour_data()
    {
        QTest::addColumn<bool>("withRegistry");
        QTest::addColumn<int>("id");
        // An empty text means nothing is stored for id, so a row can test a registry that lacks
        // the id.
        QTest::addColumn<QString>("text"); // stored for id in the registry
        QTest::addColumn<int>("colour");
        // Without a registry, both 98 and 99 give the default clHotLight.
        QTest::newRow("default 99") << false << 99 << "" << int(clHotLight);
        QTest::newRow("default 98") << false << 98 << "" << int(clHotLight);
        // A stored decimal text is read as a number: 16711680 equals 0xFF0000.
        QTest::newRow("window registry $FF0000") << true << 99 << "16711680" << int(0xFF0000);
        QTest::newRow("name") << true << 98 << "clRed" << int(clRed);
        // Colour names are matched regardless of case.
        QTest::newRow("name in other case") << true << 98 << "CLBTNFACE" << int(clBtnFace);
        QTest::newRow("extra palette name") << true << 98 << "clMoneyGreen" << int(0xC0DCC0);
        // A negative decimal is accepted and here yields the same value as clHotLight.
        QTest::newRow("negative decimal, system colour") << true << 98 << "-16777190" << int(clHotLight);
        // A leading "$" marks a hexadecimal number.
        QTest::newRow("hexadecimal") << true << 98 << "$00FF00" << int(clLime);
        QTest::newRow("none as number") << true << 98 << "$1FFFFFFF" << int(clNone);
        QTest::newRow("none by name") << true << 98 << "clNone" << int(clNone);
        // An id missing from the registry gives clNone and does not fall back to the default
        // table.
        QTest::newRow("not in the registry") << true << 150 << "" << int(clNone);
        QTest::newRow("unknown number without registry") << false << 150 << "" << int(clNone);
    }
    void colour()
    {
        QFETCH(bool, withRegistry);
        QFETCH(int, id);
        QFETCH(QString, text);
        QFETCH(int, colour);
        // A fresh registry is made for each row, so texts stored by earlier rows cannot leak in.
        TZELDefSources sources(nullptr);
        if (!text.isEmpty())
            sources.SetSource(id, text);
        QCOMPARE(GetColorOfID(withRegistry ? &sources : nullptr, id), TColor(colour));
    }

    // Texts that are neither a known colour name nor a whole integer. This includes a name with
    // one extra letter and 4294967296, which is 2^32.
    void colourOfABadTextIsAConversionError_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown name") << "clHotLights";
        QTest::newRow("word") << "red";
        QTest::newRow("number and letters") << "12abc";
        QTest::newRow("too big") << "4294967296";
    }
    void colourOfABadTextIsAConversionError()
    {
        QFETCH(QString, text);
        TZELDefSources sources(nullptr);
        sources.SetSource(99, text);
        // If no exception is thrown, the QFAIL fails the row. Only EConvertError is caught, so any
        // other exception type also fails it.
        try {
            GetColorOfID(&sources, 99);
            QFAIL("no conversion error");
        } catch (const EConvertError& error) {
            // Even for a name-like text, the message has the integer-conversion form and quotes
            // the stored text unchanged.
            QCOMPARE(error.Message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
    }

    void everyRussianDefaultHasAnEnglishText()
    {
        // Translation must be set up (it returns true) before TranslateAplText is used.
        QVERIFY(InitComLanguages(9));
        // Collects every default text that contains Russian letters and comes back unchanged from
        // translation, meaning it has no English text.
        QStringList missing;
        for (const TZELDefSource& source : DefaultSources())
            if (RusCharExists(source.Text) && TranslateAplText(source.Text) == source.Text)
                missing.append(source.Text);
        // Done is called before the comparison because a failing QCOMPARE returns at once and
        // would otherwise leave the languages set up.
        DoneComLanguages();
        QCOMPARE(missing, QStringList());
    }

    // --- locale formats -------------------------------------------------------

    void localeFormats_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        // The locale's order and separators with a four-digit year.
        QTest::newRow("ru_RU") << "ru_RU" << "dd.MM.yyyy" << "HH:mm:ss";
        QTest::newRow("de_DE") << "de_DE" << "dd.MM.yyyy" << "HH:mm:ss";
        QTest::newRow("en_US, time zone dropped") << "en_US" << "M/d/yyyy" << "h:mm:ss AP";
        QTest::newRow("en_GB, four digits already") << "en_GB" << "dd/MM/yyyy" << "HH:mm:ss";
        // The C locale gives the same formats as ru_RU.
        QTest::newRow("C, home formats") << "C" << "dd.MM.yyyy" << "HH:mm:ss";
    }
    void localeFormats()
    {
        QFETCH(QString, locale);
        QFETCH(QString, date);
        QFETCH(QString, time);
        // The formats are set globally from the given locale, and the three getters read them
        // back.
        InitLocaleFormats(QLocale(locale));
        QCOMPARE(GetLocaleDateFormat(), date);
        QCOMPARE(GetLocaleTimeFormat(), time);
        // The combined format is always the date and the time joined by one space.
        QCOMPARE(GetLocaleDateTimeFormat(), date + QLatin1Char(' ') + time);
        // Called without a locale at the end, so this row's formats do not carry into later tests.
        InitLocaleFormats();
    }

    void localeWithoutFormatsFallsBack()
    {
        // Empty date and time formats with '/' as the separator.
        SetLocaleFormats(QString(), QString(), QLatin1Char('/'));
        // The fallback date uses the given separator between its parts.
        QCOMPARE(GetLocaleDateFormat(), QStringLiteral("DD/MM/yyyy"));
        QCOMPARE(GetLocaleTimeFormat(), QStringLiteral("0"));
        // The combined fallback still joins date and time with a space.
        QCOMPARE(GetLocaleDateTimeFormat(), QStringLiteral("DD/MM/yyyy 0"));
        InitLocaleFormats();
    }

    // --- path names ---------------------------------------------------------------

    void invalidCharactersOfPathNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("cleaned");
        // Bars, question marks, quotes, stars, angle brackets and line breaks are removed.
        // Characters on either side stay in their order.
        QTest::newRow("bar and question mark") << "C|\\a?b" << "C\\ab";
        QTest::newRow("every invalid character")
            << QStringLiteral("a\nb\rc\"d*e<f>g?h|i") << "abcdefghi";
        QTest::newRow("colon and backslash allowed") << "C:\\Reports" << "C:\\Reports";
        QTest::newRow("path delimiter allowed") << "/home/user/Отчеты" << "/home/user/Отчеты";
        // Removing every character may leave an empty string.
        QTest::newRow("only invalid") << "*?" << "";
        QTest::newRow("empty") << "" << "";
        // Blanks are not trimmed here.
        QTest::newRow("blanks are names") << " a b " << " a b ";
    }
    void invalidCharactersOfPathNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, cleaned);
        QString result = path;
        DelInvalidCharOfPathName(result);
        QCOMPARE(result, cleaned);
        // The check is true only for a non-empty path that cleaning leaves unchanged. An empty
        // path gives false even though nothing was removed.
        QCOMPARE(CheckCharOfPathName(path), !path.isEmpty() && path == cleaned);
    }

    void fullPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("full"); // "~" stands for the current folder
        QTest::newRow("empty") << "" << "";
        // Blanks only count as empty, so the result is an empty string with no delimiter added.
        QTest::newRow("blanks only") << "   " << "";
        QTest::newRow("absolute") << "/srv/reports" << "/srv/reports/";
        QTest::newRow("delimiter kept once") << "/srv/reports/" << "/srv/reports/";
        QTest::newRow("leading blanks") << "  /srv/reports" << "/srv/reports/";
        // ".." steps are resolved, so /srv/reports/../mail becomes /srv/mail/.
        QTest::newRow("dot-dot") << "/srv/reports/../mail" << "/srv/mail/";
        // A relative path is resolved against the current folder, and a trailing delimiter is
        // added.
        QTest::newRow("relative") << "out/day" << "~/out/day/";
    }
    void fullPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, full);
        const QString current = QDir::currentPath();
        // The temporary folder is made current so that a relative path resolves inside it.
        QVERIFY(QDir::setCurrent(FTemp.path()));
        const QString result = GetFullPath(path);
        // The old current folder is restored before the comparison, so a failing row does not
        // leave it changed for later tests.
        QDir::setCurrent(current);
        // The expected folder is the canonical form of the temp path. That form can differ from
        // FTemp.path() when the path passes through a symbolic link.
        QCOMPARE(result, QString(full).replace(QLatin1Char('~'), QDir(FTemp.path()).canonicalPath()));
    }

    // --- choosing and opening folders ----------------------------------------------

    void browseDirectory()
    {
        const QString start = folder(QStringLiteral("start"));
        QVERIFY(QDir().mkpath(start));
        // Two answers are queued in order: the first picks /srv/chosen, and the empty second one
        // cancels the next dialog.
        TFileDialogAnswering::QueueAnswers({ { QStringLiteral("/srv/chosen") }, {} });
        QString directory = start;
        // An accepted dialog returns true and replaces directory with the chosen path.
        QVERIFY(BrowseDirectory(QStringLiteral("Каталог для сохранения отчетов"), QStringLiteral("c:"), directory));
        QCOMPARE(directory, QStringLiteral("/srv/chosen"));
        const TRecordedFileDialog& asked = TFileDialogAnswering::Recorded().first();
        QCOMPARE(asked.Request.Kind, TFileDialogRequest::SelectFolder);
        QCOMPARE(asked.Request.Caption, QStringLiteral("Каталог для сохранения отчетов"));
        // The root is passed through unchanged; it is not checked against the file system here.
        QCOMPARE(asked.Request.Root, QStringLiteral("c:"));
        // The start folder exists, so the dialog opens in it.
        QCOMPARE(asked.Request.Directory, start);

        // Cancelled: nothing changes; a missing folder starts at the root.
        directory = folder(QStringLiteral("missing"));
        // This call takes the empty answer, so it returns false and leaves directory as it was.
        QVERIFY(!BrowseDirectory(QStringLiteral("x"), FTemp.path(), directory));
        QCOMPARE(directory, folder(QStringLiteral("missing")));
        // The starting folder does not exist, so the dialog starts at the root instead.
        QCOMPARE(TFileDialogAnswering::Recorded().last().Request.Directory, FTemp.path());
    }

    void existingFolderOpensTheFileDialogAtOnce_data()
    {
        QTest::addColumn<bool>("ask");
        QTest::addColumn<bool>("create");
        QTest::newRow("ask, create") << true << true;
        QTest::newRow("ask") << true << false;
        QTest::newRow("create") << false << true;
        // The ask and create flags matter only for a missing folder, so every combination behaves
        // the same here.
        QTest::newRow("neither") << false << false;
    }
    void existingFolderOpensTheFileDialogAtOnce()
    {
        QFETCH(bool, ask);
        QFETCH(bool, create);
        const QString dir = folder(QStringLiteral("existing"));
        QVERIFY(QDir().mkpath(dir));
        const QString first = dir + QStringLiteral("/a.txt");
        // Both files are chosen, but only the first is handed to the shell, as checked at the end.
        TFileDialogAnswering::QueueAnswers({ { first, dir + QStringLiteral("/b.txt") } });
        // Blanks around the folder name are trimmed before the existence check and before it is
        // used as the dialog's directory.
        OpenFolder(nullptr, QStringLiteral("  ") + dir + QStringLiteral(" "), ask, create);
        // No message box comes up for an existing folder.
        QCOMPARE(TModalAnswering::Recorded().size(), 0);
        QCOMPARE(TFileDialogAnswering::Recorded().size(), 1);
        const TFileDialogRequest& request = TFileDialogAnswering::Recorded().first().Request;
        QCOMPARE(request.Kind, TFileDialogRequest::OpenFiles);
        QCOMPARE(request.Directory, dir);
        QVERIFY(request.MultiSelect);
        QVERIFY(request.NoPlacesBar);
        QCOMPARE(TShellAnswering::Opened(), QStringList({ first }));
    }

    void fileDialogCancelledOpensNothing()
    {
        // No answer is queued, so the dialog ends unaccepted and nothing is opened.
        OpenFolder(nullptr, FTemp.path(), true, true);
        QCOMPARE(TFileDialogAnswering::Recorded().size(), 1);
        QVERIFY(!TFileDialogAnswering::Recorded().first().Accepted);
        QCOMPARE(TShellAnswering::Opened(), QStringList());
    }

    void blankFolderDoesNothing()
    {
        // Blanks and tabs alone count as no folder, so neither a box nor a dialog appears.
        OpenFolder(nullptr, QStringLiteral(" \t "), true, true);
        QCOMPARE(TModalAnswering::Recorded().size(), 0);
        QCOMPARE(TFileDialogAnswering::Recorded().size(), 0);
    }

    void missingFolderIsCreatedWhenTheUserAgrees()
    {
        // Two levels are missing, so creating the folder must also make its parent.
        const QString dir = folder(QStringLiteral("new/deeper"));
        TModalAnswering::QueueAnswers({ IDYES });
        // The trailing slash is dropped in the box text but kept in the dialog's directory, as the
        // last check shows.
        OpenFolder(nullptr, dir + QLatin1Char('/'), true, true);
        QCOMPARE(TModalAnswering::Recorded().size(), 1);
        const TRecordedBox& box = TModalAnswering::Recorded().first();
        QCOMPARE(box.caption, QStringLiteral("Несуществующий каталог"));
        QCOMPARE(box.text, QStringLiteral("Создать каталог \"%1\"?").arg(dir));
        QCOMPARE(box.icon(), UINT(MB_ICONQUESTION));
        // The Yes/No question is only asked when both ask and create are true.
        QCOMPARE(box.buttons(), UINT(MB_YESNO));
        QVERIFY(QDir(dir).exists());
        QCOMPARE(TFileDialogAnswering::Recorded().size(), 1);
        QCOMPARE(TFileDialogAnswering::Recorded().first().Request.Directory, dir + QLatin1Char('/'));
    }

    void missingFolderIsLeftWhenTheUserRefuses()
    {
        const QString dir = folder(QStringLiteral("refused"));
        // IDNO leaves the folder uncreated, and no dialog follows.
        TModalAnswering::QueueAnswers({ IDNO });
        OpenFolder(nullptr, dir, true, true);
        QCOMPARE(TModalAnswering::Recorded().size(), 1);
        QVERIFY(!QDir(dir).exists());
        QCOMPARE(TFileDialogAnswering::Recorded().size(), 0);
    }

    void missingFolderIsCreatedWithoutAsking()
    {
        const QString dir = folder(QStringLiteral("silent/one"));
        // With ask false and create true, the folder is made without a box and the dialog opens.
        OpenFolder(nullptr, dir, false, true);
        QCOMPARE(TModalAnswering::Recorded().size(), 0);
        QVERIFY(QDir(dir).exists());
        QCOMPARE(TFileDialogAnswering::Recorded().size(), 1);
    }

    void missingFolderWithoutCreateIsReported_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        // Without a registry, the default Russian texts are used. With one, ids 102 and 104 from
        // EnglishRegistry give the caption and text, with %s filled by the folder.
        QTest::newRow("default texts") << false << "Несуществующий каталог" << "Каталог \"%1\" не существует";
        QTest::newRow("window registry") << true << "Folder does not exist" << "The folder \"%1\" does not exist";
    }
    void missingFolderWithoutCreateIsReported()
    {
        QFETCH(bool, english);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        std::unique_ptr<TZELDefSources> sources(EnglishRegistry());
        const QString dir = folder(QStringLiteral("absent"));
        // With create false, a missing folder only gets an error box. The trailing slash is not
        // part of the folder named in it.
        OpenFolder(english ? sources.get() : nullptr, dir + QLatin1Char('/'), true, false);
        QCOMPARE(TModalAnswering::Recorded().size(), 1);
        const TRecordedBox& box = TModalAnswering::Recorded().first();
        QCOMPARE(box.caption, caption);
        QCOMPARE(box.text, text.arg(dir));
        QCOMPARE(box.icon(), UINT(MB_ICONERROR));
        QCOMPARE(box.buttons(), UINT(MB_OK));
        QVERIFY(!QDir(dir).exists());
        QCOMPARE(TFileDialogAnswering::Recorded().size(), 0);
    }

    void folderThatCannotBeCreatedIsReportedWithTheReason()
    {
        // A folder inside a plain file cannot be made.
        const QString file = folder(QStringLiteral("plain.txt"));
        QFile plain(file);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // Creation must fail because the parent path is a regular file.
        const QString dir = file + QStringLiteral("/sub");
        OpenFolder(nullptr, dir, false, true);
        QCOMPARE(TModalAnswering::Recorded().size(), 1);
        const TRecordedBox& box = TModalAnswering::Recorded().first();
        QCOMPARE(box.caption, QStringLiteral("Несуществующий каталог"));
        QCOMPARE(box.icon(), UINT(MB_ICONERROR));
        // The text has three lines joined by CR LF. The quoted system reason depends on the
        // platform, so any text without quotes or line breaks is accepted. The folder is escaped
        // for the pattern.
        const QRegularExpression expected(QStringLiteral(
            "^Ошибка с сообщением: \"[^\"\r\n]+\"\r\nПроверьте корректность названия\r\nКаталог \"%1\" не создан$")
                                              .arg(QRegularExpression::escape(dir)));
        QVERIFY2(expected.match(box.text).hasMatch(), qPrintable(box.text));
        QCOMPARE(TFileDialogAnswering::Recorded().size(), 0);
    }

    // --- menus and drawing ---------------------------------------------------------

    void menuOpensAtTheControlsTopLeft()
    {
        auto* form = Construct<TForm>(nullptr);
        // The form is placed away from the screen origin, so the control's global corner is not
        // (0, 0).
        form->SetBounds(100, 80, 300, 200);
        auto* control = new TTextControl(form);
        control->SetParent(form);
        control->SetBounds(10, 20, 50, 20);
        form->Show();
        TPopupMenu menu(nullptr);
        menu.Items()->Add(NewItem(QStringLiteral("Открыть"), 0, false, true, TNotifyEvent(), QStringLiteral("miOpen")));
        // The menu is expected to pop up at the control's top-left corner, mapped to global
        // coordinates.
        MenuOpen(control, &menu);
        QVERIFY(menu.QtMenu()->isVisible());
        QCOMPARE(menu.QtMenu()->pos(), control->AsWidget()->mapToGlobal(QPoint(0, 0)));
        // Rules out the menu being left at the origin, where the check above could not tell the
        // difference.
        QVERIFY(menu.QtMenu()->pos() != QPoint(0, 0));
        menu.QtMenu()->close();
        // Freeing the form also frees the control it owns.
        form->Free();
    }

    void captionButtonGlyphs()
    {
        TSpeedButton button(nullptr);
        button.SetBounds(0, 0, 24, 20);
        QMap<UINT, QImage> pictures;
        // Each kind of caption button is drawn onto the same button in turn.
        for (UINT kind : { DFCS_CAPTIONCLOSE, DFCS_CAPTIONMIN, DFCS_CAPTIONMAX, DFCS_CAPTIONRESTORE, DFCS_CAPTIONHELP }) {
            GliphButton(&button, kind);
            const QImage image = button.Glyph().toImage();
            // A 24 x 20 button gets a 17 x 17 glyph for every kind.
            QCOMPARE(image.size(), QSize(17, 17));
            QCOMPARE(image.pixelColor(0, 0).alpha(), 0); // the face shows in the corners
            // Each glyph must differ from every glyph drawn before it.
            for (const QImage& other : pictures)
                QVERIFY(image != other);
            pictures.insert(kind, image);
        }
        // Close crosses the middle; minimise keeps to the lower part.
        QVERIFY(pictures[DFCS_CAPTIONCLOSE].pixelColor(8, 8).alpha() > 0);
        const QImage minimise = pictures[DFCS_CAPTIONMIN];
        // The top eight rows of the minimise glyph must be fully transparent.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 17; ++x)
                QCOMPARE(minimise.pixelColor(x, y).alpha(), 0);

        // At a height of 3, no glyph is made at all.
        button.SetBounds(0, 0, 24, 3);
        GliphButton(&button, DFCS_CAPTIONCLOSE);
        QVERIFY(button.Glyph().isNull());
    }

    // --- measuring a text ---------------------------------------------------------

    void rectOfText()
    {
        TTextControl control(nullptr);
        // The control is 60 pixels wide, far narrower than the text set below.
        control.SetBounds(0, 0, 60, 20);
        control.setText(QStringLiteral("Каталог для сохранения отчетов"));
        const QFontMetrics metrics(control.font());
        const int line = metrics.height();

        // The first flag asks for a single line and the second for wrapping. With no text passed,
        // the control's own text is measured.
        const QSize own = GetRectOfText(&control, true, false);
        QCOMPARE(own, GetRectOfText(&control, true, false, control.text()));
        QCOMPARE(own.height(), line);
        // On one line, the text's full width comes back, not clipped to the control.
        QVERIFY(own.width() > 60); // one line: wider than the control

        // Wrapped to the control's width, the text needs three or more lines.
        const QSize wrapped = GetRectOfText(&control, false, true);
        QVERIFY(wrapped.height() >= 3 * line);
        QVERIFY(wrapped.width() <= 60 || wrapped.width() < own.width());

        const QString twoLines = QStringLiteral("a\nbb");
        // Without the single-line flag, an explicit line break gives two lines.
        QCOMPARE(GetRectOfText(&control, false, false, twoLines).height(), 2 * line);
        // With the single-line flag, the line break does not add a line.
        QCOMPARE(GetRectOfText(&control, true, false, twoLines).height(), line);

        control.setText(QString());
        // Even an empty text measures one line high.
        QCOMPARE(GetRectOfText(&control, true, false).height(), line);
    }
};

// QTEST_MAIN makes the application and runs each private slot in order. The .moc include is needed
// because Q_OBJECT classes are declared in this .cpp file.
QTEST_MAIN(TestComFunctions)
#include "test_com_functions.moc"
