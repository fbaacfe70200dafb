#pragma once
// What the richer grid's tests share: a form with a grid over generated
// rows (the sessions grid's columns on demand), a window-procedure hook
// that records scroll messages, and the colour of a fixed cell's edge.
#include <QtTest>

#include "../datagrid/GridTestData.h"
#include "platform/vcl/Forms.h"
#include "platform/wwgrids/wwDBGrid.h"

struct TWwFixture {
    explicit TWwFixture(int rows = 60)
    {
        form = Construct<TForm>(nullptr);
        form->resize(700, 400);
        data = new TGeneratedDataSet(rows, 25, form);
        data->AddField(QStringLiteral("RCHECK"), ftString, 1);
        data->AddField(QStringLiteral("ID"), ftInteger);
        data->AddField(QStringLiteral("NAME"), ftString, 20);
        data->AddField(QStringLiteral("CREATED"), ftDateTime)->SetDisplayFormat(QStringLiteral("dd.mm.yyyy hh:nn:ss"));
        data->AddField(QStringLiteral("IS_CANCELED"), ftInteger)->SetVisible(false);
        source = new TDataSource(form);
        source->SetDataSet(data);
        grid = new TwwDBGrid(form);
        grid->SetParent(form);
        grid->SetBounds(0, 0, 680, 300);
        grid->SetDataSource(source);
    }
    ~TWwFixture() { form->Free(); }
    // The columns of the sessions grid of the main window.
    void SessionColumns()
    {
        grid->AddColumn(QStringLiteral("ID"), 8, QStringLiteral("№"));
        grid->AddColumn(QStringLiteral("CREATED"), 19, QStringLiteral("Дата"), QStringLiteral("Расчет"));
        grid->AddColumn(QStringLiteral("NAME"), 20, QStringLiteral("Исполнитель"), QStringLiteral("Расчет"));
        grid->AddColumn(QStringLiteral("CREATED"), 19, QStringLiteral("Дата"), QStringLiteral("Отмена"));
        grid->AddColumn(QStringLiteral("NAME"), 20, QStringLiteral("Исполнитель"), QStringLiteral("Отмена"));
        grid->SetTitleLines(2);
        grid->SetTitleAlignment(taLeftJustify);
    }
    void Show()
    {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        data->Open();
        QCoreApplication::processEvents();
    }
    // Left edge of data column c in grid coordinates.
    int ColumnLeft(int c) const
    {
        return grid->viewport()->mapTo(grid, QPoint(grid->columnViewportPosition(c), 0)).x();
    }

    TForm* form;
    TGeneratedDataSet* data;
    TDataSource* source;
    TwwDBGrid* grid;
};

// A window procedure hook that records scroll messages and may keep them.
class TScrollHook {
public:
    explicit TScrollHook(TControl* control, bool keep = false)
        : FControl(control)
        , FKeep(keep)
    {
        FOld = control->WindowProc;
        control->WindowProc = MethodOf(this, &TScrollHook::Hook);
    }
    ~TScrollHook() { FControl->WindowProc = FOld; }
    void Hook(TMessage& message)
    {
        if (message.Msg == WM_VSCROLL || message.Msg == WM_HSCROLL) {
            Seen.append(QStringLiteral("%1:%2").arg(message.Msg == WM_VSCROLL ? "V" : "H").arg(message.WParam & 0xFFFF));
            if (FKeep)
                return;
        }
        FOld(message);
    }
    QStringList Seen;

private:
    TControl* FControl;
    bool FKeep;
    TWndMethod FOld;
};

inline bool IsLine(const QColor& c)
{
    return c.rgb() == ColorToQColor(clBtnShadow).rgb();
}

