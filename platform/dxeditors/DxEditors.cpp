/*
 * The check box keeps its caption on its properties object, copied onto the control's text by the
 * Changed signal; each toggle runs Properties.OnChange, then OnClick, inside GuardEvent.
 */
#include "platform/dxeditors/DxEditors.h"

#include "platform/vcl/Forms.h"

void TcxCheckBoxProperties::SetCaption(const QString& value)
{
    // An equal caption returns early, so Changed and the text update run only on a real change.
    if (value == FCaption)
        return;
    FCaption = value;
    emit Changed();
}

TcxCheckBox::TcxCheckBox(TComponent* AOwner)
    : TQtControl<QCheckBox, TcxCustomCheckBox>(AOwner)
    , FProperties(new TcxCheckBoxProperties())
{
    FProperties->setParent(this);
    resize(121, 21);
    connect(FProperties, &TcxCheckBoxProperties::Changed, this, [this] { setText(FProperties->Caption()); });
    connect(this, &QCheckBox::toggled, this, [this] {
        GuardEvent([this] {
            if (FProperties->OnChange.Assigned())
                FProperties->OnChange(this);
            if (OnClick.Assigned())
                OnClick(this);
        });
    });
}
