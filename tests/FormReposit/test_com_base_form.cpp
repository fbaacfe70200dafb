// The common form base: translation on show, the window's source registry,
// date-time formats, links of package components and the developer command
// that files a window's Russian phrases in a real translation database.
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "Components/sources/uZELComFunctions.h"
#include "FormReposit/uComBaseForm.h"
#include "database/ZelDatabase.h"
#include "phrasebank/PhraseBank.h"
#include "platform/dbgrids/DBGrids.h"
#include "platform/data/OraSession.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/windows/Modules.h"

// Test classes stay out of an anonymous namespace: class names matter here.

// A package component on a panel: shows source 136.
class TSourcesLabel : public TZELSourcesClient<TQtControl<QLabel, TWinControl>> {
    Q_OBJECT
    Q_PROPERTY(TZELSourcesReference* SourceReference READ SourceReference WRITE SetSourcesReference)
public:
    // A package component that only shows registry entry 136 as its text.
    explicit TSourcesLabel(TComponent* AOwner)
        : TZELSourcesClient(AOwner)
    {
    }
    // Called when the sources change. After set-up it shows the translated search text from the
    // window's registry.
    void _UpdateSource(TZELSources* Sources) override { setText(GetTextOfID(Sources, 136)); }
};

// The period selector of the package, as far as the form base cares.
class TScrollDateTime : public TZELSourcesClient<TQtControl<QWidget, TWinControl>> {
    Q_OBJECT
    Q_PROPERTY(TZELSourcesReference* SourceReference READ SourceReference WRITE SetSourcesReference)
public:
    explicit TScrollDateTime(TComponent* AOwner)
        : TZELSourcesClient(AOwner)
    {
    }
    // Of the two package components, only this class is placed in the window's no-translate list
    // by the form base.
    static constexpr const char* ZelClassName = "TScrollDateTime";
    // The selector ignores source updates; the tests only check its link and translation status.
    void _UpdateSource(TZELSources*) override { }
};

// Creates a component owned by owner, names it and puts it on parent. The owner frees it with the
// window.
template <class T>
static T* Make(TComponent* owner, TWinControl* parent, const QString& name)
{
    auto* c = new T(owner);
    c->SetName(name);
    c->SetParent(parent);
    return c;
}

// A small window with Russian texts.
class TfmProbe : public TComBaseForm {
    Q_OBJECT
public:
    // keepCaption calls KeepCaption. With English chosen, the caption then stays Russian while the
    // controls are still translated.
    explicit TfmProbe(TComponent* AOwner, bool keepCaption = false)
        : TComBaseForm(AOwner)
    {
        SetName(QStringLiteral("fmProbe"));
        // Each text covers one translation case. "Сессии" has an English text and "Total 12" is
        // plain ASCII. The unknown phrase gains a "?" and "№", whose translation is identical,
        // gains a "!".
        SetCaption(QStringLiteral("Настройки расчета поправок"));
        if (keepCaption)
            KeepCaption();
        pnMain = Make<TPanel>(this, this, QStringLiteral("pnMain"));
        lbSessions = Make<TLabel>(this, pnMain, QStringLiteral("lbSessions"));
        lbSessions->SetCaption(QStringLiteral("Сессии"));
        lbAscii = Make<TLabel>(this, pnMain, QStringLiteral("lbAscii"));
        lbAscii->SetCaption(QStringLiteral("Total 12"));
        lbMissing = Make<TLabel>(this, this, QStringLiteral("lbMissing"));
        lbMissing->SetCaption(QStringLiteral("Надпись без перевода"));
        lbSame = Make<TLabel>(this, this, QStringLiteral("lbSame"));
        lbSame->SetCaption(QStringLiteral("№"));
        slSearch = Make<TSourcesLabel>(this, pnMain, QStringLiteral("slSearch"));
        sdPeriod = Make<TScrollDateTime>(this, pnMain, QStringLiteral("sdPeriod"));
    }
    // Counts translation passes. The first Show leads to exactly one, and later shows add none.
    void AfterTranslate() override { ++Translations; }

