#pragma once
// The common form base: every window of the module derives from
// TComBaseForm. It gives a window
//  - translation of its texts into the user's language when it is shown,
//    until it is first closed;
//  - its registry of package texts and colours (a TZELDefSources filled with
//    translated texts) behind the one link component ZELSourcesReference;
//  - the locale's date and time formats on every date-time control;
//  - the developer command Ctrl+Shift+F12, which files the window's Russian
//    phrases in the translation database (only with "DBG.dll" in the host
//    executable's folder).
//
// Construction in C++: the constructor chain is the stored description, so
// the language flags and the no-translate list are set up at the start of
// the TComBaseForm constructor (before any component exists), and the steps
// that call virtual operations of derived windows (LoadImages, ApplyTexts)
// run in AfterConstruction, once the most derived constructor is done and
// before OnCreate (FormCreate) fires. Windows are made with Construct<T>().
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

#include "Components/sources/uZELSourcesComponent.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/windows/WinTypes.h"

class TLang;
class TLangItem;
class TLanguagesDM;

// The root form class: a plain platform form.
class TVariantForm : public TForm {
    Q_OBJECT
public:
    explicit TVariantForm(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TVariantForm";
};

// What must be translated for the current user.
enum TLangFlag : quint8 {
    lfAplTrans = 0x02, // application texts
    lfRepTrans = 0x04, // report texts
};
using TLangFlags = quint8;

class TComBaseForm : public TVariantForm {
    Q_OBJECT
public:
    explicit TComBaseForm(TComponent* AOwner);
    ~TComBaseForm() override;
    static constexpr const char* ZelClassName = "TComBaseForm";

    // Published parts, in the order the window description makes them.
    TZELSourcesReference* ZELSourcesReference = nullptr;
    TActionList* ActionList1 = nullptr;
    TAction* acDBGExist = nullptr;

    // Images and texts, then the inherited step that fires OnCreate.
    void AfterConstruction() override;

    // Called after every translation run.
    virtual void AfterTranslate();
    // Bitmaps from the resource library; only called when it is loaded.
    virtual void LoadImages();
    // Sets up the window's source registry; overrides call it first.
    virtual void ApplyTexts();

    // The language module of the translation package, or nullptr.
    static TLanguagesDM* Languages();
    bool NeedAplTranslation() const { return (FLangFlags & lfAplTrans) != 0; }
    TLangFlags LangFlags() const { return FLangFlags; }

    // Components that automatic translation skips (with all below them);
    // only kept until the first translation, and only when one will happen.
    void AddNoTranslate(TComponent* Component);
    bool RemoveNoTranslate(TComponent* Component);
    const QList<TComponent*>* NoTranslateList() const { return FNoTranslate.get(); }

    // Leaves the window's own caption untranslated.
    void KeepCaption(bool Value = true) { FKeepCaption = Value; }

    // Translates one Russian text in place: "?" + text when the catalogue has
    // no translation, "!" + text when the translation is the text itself.
    void TranslateText(QString& Text) const;

    // Writes the package's texts (translated) and colours into a registry.
    static void FillSources(TZELSources* Sources);
    // The full file name of a loaded module.
    static QString ModulePath(HMODULE Instance);

    TZELDefSources* Sources() const { return FSources.data(); }
    bool Closed() const { return FClosed; }
    // Extra phrases a derived window adds for the developer command.
    QStringList* Phrases() const { return FPhrases.get(); }

    // Handlers of the window description.
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void FormDestroy(QObject* Sender);
    void acDBGExistExecute(QObject* Sender);

protected:
    // Translates once the platform has shown the window, until it is closed.
    void DoShow() override;
    void Translate();

    // The file name the developer command files the window's phrases under:
    // this module's file name with "dll" turned into "dpr".
    virtual QString ProjectFileName() const;

private:
    void LinkControls(TWinControl* Parent);
    void CollectPhrases(TWinControl* Parent, QStringList& List) const;
    void LangFilter(TComponent* Component, bool& Skip, quint8& Flags);
    void LangTranslate(TLang* Sender, TLangItem* Item, QString& Text);
    void SavePhrases(const QStringList& List);

    bool FClosed = false;
    TLangFlags FLangFlags = 0;
    std::unique_ptr<QList<TComponent*>> FNoTranslate;
    bool FKeepCaption = false;
    QPointer<TZELDefSources> FSources; // owned by the application object
    std::unique_ptr<QStringList> FPhrases;
};

// True when Text holds a character outside ASCII (a code of 128 or more in
// code page 1251: Russian letters and the like).
bool HasHighChar(const QString& Text);
