// Alignment and anchors inside a form, the splitter dragged with the mouse,
// and the up-down control stepping its edit with the arrow keys.
#include <QtTest>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace {

// One child for the alignment rows: its Align, the bounds set before aligning, and whether it is
// shown.
struct ChildLayout {
    TAlign align;
    QRect bounds;
    bool visible = true;
};

TForm* MakeForm(int width, int height)
{
    auto* form = Construct<TForm>(nullptr);
    form->SetClientSize(width, height);
    return form;
}

} // namespace

// Registers the type so that QList<ChildLayout> can be a data column.
Q_DECLARE_METATYPE(ChildLayout)

class TestCtrlLayout : public QObject {
    Q_OBJECT
private slots:
    void alignment_data()
    {
        QTest::addColumn<QList<ChildLayout>>("children");
        QTest::addColumn<QList<QRect>>("expected");
        // With a 400 by 300 client: the top panel is 50 high at y 0, the bottom one 40 high at 300
        // - 40 = 260, and the client gets y 50 with 300 - 50 - 40 = 210.
        QTest::newRow("top, bottom, client")
            << QList<ChildLayout> { { alTop, { 0, 0, 10, 50 } }, { alBottom, { 0, 0, 10, 40 } }, { alClient, { 0, 0, 1, 1 } } }
            << QList<QRect> { { 0, 0, 400, 50 }, { 0, 260, 400, 40 }, { 0, 50, 400, 210 } };
        // The left panel is 100 wide, the right one 80 wide at 400 - 80 = 320, and the client gets
        // x 100 with 320 - 100 = 220.
        QTest::newRow("left, right, client")
            << QList<ChildLayout> { { alLeft, { 0, 0, 100, 5 } }, { alRight, { 0, 0, 80, 5 } }, { alClient, { 0, 0, 1, 1 } } }
            << QList<QRect> { { 0, 0, 100, 300 }, { 320, 0, 80, 300 }, { 100, 0, 220, 300 } };
        // Top and bottom are placed before left whatever their order of creation, so left starts
        // at y 30 with 300 - 30 - 20 = 250.
        QTest::newRow("top and bottom first take the full width")
            << QList<ChildLayout> { { alLeft, { 0, 0, 60, 5 } }, { alTop, { 0, 0, 5, 30 } }, { alBottom, { 0, 0, 5, 20 } } }
            << QList<QRect> { { 0, 30, 60, 250 }, { 0, 0, 400, 30 }, { 0, 280, 400, 20 } };
        // Two top-aligned controls stack by their starting y: the one at y 0 goes first and is 30
        // high, so the one from y 100 lands at 30.
        QTest::newRow("two tops keep their order on the screen")
            << QList<ChildLayout> { { alTop, { 0, 100, 5, 20 } }, { alTop, { 0, 0, 5, 30 } } }
            << QList<QRect> { { 0, 30, 400, 20 }, { 0, 0, 400, 30 } };
        // The splitter's starting x of 150 keeps it after the 150-wide panel, so the client starts
        // at 155 and is 400 - 155 = 245 wide.
        QTest::newRow("a splitter stays between its neighbours")
            << QList<ChildLayout> { { alLeft, { 0, 0, 150, 5 } }, { alLeft, { 150, 0, 5, 5 } }, { alClient, { 0, 0, 1, 1 } } }
            << QList<QRect> { { 0, 0, 150, 300 }, { 150, 0, 5, 300 }, { 155, 0, 245, 300 } };
        // A hidden control keeps its own bounds and takes no room, so the client gets the whole
        // 400 by 300.
        QTest::newRow("a hidden control leaves its room")
            << QList<ChildLayout> { { alTop, { 0, 0, 5, 50 }, false }, { alClient, { 0, 0, 1, 1 } } }
            << QList<QRect> { { 0, 0, 5, 50 }, { 0, 0, 400, 300 } };
    }
    void alignment()
    {
        QFETCH(QList<ChildLayout>, children);
        QFETCH(QList<QRect>, expected);
        TForm* form = MakeForm(400, 300);
        QList<TPanel*> panels;
        for (const ChildLayout& child : children) {
            auto* panel = new TPanel(form);
            panel->SetParent(form);
            // Visibility and bounds are set before SetAlign, which lays out at once: the
            // geometries are compared without showing the form.
            panel->SetVisible(child.visible);
            panel->SetBounds(child.bounds.x(), child.bounds.y(), child.bounds.width(), child.bounds.height());
            panel->SetAlign(child.align);
            panels.append(panel);
        }
        for (int i = 0; i < panels.size(); ++i)
            QCOMPARE(panels[i]->geometry(), expected[i]);
        form->Free();
    }

