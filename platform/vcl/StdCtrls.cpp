/*
 * Implements the standard controls (label, edit, memo, combo box, list box, check list box,
 * buttons and group box) on Qt widgets, each wrapped by TQtControl or TQtScrollControl. Item and
 * line lists are exposed through TStrings adapters that read and write the widget's own model.
 * Adding or inserting a combo or list item goes as a CB_ or LB_ message through Perform to the
 * control's WndProc, which reads the string, picks a sorted or given position and inserts it while
 * keeping the selection and edit text. Qt signals become OnChange, OnClick and similar events
 * through GuardEvent. List boxes count their own programmatic changes in FQuiet so that those
 * raise no OnClick.
 */
#include "platform/vcl/StdCtrls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QValidator>

#include "platform/vcl/Forms.h"

namespace {

// Limits what the user types to a number of characters; a text the program
// sets is kept whole (the validator only undoes typing).
class TMaxLengthValidator : public QValidator {
public:
    explicit TMaxLengthValidator(QObject* parent) : QValidator(parent) { }
    // Zero or less means no limit; any positive value is the longest text the validator accepts.
    int Max = 0;
    State validate(QString& input, int&) const override
    {
        // Returning Invalid makes the line edit refuse the change and keep its previous text; with
        // Max 3, typing a fourth character into "abc" gives "abcd", which is refused.
        return Max > 0 && input.size() > Max ? Invalid : Acceptable;
    }
};

// CRLF is replaced before lone CR so that "a\r\nb" becomes "a\nb"; doing CR first would give
// "a\n\nb" with an empty line between.
QString NormalizeLineBreaks(const QString& text)
{
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

// The lines of a memo, read from and written to its document.
class TMemoStrings : public TStrings {
public:
    explicit TMemoStrings(TMemo* memo) : FMemo(memo) { }

    int Count() const override
    {
        const QTextDocument* doc = FMemo->document();
        // A document always has at least one block, so "a\nb\n" has three blocks and gives 2, and
        // an empty text has one empty block and gives 0.
        int n = doc->blockCount();
        // The line after a final line break does not count, nor does an empty text.
        if (n > 0 && doc->lastBlock().text().isEmpty())
            --n;
        return n;
    }
    QString Get(int index) const override
    {
        CheckIndex(index, Count());
        return FMemo->document()->findBlockByNumber(index).text();
    }
    void Put(int index, const QString& s) override
    {
        CheckIndex(index, Count());
        // The cursor spans the line from its start to the end of its block, leaving the break in
        // place, so inserting a text with breaks turns one line into several.
        QTextCursor cursor(FMemo->document()->findBlockByNumber(index));
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(NormalizeLineBreaks(s));
    }
    void Insert(int index, const QString& s) override
    {
        const int count = Count();
        // index may equal Count, which appends a line.
        if (index < 0 || index > count)
            Error(QStringLiteral("List index out of bounds (%1)"), index);
        QTextDocument* doc = FMemo->document();
        QTextCursor cursor(doc);
        const QString line = NormalizeLineBreaks(s);
        // An existing block at index takes the text in front of it with a trailing break;
        // otherwise the text is appended after a leading break. With "a" (one block, Count 1),
        // Insert(1, "b") takes the else branch and gives "a\nb"; with "a\n" (two blocks, Count 1)
        // it takes this branch and gives "a\nb\n".
        if (index < doc->blockCount()) {
            cursor.setPosition(doc->findBlockByNumber(index).position());
            cursor.insertText(line + QLatin1Char('\n'));
        } else {
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(QLatin1Char('\n') + line);
        }
    }
    void Delete(int index) override
    {
        CheckIndex(index, Count());
        QTextDocument* doc = FMemo->document();
        const QTextBlock block = doc->findBlockByNumber(index);
        QTextCursor cursor(doc);
        const QTextBlock next = block.next();
        // A line with a following block is removed from its start to the next block's start, break
        // included.
        if (next.isValid()) {
            cursor.setPosition(block.position());
            cursor.setPosition(next.position(), QTextCursor::KeepAnchor);
        } else {
            cursor.setPosition(block.previous().isValid() ? block.position() - 1 : block.position());
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        }
        cursor.removeSelectedText();
    }
    void Clear() override { FMemo->SetText(QString()); }
    void SetText(const QString& text) override { FMemo->SetText(text); }

protected:
    // Only repainting is suspended while updating; the document itself still changes at once.
    void SetUpdateState(bool updating) override { FMemo->setUpdatesEnabled(!updating); }

private:
    TMemo* FMemo;
};

// Reverses DataOf; an item with no data holds a null QVariant, which converts to 0 and so gives
// nullptr.
void* ObjectOf(const QVariant& data)
{
    return reinterpret_cast<void*>(data.value<quintptr>());
}

// The object pointer is stored as a pointer-sized integer in the item's data.
QVariant DataOf(void* object)
{
    return QVariant::fromValue(reinterpret_cast<quintptr>(object));
}

// The items of a combo box; Add and Insert travel as CB_ADDSTRING and
// CB_INSERTSTRING through the control's window procedure.
class TComboBoxStrings : public TStrings {
public:
    explicit TComboBoxStrings(TComboBox* combo) : FCombo(combo) { }

    int Count() const override { return FCombo->count(); }
    QString Get(int index) const override
    {
        CheckIndex(index, Count());
        return FCombo->itemText(index);
    }
    void* GetObject(int index) const override
    {
        CheckIndex(index, Count());
        return ObjectOf(FCombo->itemData(index));
    }
    void PutObject(int index, void* object) override
    {
        CheckIndex(index, Count());
        FCombo->setItemData(index, DataOf(object));
    }
    int Add(const QString& s) override
    {
        QString copy = s;
        // The string is passed by address in LPARAM, and the local copy lives until Perform
        // returns; a negative result from the window procedure is reported as EOutOfResources.
        const auto result = static_cast<int>(FCombo->Perform(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(&copy)));
        if (result < 0)
            throw EOutOfResources(QStringLiteral("Cannot add the item"));
        return result;
    }
    void Insert(int index, const QString& s) override
    {
        // The position is checked here, before the message is sent, so this path only hands valid
        // positions to WndProc.
        if (index < 0 || index > Count())
            Error(QStringLiteral("List index out of bounds (%1)"), index);
        QString copy = s;
        if (FCombo->Perform(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&copy)) < 0)
            throw EOutOfResources(QStringLiteral("Cannot insert the item"));
    }
    void Put(int index, const QString& s) override
    {
        // Re-assigning the selected item keeps it selected.
        const int selected = FCombo->currentIndex();
        // The edit text is saved so that an editable box with nothing selected shows the same text
        // after the replacement.
        const QString text = FCombo->isEditable() ? FCombo->currentText() : QString();
        // The base class does the replacement; afterwards the selected item is selected again with
        // signals blocked, so no OnSelect or OnChange follows.
        TStrings::Put(index, s);
        if (selected == index) {
            const QSignalBlocker blocker(FCombo);
            FCombo->setCurrentIndex(index);
        } else if (FCombo->isEditable() && selected < 0) {
            FCombo->setEditText(text);
        }
    }
    void Delete(int index) override
    {
        CheckIndex(index, Count());
        const QSignalBlocker blocker(FCombo);
        // Deleting the selected item leaves nothing selected (-1) rather than the index Qt picks
        // after the removal; signals are blocked throughout.
        const bool wasSelected = FCombo->currentIndex() == index;
        FCombo->removeItem(index);
        if (wasSelected)
            FCombo->setCurrentIndex(-1);
    }
    void Clear() override
    {
        // The edit part keeps its text, as on the platform.
        const QString text = FCombo->isEditable() ? FCombo->currentText() : QString();
        // Signals are blocked so clearing raises no change event.
        const QSignalBlocker blocker(FCombo);
        FCombo->clear();
        if (FCombo->isEditable())
            FCombo->setEditText(text);
    }
    ZEL_EXCEPTION_CLASS(EOutOfResources, Exception)

private:
    TComboBox* FCombo;
};

// The items of a list box; Add and Insert travel as LB_ADDSTRING and
// LB_INSERTSTRING through the control's window procedure.
class TListBoxStrings : public TStrings {
public:
    // TListBoxBase passes itself for both: FList reaches the items and FControl sends the add and
    // insert messages.
    TListBoxStrings(QListWidget* list, TControl* control) : FList(list), FControl(control) { }

