/*
 * Implements a navigator panel with one tool button per TNavigateBtn, created in the enum's order
 * so that a button's index in FButtons is its enum value. A data link forwards each data set
 * notification to UpdateButtons, which enables the buttons from the data set's state. Clicks go
 * through BtnClick, which runs BeforeAction, the data set call and OnClick in that order. Arrange
 * spreads the visible buttons over the whole panel on each resize or change of the visible set.
 */
#include "platform/dbctrls/DBCtrls.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QToolButton>

#include "platform/vcl/Buttons.h"

namespace {

// Must equal the number of TNavigateBtn values; the constructor makes one button per value and
// builds the visible set's bits from it.
constexpr int ButtonCount = 10;

QStyle::StandardPixmap StandardPicture(TNavigateBtn button)
{
    switch (button) {
    case TNavigateBtn::nbFirst: return QStyle::SP_MediaSkipBackward;
    case TNavigateBtn::nbPrior: return QStyle::SP_MediaSeekBackward;
    case TNavigateBtn::nbNext: return QStyle::SP_MediaSeekForward;
    case TNavigateBtn::nbLast: return QStyle::SP_MediaSkipForward;
    case TNavigateBtn::nbInsert: return QStyle::SP_FileDialogNewFolder;
    case TNavigateBtn::nbDelete: return QStyle::SP_TrashIcon;
    case TNavigateBtn::nbEdit: return QStyle::SP_FileDialogDetailedView;
    case TNavigateBtn::nbPost: return QStyle::SP_DialogApplyButton;
    case TNavigateBtn::nbCancel: return QStyle::SP_DialogCancelButton;
    case TNavigateBtn::nbRefresh: return QStyle::SP_BrowserReload;
    }
    // Reached only with a value outside the enum.
    return QStyle::SP_CustomBase;
}

} // namespace

// Passes the data set's changes on to the navigator's buttons.
class TDBNavigator::TNavDataLink : public TDataLink {
public:
    explicit TNavDataLink(TDBNavigator* navigator) : FNavigator(navigator) { }

protected:
    void ActiveChanged() override { FNavigator->UpdateButtons(); }
    void DataSetChanged() override { FNavigator->UpdateButtons(); }
    void DataSetScrolled() override { FNavigator->UpdateButtons(); }
    void EditingChanged() override { FNavigator->UpdateButtons(); }
    void RecordChanged(TField*) override { FNavigator->UpdateButtons(); }
    void RowsFetched() override { FNavigator->UpdateButtons(); }

private:
    TDBNavigator* FNavigator;
};

TDBNavigator::TDBNavigator(TComponent* AOwner)
    : TQtControl<QWidget, TCustomPanel>(AOwner)
    , FDataLink(std::make_unique<TNavDataLink>(this))
{
    SetBevelOuter(bvNone);
    SetCaption(QString());
    for (int i = 0; i < ButtonCount; ++i) {
        auto* button = new QToolButton(this);
        const auto kind = static_cast<TNavigateBtn>(i);
        button->setIcon(QApplication::style()->standardIcon(StandardPicture(kind)));
        button->setIconSize(QSize(16, 16));
        button->setFocusPolicy(Qt::NoFocus);
        // kind is captured by value, so each button calls BtnClick with its own value, inside
        // GuardEvent.
        QObject::connect(button, &QToolButton::clicked, this, [this, kind] { GuardEvent([&] { BtnClick(kind); }); });
        FButtons.append(button);
    }
    // (1 << 10) - 1 sets the low ten bits, one per button, so every button starts visible.
    FVisibleButtons = TButtonSet::FromBits((1u << ButtonCount) - 1);
    resize(240, 25);
    Arrange();
    UpdateButtons();
}

TDBNavigator::~TDBNavigator()
{
    // Releases the link before the rest of the navigator is torn down; Notification and
    // UpdateButtons test FDataLink for null.
    FDataLink.reset();
}

TDataSource* TDBNavigator::DataSource() const
{
    return FDataLink->DataSource();
}

void TDBNavigator::SetDataSource(TDataSource* source)
{
    // The free notification moves with the source, so only the current source clears the link when
    // it is destroyed.
    if (TDataSource* old = FDataLink->DataSource())
        old->RemoveFreeNotification(this);
    FDataLink->SetDataSource(source);
    if (source)
        source->FreeNotification(this);
    UpdateButtons();
}

void TDBNavigator::Notification(TComponent* component, TOperation operation)
{
    TCustomPanel::Notification(component, operation);
    // The FDataLink test covers notifications that arrive after the destructor released the link.
    if (operation == opRemove && FDataLink && component == FDataLink->DataSource())
        FDataLink->SetDataSource(nullptr);
}

void TDBNavigator::SetVisibleButtons(TButtonSet buttons)
{
    FVisibleButtons = buttons;
    Arrange();
}