    void alignedControlsFollowResizeAndVisibility()
    {
        TForm* form = MakeForm(400, 300);
        auto* bottom = new TPanel(form);
        bottom->SetParent(form);
        bottom->SetHeight(41);
        bottom->SetAlign(alBottom);
        auto* client = new TPanel(form);
        client->SetParent(form);
        client->SetAlign(alClient);
        client->SetBevelInner(bvLowered); // two bevels: the client area is 2 pixels in
        auto* inner = new TPanel(form);
        inner->SetParent(client);
        inner->SetAlign(alClient);

        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // At 500 by 350, bottom is at 350 - 41 = 309; the inner panel is 2 pixels in on each side,
        // so 500 - 4 = 496 wide and 309 - 4 = 305 high. QTRY waits for the layout after the
        // resize.
        form->resize(500, 350);
        QTRY_COMPARE(bottom->geometry(), QRect(0, 309, 500, 41));
        QCOMPARE(client->geometry(), QRect(0, 0, 500, 309));
        QCOMPARE(inner->geometry(), QRect(2, 2, 496, 305));

        // Hiding bottom gives its room back to the client at once; with a height of 60 and shown
        // again, the client is 350 - 60 = 290 high.
        bottom->SetVisible(false);
        QCOMPARE(client->geometry(), QRect(0, 0, 500, 350));
        bottom->SetVisible(true);
        bottom->SetHeight(60);
        QCOMPARE(client->geometry(), QRect(0, 0, 500, 290));
        form->Free();
    }

    void anchorsKeepDistancesOnResize()
    {
        TForm* form = MakeForm(400, 300);
        auto* topRight = new TButton(form);
        topRight->SetParent(form);
        topRight->SetBounds(300, 10, 80, 25);
        topRight->SetAnchors(akTop | akRight);
        auto* stretched = new TEdit(form);
        stretched->SetParent(form);
        stretched->SetBounds(10, 50, 380, 21);
        stretched->SetAnchors(akLeft | akTop | akRight);
        auto* bottomLeft = new TButton(form);
        bottomLeft->SetParent(form);
        bottomLeft->SetBounds(10, 265, 80, 25);
        bottomLeft->SetAnchors(akLeft | akBottom);

        // Growing by 100 by 50: the right-anchored button moves from 300 to 400, the stretched
        // edit grows from 380 to 480, and the bottom-anchored button moves from 265 to 315. At 300
        // wide, the 20-pixel right margin puts the button at 300 - 20 - 80 = 200.
        form->SetClientSize(500, 350);
        QCOMPARE(topRight->geometry(), QRect(400, 10, 80, 25));
        QCOMPARE(stretched->geometry(), QRect(10, 50, 480, 21));
        QCOMPARE(bottomLeft->geometry(), QRect(10, 315, 80, 25));
        form->SetClientSize(300, 300);
        QCOMPARE(topRight->geometry(), QRect(200, 10, 80, 25));
        form->Free();
    }