    TPanel* pnMain;
    TLabel* lbSessions;
    TLabel* lbAscii;
    TLabel* lbMissing;
    TLabel* lbSame;
    TSourcesLabel* slSearch;
    TScrollDateTime* sdPeriod;
    int Translations = 0;
};

// A window with one date-time control of a given format, inside a panel.
class TfmDates : public TComBaseForm {
    Q_OBJECT
public:
    // The date-time picker sits inside a panel, so the format pass must reach controls below the
    // top level. Its format string decides which locale format replaces it.
    TfmDates(TComponent* AOwner, const QString& format)
        : TComBaseForm(AOwner)
    {
        auto* panel = Make<TPanel>(this, this, QStringLiteral("pnDates"));
        dtPicker = Make<TDateTimePicker>(this, panel, QStringLiteral("dtPicker"));
        dtPicker->SetFormat(format);
    }
    TDateTimePicker* dtPicker;
};

// A window with the report modes as a radio group.
class TfmModes : public TComBaseForm {
    Q_OBJECT
public:
    explicit TfmModes(TComponent* AOwner)
        : TComBaseForm(AOwner)
    {
        SetCaption(QStringLiteral("Отчет"));
        SetClientSize(260, 140);
        RG_Mode = Make<TRadioGroup>(this, this, QStringLiteral("RG_Mode"));
        RG_Mode->SetBounds(8, 8, 244, 120);
        RG_Mode->SetCaption(QStringLiteral(" Отчеты "));
        RG_Mode->Items()->AddStrings(
            QStringList{QStringLiteral("Просмотр"), QStringLiteral("Сохранение в файл"), QStringLiteral("Отправка по почте")});
        // Item 1 is selected before the translation pass. The test expects the selection to
        // survive the item texts being replaced.
        RG_Mode->SetItemIndex(1);
    }
    TRadioGroup* RG_Mode;
};

// A window whose phrases go to the translation database; its project file
// name holds a quote.
class TfmPhrases : public TComBaseForm {
    Q_OBJECT
public:
    explicit TfmPhrases(TComponent* AOwner)
        : TComBaseForm(AOwner)
    {
        // The caption has spaces around it, but the database expects the trimmed phrase.
        SetCaption(QStringLiteral("  Настройки расчета поправок "));
        auto* panel = Make<TPanel>(this, this, QStringLiteral("pnMain"));
        // " Сессии" and "Сессии" reduce to one stored phrase, so duplicates are not filed twice.
        Make<TLabel>(this, panel, QStringLiteral("lbSessions"))->SetCaption(QStringLiteral(" Сессии"));
        Make<TLabel>(this, panel, QStringLiteral("lbAgain"))->SetCaption(QStringLiteral("Сессии"));
        auto* ascii = Make<TLabel>(this, panel, QStringLiteral("lbAscii"));
        // The ASCII caption "OK" is not filed, but the Russian hint on the same label is.
        ascii->SetCaption(QStringLiteral("OK"));
        ascii->SetHint(QStringLiteral("Период"));
        auto* memo = Make<TMemo>(this, this, QStringLiteral("mmInfo"));
        memo->Lines()->Add(QStringLiteral("Расчет запускается для выбранных эквайеров."));
        // Memo lines are filed one by one, and the ASCII line is left out.
        memo->Lines()->Add(QStringLiteral("plain line"));
        // Named like the report settings panel: its own texts stay out, its
        // children are still collected.
        auto* skipped = Make<TPanel>(this, this, QStringLiteral("TReportSettings"));
        // The hint of the panel named TReportSettings is not filed, while the label inside it is.
        skipped->SetHint(QStringLiteral("Служебная"));
        Make<TLabel>(this, skipped, QStringLiteral("lbInner"))->SetCaption(QStringLiteral("Поправки"));
        // A standard data grid's column titles are phrases too.
        auto* grid = Make<TDBGrid>(this, panel, QStringLiteral("dbgrdHistory"));
        // Column titles are filed trimmed; the ASCII title "ID" is left out.
        grid->Columns()->Add()->Title()->SetCaption(QStringLiteral(" Дата поправки "));
        grid->Columns()->Add()->Title()->SetCaption(QStringLiteral("ID"));
    }
    // The quote in the project path must reach the project table intact.
    QString ProjectFileName() const override { return QStringLiteral("C:\\Work\\O'Brien's\\BQ.dpr"); }
};

