#pragma once
// Working the grid-tools library's dialogs in tests as a user would: find a
// widget by name, click, type, choose; and run work with a handler that
// answers each dialog the answering service shows.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <functional>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"

// Working a dialog: the handler gets the form and fills it in.
template <class W>
W* Child(TCustomForm* form, const char* name)
{
    W* widget = form->AsWidget()->findChild<W*>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s in %s", name, qPrintable(form->Name()));
    return widget;
}

inline void Click(TCustomForm* form, const char* name)
{
    QTest::mouseClick(Child<QPushButton>(form, name), Qt::LeftButton);
}

inline void Type(TCustomForm* form, const char* name, const QString& text)
{
    QLineEdit* edit = Child<QLineEdit>(form, name);
    edit->clear();
    // Typed where the test's keyboard has the keys; other letters are inserted.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() >= 32 && ch.unicode() < 127; });
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}

inline void Choose(TCustomForm* form, const char* name, const QString& text)
{
    QComboBox* box = Child<QComboBox>(form, name);
    const int index = box->findText(text);
    if (index < 0)
        qFatal("no item %s in %s", qPrintable(text), name);
    box->setCurrentIndex(index);
}

// Runs Work with Handler answering each dialog; the handler's result is the
// modal result (mrNone: the dialog closed itself through its buttons).
inline void WithDialogs(const TModalAnswering::TDialogHandler& handler, const std::function<void()>& work)
{
    TModalAnswering::SetDialogHandler(handler);
    try {
        work();
    } catch (...) {
        TModalAnswering::SetDialogHandler(nullptr);
        throw;
    }
    TModalAnswering::SetDialogHandler(nullptr);
}