    int Count() const override { return FList->count(); }
    QString Get(int index) const override
    {
        CheckIndex(index, Count());
        return FList->item(index)->text();
    }
    void* GetObject(int index) const override
    {
        CheckIndex(index, Count());
        return ObjectOf(FList->item(index)->data(Qt::UserRole));
    }
    void PutObject(int index, void* object) override
    {
        CheckIndex(index, Count());
        FList->item(index)->setData(Qt::UserRole, DataOf(object));
    }
    int Add(const QString& s) override
    {
        QString copy = s;
        // The window procedure's result is returned as it is; unlike the combo box, no exception
        // is raised here.
        return static_cast<int>(FControl->Perform(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(&copy)));
    }
    void Insert(int index, const QString& s) override
    {
        if (index < 0 || index > Count())
            Error(QStringLiteral("List index out of bounds (%1)"), index);
        QString copy = s;
        FControl->Perform(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&copy));
    }
    void Put(int index, const QString& s) override
    {
        CheckIndex(index, Count());
        QListWidgetItem* item = FList->item(index);
        const bool selected = item->isSelected();
        // Enabled state, selection, current row and check data are taken before the base
        // replacement and put back on the item at index afterwards.
        const bool current = FList->currentRow() == index;
        // Only an item that has a mark carries one (a plain list box's items
        // have none, and setting even "unchecked" would draw a check box).
        const QVariant check = item->data(Qt::CheckStateRole);
        const Qt::ItemFlags flags = item->flags();
        TStrings::Put(index, s);
        // The same item again: enabled state, selection and check mark stay.
        QListWidgetItem* again = FList->item(index);
        const QSignalBlocker blocker(FList);
        again->setFlags(flags);
        if (check.isValid())
            again->setData(Qt::CheckStateRole, check);
        if (current)
            FList->setCurrentRow(index, selected ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
        again->setSelected(selected);
    }
    void Delete(int index) override
    {
        CheckIndex(index, Count());
        const QSignalBlocker blocker(FList);
        // takeItem removes the item from the widget and hands it to the caller, so it is deleted
        // here.
        delete FList->takeItem(index);
    }
    void Clear() override
    {
        const QSignalBlocker blocker(FList);
        FList->clear();
    }

protected:
    void SetUpdateState(bool updating) override { FList->setUpdatesEnabled(!updating); }

private:
    QListWidget* FList;
    TControl* FControl;
};

// Where a string goes in a sorted list of texts (after equal ones).
int SortedPosition(int count, const std::function<QString(int)>& textAt, const QString& text)
{
    // Binary search for the upper bound under case-insensitive order; the list must already be in
    // that order. With "a", "B", "b", "c" and the text "b": mid 2 gives low 3, mid 3 gives high 3,
    // so the result is 3, after both B and b.
    int low = 0, high = count;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (QString::compare(textAt(mid), text, Qt::CaseInsensitive) <= 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

} // namespace

// Drops single '&' marks and turns "&&" into one '&': "&File" gives "File", "A&&B" gives "A&B",
// and a trailing '&' is dropped.
QString StripHotkey(const QString& caption)
{
    QString result;
    result.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&')
                result += u'&';
            ++i;
            if (i < caption.size() && caption[i] != u'&')
                result += caption[i];
            continue;
        }
        result += caption[i];
    }
    return result;
}