// Texts of all recorded message boxes, in the order they were shown.
static QStringList RecordedTexts()
{
    QStringList texts;
    for (const TRecordedBox& box : TModalAnswering::Recorded())
        texts.append(box.text);
    return texts;
}

// Records the order in which sources are written.
class TOrderSources : public TZELDefSources {
public:
    using TZELDefSources::TZELDefSources;
    // Records each written id in order, so the test can check the order that FillSources uses.
    void ChangeSource(int Id) override { Written.append(Id); }
    QList<int> Written;
};

class TestComBaseForm : public QObject {
    Q_OBJECT

private slots:
    // Message boxes are recorded for every test, and TComBaseForm must be findable by class name.
    void initTestCase()
    {
        TModalAnswering::Enable(true);
        QVERIFY(ClassRegistry::Find(QStringLiteral("TComBaseForm")) != nullptr);
    }

    // Resets the language module, the host folder, the recorded boxes and the locale formats,
    // because dateTimeFormats changes the formats.
    void cleanup()
    {
        DoneComLanguages();
        SetHostExecutableFolder(QString());
        TModalAnswering::ClearRecorded();
        InitLocaleFormats();
    }

    // --- the description ------------------------------------------------------

    void descriptionOfTheBase()
    {
        // A bare base form, used to check its default caption, colour, font and components.
        std::unique_ptr<TComBaseForm> form(Construct<TComBaseForm>(nullptr));
        QCOMPARE(form->Caption(), QStringLiteral("ComBaseForm"));
        QCOMPARE(form->ClassName(), QStringLiteral("TComBaseForm"));
        QCOMPARE(form->Color(), clBtnFace);
        QCOMPARE(form->AsWidget()->font().family(), QStringLiteral("Tahoma"));
        // Exactly three components, in this order: the source reference, the action list and the
        // developer action.
        QCOMPARE(form->ComponentCount(), 3);
        QCOMPARE(form->Components(0), static_cast<TComponent*>(form->ZELSourcesReference));
        QCOMPARE(form->Components(1), static_cast<TComponent*>(form->ActionList1));
        QCOMPARE(form->Components(2), static_cast<TComponent*>(form->acDBGExist));
        QCOMPARE(form->acDBGExist->Caption(), QStringLiteral("acDBGExist"));
        // Ctrl+Shift+F12 is the key that the developer-command tests press.
        QCOMPARE(form->acDBGExist->ShortCut(), TShortCut(scCtrl | scShift | VK_F12));
        QCOMPARE(form->acDBGExist->ActionList(), static_cast<TCustomActionList*>(form->ActionList1));
        QVERIFY(form->Phrases() != nullptr); // FormCreate ran
        QVERIFY(!form->Closed());
    }

    // --- translation on show ----------------------------------------------------

    void noTranslationWithoutNeed_data()
    {
        QTest::addColumn<int>("language"); // 0: no language module
        QTest::newRow("no module") << 0;
        QTest::newRow("Russian") << LANG_ID_RUSSIAN;
    }

    // With no language module, or with Russian, the translation flags stay zero and no
    // no-translate list is made. Show leaves every text as written and never calls AfterTranslate.
    void noTranslationWithoutNeed()
    {
        QFETCH(int, language);
        if (language)
            QVERIFY(InitComLanguages(language));
        std::unique_ptr<TfmProbe> form(Construct<TfmProbe>(nullptr, false));
        QCOMPARE(form->LangFlags(), TLangFlags(0));
        QVERIFY(!form->NeedAplTranslation());
        QVERIFY(form->NoTranslateList() == nullptr);
        form->Show();
        QCOMPARE(form->Caption(), QStringLiteral("Настройки расчета поправок"));
        QCOMPARE(form->lbSessions->Caption(), QStringLiteral("Сессии"));
        QCOMPARE(form->lbMissing->Caption(), QStringLiteral("Надпись без перевода"));
        QCOMPARE(form->Translations, 0);
    }

