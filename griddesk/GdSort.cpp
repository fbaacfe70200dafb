// The sort dialog: the fields the data set offers for sorting on one side,
// the order being built on the other (each field ascending or descending).
// The order is the query's FIELD macro, so it survives a refresh and the
// form can store it between sessions.
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "griddesk/GdCommon.h"
#include "griddesk/GdProcedures.h"
#include "platform/data/OraQuery.h"

namespace GridDesk {

namespace {

// One entry of an order: a field name and its direction.
struct TSortItem {
    QString Name;
    bool Descending = false;
};

// "NAME DESC, ID" -> items (names compared to the offered fields later).
QList<TSortItem> ParseOrder(const QString& text)
{
    QList<TSortItem> items;
    // Parts come from splitting on commas, and empty parts are skipped. In each part the first
    // word is the name, and only a second word equal to DESC in any case makes the item
    // descending; other words are ignored. "name desc,, id asc" gives name descending, then id
    // ascending.
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList words = part.simplified().split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        TSortItem item { words.first(), false };
        if (words.size() > 1 && words.at(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0)
            item.Descending = true;
        items << item;
    }
    return items;
}

// Items of the left list show field labels and keep the field name under Qt::UserRole. Order items
// keep the name under UserRole and the descending flag under UserRole + 1, and ItemText builds
// their visible text from both.
class TSortDialog : public TGdDialog {
public:
    TSortDialog(const QString& title, const QList<TField*>& fields, const QList<TSortItem>& order)
        : TGdDialog(Tr(QStringLiteral("Сортировка")) + (title.isEmpty() ? QString() : QStringLiteral(": ") + title),
                    Tr(QStringLiteral("Сортировать")))
        , FFields(fields)
    {
        SetName(QStringLiteral("GridDeskSortDialog"));
        auto* lists = new QHBoxLayout;
        auto* left = new QVBoxLayout;
        left->addWidget(new QLabel(Tr(QStringLiteral("Поля")), this));
        FAvailable = new QListWidget(this);
        FAvailable->setObjectName(QStringLiteral("lbFields"));
        left->addWidget(FAvailable);
        auto* middle = new QVBoxLayout;
        middle->addStretch();
        auto* add = NewButton(QStringLiteral("btnAdd"), Tr(QStringLiteral("Добавить")), middle);
        auto* remove = NewButton(QStringLiteral("btnRemove"), Tr(QStringLiteral("Убрать")), middle);
        auto* up = NewButton(QStringLiteral("btnUp"), Tr(QStringLiteral("Выше")), middle);
        auto* down = NewButton(QStringLiteral("btnDown"), Tr(QStringLiteral("Ниже")), middle);
        auto* clear = NewButton(QStringLiteral("btnClear"), Tr(QStringLiteral("Очистить")), middle);
        middle->addStretch();
        auto* right = new QVBoxLayout;
        right->addWidget(new QLabel(Tr(QStringLiteral("Порядок сортировки")), this));
        FOrder = new QListWidget(this);
        FOrder->setObjectName(QStringLiteral("lbOrder"));
        right->addWidget(FOrder);
        FDirection = new QComboBox(this);
        FDirection->setObjectName(QStringLiteral("cbDirection"));
        FDirection->addItems({ Tr(QStringLiteral("По возрастанию")), Tr(QStringLiteral("По убыванию")) });
        right->addWidget(FDirection);
        lists->addLayout(left);
        lists->addLayout(middle);
        lists->addLayout(right);
        Body()->addLayout(lists);

        for (TField* field : FFields) {
            auto* item = new QListWidgetItem(field->DisplayLabel(), FAvailable);
            item->setData(Qt::UserRole, field->FieldName());
        }
        // Names from the current order that match no offered field, compared without case, are
        // dropped.
        for (const TSortItem& s : order)
            if (TField* field = FieldNamed(s.Name))
                AddOrderItem(field, s.Descending);
        if (FAvailable->count())
            FAvailable->setCurrentRow(0);

        // The new item takes the direction shown in the combo. A field already in the order only
        // gets its direction updated and is never added twice.
        QObject::connect(add, &QPushButton::clicked, this, [this] {
            if (QListWidgetItem* item = FAvailable->currentItem())
                if (TField* field = FieldNamed(item->data(Qt::UserRole).toString()))
                    AddOrderItem(field, FDirection->currentIndex() == 1);
        });
        QObject::connect(FAvailable, &QListWidget::itemDoubleClicked, add, &QPushButton::click);
        // With no current row, takeItem returns null and deleting null does nothing.
        QObject::connect(remove, &QPushButton::clicked, this, [this] { delete FOrder->takeItem(FOrder->currentRow()); });
        QObject::connect(up, &QPushButton::clicked, this, [this] { MoveCurrent(-1); });
        QObject::connect(down, &QPushButton::clicked, this, [this] { MoveCurrent(1); });
        QObject::connect(clear, &QPushButton::clicked, FOrder, &QListWidget::clear);
        // Selecting an order item shows its direction in the combo. That fires the handler below,
        // which writes the same flag back.
        QObject::connect(FOrder, &QListWidget::currentRowChanged, this, [this](int row) {
            if (row >= 0)
                FDirection->setCurrentIndex(FOrder->item(row)->data(Qt::UserRole + 1).toBool() ? 1 : 0);
        });
        // The combo edits the current order item. With no current item, as after clearing the
        // order, it changes nothing.
        QObject::connect(FDirection, &QComboBox::currentIndexChanged, this, [this](int index) {
            if (QListWidgetItem* item = FOrder->currentItem()) {
                item->setData(Qt::UserRole + 1, index == 1);
                item->setText(ItemText(item));
            }
        });
        resize(560, 360);
    }