// ---------------------------------------------------------------------------
// TLabel
// ---------------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner)
    : TQtControl<QLabel, TCustomLabel>(AOwner)
{
    // Plain text keeps the caption from being read as rich-text markup; a label takes no focus.
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    resize(65, 13);
}

void TLabel::SetTextRaw(const QString& text)
{
    // FCaption keeps the caption with its '&' marks; what QLabel shows is derived from it in
    // UpdateDisplay.
    FCaption = text;
    UpdateDisplay();
}

void TLabel::UpdateDisplay()
{
    // With a control to focus, QLabel carries the accelerator itself;
    // otherwise the marks are only taken out of what is shown.
    if (FShowAccelChar && FFocusControl)
        setText(FCaption);
    else if (FShowAccelChar)
        setText(StripHotkey(FCaption));
    else
        setText(QString(FCaption).replace(QLatin1Char('&'), QLatin1String("&&")));
    // A buddy is set only while accelerators are shown; with no focus control data() is null and
    // the buddy is cleared.
    setBuddy(FShowAccelChar ? FFocusControl.data() : nullptr);
    // The size is adjusted after each text change because AutoSize measures the caption.
    AdjustBounds();
    update();
}

void TLabel::AdjustBounds()
{
    // Sizing applies only with AutoSize on and not when client-aligned.
    if (!FAutoSize || Align() == alClient)
        return;
    QSize size;
    // Wrapped text keeps the current width and takes the height QLabel needs for it; otherwise the
    // size is the caption without hotkey marks plus the margin on each side.
    if (FWordWrap) {
        size = QSize(width(), heightForWidth(width()));
    } else {
        const QFontMetrics metrics(font());
        const QString shown = StripHotkey(FCaption);
        size = QSize(metrics.horizontalAdvance(shown) + 2 * margin(), metrics.height() + 2 * margin());
    }
    int left = x();
    int w = size.width();
    int h = size.height();
    // Top and bottom alignment keep the current width, and left and right alignment keep the
    // current height.
    switch (Align()) {
    case alTop:
    case alBottom:
        w = width();
        break;
    case alLeft:
    case alRight:
        h = height();
        break;
    default:
        // A right-aligned text keeps its right edge.
        if (FAlignment == taRightJustify)
            left += width() - w;
        break;
    }
    // Bounds are set only when they differ from the current geometry.
    if (QRect(left, y(), w, h) != geometry())
        SetBounds(left, y(), w, h);
}

void TLabel::SetAutoSize(bool value)
{
    FAutoSize = value;
    AdjustBounds();
}

void TLabel::SetAlignment(TAlignment value)
{
    FAlignment = value;
    // Horizontal alignment comes from the value and vertical from FLayout; SetLayout calls this
    // too, so changing either keeps the other.
    Qt::Alignment h = value == taRightJustify ? Qt::AlignRight : value == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    Qt::Alignment v = FLayout == tlBottom ? Qt::AlignBottom : FLayout == tlCenter ? Qt::AlignVCenter : Qt::AlignTop;
    setAlignment(h | v);
}

void TLabel::SetLayout(TTextLayout value)
{
    FLayout = value;
    SetAlignment(FAlignment);
}

void TLabel::SetTransparent(bool value)
{
    FTransparent = value;
    // The background is filled only when the label is opaque and has a real colour; clDefault and
    // clNone leave the parent showing through.
    setAutoFillBackground(!value && Color() != clDefault && Color() != clNone);
}

void TLabel::SetWordWrap(bool value)
{
    FWordWrap = value;
    setWordWrap(value);
    AdjustBounds();
}

void TLabel::SetShowAccelChar(bool value)
{
    FShowAccelChar = value;
    UpdateDisplay();
}

TWinControl* TLabel::FocusControl() const
{
    // The stored widget is mapped back to its control; dynamic_cast gives null when that is not a
    // TWinControl.
    return dynamic_cast<TWinControl*>(ControlOf(FFocusControl.data()));
}

void TLabel::SetFocusControl(TWinControl* control)
{
    // The widget is stored rather than the control so that QLabel can use it as its buddy.
    FFocusControl = control ? control->AsWidget() : nullptr;
    UpdateDisplay();
}

void TLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A click counts only when the left button is released inside the label, so pressing and
    // dragging off cancels it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick.Assigned())
        GuardEvent([this] { OnClick(this); });
}

void TLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLabel::mouseDoubleClickEvent(event);
    if (OnDblClick.Assigned())
        GuardEvent([this] { OnDblClick(this); });
}

// ---------------------------------------------------------------------------
// Edits
// ---------------------------------------------------------------------------

void TCustomEdit::Change()
{
    if (OnChange.Assigned())
        OnChange(AsWidget());
}

TEdit::TEdit(TComponent* AOwner)
    : TQtControl<QLineEdit, TCustomEdit>(AOwner)
{
    // With MaxLength 0 the validator allows any length, and this widget limit of 32767 still caps
    // the text.
    setMaxLength(32767);
    setValidator(new TMaxLengthValidator(this));
    resize(121, 21);
    connect(this, &QLineEdit::textChanged, this, [this] { GuardEvent([this] { Change(); }); });
}

void TEdit::SetMaxLength(int value)
{
    FMaxLength = value < 0 ? 0 : value;
    // Relies on the validator installed in the constructor; a negative value becomes 0, meaning no
    // limit.
    static_cast<TMaxLengthValidator*>(const_cast<QValidator*>(validator()))->Max = FMaxLength;
}

void TEdit::SetTextRaw(const QString& value)
{
    setText(value);
}

