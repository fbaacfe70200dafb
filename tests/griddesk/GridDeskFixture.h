#pragma once
// A card table on a real SQLite file for the grid-tools library's tests,
// with values a user could type into a filter or find dialog that look like
// SQL (quotes, percent signs, brackets, SQL words), and helpers that work
// the library's dialogs through the answering service.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "../platform/test_data_fixture.h"
#include "DialogDriving.h"
#include "ComUnits/uComFormLibInt.h"
#include "platform/data/OraQuery.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/windows/Modules.h"

class TCardsFixture {
public:
    TCardsFixture()
    {
        RunOnFile(Main(), { QStringLiteral("CREATE TABLE SETTINGS(NAME TEXT)") });
        RunOnFile(Schema(), {
            QStringLiteral("CREATE TABLE CARDS(ID INTEGER PRIMARY KEY, CARD_NUM VARCHAR2(20), NAME VARCHAR2(60), "
                           "AMOUNT NUMBER(10,2), CREATED DATE)"),
            QStringLiteral("INSERT INTO CARDS VALUES(1, '7001', 'Alpha', 10, '2024-01-05 10:00:00')"),
            QStringLiteral("INSERT INTO CARDS VALUES(2, '7002', 'O''Brien', 250.5, '2024-01-06 11:00:00')"),
            QStringLiteral("INSERT INTO CARDS VALUES(3, '7003', '100% бонус', 99, '2024-02-01 09:00:00')"),
            QStringLiteral("INSERT INTO CARDS VALUES(4, '7004', '[x] (y)', NULL, '2024-02-02 09:00:00')"),
            QStringLiteral("INSERT INTO CARDS VALUES(5, '7005', 'x'') OR (1=1', 5, NULL)"),
            QStringLiteral("INSERT INTO CARDS VALUES(6, '7006', 'DROP TABLE CARDS; --', 300, '2024-03-01 08:00:00')"),
            QStringLiteral("INSERT INTO CARDS VALUES(7, '7007', 'alpha_2', 120, '2024-03-02 08:00:00')"),
            QStringLiteral("INSERT INTO CARDS VALUES(8, '7008', 'Beta', 120, '2024-03-03 08:00:00')"),
            QStringLiteral("CREATE TABLE OPS(CARD_ID INTEGER, OP_NAME VARCHAR2(30), BONUS NUMBER(10,2))"),
            QStringLiteral("INSERT INTO OPS VALUES(1, 'Начисление', 15)"),
            QStringLiteral("INSERT INTO OPS VALUES(1, 'Списание', -5)"),
            QStringLiteral("INSERT INTO OPS VALUES(2, 'Начисление', 7)"),
        });
        FSession.reset(new TOraSession());
        FSession->SetServer(Main());
        FSession->Connect();
    }
    ~TCardsFixture()
    {
        FSession.reset();
    }

    QString Main() const { return FDir.filePath(QStringLiteral("main.sqlite")); }
    QString Schema() const { return FDir.filePath(QStringLiteral("ZS.sqlite")); }
    QString Folder() const { return FDir.path(); }
    TOraSession* Session() const { return FSession.get(); }

    // The cards query as the windows write theirs: a check column, titles,
    // the sort macros, tags for the library.
    std::unique_ptr<TOraQuery> Cards() const
    {
        auto q = std::make_unique<TOraQuery>();
        q->SetName(QStringLiteral("oqCards"));
        q->SetSession(FSession.get());
        q->SetLocalUpdate(true);
        q->SetSQL({ QStringLiteral("select '-' as RCHECK, ID, CARD_NUM, NAME, AMOUNT, CREATED from ZS.CARDS"),
                    QStringLiteral("&ORDER &FIELD") });
        q->MacroByName(QStringLiteral("ORDER"))->SetValue(QStringLiteral("ORDER BY"));
        q->MacroByName(QStringLiteral("FIELD"))->SetValue(QStringLiteral("ID"));
        q->Open();
        q->FieldByName(QStringLiteral("CARD_NUM"))->SetDisplayLabel(QStringLiteral("Номер карты"));
        q->FieldByName(QStringLiteral("NAME"))->SetDisplayLabel(QStringLiteral("Владелец"));
        q->FieldByName(QStringLiteral("AMOUNT"))->SetDisplayLabel(QStringLiteral("Сумма"));
        q->FieldByName(QStringLiteral("CREATED"))->SetDisplayLabel(QStringLiteral("Создана"));
        PrepareFieldTags(q.get());
        return q;
    }

    // The IDs of the rows in data set order.
    static QList<int> Ids(TDataSet* dataSet)
    {
        QList<int> ids;
        dataSet->FetchAll();
        const int column = dataSet->FieldByName(QStringLiteral("ID"))->Index();
        for (int row = 0; row < dataSet->RowCountFetched(); ++row)
            ids << dataSet->ValueAt(row, column).toInt();
        return ids;
    }

private:
    QTemporaryDir FDir;
    std::unique_ptr<TOraSession> FSession;
};

// The texts of the boxes shown since the last ClearRecorded.
inline QStringList BoxTexts()
{
    QStringList texts;
    for (const TRecordedBox& box : TModalAnswering::Recorded())
        if (box.kind == TRecordedBox::Box)
            texts << box.text;
    return texts;
}