    // "NAME DESC, ID", empty for no order.
    QString OrderText() const
    {
        QStringList parts;
        for (int i = 0; i < FOrder->count(); ++i) {
            const QListWidgetItem* item = FOrder->item(i);
            parts << item->data(Qt::UserRole).toString()
                    + (item->data(Qt::UserRole + 1).toBool() ? QStringLiteral(" DESC") : QString());
        }
        return parts.join(QStringLiteral(", "));
    }

private:
    // With autoDefault off, these buttons do not become the default button when focused.
    QPushButton* NewButton(const QString& name, const QString& text, QBoxLayout* layout)
    {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        layout->addWidget(button);
        return button;
    }
    // Returns the first offered field whose name matches without case, or null when the name is
    // not offered.
    TField* FieldNamed(const QString& name) const
    {
        for (TField* field : FFields)
            if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
                return field;
        return nullptr;
    }
    QString ItemText(const QListWidgetItem* item) const
    {
        const TField* field = FieldNamed(item->data(Qt::UserRole).toString());
        return (field ? field->DisplayLabel() : item->data(Qt::UserRole).toString()) + QStringLiteral(" (")
            + (item->data(Qt::UserRole + 1).toBool() ? Tr(QStringLiteral("По убыванию"))
                                                     : Tr(QStringLiteral("По возрастанию")))
            + QStringLiteral(")");
    }
    // Order items get their names from FieldName, so an exact comparison is enough to find the
    // field among them.
    void AddOrderItem(TField* field, bool descending)
    {
        for (int i = 0; i < FOrder->count(); ++i)
            if (FOrder->item(i)->data(Qt::UserRole).toString() == field->FieldName()) {
                FOrder->item(i)->setData(Qt::UserRole + 1, descending);
                FOrder->item(i)->setText(ItemText(FOrder->item(i)));
                return;
            }
        auto* item = new QListWidgetItem(FOrder);
        item->setData(Qt::UserRole, field->FieldName());
        item->setData(Qt::UserRole + 1, descending);
        item->setText(ItemText(item));
    }
    // Does nothing when no item is selected or when the move would go past either end of the list.
    void MoveCurrent(int by)
    {
        const int row = FOrder->currentRow();
        const int to = row + by;
        if (row < 0 || to < 0 || to >= FOrder->count())
            return;
        QListWidgetItem* item = FOrder->takeItem(row);
        FOrder->insertItem(to, item);
        FOrder->setCurrentRow(to);
    }

    QList<TField*> FFields;
    QListWidget* FAvailable = nullptr;
    QListWidget* FOrder = nullptr;
    QComboBox* FDirection = nullptr;
};

} // namespace

// Sorting needs a TOraDataSet with both a FIELD and an ORDER macro; otherwise a warning is shown
// and nothing changes. The current order is read only when FIELD is active. The query is closed,
// FIELD gets the order text and ORDER gets "ORDER BY", both active only for a non-empty order. The
// query is reopened only if it was open before.
void SortDataSet(TDataSet* DataSet, const QString& Title)
{
    auto* query = dynamic_cast<TOraDataSet*>(DataSet);
    TMacro* fieldMacro = query ? query->FindMacro(QStringLiteral("FIELD")) : nullptr;
    TMacro* orderMacro = query ? query->FindMacro(QStringLiteral("ORDER")) : nullptr;
    if (!fieldMacro || !orderMacro) {
        MessageBox(0, Tr(QStringLiteral("Этот набор данных нельзя сортировать")), Tr(QStringLiteral("Сортировка")),
                   MB_OK | MB_ICONWARNING);
        return;
    }
    const QList<TField*> fields = OfferedFields(DataSet, fuServer);
    const QList<TSortItem> current = fieldMacro->Active() ? ParseOrder(fieldMacro->Value()) : QList<TSortItem>();
    QString order;
    bool accepted = false;
    WithDialog<TSortDialog>(Construct<TSortDialog>(Title, fields, current), [&](TSortDialog* dialog) {
        accepted = dialog->Execute();
        order = dialog->OrderText();
    });
    if (!accepted)
        return;
    const QString oldField = fieldMacro->Value();
    const QString oldOrder = orderMacro->Value();
    const bool oldFieldActive = fieldMacro->Active(), oldOrderActive = orderMacro->Active();
    const bool wasActive = query->Active();
    query->Close();
    fieldMacro->SetValue(order);
    orderMacro->SetValue(QStringLiteral("ORDER BY"));
    fieldMacro->SetActive(!order.isEmpty());
    orderMacro->SetActive(!order.isEmpty());
    try {
        if (wasActive)
            query->Open();
    } catch (...) {
        // The old order comes back, and the query opens as it was.
        fieldMacro->SetValue(oldField);
        orderMacro->SetValue(oldOrder);
        fieldMacro->SetActive(oldFieldActive);
        orderMacro->SetActive(oldOrderActive);
        query->Open();
        throw;
    }
}

} // namespace GridDesk