int TEdit::SelStart() const
{
    // With a selection the start is its left end; otherwise it is the caret.
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TEdit::SetSelStart(int value)
{
    // Deselecting first leaves a plain caret, so SelLength becomes 0.
    deselect();
    setCursorPosition(value);
}

int TEdit::SelLength() const
{
    return hasSelectedText() ? static_cast<int>(selectedText().size()) : 0;
}

void TEdit::SetSelLength(int value)
{
    const int start = SelStart();
    // The selection runs value characters from SelStart; a negative value selects backward.
    setSelection(start, value);
}

void TEdit::SetPasswordChar(QChar value)
{
    FPasswordChar = value;
    // A null QChar sets normal echo again; any other character turns on password echo.
    setEchoMode(value.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

void TEdit::SetCharCase(TEditCharCase value)
{
    FCharCase = value;
    // Text already in the edit is converted once here; later typing is converted in KeyPress, and
    // ecNormal leaves the text as it is.
    if (value == ecUpperCase)
        SetText(text().toUpper());
    else if (value == ecLowerCase)
        SetText(text().toLower());
}

void TEdit::KeyPress(QChar& key)
{
    // The base handler runs first, and the case change is applied to whatever key it leaves.
    TCustomEdit::KeyPress(key);
    if (FCharCase == ecUpperCase)
        key = key.toUpper();
    else if (FCharCase == ecLowerCase)
        key = key.toLower();
}

void TCustomMemo::SetLines(TStrings* lines)
{
    // A null list is ignored; otherwise the memo's lines are assigned from it.
    if (lines)
        Lines()->Assign(*lines);
}

TMemo::TMemo(TComponent* AOwner)
    : TQtScrollControl<QPlainTextEdit, TCustomMemo>(AOwner)
    , FLines(new TMemoStrings(this))
{
    resize(185, 89);
    // Tab moves the focus by default, matching WantTabs off.
    setTabChangesFocus(true);
    SetScrollBars(ssNone);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { GuardEvent([this] { Change(); }); });
}

TMemo::~TMemo()
{
    delete FLines;
}

QString TMemo::TextRaw() const
{
    QString text = toPlainText();
    // QPlainTextEdit gives LF breaks; they become CRLF here, so "a\nb" is read as "a\r\nb", and
    // SetTextRaw turns them back.
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

void TMemo::SetTextRaw(const QString& value)
{
    setPlainText(NormalizeLineBreaks(value));
}

int TMemo::SelStart() const
{
    // Positions count a line break as the two characters CR LF.
    const QTextCursor cursor = textCursor();
    const int position = cursor.selectionStart();
    // The block number equals the breaks before the position, each adding one for its CR. In
    // "ab\ncd" with the caret before 'c' at position 3 in block 1, the result is 4.
    return position + document()->findBlock(position).blockNumber();
}

void TMemo::SetSelStart(int value)
{
    QTextCursor cursor = textCursor();
    int position = value;
    // Each block the value lies past costs one for its CR. For "ab\ncd" and value 4: block 0 ends
    // at 0+3-1 = 2, 4 > 2 gives 3; block 1 ends at 3+3-1 = 5, 3 <= 5 stops, so the caret goes
    // before 'c'.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (position <= block.position() + block.length() - 1)
            break;
        --position; // the CR of the break
    }
    // characterCount includes the final paragraph separator, hence -1; setting the position also
    // collapses any selection.
    cursor.setPosition(qBound(0, position, document()->characterCount() - 1));
    setTextCursor(cursor);
}

int TMemo::SelLength() const
{
    return static_cast<int>(SelText().size());
}

void TMemo::SetSelLength(int value)
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    int end = start;
    int left = value;
    // Each paragraph separator counts as two characters, so a length that reaches into a CRLF
    // takes the whole break. For "ab\ncd" from 0 with value 3: 'a' leaves 2, 'b' leaves 1, the
    // separator leaves -1, so end is 3. Selection stops at the document's end.
    while (left > 0 && end < document()->characterCount() - 1) {
        left -= document()->characterAt(end) == QChar::ParagraphSeparator ? 2 : 1;
        ++end;
    }
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QString TMemo::SelText() const
{
    QString text = textCursor().selectedText();
    // QTextCursor reports breaks as U+2029; they become CRLF, so SelLength counts in the same
    // units as SelStart.
    text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
    return text;
}

void TMemo::SetSelText(const QString& text)
{
    // Inserts at the caret, replacing any selection, with the breaks normalized first.
    textCursor().insertText(NormalizeLineBreaks(text));
}

void TMemo::SetScrollBars(TScrollStyle value)
{
    FScrollBars = value;
    // Each bar is either always on or always off; ssNone hides both.
    setVerticalScrollBarPolicy(value == ssVertical || value == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(value == ssHorizontal || value == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                           : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetWordWrap(bool value)
{
    FWordWrap = value;
    setLineWrapMode(value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetWantTabs(bool value)
{
    FWantTabs = value;
    // With WantTabs the Tab key goes into the text instead of moving the focus.
    setTabChangesFocus(!value);
}

void TMemo::KeyPress(QChar& key)
{
    TCustomMemo::KeyPress(key);
    if (key == u'\r' && !FWantReturns)
        key = QChar(); // Enter is left to the form (default button)
    // A printable key is dropped when the text, minus the selection it would replace, is already
    // at MaxLength. With MaxLength 5, text "hello" and two characters selected: 5 - 2 = 3, which
    // is below 5, so the key passes.
    if (FMaxLength > 0 && key.isPrint() && toPlainText().size() - SelLength() >= FMaxLength)
        key = QChar();
}

// ---------------------------------------------------------------------------
// Combo boxes
// ---------------------------------------------------------------------------

void TCustomListControl::SetItems(TStrings* items)
{
    // A null list is ignored; otherwise the items are assigned from it.
    if (items)
        Items()->Assign(*items);
}

void TCustomComboBox::Change()
{
    if (OnChange.Assigned())
        OnChange(AsWidget());
}

void TCustomComboBox::Select()
{
    // With no OnSelect handler, a user's choice is reported as OnChange.
    if (OnSelect.Assigned())
        OnSelect(AsWidget());
    else
        Change();
}

TComboBox::TComboBox(TComponent* AOwner)
    : TQtControl<QComboBox, TCustomComboBox>(AOwner)
    , FItems(new TComboBoxStrings(this))
{
    // NoInsert stops Enter in the edit part from adding the typed text as an item; items come only
    // through Items.
    setInsertPolicy(QComboBox::NoInsert);
    resize(145, 21);
    SetStyle(csDropDown);
    // activated fires only for the user's choices, so setting the index from code raises no
    // OnSelect.
    connect(this, &QComboBox::activated, this, [this] { GuardEvent([this] { Select(); }); });
}

TComboBox::~TComboBox()
{
    delete FItems;
}

void TComboBox::ConnectEditor()
{
    // The line edit exists only while the box is editable, and setEditable can create a new one;
    // FConnectedEditor keeps one editor from being connected twice. A MaxLength of zero or less
    // becomes 32767.
    if (QLineEdit* editor = lineEdit()) {
        editor->setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
        if (FConnectedEditor != editor) {
            FConnectedEditor = editor;
            // textEdited fires only for user typing, so setEditText raises no OnChange.
            connect(editor, &QLineEdit::textEdited, this, [this] { GuardEvent([this] { Change(); }); });
        }
    }
}

void TComboBox::SetStyle(TComboBoxStyle value)
{
    FStyle = value;
    // Index and text are taken before setEditable changes the edit part, and are restored with
    // signals blocked; a non-editable style keeps only Qt's current index.
    const int index = currentIndex();
    const QString text = TextRaw();
    const QSignalBlocker blocker(this);
    setEditable(value == csDropDown || value == csSimple);
    if (isEditable()) {
        ConnectEditor();
        setCurrentIndex(index);
        setEditText(text);
    }
}

void TComboBox::SetSorted(bool value)
{
    FSorted = value;
    // Turning Sorted off leaves the order as it is, and fewer than two items need no sort.
    if (!value || count() < 2)
        return;
    const int index = currentIndex();
    const QString selected = index >= 0 ? itemText(index) : QString();
    const QSignalBlocker blocker(this);
    model()->sort(0);
    // The selection is found again by its text, so with duplicate texts the first match is chosen.
    if (index >= 0)
        setCurrentIndex(findText(selected));
}

void TComboBox::SetMaxLength(int value)
{
    FMaxLength = value;
    ConnectEditor();
}

bool TComboBox::DroppedDown() const
{
    // True while the popup list is showing.
    return view()->isVisible();
}

void TComboBox::SetDroppedDown(bool value)
{
    if (value)
        showPopup();
    else
        hidePopup();
}

void TComboBox::showPopup()
{
    // OnDropDown runs before the list opens, so a handler can fill Items first.
    if (OnDropDown.Assigned())
        GuardEvent([this] { OnDropDown(this); });
    QComboBox::showPopup();
}

void TComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // OnCloseUp runs after the list has closed.
    if (OnCloseUp.Assigned())
        GuardEvent([this] { OnCloseUp(this); });
}

void TComboBox::SetItemIndex(int index)
{
    // Out-of-range indexes become -1: with 3 items, SetItemIndex(5) selects nothing and empties an
    // editable box's text; signals are blocked, so no event follows.
    if (index < -1 || index >= count())
        index = -1;
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
    if (index < 0 && isEditable())
        setEditText(QString());
}

QString TComboBox::TextRaw() const
{
    // An editable box reports its edit text; a drop-down list reports the selected item's text, or
    // an empty text when none is selected.
    return isEditable() ? currentText() : (currentIndex() >= 0 ? itemText(currentIndex()) : QString());
}

void TComboBox::SetTextRaw(const QString& value)
{
    const QSignalBlocker blocker(this);
    if (isEditable()) {
        setEditText(value);
        return;
    }
    // A drop-down list shows only its items: the text selects the item.
    setCurrentIndex(findText(value, Qt::MatchFixedString | Qt::MatchCaseSensitive));
}

int TComboBox::InsertItemKeepingSelection(int index, const QString& text)
{
    const int selected = currentIndex();
    const QString editText = isEditable() ? currentText() : QString();
    const QSignalBlocker blocker(this);
    // Out-of-range positions append, and the index actually used is returned as the message
    // result.
    if (index < 0 || index > count())
        index = count();
    insertItem(index, text);
    // Qt selects the first item of an empty box; the platform does not.
    if (selected < 0 && currentIndex() >= 0)
        setCurrentIndex(-1);
    // The edit text is put back when the insertion changed it.
    if (isEditable() && currentText() != editText)
        setEditText(editText);
    return index;
}

void TComboBox::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case CB_ADDSTRING: {
        // The string is read here, at the end of the chain: a hook may have
        // put another one in its place.
        const QString text = message.LParam ? *reinterpret_cast<const QString*>(message.LParam) : QString();
        // A sorted box inserts after equal texts, and otherwise at the end; a null LParam adds an
        // empty item.
        int index = count();
        if (FSorted)
            index = SortedPosition(count(), [this](int i) { return itemText(i); }, text);
        message.Result = InsertItemKeepingSelection(index, text);
        return;
    }
    case CB_INSERTSTRING: {
        const QString text = message.LParam ? *reinterpret_cast<const QString*>(message.LParam) : QString();
        // WParam is read as signed, so -1 stays -1 and InsertItemKeepingSelection appends.
        const auto index = static_cast<int>(static_cast<qintptr>(message.WParam));
        message.Result = InsertItemKeepingSelection(index, text);
        return;
    }
    default:
        TQtControl<QComboBox, TCustomComboBox>::WndProc(message);
        return;
    }
}

// ---------------------------------------------------------------------------
// List boxes
// ---------------------------------------------------------------------------

template <class Mixin>
TListBoxBase<Mixin>::TListBoxBase(TComponent* AOwner)
    : TQtScrollControl<QListWidget, Mixin>(AOwner)
    , FItems(new TListBoxStrings(this, this))
{
    this->resize(121, 97);
    UpdateSelectionMode();
    // OnClick fires on every selection change except while FQuiet is non-zero, that is while the
    // methods below change the selection themselves.
    QObject::connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (FQuiet == 0 && this->OnClick.Assigned())
            GuardEvent([this] { this->OnClick(this); });
    });
    QObject::connect(this, &QListWidget::itemDoubleClicked, this, [this] {
        if (this->OnDblClick.Assigned())
            GuardEvent([this] { this->OnDblClick(this); });
    });
}

template <class Mixin>
TListBoxBase<Mixin>::~TListBoxBase()
{
    delete FItems;
}

template <class Mixin>
int TListBoxBase<Mixin>::ItemIndex() const
{
    // In multi-select mode the item index is the current row, whatever is selected; otherwise it
    // is the first selected row, or -1.
    if (FMultiSelect)
        return this->currentRow();
    const auto selected = this->selectedItems();
    return selected.isEmpty() ? -1 : this->row(selected.first());
}

template <class Mixin>
void TListBoxBase<Mixin>::SetItemIndex(int index)
{
    // FQuiet keeps this change from raising OnClick.
    ++FQuiet;
    // Out of range clears the current row and, in single-select, the selection too; in
    // multi-select only the current row moves (NoUpdate), and the selection stays.
    if (index < 0 || index >= this->count()) {
        if (!FMultiSelect)
            this->clearSelection();
        this->setCurrentRow(-1);
    } else {
        this->setCurrentRow(index, FMultiSelect ? QItemSelectionModel::NoUpdate : QItemSelectionModel::ClearAndSelect);
    }
    --FQuiet;
}

template <class Mixin>
void TListBoxBase<Mixin>::UpdateSelectionMode()
{
    // MultiSelect with ExtendedSelect gives Shift and Ctrl selection; without it, each click
    // toggles an item.
    if (!FMultiSelect)
        this->setSelectionMode(QAbstractItemView::SingleSelection);
    else
        this->setSelectionMode(FExtendedSelect ? QAbstractItemView::ExtendedSelection
                                               : QAbstractItemView::MultiSelection);
}

template <class Mixin>
void TListBoxBase<Mixin>::SetMultiSelect(bool value)
{
    FMultiSelect = value;
    UpdateSelectionMode();
}

template <class Mixin>
void TListBoxBase<Mixin>::SetExtendedSelect(bool value)
{
    FExtendedSelect = value;
    UpdateSelectionMode();
}

template <class Mixin>
bool TListBoxBase<Mixin>::Selected(int index) const
{
    // Get is called only for its index check, so a bad index fails before item() is used; the text
    // is discarded.
    FItems->Get(index); // checks the index
    return this->item(index)->isSelected();
}

template <class Mixin>
void TListBoxBase<Mixin>::SetSelected(int index, bool value)
{
    FItems->Get(index);
    ++FQuiet;
    // In single-select, selecting an item makes it current and the only one selected; deselecting,
    // or any change in multi-select, touches only that item.
    if (value && !FMultiSelect)
        this->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    else
        this->item(index)->setSelected(value);
    --FQuiet;
}

template <class Mixin>
int TListBoxBase<Mixin>::SelCount() const
{
    // -1 in single-select mode, where no count is given.
    return FMultiSelect ? static_cast<int>(this->selectedItems().size()) : -1;
}

template <class Mixin>
void TListBoxBase<Mixin>::SetSorted(bool value)
{
    FSorted = value;
    // Sorts once when turned on; later additions find their place through SortedPosition.
    if (value) {
        ++FQuiet;
        this->sortItems();
        --FQuiet;
    }
}

template <class Mixin>
void TListBoxBase<Mixin>::Clear()
{
    // Clearing changes the selection, so FQuiet keeps it from raising OnClick.
    ++FQuiet;
    FItems->Clear();
    --FQuiet;
}

template <class Mixin>
int TListBoxBase<Mixin>::InsertListItem(int index, const QString& text)
{
    ++FQuiet;
    if (index < 0 || index > this->count())
        index = this->count();
    auto* item = new QListWidgetItem(text);
    // Qt's default flags make an item user-checkable and draggable; a list
    // box item can only be selected (the check list box adds its mark).
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    this->insertItem(index, item);
    // ItemAdded lets the mixin adjust the new item, as the check list box does by making it
    // checkable. FQuiet covers both the insertion and this hook.
    ItemAdded(item);
    --FQuiet;
    return index;
}

template <class Mixin>
void TListBoxBase<Mixin>::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case LB_ADDSTRING: {
        // Read at the end of the chain: a hook may have replaced the string.
        const QString text = message.LParam ? *reinterpret_cast<const QString*>(message.LParam) : QString();
        // A sorted list inserts after equal texts, and otherwise at the end; a null LParam adds an
        // empty item.
        int index = this->count();
        if (FSorted)
            index = SortedPosition(this->count(), [this](int i) { return this->item(i)->text(); }, text);
        message.Result = InsertListItem(index, text);
        return;
    }
    case LB_INSERTSTRING: {
        const QString text = message.LParam ? *reinterpret_cast<const QString*>(message.LParam) : QString();
        message.Result = InsertListItem(static_cast<int>(static_cast<qintptr>(message.WParam)), text);
        return;
    }
    default:
        TQtScrollControl<QListWidget, Mixin>::WndProc(message);
        return;
    }
}

