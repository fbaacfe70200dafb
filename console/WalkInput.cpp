/*
 * Finds widgets by object name below a root and drives them with synthetic mouse and key events
 * sent straight to them. Type and Choose are built on Key, and ClickCell is built on Click.
 */
#include "console/WalkInput.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QWidget>

namespace walkinput {

QWidget* Find(QWidget* Root, const QString& Name)
{
    return Root ? Root->findChild<QWidget*>(Name) : nullptr;
}

QComboBox* FindCombo(QWidget* Root, const QString& Name)
{
    return Root ? Root->findChild<QComboBox*>(Name) : nullptr;
}

QTableView* FindGrid(QWidget* Root, const QString& Name)
{
    return Root ? Root->findChild<QTableView*>(Name) : nullptr;
}

bool Click(QWidget* Widget, QPoint Pos)
{
    if (!Widget || !Widget->isEnabled())
        return false;
    // QPoint(0,0) counts as null, so a click asked for at the top-left corner itself lands in the
    // middle instead.
    if (Pos.isNull())
        Pos = Widget->rect().center();
    const QPointF local(Pos);
    const QPointF global(Widget->mapToGlobal(Pos));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Widget, &release);
    return true;
}

bool ClickCell(QTableView* Grid, int Row, int Column)
{
    if (!Grid || !Grid->model() || Row >= Grid->model()->rowCount())
        return false;
    // Table views take mouse input on their viewport, and visualRect gives the cell in viewport
    // coordinates.
    return Click(Grid->viewport(), Grid->visualRect(Grid->model()->index(Row, Column)).center());
}

void Key(QWidget* Widget, int Key, const QString& Text, Qt::KeyboardModifiers Modifiers)
{
    if (!Widget)
        return;
    // Takes the focus first, so the widget that handles the key is the one named.
    Widget->setFocus(Qt::OtherFocusReason);
    QKeyEvent press(QEvent::KeyPress, Key, Modifiers, Text);
    QApplication::sendEvent(Widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Modifiers, Text);
    QApplication::sendEvent(Widget, &release);
}

void Type(QWidget* Edit, const QString& Text)
{
    if (!Edit)
        return;
    Key(Edit, Qt::Key_End);
    for (int i = 0; i < 5; ++i)
        Key(Edit, Qt::Key_Backspace);
    for (const QChar c : Text)
        Key(Edit, c.unicode() < 0x80 ? c.toUpper().unicode() : 0, QString(c));
}

void Choose(QComboBox* Combo, int Index)
{
    if (!Combo)
        return;
    Key(Combo, Qt::Key_Home);
    for (int i = 0; i < Index; ++i)
        Key(Combo, Qt::Key_Down);
}

} // namespace walkinput
