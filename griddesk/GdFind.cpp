// The find dialog: a field, a text, whole value or part of it, letter case,
// direction; "Найти" moves to the row found and closes, "Найти далее" moves
// and stays open for the next one. The text is only compared with the
// values the grid shows: it never reaches the database.
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "griddesk/GdCommon.h"
#include "griddesk/GdProcedures.h"
#include "platform/rtl/SysUtils.h"

namespace GridDesk {

namespace {

// The order matches the items of the direction combo, which is compared by currentIndex.
enum TFindDirection { fdForward, fdBackward, fdFromStart };

class TFindDialog : public TGdDialog {
public:
    // fieldIndex is a field's Index in the data set, not its position in the list. If no offered
    // field has it, the first item stays selected.
    TFindDialog(TDataSet* dataSet, const QString& title, const QList<TField*>& fields, int fieldIndex)
        : TGdDialog(Tr(QStringLiteral("Поиск")) + (title.isEmpty() ? QString() : QStringLiteral(": ") + title),
                    Tr(QStringLiteral("Найти")))
        , FDataSet(dataSet)
        , FFields(fields)
    {
        SetName(QStringLiteral("GridDeskFindDialog"));
        auto* form = new QFormLayout;
        FField = new QComboBox(this);
        FField->setObjectName(QStringLiteral("cbField"));
        for (TField* field : FFields) {
            FField->addItem(field->DisplayLabel());
            if (field->Index() == fieldIndex)
                FField->setCurrentIndex(FField->count() - 1);
        }
        form->addRow(Tr(QStringLiteral("Поле")), FField);
        FText = new QLineEdit(this);
        FText->setObjectName(QStringLiteral("edText"));
        form->addRow(Tr(QStringLiteral("Значение")), FText);
        FWhole = new QRadioButton(Tr(QStringLiteral("Значение целиком")), this);
        FWhole->setObjectName(QStringLiteral("rbWhole"));
        FPartial = new QRadioButton(Tr(QStringLiteral("Часть значения")), this);
        FPartial->setObjectName(QStringLiteral("rbPartial"));
        FPartial->setChecked(true);
        auto* match = new QHBoxLayout;
        match->addWidget(FWhole);
        match->addWidget(FPartial);
        form->addRow(Tr(QStringLiteral("Совпадение")), match);
        FCase = new QCheckBox(Tr(QStringLiteral("Учитывать регистр")), this);
        FCase->setObjectName(QStringLiteral("chkCase"));
        form->addRow(QString(), FCase);
        FDirection = new QComboBox(this);
        FDirection->setObjectName(QStringLiteral("cbDirection"));
        FDirection->addItems({ Tr(QStringLiteral("Вперед")), Tr(QStringLiteral("Назад")), Tr(QStringLiteral("С начала")) });
        form->addRow(Tr(QStringLiteral("Направление")), FDirection);
        Body()->addLayout(form);
        // The extra button joins the row after OK and Cancel. It searches without closing the
        // dialog.
        QPushButton* next = AddButton(QStringLiteral("btnFindNext"), Tr(QStringLiteral("Найти далее")));
        QObject::connect(next, &QPushButton::clicked, this, [this] {
            if (Search() && FDirection->currentIndex() == fdFromStart)
                FDirection->setCurrentIndex(fdForward); // the next press goes on from the row found
        });
        resize(420, 220);
    }