    // English sets both translation flags. The translation waits for the first Show, and the
    // no-translate list exists only until then.
    void englishTranslatesOnFirstShow()
    {
        QVERIFY(InitComLanguages(LANG_ID_ENGLISH));
        std::unique_ptr<TfmProbe> form(Construct<TfmProbe>(nullptr, false));
        QCOMPARE(form->LangFlags(), TLangFlags(lfAplTrans | lfRepTrans));
        // Not yet shown: the stored texts.
        QCOMPARE(form->lbSessions->Caption(), QStringLiteral("Сессии"));
        QVERIFY(form->NoTranslateList() != nullptr);

        form->Show();
        QCOMPARE(form->Caption(), QStringLiteral("Correction run settings"));
        QCOMPARE(form->lbSessions->Caption(), QStringLiteral("Sessions"));
        // ASCII text is returned as it is. Untranslated Russian gets "?", and a translation
        // identical to its source gets "!".
        QCOMPARE(form->lbAscii->Caption(), QStringLiteral("Total 12"));
        QCOMPARE(form->lbMissing->Caption(), QStringLiteral("?Надпись без перевода"));
        QCOMPARE(form->lbSame->Caption(), QStringLiteral("!№"));
        QCOMPARE(form->Translations, 1);
        QVERIFY(form->NoTranslateList() == nullptr);
    }

    // The translated radio items must keep both the selection and the click behaviour.
    void englishWindowTranslatesItsRadioGroupItems()
    {
        QVERIFY(InitComLanguages(LANG_ID_ENGLISH));
        std::unique_ptr<TfmModes> form(Construct<TfmModes>(nullptr));
        TRadioGroup* group = form->RG_Mode;
        int clicks = 0;
        // Counts OnClick calls, to show that a translated item still fires the group's click
        // exactly once.
        group->OnClick = TNotifyEvent::FromCallable(nullptr, [&](QObject*) { ++clicks; });
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // A picture of the translated window is saved in the temporary folder and its path is
        // logged.
        const QString picture = QDir::temp().filePath(QStringLiteral("zel_radio_group_en.png"));
        QVERIFY(form->grab().save(picture));
        qInfo("window saved to %s", qPrintable(picture));

        QCOMPARE(form->Caption(), QStringLiteral("Report"));
        QCOMPARE(group->Caption(), QStringLiteral(" Reports "));
        QCOMPARE(group->Button(0)->text(), QStringLiteral("Preview"));
        QCOMPARE(group->Button(1)->text(), QStringLiteral("Saving to a file"));
        QCOMPARE(group->Button(2)->text(), QStringLiteral("Sending by e-mail"));
        // The selection is the same, and the translated items still choose.
        QCOMPARE(group->ItemIndex(), 1);
        QVERIFY(group->Button(1)->isChecked());
        // The click lands at x 6, halfway down the third button.
        QTest::mouseClick(group->Button(2), Qt::LeftButton, {}, QPoint(6, group->Button(2)->height() / 2));
        QCOMPARE(group->ItemIndex(), 2);
        QCOMPARE(clicks, 1);
        // The pass leaves no hook on the buttons.
        for (int i = 0; i < 3; ++i)
            QVERIFY(group->Button(i)->WindowProc.SameBinding(MethodOf<TControl>(group->Button(i), &TControl::WndProc)));
    }

    // Only the caption is kept; lbSessions still turns into "Sessions".
    void keptCaptionStaysRussian()
    {
        QVERIFY(InitComLanguages(LANG_ID_ENGLISH));
        std::unique_ptr<TfmProbe> form(Construct<TfmProbe>(nullptr, true));
        form->Show();
        QCOMPARE(form->Caption(), QStringLiteral("Настройки расчета поправок"));
        QCOMPARE(form->lbSessions->Caption(), QStringLiteral("Sessions"));
    }

