#pragma once
// Input for the unattended walk: mouse clicks and keys sent to widgets as
// the window system would deliver them, and widgets found by the names their
// modules gave them. The console knows nothing of a module's window classes;
// it works them the way a user does.
#include <QPoint>
#include <Qt>
#include <QString>

class QWidget;
class QComboBox;
class QTableView;

namespace walkinput {

// The descendant of Root with that object name, or null.
QWidget* Find(QWidget* Root, const QString& Name);
QComboBox* FindCombo(QWidget* Root, const QString& Name);
QTableView* FindGrid(QWidget* Root, const QString& Name);

// A left click at Pos (the widget's middle when Pos is null); false when
// the widget is missing or disabled.
bool Click(QWidget* Widget, QPoint Pos = QPoint());
// Clicks the cell of a table view.
bool ClickCell(QTableView* Grid, int Row, int Column);
// Presses and lets go a key over the widget that has the focus in Widget's
// window (Widget itself after it took the focus).
void Key(QWidget* Widget, int Key, const QString& Text = QString(),
         Qt::KeyboardModifiers Modifiers = Qt::NoModifier);
// Types a text into an edit over what it holds.
void Type(QWidget* Edit, const QString& Text);
// Chooses an item of a drop-down list with the keyboard.
void Choose(QComboBox* Combo, int Index);

} // namespace walkinput