    void splitterRefusesSizesTheHandlerRefuses()
    {
        TForm* form = MakeForm(400, 300);
        auto* left = new TGroupBox(form);
        left->SetParent(form);
        left->SetBounds(0, 0, 150, 300);
        left->SetAlign(alLeft);
        auto* splitter = new TSplitter(form);
        splitter->SetParent(form);
        splitter->SetBounds(150, 0, 5, 300);
        auto* right = new TGroupBox(form);
        right->SetParent(form);
        right->SetAlign(alClient);
        QList<int> offered;
        // Records every size offered and accepts only sizes of at least 50.
        splitter->OnCanResize = TCanResizeEvent::FromCallable(nullptr, [&](QObject*, int& size, bool& accept) {
            offered.append(size);
            accept = size >= 50;
        });
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));

        // The grip is at x 0 of the splitter, half way down, so each move's x is an offset from
        // the splitter's left edge.
        const QPoint grip(0, 150);
        const auto drag = [&](const QList<int>& xs) {
            QTest::mousePress(splitter, Qt::LeftButton, {}, grip);
            for (int x : xs)
                QTest::mouseMove(splitter, QPoint(x, 150));
            QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(xs.last(), 150));
        };
        // 150 - 110 gives 40, which is refused, so the left box stays 150 wide.
        drag({ -110 }); // 40 wide: refused
        QCOMPARE(left->Width(), 150);
        QVERIFY(offered.contains(40));
        // 150 - 140 would be 10, but the test expects the offer to be raised to 30, and that is
        // refused too.
        drag({ -140 }); // below MinSize: 30 is offered, refused
        QCOMPARE(offered.last(), 30);
        QCOMPARE(left->Width(), 150);
        // On release, the last accepted size (80) stays; the splitter moves to 80 and right starts
        // at 80 + 5 = 85.
        drag({ -70, -110 }); // 80 accepted, then 40 refused: 80 stays
        QCOMPARE(left->Width(), 80);
        QCOMPARE(splitter->Left(), 80);
        QCOMPARE(right->Left(), 85);
        // Counted from the splitter now at x 80, a move of 102 offers 182, which is accepted.
        drag({ 102 }); // back out to 180
        QCOMPARE(left->Width(), 182);
        form->Free();
    }

    void upDownStepsItsEditWithArrowKeys_data()
    {
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("up stops at the maximum")
            << false << "11" << QList<int> { Qt::Key_Up, Qt::Key_Up } << QStringList { "12", "12" };
        QTest::newRow("down stops at the minimum")
            << false << "2" << QList<int> { Qt::Key_Down, Qt::Key_Down } << QStringList { "1", "1" };
        QTest::newRow("wrap goes round") << true << "12" << QList<int> { Qt::Key_Up, Qt::Key_Down }
                                         << QStringList { "1", "12" };
        // 15 is above the maximum of 12 and counts as 12, so Down gives 11.
        QTest::newRow("a number out of range counts as the limit")
            << false << "15" << QList<int> { Qt::Key_Down } << QStringList { "11" };
        // "." is not a number, so the position set earlier (1) is used and Up gives 2.
        QTest::newRow("text that is no number: the last position")
            << false << "." << QList<int> { Qt::Key_Up } << QStringList { "2" };
    }
    void upDownStepsItsEditWithArrowKeys()
    {
        QFETCH(bool, wrap);
        QFETCH(QString, start);
        QFETCH(QList<int>, keys);
        QFETCH(QStringList, texts);
        TForm* form = MakeForm(300, 100);
        auto* edit = new TEdit(form);
        edit->SetParent(form);
        edit->SetBounds(10, 10, 60, 21);
        edit->SetMaxLength(2);
        auto* updown = new TUpDown(form);
        updown->SetMin(1);
        updown->SetMax(12);
        updown->SetPosition(1);
        updown->SetWrap(wrap);
        // Associating moves the up-down into the edit's parent and takes its width out of the
        // edit's 60 pixels, placing it straight after the edit.
        updown->SetAssociate(edit);
        QCOMPARE(updown->Parent(), form);
        QCOMPARE(edit->Width() + updown->Width(), 60);
        QCOMPARE(updown->Left(), edit->Left() + edit->Width());
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        edit->SetFocus();
        edit->SetText(start);
        QStringList after;
        // Each key goes to the focused edit, and the text is read after every step.
        for (int key : keys) {
            QTest::keyClick(edit, Qt::Key(key));
            after.append(edit->Text());
        }
        QCOMPARE(after, texts);
        form->Free();
    }

    void upDownButtonsWriteThroughTheEditsText()
    {
        TForm* form = MakeForm(300, 100);
        auto* edit = new TEdit(form);
        edit->SetParent(form);
        edit->SetBounds(10, 10, 60, 21);
        auto* updown = new TUpDown(form);
        updown->SetMax(30);
        updown->SetAssociate(edit);
        // Set after SetAssociate, the position is written into the edit at once. The steps then
        // give 8, 7 and 6, and OnClick is told which button was pressed each time.
        updown->SetPosition(7);
        QCOMPARE(edit->Text(), QStringLiteral("7"));
        QList<TUDBtnType> clicks;
        updown->OnClick = TUDClickEvent::FromCallable(nullptr, [&](QObject*, TUDBtnType b) { clicks.append(b); });
        updown->Step(btNext);
        updown->Step(btPrev);
        updown->Step(btPrev);
        QCOMPARE(edit->Text(), QStringLiteral("6"));
        QCOMPARE(clicks, (QList<TUDBtnType> { btNext, btPrev, btPrev }));
        form->Free();
    }
};

QTEST_MAIN(TestCtrlLayout)
#include "test_ctrl_layout.moc"