    void showAfterCloseDoesNotTranslateAgain()
    {
        QVERIFY(InitComLanguages(LANG_ID_ENGLISH));
        // The raw pointer is used while the unique_ptr owns the window.
        TfmProbe* form = Construct<TfmProbe>(nullptr, false);
        std::unique_ptr<TfmProbe> guard(form);
        form->Show();
        QCOMPARE(form->Translations, 1);
        // The window stays after closing: it is only hidden.
        form->Close();
        QVERIFY(form->Closed());
        QVERIFY(!form->AsWidget()->isVisible());

        // A Russian caption set after closing stays unchanged on the second Show. The counter
        // stays at 1, so a window is translated only once.
        form->lbSessions->SetCaption(QStringLiteral("Период"));
        form->Show();
        QCOMPARE(form->Translations, 1);
        QCOMPARE(form->lbSessions->Caption(), QStringLiteral("Период"));
    }

    void translateText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("translated") << QStringLiteral("Сессии") << QStringLiteral("Sessions");
        QTest::newRow("ASCII is not asked for") << QStringLiteral("Sessions") << QStringLiteral("Sessions");
        QTest::newRow("no translation") << QStringLiteral("Надпись без перевода")
                                        << QStringLiteral("?Надпись без перевода");
        QTest::newRow("identical translation") << QStringLiteral("№") << QStringLiteral("!№");
        // Text on the language module's no-translate list comes back untouched.
        QTest::newRow("no-translate list") << QStringLiteral("Служебная") << QStringLiteral("Служебная");
        // An empty string stays empty, with no marker added.
        QTest::newRow("empty") << QString() << QString();
    }

    void translateText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QVERIFY(InitComLanguages(LANG_ID_ENGLISH));
        // The phrase joins the module's no-translate list before the form is made.
        GetComLanguages()->AddNoTranslate(QStringLiteral("Служебная"));
        std::unique_ptr<TComBaseForm> form(Construct<TComBaseForm>(nullptr));
        // TranslateText replaces the string in place.
        form->TranslateText(text);
        QCOMPARE(text, expected);
    }

    // --- the source registry ----------------------------------------------------

    void fillSourcesOrderAndValues()
    {
        QVERIFY(InitComLanguages(LANG_ID_ENGLISH));
        TOrderSources sources(nullptr);
        TComBaseForm::FillSources(&sources);

        // The expected order is 99 and 98, then 101 to 141 without 120, then 145, 142, 143 and
        // 144. That is 2 + 40 + 4 = 46 writes.
        QList<int> expected{99, 98};
        for (int id = 101; id <= 141; ++id) {
            if (id != 120)
                expected.append(id);
        }
        expected << 145 << 142 << 143 << 144;
        QCOMPARE(sources.Written.size(), 46);
        QCOMPARE(sources.Written, expected);
        // Entries 98 and 99 hold the same value.
        QCOMPARE(sources.GetSource(98), QStringLiteral("16711680"));
        QCOMPARE(sources.GetSource(99), QStringLiteral("16711680"));
        // Entry 136 holds the English search text, which differs from the Russian resource.
        QCOMPARE(sources.GetSource(136), TranslateAplText(rstrSearch));
        QVERIFY(sources.GetSource(136) != rstrSearch);
        QCOMPARE(sources.GetSource(145), TranslateAplText(rstrQuarter));
    }

    void windowRegistryBelongsToTheApplication()
    {
        QVERIFY(InitComLanguages(LANG_ID_ENGLISH));
        // QPointer shows whether the registry was deleted along with the window.
        QPointer<TZELDefSources> sources;
        {
            std::unique_ptr<TfmProbe> form(Construct<TfmProbe>(nullptr, false));
            sources = form->Sources();
            QVERIFY(sources);
            // The registry is owned by the application, not the window, so it survives the
            // window's deletion.
            QCOMPARE(sources->Owner(), static_cast<TComponent*>(Application()));
            QCOMPARE(form->ZELSourcesReference->ZELSources(), static_cast<TZELSources*>(sources.data()));
            // The package component reads the translated registry.
            QCOMPARE(form->slSearch->text(), TranslateAplText(rstrSearch));
            // The source reference component itself is kept out of translation.
            QVERIFY(form->NoTranslateList()->contains(form->ZELSourcesReference));
        }
        QVERIFY(sources); // outlives the window
        // Deleted here, so it does not stay with the application into later tests.
        delete sources.data();
    }

    // --- links and formats ------------------------------------------------------

    void sourceReferenceControlsAreLinked()
    {
        QVERIFY(InitComLanguages(LANG_ID_ENGLISH));
        std::unique_ptr<TfmProbe> form(Construct<TfmProbe>(nullptr, false));
        QCOMPARE(form->slSearch->SourceReference(), form->ZELSourcesReference);
        QCOMPARE(form->sdPeriod->SourceReference(), form->ZELSourcesReference);
        QVERIFY(form->ZELSourcesReference->IsLinked(form->slSearch));
        QVERIFY(form->ZELSourcesReference->IsLinked(form->sdPeriod));
        // Only the period selector is kept out of the translation.
        QVERIFY(form->NoTranslateList()->contains(form->sdPeriod));
        QVERIFY(!form->NoTranslateList()->contains(form->slSearch));
    }

    void dateTimeFormats_data()
    {
        QTest::addColumn<QString>("format");
        // kind indexes the expected array: 0 date, 1 time, 2 date and time.
        QTest::addColumn<int>("kind"); // 0 date, 1 time, 2 date and time
        QTest::newRow("date and time") << QStringLiteral("dd.MM.yyyy HH:mm") << 2;
        QTest::newRow("time") << QStringLiteral("HH:mm") << 1;
        QTest::newRow("date") << QStringLiteral("dd.MM.yyyy") << 0;
        // Lower-case hours still count as a time format.
        QTest::newRow("lower-case hours") << QStringLiteral("hh:mm:ss") << 1;
        // An empty format falls back to the date format.
        QTest::newRow("empty") << QString() << 0;
    }

    void dateTimeFormats()
    {
        QFETCH(QString, format);
        QFETCH(int, kind);
        // Locale formats unlike any format in the rows show that the picker's format really was
        // replaced. cleanup restores the defaults.
        SetLocaleFormats(QStringLiteral("yyyy-MM-dd"), QStringLiteral("H.mm.ss"), QLatin1Char('-'));
        const QString expected[] = {GetLocaleDateFormat(), GetLocaleTimeFormat(), GetLocaleDateTimeFormat()};
        std::unique_ptr<TfmDates> form(Construct<TfmDates>(nullptr, format));
        QCOMPARE(form->dtPicker->Format(), expected[kind]);
    }

    // --- the developer command ----------------------------------------------------

    void developerCommandNeedsDbgDll()
    {
        // A host folder without DBG.dll: the developer key does nothing and shows no message.
        QTemporaryDir host;
        QVERIFY(host.isValid());
        SetHostExecutableFolder(host.path());
        QVERIFY(InitComLanguages(LANG_ID_RUSSIAN));
        std::unique_ptr<TComBaseForm> form(Construct<TComBaseForm>(nullptr));
        form->Show();
        QTest::keyClick(form->AsWidget(), Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(TModalAnswering::Recorded().isEmpty());
    }

    void developerCommandWantsRussian()
    {
        QTemporaryDir host;
        QVERIFY(host.isValid());
        // An empty file named DBG.dll is enough for the command to run.
        QFile dbg(host.filePath(QStringLiteral("DBG.dll")));
        QVERIFY(dbg.open(QIODevice::WriteOnly));
        dbg.close();
        SetHostExecutableFolder(host.path());
        QVERIFY(InitComLanguages(LANG_ID_ENGLISH));
        std::unique_ptr<TComBaseForm> form(Construct<TComBaseForm>(nullptr));
        form->acDBGExist->Execute();
        const QString path = IncludeTrailingPathDelimiter(host.path()) + QStringLiteral("DBG.dll");
        // With English the command reports the loaded library and then asks for the Russian
        // version, without filing anything.
        QCOMPARE(RecordedTexts(), (QStringList{QStringLiteral("Библиотека \"%1\" загружена").arg(path),
                                               QStringLiteral("Запустите русскую версию!")}));
    }

    void developerCommandFilesPhrases()
    {
        QTemporaryDir host;
        QTemporaryDir data;
        QVERIFY(host.isValid() && data.isValid());
        QFile dbg(host.filePath(QStringLiteral("DBG.dll")));
        QVERIFY(dbg.open(QIODevice::WriteOnly));
        dbg.close();
        SetHostExecutableFolder(host.path());
        // Creates a real translation database in its own temporary folder.
        zel::database::CreateDatabase(data.path());

        TOraSession session;
        session.SetServer(QDir(data.path()).filePath(zel::database::MainFileName()));
        session.Connect();
        QVERIFY(InitComLanguages(LANG_ID_RUSSIAN));
        // The language module writes phrases through this session.
        GetComLanguages()->SetSession(&session);

        std::unique_ptr<TfmPhrases> form(Construct<TfmPhrases>(nullptr));
        // Phrases added directly to the list are filed as well. The spaces around "Отмененные" are
        // trimmed, and the extra "Сессии" is a duplicate.
        form->Phrases()->append(QStringLiteral("  Отмененные "));
        form->Phrases()->append(QStringLiteral("Сессии"));
        form->Show();
        QTest::keyClick(form->AsWidget(), Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
        // The last of the two boxes confirms that the phrases were copied.
        QCOMPARE(RecordedTexts().size(), 2);
        QCOMPARE(RecordedTexts().last(), QStringLiteral("Слова скопированы"));

        // Once more: the project and the form are found, nothing doubles.
        form->acDBGExist->Execute();
        // The second run shows the same two boxes. The table checks below prove it added no rows.
        QCOMPARE(RecordedTexts().size(), 4);

        // A separately named connection. removeDatabase is called only after the block ends, so
        // the query and the database handle are gone first.
        const QString name = QStringLiteral("check-phrases");
        {
            QSqlDatabase db = zel::database::OpenDatabase(data.path(), name);
            QSqlQuery q(db);
            // Exactly one project row, with the quoted path stored as given.
            QVERIFY(q.exec(QStringLiteral("SELECT id_dpr, name FROM oc_57xx.dpr")));
            QVERIFY(q.next());
            const qint64 project = q.value(0).toLongLong();
            QCOMPARE(q.value(1).toString(), QStringLiteral("C:\\Work\\O'Brien's\\BQ.dpr"));
            QVERIFY(!q.next());

            // Exactly one form row, for TfmPhrases, linked to that project and marked with
            // is_translit 1.
            QVERIFY(q.exec(QStringLiteral("SELECT id_dfm, fk_dpr, name, is_translit FROM oc_57xx.dfm")));
            QVERIFY(q.next());
            const qint64 formId = q.value(0).toLongLong();
            QCOMPARE(q.value(1).toLongLong(), project);
            QCOMPARE(q.value(2).toString(), QStringLiteral("TfmPhrases"));
            QCOMPARE(q.value(3).toInt(), 1);
            QVERIFY(!q.next());

            // Every phrase row points to that form. Both lists are sorted so that only their
            // contents are compared.
            QVERIFY(q.exec(QStringLiteral("SELECT phrase, fk_dfm FROM oc_57xx.lang_phrase ORDER BY phrase")));
            QStringList phrases;
            while (q.next()) {
                phrases.append(q.value(0).toString());
                QCOMPARE(q.value(1).toLongLong(), formId);
            }
            // The seven phrases are the trimmed Russian texts from the caption, labels, hint,
            // memo, the inner label of the skipped panel, the direct addition and the column
            // title.
            QStringList expected{QStringLiteral("Настройки расчета поправок"), QStringLiteral("Сессии"),
                                 QStringLiteral("Период"),
                                 QStringLiteral("Расчет запускается для выбранных эквайеров."),
                                 QStringLiteral("Поправки"), QStringLiteral("Отмененные"),
                                 QStringLiteral("Дата поправки")};
            expected.sort();
            phrases.sort();
            QCOMPARE(phrases, expected);
        }
        QSqlDatabase::removeDatabase(name);
        // session is a local object, so the language module is detached from it before it goes
        // away.
        GetComLanguages()->SetSession(nullptr);
    }
};

QTEST_MAIN(TestComBaseForm)
#include "test_com_base_form.moc"
