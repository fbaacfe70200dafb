// The filter dialog: conditions over the fields the data set offers, joined
// with AND or OR, become the query's server-side filter text; the query is
// opened again with it. The conditions of each query are kept while the
// library is loaded, so that the dialog shows them again.
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include "griddesk/GdCommon.h"
#include "griddesk/GdFilterCondition.h"
#include "griddesk/GdProcedures.h"
#include "platform/data/OraQuery.h"

namespace GridDesk {

namespace {

// The conditions behind each query's filter text, while that text stands.
struct TKeptFilter {
    // A QPointer becomes null when the query is destroyed, and Keep uses this to drop stale
    // entries.
    QPointer<TOraDataSet> Query;
    // The filter text as it stood when kept. If the query's FilterSQL is later changed elsewhere,
    // KeptConditions stops matching and the dialog opens without these conditions.
    QString Sql;
    QList<TFilterCondition> Conditions;
};
QList<TKeptFilter>& KeptFilters()
{
    // A function-local static holds one list for the whole process, built on first use.
    static QList<TKeptFilter> kept;
    return kept;
}

QList<TFilterCondition> KeptConditions(TOraDataSet* query)
{
    // Both the query and its current filter text must match; otherwise the result is an empty
    // list.
    for (const TKeptFilter& k : KeptFilters())
        if (k.Query == query && k.Sql == query->FilterSQL())
            return k.Conditions;
    return {};
}

void Keep(TOraDataSet* query, const QList<TFilterCondition>& conditions)
{
    auto& kept = KeptFilters();
    // Removes the entries of destroyed queries and any earlier entry of this query, so each live
    // query has at most one entry.
    kept.erase(std::remove_if(kept.begin(), kept.end(), [&](const TKeptFilter& k) { return !k.Query || k.Query == query; }),
               kept.end());
    // Records FilterSQL as it reads after SetFilterSQL, so a later KeptConditions compares against
    // exactly that text.
    kept.append({ query, query->FilterSQL(), conditions });
}

class TFilterDialog : public TGdDialog {
public:
    // The fields come from OfferedFields with fuServer. foreignFilter is the query's current text
    // when no kept conditions matched it.
    TFilterDialog(const QString& title, const QList<TField*>& fields, const QList<TFilterCondition>& conditions,
                  const QString& foreignFilter)
        : TGdDialog(Tr(QStringLiteral("Фильтр")) + (title.isEmpty() ? QString() : QStringLiteral(": ") + title),
                    Tr(QStringLiteral("Применить")))
        , FFields(fields)
        , FConditions(conditions)
    {
        SetName(QStringLiteral("GridDeskFilterDialog"));
        auto* form = new QFormLayout;
        FJoin = new QComboBox(this);
        FJoin->setObjectName(QStringLiteral("cbJoin"));
        // Index 0 is AND and index 1 is OR; AddPending reads index 1 as OrWithPrevious.
        FJoin->addItems({ Tr(QStringLiteral("И")), Tr(QStringLiteral("ИЛИ")) });
        form->addRow(Tr(QStringLiteral("Связка")), FJoin);
        FField = new QComboBox(this);
        FField->setObjectName(QStringLiteral("cbField"));
        for (TField* field : FFields)
            FField->addItem(field->DisplayLabel());
        form->addRow(Tr(QStringLiteral("Поле")), FField);
        FOp = new QComboBox(this);
        FOp->setObjectName(QStringLiteral("cbOperator"));
        form->addRow(Tr(QStringLiteral("Условие")), FOp);
        FValue = new QLineEdit(this);
        FValue->setObjectName(QStringLiteral("edValue"));
        form->addRow(Tr(QStringLiteral("Значение")), FValue);
        FValue2 = new QLineEdit(this);
        FValue2->setObjectName(QStringLiteral("edValue2"));
        form->addRow(Tr(QStringLiteral("по")), FValue2);
        Body()->addLayout(form);
        auto* row = new QHBoxLayout;
        auto* add = new QPushButton(Tr(QStringLiteral("Добавить условие")), this);
        add->setObjectName(QStringLiteral("btnAdd"));
        auto* remove = new QPushButton(Tr(QStringLiteral("Удалить условие")), this);
        remove->setObjectName(QStringLiteral("btnRemove"));
        auto* clear = new QPushButton(Tr(QStringLiteral("Снять фильтр")), this);
        clear->setObjectName(QStringLiteral("btnClear"));
        for (QPushButton* b : { add, remove, clear }) {
            b->setAutoDefault(false);
            row->addWidget(b);
        }
        Body()->addLayout(row);
        FList = new QListWidget(this);
        FList->setObjectName(QStringLiteral("lbConditions"));
        Body()->addWidget(FList);
        // A filter set by other means is shown only as text. It is not turned into conditions, and
        // applying the dialog replaces it.
        if (!foreignFilter.isEmpty() && FConditions.isEmpty()) {
            auto* note = new QLabel(Tr(QStringLiteral("Текущий фильтр")) + QStringLiteral(": ") + foreignFilter, this);
            note->setObjectName(QStringLiteral("lblCurrent"));
            note->setWordWrap(true);
            Body()->addWidget(note);
        }

        // Changing the field refills the operators for its type, which in turn enables or disables
        // the value edits.
        QObject::connect(FField, &QComboBox::currentIndexChanged, this, [this] { FillOps(); });
        QObject::connect(FOp, &QComboBox::currentIndexChanged, this, [this] { UpdateValueEdits(); });
        QObject::connect(add, &QPushButton::clicked, this, [this] { AddPending(); });
        QObject::connect(remove, &QPushButton::clicked, this, [this] {
            const int i = FList->currentRow();
            // Guards against no selection (-1). List rows map one to one onto FConditions because
            // FillList always rebuilds the list from it.
            if (i >= 0 && i < FConditions.size()) {
                FConditions.removeAt(i);
                FillList();
            }
        });
        QObject::connect(clear, &QPushButton::clicked, this, [this] {
            FConditions.clear();
            FillList();
        });
        // Fills the operators for the initially selected field.
        FillOps();
        FillList();
        resize(480, 380);
    }

