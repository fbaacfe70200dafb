#pragma once
// The data navigator, TDBNavigator: a row of buttons that move through the
// data set of its data source (first, prior, next, last), refresh it, and
// insert, delete, edit, post or cancel a record. Only the buttons named in
// VisibleButtons are shown; each is enabled from the data set's state as the
// platform's navigator does (first and prior not at the beginning, next and
// last not at the end, nothing while the data set is closed).
//
// The buttons are plain tool buttons inside the navigator, not components
// of the form: a window gives them glyphs (two images side by side, normal
// and disabled, as in the resource library) and hints; without a glyph a
// button shows the style's standard arrow.
#include <QList>
#include <QPixmap>
#include <QStringList>

#include "platform/data/DataSource.h"
#include "platform/rtl/EnumSet.h"
#include "platform/vcl/ExtCtrls.h"

class QToolButton;

enum class TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
using TButtonSet = TEnumSet<TNavigateBtn>;

using TNavClickEvent = TEvent<QObject*, TNavigateBtn>;

class TDBNavigator : public TQtControl<QWidget, TCustomPanel> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
public:
    explicit TDBNavigator(TComponent* AOwner);
    ~TDBNavigator() override;
    static constexpr const char* ZelClassName = "TDBNavigator";

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    TButtonSet VisibleButtons() const { return FVisibleButtons; }
    void SetVisibleButtons(TButtonSet buttons);
    bool Flat() const { return FFlat; }
    void SetFlat(bool value);
    // One hint per button in the order of TNavigateBtn; an empty entry keeps
    // the button without a hint.
    QStringList Hints() const { return FHints; }
    void SetHints(const QStringList& hints);
    void SetGlyph(TNavigateBtn button, const QPixmap& glyph, int numGlyphs = 2);

    // The button's widget (for tests and pictures); null when not made.
    QToolButton* Button(TNavigateBtn button) const;
    // Does what a click on the button does.
    void BtnClick(TNavigateBtn button);
    // Enables the buttons from the data set's state.
    void UpdateButtons();

    // Before the navigator's own step (it may raise Abort to stop it), and
    // after it.
    TNavClickEvent BeforeAction;
    TNavClickEvent OnClick;

protected:
    void Notification(TComponent* component, TOperation operation) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class TNavDataLink;
    void Arrange();

    std::unique_ptr<TNavDataLink> FDataLink;
    QList<QToolButton*> FButtons;
    TButtonSet FVisibleButtons;
    QStringList FHints;
    bool FFlat = false;
};
