/*
 * Implements the helpers the grid-tools dialogs share: the Tag rule that decides which fields a
 * dialog offers, the check-mark value of each field type, SQL literal and LIKE escaping, the
 * dialog base, and a throttled progress wrapper. OfferedFields applies the Tag rule to a whole
 * data set and, for server use, keeps only names that IsPlainSqlName accepts. TGdDialog builds a
 * body and a button row, and its OK handler calls the virtual Accept and sets mrOk only when
 * Accept returns true, so subclasses validate there. WithProgress owns a QProgressDialog while
 * Work runs and feeds it through the Step callback.
 */
#include "griddesk/GdCommon.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>

#include "phrasebank/PhraseBank.h"
#include "platform/data/Fields.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Dialogs.h"

namespace GridDesk {

QString Tr(const QString& russian)
{
    return TranslateAplText(russian);
}

namespace {

// True as soon as one field has a nonzero Tag; a data set with no fields gives false.
bool AnyFieldTagged(const TDataSet* dataSet)
{
    for (int i = 0; i < dataSet->FieldCount(); ++i)
        if (dataSet->Fields(i)->Tag() != 0)
            return true;
    return false;
}

} // namespace

bool FieldOffered(const TField* field, TFieldUse use)
{
    if (!field)
        return false;
    if (field->Tag() != 0)
        return (field->Tag() & use) != 0;
    // A field with Tag 0 in a data set where some other field is tagged is offered for nothing.
    // The untagged fallback below applies only when no field of the set is tagged.
    if (field->DataSet() && AnyFieldTagged(field->DataSet()))
        return false;
    if (!field->Visible() || IsBinaryFieldType(field->DataType()))
        return false;
    // In an untagged set only data fields (fkData) qualify for server use and finding; a
    // calculated or lookup field may still be shown in reports.
    return field->FieldKind() == fkData || use == fuReport;
}

QList<TField*> OfferedFields(const TDataSet* dataSet, TFieldUse use)
{
    QList<TField*> fields;
    if (!dataSet)
        return fields;
    // AnyFieldTagged is computed once here rather than once per field as FieldOffered would do it.
    // With tags, the bits decide alone: Tag 5 offers a field for fuServer and fuReport but not for
    // fuFind.
    const bool tagged = AnyFieldTagged(dataSet);
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        TField* field = dataSet->Fields(i);
        const bool offered = tagged ? (field->Tag() & use) != 0 : FieldOffered(field, use);
        // For fuServer the name must also pass IsPlainSqlName, because the filter writes the name
        // into SQL as it stands.
        if (offered && (use != fuServer || IsPlainSqlName(field->FieldName())))
            fields << field;
    }
    return fields;
}

bool IsPlainSqlName(const QString& name)
{
    // The first character must be a letter or an underscore, and later ones may also be digits, $
    // or #. So AMOUNT_1 passes, while 1ST, "A B" and an empty name fail.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
    return plain.match(name).hasMatch();
}

QVariant CheckValue(const TField* field, bool checked)
{
    const TFieldType type = field->DataType();
    if (IsStringFieldType(type))
        return checked ? QStringLiteral("+") : QStringLiteral("-");
    if (IsIntegerFieldType(type))
        return checked ? 1 : 0;
    if (IsFloatFieldType(type))
        return checked ? 1.0 : 0.0;
    if (type == ftBoolean)
        return checked;
    throw Exception(QStringLiteral("GridDesk: the check field \"%1\" is of a type that holds no check mark")
                        .arg(field->FieldName()));
}

bool IsChecked(const TField* field, const QVariant& value)
{
    const TFieldType type = field->DataType();
    // A null or invalid value reads as unchecked for every type.
    if (value.isNull() || !value.isValid())
        return false;
    if (IsStringFieldType(type))
        return value.toString() == QLatin1String("+");
    // A number counts as checked only when it is exactly 1, so 2 or 0.5 reads as unchecked.
    if (IsIntegerFieldType(type) || IsFloatFieldType(type))
        return value.toDouble() == 1.0;
    if (type == ftBoolean)
        return value.toBool();
    // Other types always read as unchecked here, whereas CheckValue throws for them.
    return false;
}

