#pragma once
// The DevExpress-style check box: its caption sits on its properties object
// (Properties.Caption), not on the control, so the control itself publishes
// no Caption or Text.
#include <QCheckBox>
#include <QObject>

#include "platform/vcl/StdCtrls.h"

class TcxCheckBoxProperties : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
public:
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& value);

    TNotifyEvent OnChange;

signals:
    void Changed();

private:
    QString FCaption;
};

class TcxCustomCheckBox : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    static constexpr const char* ZelClassName = "TcxCustomCheckBox";
};

class TcxCheckBox : public TQtControl<QCheckBox, TcxCustomCheckBox> {
    Q_OBJECT
    ZEL_PUBLISHED_CONTROL
    Q_PROPERTY(TcxCheckBoxProperties* Properties READ Properties)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
public:
    explicit TcxCheckBox(TComponent* AOwner);
    static constexpr const char* ZelClassName = "TcxCheckBox";

    TcxCheckBoxProperties* Properties() const { return FProperties; }
    bool Checked() const { return isChecked(); }
    // A change of state fires Properties.OnChange, then OnClick.
    void SetChecked(bool value) { setChecked(value); }

private:
    TcxCheckBoxProperties* FProperties;
};
