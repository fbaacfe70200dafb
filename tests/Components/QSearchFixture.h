#pragma once
// What the quick-search tests share: a card database made fresh in a
// temporary folder (200 cards "70000001".."70000200", holders in a cycle of
// seven names in both scripts and cases), a form with a data grid of either
// kind over it and an edit that can take the focus, and keys typed the way
// a keyboard sends them (Alt with a character, Cyrillic text).
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "platform/data/DataSource.h"
#include "platform/data/OraQuery.h"
#include "platform/data/OraSession.h"
#include "platform/dbgrids/DBGrids.h"
#include "platform/vcl/Forms.h"
#include "platform/wwgrids/wwDBGrid.h"

// Holder of card x is Holders[x % 7]: card 2 "Smith", 3 "иваненко",
// 5 "smirnov", 6 "Иванов".
inline const QStringList CardHolders = { "Петров", "Сидорова", "Smith", "иваненко", "Кузнецов", "smirnov", "Иванов" };

class TCardsDatabase {
public:
    TCardsDatabase()
    {
        const QString name = QStringLiteral("qsearch.fixture");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(File());
            if (!db.open())
                qFatal("cannot open %s", qPrintable(File()));
            QSqlQuery q(db);
            q.exec(QStringLiteral("BEGIN"));
            Exec(q, QStringLiteral("CREATE TABLE CARDS(CARD_NUM VARCHAR2(8), HOLDER VARCHAR2(40), BONUS INTEGER)"));
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral("INSERT INTO CARDS VALUES(?, ?, ?)"));
            for (int x = 1; x <= 200; ++x) {
                insert.addBindValue(QStringLiteral("7000%1").arg(x, 4, 10, QLatin1Char('0')));
                insert.addBindValue(CardHolders.at(x % 7));
                insert.addBindValue(x * 10);
                if (!insert.exec())
                    qFatal("insert failed: %s", qPrintable(insert.lastError().text()));
            }
            q.exec(QStringLiteral("COMMIT"));
            q.finish();
            insert.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    QString File() const { return FDir.filePath(QStringLiteral("cards.sqlite")); }

private:
    static void Exec(QSqlQuery& q, const QString& sql)
    {
        if (!q.exec(sql))
            qFatal("fixture statement failed: %s", qPrintable(q.lastError().text()));
    }
    QTemporaryDir FDir;
};

enum class TGridKind { Standard, Rich };

// A form with one data grid over the cards (or over no card at all) and an
// edit beside it.
struct TCardsForm {
    TCardsForm(const TCardsDatabase& db, TGridKind kind, bool empty = false)
    {
        session = std::make_unique<TOraSession>();
        session->SetServer(db.File());
        form = Construct<TForm>(nullptr);
        form->SetName(QStringLiteral("CardsForm"));
        form->resize(640, 400);
        query = new TOraQuery(form);
        query->SetSession(session.get());
        query->SetSQLText(empty ? QStringLiteral("select CARD_NUM, HOLDER, BONUS from CARDS where 1 = 0")
                                : QStringLiteral("select CARD_NUM, HOLDER, BONUS from CARDS order by CARD_NUM"));
        source = new TDataSource(form);
        source->SetDataSet(query);
        if (kind == TGridKind::Standard) {
            auto* g = new TDBGrid(form);
            g->SetDataSource(source);
            grid = g;
        } else {
            auto* g = new TwwDBGrid(form);
            g->SetDataSource(source);
            grid = g;
        }
        gridWidget = grid->AsWidget();
        grid->SetName(QStringLiteral("Grid1"));
        grid->SetParent(form);
        grid->SetBounds(10, 10, 500, 250);
        other = new TEdit(form);
        other->SetName(QStringLiteral("Other"));
        other->SetParent(form);
        other->SetBounds(520, 10, 100, 21);
    }
    ~TCardsForm()
    {
        form->Free();
        session.reset();
    }
    // Adds the persistent fields, with HOLDER_CALC calculated, before opening.
    void AddFieldsWithCalculated()
    {
        query->AddField(QStringLiteral("CARD_NUM"), ftString, 8);
        query->AddField(QStringLiteral("HOLDER"), ftString, 40);
        query->AddField(QStringLiteral("BONUS"), ftInteger);
        query->AddField(QStringLiteral("HOLDER_CALC"), ftString, 40, false, fkCalculated)
            ->SetDisplayLabel(QStringLiteral("Владелец (расч.)"));
    }
    // Shows and activates the form, opens the cards, focuses the grid on
    // the given column.
    void Show(int column = 0)
    {
        form->Show();
        QVERIFY(QTest::qWaitForWindowActive(form));
        query->Open();
        QCoreApplication::processEvents();
        grid->SetFocus();
        grid->SetSelectedIndex(column);
        QCoreApplication::processEvents();
        QVERIFY(grid->Focused());
    }
    QString Card() const { return query->FieldByName(QStringLiteral("CARD_NUM"))->AsString(); }

    std::unique_ptr<TOraSession> session;
    TForm* form;
    TOraQuery* query;
    TDataSource* source;
    TDataGridBase* grid;
    QWidget* gridWidget;
    TEdit* other;
};

// The key code Qt gives a character's key: Latin letters and digits their
// own, other letters their upper-case code.
inline Qt::Key KeyOf(QChar ch)
{
    return Qt::Key(ch.toUpper().unicode());
}

// Alt held, a character's key pressed and let go, Alt let go, as the
// keyboard sends them to widget (QTest presses and lets go of the modifier
// around the key).
inline void AltKey(QWidget* widget, QChar ch)
{
    QTest::sendKeyEvent(QTest::Press, widget, KeyOf(ch), QString(ch), Qt::AltModifier);
    QTest::sendKeyEvent(QTest::Release, widget, KeyOf(ch), QString(ch), Qt::AltModifier);
    QCoreApplication::processEvents();
}

// Text typed key by key (any script).
inline void TypeText(QWidget* widget, const QString& text)
{
    for (QChar ch : text) {
        QTest::sendKeyEvent(QTest::Press, widget, KeyOf(ch), QString(ch), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, KeyOf(ch), QString(ch), Qt::NoModifier);
    }
    QCoreApplication::processEvents();
}