QString SqlText(const QString& value)
{
    QString quoted = value;
    // Each single quote is doubled, so O'Neil becomes 'O''Neil'.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString SqlLikePattern(const QString& value, bool prefix, bool suffix)
{
    QString escaped;
    // The backslash is escaped too, because it is the ESCAPE character that the filter's LIKE
    // declares. For example, 50%_ becomes 50\%\_, and with both flags set the literal is
    // '%50\%\_%'.
    for (const QChar ch : value) {
        if (ch == u'\\' || ch == u'%' || ch == u'_')
            escaped += u'\\';
        escaped += ch;
    }
    // The wildcards are added after escaping, so only these two percent signs act as wildcards.
    // SqlText then doubles any quotes.
    return SqlText((prefix ? QStringLiteral("%") : QString()) + escaped + (suffix ? QStringLiteral("%") : QString()));
}

TGdDialog::TGdDialog(const QString& caption, const QString& okText)
    : TForm(nullptr)
{
    SetCaption(caption);
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    auto* outer = new QVBoxLayout(this);
    FBody = new QVBoxLayout;
    outer->addLayout(FBody);
    FButtons = new QHBoxLayout;
    // The stretch comes first, so every button added later sits at the right end of the row.
    FButtons->addStretch();
    outer->addLayout(FButtons);
    // AddButton turns autoDefault off for every button; only OK is made the default, so Enter
    // presses it.
    QPushButton* ok = AddButton(QStringLiteral("btnOk"), okText);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, this, [this] {
        if (Accept())
            SetModalResult(mrOk);
    });
    QPushButton* cancel = AddButton(QStringLiteral("btnCancel"), Tr(QStringLiteral("Отмена")));
    // Cancel closes the dialog without calling Accept.
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

QPushButton* TGdDialog::AddButton(const QString& name, const QString& text)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    FButtons->addWidget(button);
    return button;
}

bool TGdDialog::Execute()
{
    return ShowModal() == mrOk;
}

bool TGdDialog::Refuse(const QString& reason)
{
    // Returning false lets an Accept override end with return Refuse(...).
    MessageBox(Handle(), reason, Caption(), MB_OK | MB_ICONWARNING);
    return false;
}

void TGdDialog::Inform(const QString& text)
{
    MessageBox(Handle(), text, Caption(), MB_OK | MB_ICONINFORMATION);
}

void WithProgress(const QString& caption, const std::function<void(const TProgressStep&)>& Work)
{
    // The range 0 to 1000 makes the bar count per mille of the work.
    QProgressDialog progress(caption, Tr(QStringLiteral("Прервать")), 0, 1000);
    progress.setWindowModality(Qt::ApplicationModal);
    // The dialog appears only once the work has run for half a second.
    progress.setMinimumDuration(500);
    // With autoReset off, reaching the maximum does not reset the dialog.
    progress.setAutoReset(false);
    QElapsedTimer clock;
    clock.start();
    // Starting 1000 ms in the past makes the first Step update at once.
    qint64 lastUpdate = -1000;
    Work([&](qint64 done, qint64 total) {
        // The bar is updated and events are processed at most every 100 ms, so a Cancel click is
        // seen only at those moments. wasCanceled is still read on every call.
        if (clock.elapsed() - lastUpdate >= 100) {
            lastUpdate = clock.elapsed();
            // For example, done 250 of total 1000 shows 250. A total of 0 or less shows 0 instead
            // of dividing by zero.
            progress.setValue(total > 0 ? int(done * 1000 / total) : 0);
            QCoreApplication::processEvents();
        }
        return !progress.wasCanceled();
    });
}

} // namespace GridDesk