    QList<TFilterCondition> Conditions() const { return FConditions; }

protected:
    bool Accept() override
    {
        // A condition typed but not added yet counts too.
        const bool pending = !FValue->text().trimmed().isEmpty() || !FValue2->text().trimmed().isEmpty()
            || (CurrentOp() == foIsEmpty && FConditions.isEmpty());
        // Typed values, or the empty operator with no conditions yet, are added on OK; if adding
        // is refused, OK is refused and the dialog stays open. With nothing typed, an empty list
        // is accepted and clears the filter.
        return !pending || AddPending();
    }

private:
    // The operator is read from the item data, not its position, because the list differs by type:
    // seven operators for texts and five for other types.
    TFilterOp CurrentOp() const { return TFilterOp(FOp->currentData().toInt()); }

    void FillOps()
    {
        FOp->clear();
        const int i = FField->currentIndex();
        // With no fields the operator box stays empty.
        if (i < 0 || i >= FFields.size())
            return;
        for (TFilterOp op : OpsForType(FFields.at(i)->DataType()))
            FOp->addItem(Tr(OpName(op)), int(op));
        UpdateValueEdits();
    }
    void UpdateValueEdits()
    {
        FValue->setEnabled(CurrentOp() != foIsEmpty);
        FValue2->setEnabled(CurrentOp() == foBetween);
    }
    void FillList()
    {
        FList->clear();
        for (int i = 0; i < FConditions.size(); ++i)
            FList->addItem(ConditionText(FConditions.at(i), i == 0));
    }
    // Adds the condition of the edits; false (with the reason shown) when
    // its values are refused.
    bool AddPending()
    {
        const int i = FField->currentIndex();
        if (i < 0 || i >= FFields.size())
            return Refuse(Tr(QStringLiteral("Выберите поле")));
        TFilterCondition c;
        c.FieldName = FFields.at(i)->FieldName();
        c.FieldLabel = FFields.at(i)->DisplayLabel();
        c.FieldType = FFields.at(i)->DataType();
        c.Op = CurrentOp();
        // Values in edits that are disabled for the operator are dropped, so leftover text in the
        // second edit never reaches a non-between condition.
        c.Value = c.Op == foIsEmpty ? QString() : FValue->text();
        c.Value2 = c.Op == foBetween ? FValue2->text() : QString();
        // The join is stored with each condition; FilterSql ignores it on the first condition.
        c.OrWithPrevious = FJoin->currentIndex() == 1;
        const QString reason = CheckCondition(c);
        if (!reason.isEmpty())
            return Refuse(Tr(reason) + QStringLiteral(": ") + c.FieldLabel);
        FConditions << c;
        // Clearing the edits means a later Accept sees nothing pending and does not add the
        // condition twice.
        FValue->clear();
        FValue2->clear();
        FillList();
        return true;
    }