    // Gives the chosen field's data-set index, or -1 when the combo has no selection.
    int ChosenFieldIndex() const
    {
        const int i = FField->currentIndex();
        return i >= 0 && i < FFields.size() ? FFields.at(i)->Index() : -1;
    }

protected:
    // OK closes the dialog only when a row was found; otherwise the dialog stays open.
    bool Accept() override { return Search(); }

private:
    // Checks the input, searches, moves the data set; false (with a message)
    // when the input is refused or nothing is found.
    bool Search()
    {
        const int i = FField->currentIndex();
        if (i < 0 || i >= FFields.size())
            return Refuse(Tr(QStringLiteral("Выберите поле")));
        TField* field = FFields.at(i);
        const QString text = FText->text();
        if (text.trimmed().isEmpty())
            return Refuse(Tr(QStringLiteral("Введите значение для поиска")));
        const bool whole = FWhole->isChecked();
        // Only a whole-value search checks the type; a partial search accepts any text.
        if (whole && !ReadableAs(field, text))
            return Refuse(Tr(QStringLiteral("Значение не подходит к типу поля")) + QStringLiteral(": \"") + text
                          + QStringLiteral("\""));
        const Qt::CaseSensitivity cs = FCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
        const int column = field->Index();
        const auto matches = [&](int row) {
            // The search compares displayed text, so a value must be typed as the grid formats it.
            const QString shown = FDataSet->DisplayTextAt(row, column);
            return whole ? shown.compare(text, cs) == 0 : shown.contains(text, cs);
        };
        // RecNo is 1-based, while rows here are 0-based.
        const int current = FDataSet->RecNo() - 1;
        int found = -1;
        switch (FDirection->currentIndex()) {
        case fdBackward:
            // The search starts one row above the current row and stops at row 0. It never
            // fetches, because those rows are already fetched.
            for (int row = current - 1; row >= 0 && found < 0; --row)
                if (matches(row))
                    found = row;
            break;
        default: {
            // DisplayTextAt fetches as far as it reads; the count grows meanwhile.
            int row = FDirection->currentIndex() == fdFromStart ? 0 : current + 1;
            for (; found < 0 && (row < FDataSet->RowCountFetched() || FDataSet->CanFetchMore()); ++row) {
                // At the end of the fetched rows more are fetched, and a fetch that returns zero
                // rows ends the search.
                if (row >= FDataSet->RowCountFetched() && FDataSet->FetchMore() == 0)
                    break;
                if (matches(row))
                    found = row;
            }
        }
        }
        if (found < 0) {
            // When nothing is found, the data set is not moved and returning false keeps the
            // dialog open.
            Inform(Tr(QStringLiteral("Значение не найдено")));
            return false;
        }
        // Converts the 0-based row back to a 1-based record number.
        FDataSet->SetRecNo(found + 1);
        return true;
    }

    // A whole value of a number or date field must be one.
    static bool ReadableAs(const TField* field, const QString& text)
    {
        const TFieldType type = field->DataType();
        if (IsIntegerFieldType(type) || IsFloatFieldType(type)) {
            QString normal = text.trimmed();
            // Unlike the filter, spaces are not removed here, so "1 234" is refused.
            normal.replace(u',', u'.');
            bool ok = false;
            normal.toDouble(&ok);
            return ok;
        }
        if (IsDateTimeFieldType(type)) {
            // A time alone also passes, through QTime; unlike the filter, yyyy-MM-dd is not
            // accepted.
            for (const char* format : { "dd.MM.yyyy", "dd.MM.yyyy hh:mm", "dd.MM.yyyy hh:mm:ss", "hh:mm", "hh:mm:ss" })
                if (QDateTime::fromString(text.trimmed(), QLatin1String(format)).isValid()
                    || QTime::fromString(text.trimmed(), QLatin1String(format)).isValid())
                    return true;
            return false;
        }
        // Text and all other types accept any value.
        return true;
    }

    TDataSet* FDataSet;
    QList<TField*> FFields;
    QComboBox* FField = nullptr;
    QLineEdit* FText = nullptr;
    QRadioButton* FWhole = nullptr;
    QRadioButton* FPartial = nullptr;
    QCheckBox* FCase = nullptr;
    QComboBox* FDirection = nullptr;
};

} // namespace

void FindInDataSet(TDataSet* DataSet, const QString& Title, int& FieldIndex)
{
    // With no data set or an inactive one nothing happens, and FieldIndex is left unchanged.
    if (!DataSet || !DataSet->Active())
        return;
    const QList<TField*> fields = OfferedFields(DataSet, fuFind);
    if (fields.isEmpty()) {
        MessageBox(0, Tr(QStringLiteral("Нет полей для поиска")), Tr(QStringLiteral("Поиск")), MB_OK | MB_ICONWARNING);
        return;
    }
    // The result of Execute does not matter here, because Search has already moved the data set.
    WithDialog<TFindDialog>(Construct<TFindDialog>(DataSet, Title, fields, FieldIndex), [&](TFindDialog* dialog) {
        dialog->Execute();
        // The field searched last, also after "find next" and a close.
        if (dialog->ChosenFieldIndex() >= 0)
            FieldIndex = dialog->ChosenFieldIndex();
    });
}

} // namespace GridDesk