void TDBNavigator::SetFlat(bool value)
{
    FFlat = value;
    for (QToolButton* button : FButtons)
        button->setAutoRaise(value);
}

void TDBNavigator::SetHints(const QStringList& hints)
{
    FHints = hints;
    for (int i = 0; i < FButtons.size(); ++i)
        FButtons.at(i)->setToolTip(i < hints.size() ? hints.at(i) : QString());
}

void TDBNavigator::SetGlyph(TNavigateBtn button, const QPixmap& glyph, int numGlyphs)
{
    const QList<QPixmap> images = GlyphImages(glyph, numGlyphs);
    if (images.isEmpty())
        return;
    QIcon icon(images.first());
    // The first image is the normal picture and the second, if present, the disabled one; an empty
    // result leaves the button's icon as it was.
    if (images.size() > 1)
        icon.addPixmap(images.at(1), QIcon::Disabled);
    FButtons.at(static_cast<int>(button))->setIcon(icon);
}

QToolButton* TDBNavigator::Button(TNavigateBtn button) const
{
    // value() returns null for an index outside the list instead of failing.
    return FButtons.value(static_cast<int>(button));
}

void TDBNavigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

void TDBNavigator::Arrange()
{
    QList<QToolButton*> shown;
    for (int i = 0; i < FButtons.size(); ++i) {
        const bool visible = FVisibleButtons.ContainsOrdinal(i);
        FButtons.at(i)->setVisible(visible);
        if (visible)
            shown.append(FButtons.at(i));
    }
    if (shown.isEmpty())
        return;
    // The buttons share the width evenly, the rest going to the first ones.
    const int w = width() / int(shown.size());
    // Example: a width of 245 with ten buttons shown gives w 24 and extra 5, so the first five are
    // 25 pixels wide and the rest 24, ending exactly at 245.
    int extra = width() - w * int(shown.size());
    int x = 0;
    for (QToolButton* button : shown) {
        const int bw = w + (extra-- > 0 ? 1 : 0);
        button->setGeometry(x, 0, bw, height());
        x += bw;
    }
}

void TDBNavigator::UpdateButtons()
{
    TDataSet* dataSet = FDataLink ? FDataLink->DataSet() : nullptr;
    const bool active = FDataLink && FDataLink->Active() && dataSet;
    const bool browsing = active && dataSet->State() == dsBrowse;
    const bool editing = active && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
    // A closed data set counts as both at the start and at the end.
    const bool atStart = !active || dataSet->Bof();
    const bool atEnd = !active || dataSet->Eof();
    const bool canModify = active && dataSet->CanModify();
    auto enable = [this](TNavigateBtn button, bool on) { Button(button)->setEnabled(on); };
    enable(TNavigateBtn::nbFirst, active && !atStart);
    enable(TNavigateBtn::nbPrior, active && !atStart);
    enable(TNavigateBtn::nbNext, active && !atEnd);
    enable(TNavigateBtn::nbLast, active && !atEnd);
    enable(TNavigateBtn::nbInsert, canModify && !editing);
    // Bof and Eof together mean an empty data set, with no record to delete or edit.
    enable(TNavigateBtn::nbDelete, browsing && canModify && !(dataSet->Bof() && dataSet->Eof()));
    enable(TNavigateBtn::nbEdit, browsing && canModify && !(dataSet->Bof() && dataSet->Eof()));
    enable(TNavigateBtn::nbPost, editing);
    enable(TNavigateBtn::nbCancel, editing);
    enable(TNavigateBtn::nbRefresh, browsing);
}

void TDBNavigator::BtnClick(TNavigateBtn button)
{
    // A handler that throws here skips the data set call and OnClick.
    if (BeforeAction.Assigned())
        BeforeAction(this, button);
    TDataSet* dataSet = FDataLink->DataSet();
    // Without an active data set no data set call is made, yet OnClick still follows.
    if (dataSet && FDataLink->Active()) {
        switch (button) {
        case TNavigateBtn::nbFirst: dataSet->First(); break;
        case TNavigateBtn::nbPrior: dataSet->Prior(); break;
        case TNavigateBtn::nbNext: dataSet->Next(); break;
        case TNavigateBtn::nbLast: dataSet->Last(); break;
        case TNavigateBtn::nbInsert: dataSet->Insert(); break;
        case TNavigateBtn::nbDelete: dataSet->Delete(); break;
        case TNavigateBtn::nbEdit: dataSet->Edit(); break;
        case TNavigateBtn::nbPost: dataSet->Post(); break;
        case TNavigateBtn::nbCancel: dataSet->Cancel(); break;
        case TNavigateBtn::nbRefresh: dataSet->Refresh(); break;
        }
    }
    if (OnClick.Assigned())
        OnClick(this, button);
}