    QList<TField*> FFields;
    QList<TFilterCondition> FConditions;
    QComboBox* FJoin = nullptr;
    QComboBox* FField = nullptr;
    QComboBox* FOp = nullptr;
    QLineEdit* FValue = nullptr;
    QLineEdit* FValue2 = nullptr;
    QListWidget* FList = nullptr;
};

bool IsFiltered(const TOraDataSet* query)
{
    const QString text = query->FilterSQL().trimmed();
    // An empty or blank text counts as unfiltered, and so does exactly NoFilterText.
    return !text.isEmpty() && text != NoFilterText;
}

} // namespace

void FilterDataSet(int& State, TDataSet* DataSet, const QString& Title)
{
    // Only a TOraDataSet carries server-side filter text. Any other data set gets a warning, and
    // State is left unchanged.
    auto* query = dynamic_cast<TOraDataSet*>(DataSet);
    if (!query) {
        MessageBox(0, Tr(QStringLiteral("Этот набор данных нельзя фильтровать")), Tr(QStringLiteral("Фильтр")),
                   MB_OK | MB_ICONWARNING);
        return;
    }
    const QList<TFilterCondition> kept = KeptConditions(query);
    // The foreign text is shown only when no kept conditions match and the query is actually
    // filtered.
    const QString foreign = kept.isEmpty() && IsFiltered(query) ? query->FilterSQL() : QString();
    bool accepted = false;
    QList<TFilterCondition> conditions;
    // WithDialog frees the dialog even when the lambda throws; the results are copied out before
    // it is freed.
    WithDialog<TFilterDialog>(Construct<TFilterDialog>(Title, OfferedFields(DataSet, fuServer), kept, foreign),
                              [&](TFilterDialog* dialog) {
                                  accepted = dialog->Execute();
                                  conditions = dialog->Conditions();
                              });
    // On cancel the query, the kept list and State all stay as they were.
    if (!accepted)
        return;

    const QString oldFilter = query->FilterSQL();
    const bool wasActive = query->Active();
    try {
        // An empty list gives NoFilterText, so removing every condition writes that text rather
        // than an empty string.
        query->SetFilterSQL(FilterSql(conditions));
        // An inactive query only receives the new text and is not opened.
        if (wasActive) {
            query->Close();
            query->Open();
        }
    } catch (...) {
        // The query comes back as it was; the error reaches the caller.
        query->SetFilterSQL(oldFilter);
        // Reopens the query only if it was open before and the failure left it closed.
        if (wasActive && !query->Active())
            query->Open();
        throw;
    }
    // Conditions are kept only after success. After a failure the previous entry stays, and it
    // still matches the restored old text.
    Keep(query, conditions);
    // State is 1 for filtered and 0 for unfiltered.
    State = IsFiltered(query) ? 1 : 0;
}

} // namespace GridDesk