// Explicit instantiations for the two mixins whose member definitions are in this file.
template class TListBoxBase<TCustomListBox>;
template class TListBoxBase<TCustomCheckListBox>;

TListBox::TListBox(TComponent* AOwner)
    : TListBoxBase<TCustomListBox>(AOwner)
{
}

TCheckListBox::TCheckListBox(TComponent* AOwner)
    : TListBoxBase<TCustomCheckListBox>(AOwner)
{
    // itemChanged fires on any change to an item's data, not only the mark; FQuiet keeps changes
    // made from code from raising OnClickCheck.
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
        if (FQuiet == 0 && OnClickCheck.Assigned())
            GuardEvent([this] { OnClickCheck(this); });
    });
}

void TCheckListBox::ItemAdded(QListWidgetItem* item)
{
    // Adds the check box to the flags set in InsertListItem, and starts unchecked.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
}

bool TCheckListBox::Checked(int index) const
{
    FItems->Get(index);
    return item(index)->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int index, bool value)
{
    SetState(index, value ? cbChecked : cbUnchecked);
}

TCheckBoxState TCheckListBox::State(int index) const
{
    FItems->Get(index);
    switch (item(index)->checkState()) {
    case Qt::Checked: return cbChecked;
    case Qt::PartiallyChecked: return cbGrayed;
    default: return cbUnchecked;
    }
}

void TCheckListBox::SetState(int index, TCheckBoxState value)
{
    FItems->Get(index);
    ++FQuiet;
    item(index)->setCheckState(value == cbChecked ? Qt::Checked : value == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
    --FQuiet;
}

bool TCheckListBox::ItemEnabled(int index) const
{
    FItems->Get(index);
    // An item counts as enabled by its ItemIsEnabled flag alone.
    return item(index)->flags() & Qt::ItemIsEnabled;
}

void TCheckListBox::SetItemEnabled(int index, bool value)
{
    FItems->Get(index);
    QListWidgetItem* it = item(index);
    it->setFlags(value ? it->flags() | Qt::ItemIsEnabled : it->flags() & ~Qt::ItemIsEnabled);
}

void TCheckListBox::KeyPress(QChar& key)
{
    TListBoxBase<TCustomCheckListBox>::KeyPress(key);
    // The space bar toggles the current item's mark.
    const int index = currentRow();
    // The order is unchecked, then checked, then grayed (only with AllowGrayed); checked without
    // AllowGrayed, and grayed, go back to unchecked. SetState raises FQuiet, so OnClickCheck is
    // called directly here, and the key is cleared so nothing else handles the space.
    if (key == u' ' && index >= 0 && ItemEnabled(index)) {
        const TCheckBoxState next = State(index) == cbUnchecked ? cbChecked
                                    : State(index) == cbChecked && FAllowGrayed ? cbGrayed
                                                                               : cbUnchecked;
        SetState(index, next);
        if (OnClickCheck.Assigned())
            OnClickCheck(this);
        key = QChar();
    }
}

// ---------------------------------------------------------------------------
// Buttons
// ---------------------------------------------------------------------------

TButton::TButton(TComponent* AOwner)
    : TQtControl<QPushButton, TButtonControl>(AOwner)
{
    // With autoDefault off, only the button set as Default acts as the default one; Enter is
    // handled in WndProc.
    setAutoDefault(false);
    resize(75, 25);
    connect(this, &QPushButton::clicked, this, [this] { GuardEvent([this] { Click(); }); });
}

void TButton::SetDefault(bool value)
{
    FDefault = value;
    setDefault(value);
}

void TButton::Click()
{
    // The form's modal result is set before the action link runs OnClick.
    if (TCustomForm* form = GetParentForm(this))
        form->SetModalResult(FModalResult);
    FActionLink.Click(this, OnClick);
}

void TButton::SetAction(TCustomAction* action)
{
    // ApplyAction is handed to the link as the way to copy the action's caption, hint, enabled and
    // visible state onto the button.
    FActionLink.SetAction(action, this, [this](TCustomAction* a) { ApplyAction(a); });
}

void TButton::ApplyAction(TCustomAction* action)
{
    SetCaption(action->Caption());
    SetHint(action->Hint());
    SetEnabled(action->Enabled());
    SetVisible(action->Visible());
}

void TButton::WndProc(TMessage& message)
{
    // Only when message.Event is null; a key that is taken sets Result to 1, and the message is
    // not passed on either way.
    if (message.Msg == CM_DIALOGKEY && !message.Event) {
        // Enter: the focused button, or the default one when no other
        // button has the focus; Esc: the cancel button.
        QWidget* focus = QApplication::focusWidget();
        // When another button has the focus, it takes Enter itself and the default button yields
        // to it.
        const bool otherButtonFocused = focus && focus != this && dynamic_cast<TButton*>(ControlOf(focus));
        const bool take = (message.WParam == VK_RETURN && (hasFocus() || (FDefault && !otherButtonFocused)))
                          || (message.WParam == VK_ESCAPE && FCancel);
        if (take && isVisible() && isEnabled()) {
            Click();
            message.Result = 1;
        }
        return;
    }
    TQtControl<QPushButton, TButtonControl>::WndProc(message);
}

TCheckBox::TCheckBox(TComponent* AOwner)
    : TQtControl<QCheckBox, TButtonControl>(AOwner)
{
    resize(97, 17);
    // stateChanged also fires for changes made from code, so SetState raises Click as well.
    connect(this, &QCheckBox::stateChanged, this, [this] { GuardEvent([this] { Click(); }); });
}

TCheckBoxState TCheckBox::State() const
{
    switch (checkState()) {
    case Qt::Checked: return cbChecked;
    case Qt::PartiallyChecked: return cbGrayed;
    default: return cbUnchecked;
    }
}

void TCheckBox::SetState(TCheckBoxState value)
{
    // Grayed turns tri-state on, and nothing here turns it off again.
    if (value == cbGrayed)
        setTristate(true);
    setCheckState(value == cbChecked ? Qt::Checked : value == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

void TCheckBox::SetAlignment(TAlignment value)
{
    FAlignment = value;
    // taLeftJustify puts the caption left of the box, done by reversing the layout direction.
    setLayoutDirection(value == taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

void TCheckBox::Click()
{
    FActionLink.Click(this, OnClick);
}

void TCheckBox::SetAction(TCustomAction* action)
{
    FActionLink.SetAction(action, this, [this](TCustomAction* a) {
        SetCaption(a->Caption());
        SetHint(a->Hint());
        SetEnabled(a->Enabled());
        SetVisible(a->Visible());
        // The checked state is copied with signals blocked, so applying the action raises no
        // Click.
        const QSignalBlocker blocker(this);
        setChecked(a->Checked());
    });
}

TRadioButton::TRadioButton(TComponent* AOwner)
    : TQtControl<QRadioButton, TButtonControl>(AOwner)
{
    resize(113, 17);
    // toggled fires for the button turned on and for the one turned off in its group; only turning
    // on raises Click.
    connect(this, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            GuardEvent([this] { Click(); });
    });
}

void TRadioButton::Click()
{
    FActionLink.Click(this, OnClick);
}

void TRadioButton::SetAction(TCustomAction* action)
{
    FActionLink.SetAction(action, this, [this](TCustomAction* a) {
        SetCaption(a->Caption());
        SetHint(a->Hint());
        SetEnabled(a->Enabled());
        SetVisible(a->Visible());
    });
}

// ---------------------------------------------------------------------------
// Group boxes
// ---------------------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* AOwner)
    : TQtControl<QGroupBox, TCustomGroupBox>(AOwner)
{
    resize(185, 105);
}

void TGroupBox::SetTextRaw(const QString& value)
{
    setTitle(value);
    // The frame (and so the client area) follows the caption.
    AlignChildControls(this);
}
