// A window built from every control, drawn offscreen and saved as a picture
// (ZEL_GRAB_DIR, or the temporary folder) for a look; a few of its pixels and
// places are checked.
#include <QDir>
#include <QtTest>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/dxeditors/DxEditors.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Frames.h"
#include "platform/vcl/Spin.h"

namespace {

// Creates a control owned by owner and placed in parent, then sets its bounds in the parent's
// coordinates.
template <class T>
T* Make(TComponent* owner, TWinControl* parent, int left, int top, int width, int height)
{
    auto* control = new T(owner);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
}

// The colour fills a 10 by 10 square at 3..12 on both axes, leaving a three-pixel fuchsia border,
// so pixel (0, 0) is fuchsia for the mask check at the end.
QPixmap Bitmap(QColor color)
{
    // A 16 x 16 picture on fuchsia, as the resource library's bitmaps are.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    for (int y = 3; y < 13; ++y)
        for (int x = 3; x < 13; ++x)
            image.setPixelColor(x, y, color);
    return QPixmap::fromImage(image);
}

} // namespace

class TestCtrlDemo : public QObject {
    Q_OBJECT
private slots:
    void demoWindow()
    {
        auto* form = Construct<TForm>(nullptr);
        form->SetCaption(QStringLiteral("Настройки"));
        form->SetClientSize(720, 480);

        auto* images = new TImageList(form);
        // Images 0, 1 and 2 are green, red and blue, with fuchsia given as the mask colour.
        for (QColor c : { QColor(Qt::darkGreen), QColor(Qt::darkRed), QColor(Qt::darkBlue) })
            images->AddMasked(Bitmap(c), clFuchsia);
        auto* actions = new TActionList(form);
        // The action list shares the image list, so calc's ImageIndex 0 picks the green picture.
        actions->SetImages(images);
        auto* calc = new TAction(form);
        calc->SetActionList(actions);
        calc->SetCaption(QStringLiteral("Расчет поправок"));
        calc->SetHint(calc->Caption());
        calc->SetImageIndex(0);

        // Aligned to the bottom, the panel keeps its height of 41 and takes the form's width of
        // 720: its top is 480 - 41 = 439, as checked further down.
        auto* bottom = Make<TPanel>(form, form, 0, 0, 100, 41);
        bottom->SetAlign(alBottom);
        bottom->SetBevelOuter(bvNone);
        auto* shape = Make<TShape>(form, bottom, 8, 12, 17, 17);
        shape->SetShape(stRoundSquare);
        // The integer packs blue in the high byte and red in the low one: 255 * 65536 + 190 * 256
        // + 125 = 16760445.
        shape->Brush()->SetColor(16760445);
        auto* legend = Make<TLabel>(form, bottom, 28, 14, 10, 13);
        legend->SetCaption(QStringLiteral(" - отмененная сессия/поправка"));
        auto* settings = Make<TBitBtn>(form, bottom, 250, 6, 100, 30);
        settings->SetAction(calc);
        settings->SetGlyph(Bitmap(Qt::darkGreen));
        // bottom is already aligned and 720 wide when close is placed, so the right anchor keeps
        // 720 - 612 - 100 = 8 pixels and the geometry check finds the button where it was put.
        auto* close = Make<TBitBtn>(form, bottom, 612, 6, 100, 30);
        close->SetKind(bkOK);
        close->SetCaption(QStringLiteral("Закрыть"));
        close->SetAnchors(akTop | akRight);

        auto* main = Make<TPanel>(form, form, 0, 0, 10, 10);
        main->SetAlign(alClient);
        main->SetBevelInner(bvLowered);
        // sessions takes 331 pixels on the left, the splitter follows at x 331, and right fills
        // the rest of main.
        auto* sessions = Make<TGroupBox>(form, main, 0, 0, 331, 10);
        sessions->SetAlign(alLeft);
        sessions->SetCaption(QStringLiteral("Сессии"));
        Make<TSplitter>(form, main, 331, 0, 5, 10);
        auto* right = Make<TGroupBox>(form, main, 400, 0, 10, 10);
        right->SetAlign(alClient);
        right->SetCaption(QStringLiteral("Поправки"));

        // Aligned to the bottom of the group box, the toolbar is as wide as the box's contents
        // rect, which is checked later.
        auto* toolbar = Make<TToolBar>(form, sessions, 0, 0, 10, 29);
        toolbar->SetAlign(alBottom);
        toolbar->SetFlat(true);
        toolbar->SetImages(images);
        toolbar->SetEdgeBorders(ebLeft | ebTop | ebRight | ebBottom);
        // Tool buttons get no bounds, since the toolbar places them in the order they are added:
        // the action's button, a divider, then image 1.
        auto* button = new TToolButton(form);
        button->SetParent(toolbar);
        button->SetAction(calc);
        auto* divider = new TToolButton(form);
        divider->SetParent(toolbar);
        divider->SetStyle(tbsDivider);
        auto* second = new TToolButton(form);
        second->SetParent(toolbar);
        second->SetImageIndex(1);
        auto* filter = Make<TComboBox>(form, toolbar, 0, 0, 120, 22);
        filter->SetStyle(csDropDownList);
        // CommaText splits the string into three items, and ItemIndex 0 selects the first.
        filter->Items()->SetCommaText(QStringLiteral("Неотмененные,Отмененные,Все"));
        filter->SetItemIndex(0);

        auto* pages = Make<TPageControl>(form, sessions, 0, 0, 10, 10);
        pages->SetAlign(alClient);
        auto* page1 = new TTabSheet(form);
        page1->SetPageControl(pages);
        page1->SetCaption(QStringLiteral("Правка"));
        auto* page2 = new TTabSheet(form);
        page2->SetPageControl(pages);
        page2->SetCaption(QStringLiteral("Список"));
        auto* label = Make<TLabel>(form, page1, 8, 12, 10, 13);
        // The & marks the accelerator letter, and FocusControl links the label to the months edit.
        label->SetCaption(QStringLiteral("Количество &месяцев расчета"));
        auto* months = Make<TEdit>(form, page1, 200, 8, 60, 21);
        months->SetMaxLength(2);
        label->SetFocusControl(months);
        // With Min and Max set first, Position 3 fits the range, and after SetAssociate it is
        // written into the edit, which is why months reads "3".
        auto* updown = new TUpDown(form);
        updown->SetMin(1);
        updown->SetMax(12);
        updown->SetAssociate(months);
        updown->SetPosition(3);
        auto* spin = Make<TSpinEdit>(form, page1, 200, 36, 80, 22);
        spin->SetValue(7);
        auto* picker = Make<TDateTimePicker>(form, page1, 8, 64, 150, 22);
        picker->SetFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
        auto* check = Make<TCheckBox>(form, page1, 8, 92, 150, 17);
        check->SetCaption(QStringLiteral("Только активные"));
        check->SetChecked(true);
        auto* radio = Make<TRadioButton>(form, page1, 8, 112, 150, 17);
        radio->SetCaption(QStringLiteral("По дате"));
        auto* cx = Make<TcxCheckBox>(form, page1, 170, 92, 140, 21);
        cx->Properties()->SetCaption(QStringLiteral("Все эквайеры"));
        auto* group = Make<TRadioGroup>(form, page1, 8, 136, 300, 70);
        group->SetCaption(QStringLiteral("Режим"));
        group->SetColumns(2);
        group->Items()->SetCommaText(QStringLiteral("Печать,Файл,Почта"));
        group->SetItemIndex(1);
        auto* bevel = Make<TBevel>(form, page1, 8, 214, 300, 2);
        bevel->SetShape(bsTopLine);
        auto* speed = Make<TSpeedButton>(form, page1, 8, 224, 23, 22);
        speed->SetGlyph(Bitmap(Qt::darkBlue));
        speed->SetFlat(true);

        auto* memo = Make<TMemo>(form, right, 0, 0, 10, 80);
        memo->SetAlign(alTop);
        memo->Lines()->Add(QStringLiteral("Первая строка"));
        memo->Lines()->Add(QStringLiteral("Вторая строка"));
        auto* list = Make<TListBox>(form, right, 0, 0, 150, 10);
        list->SetAlign(alLeft);
        list->Items()->SetCommaText(QStringLiteral("Сессии,Поправки,Настройки"));
        list->SetItemIndex(1);
        auto* checks = Make<TCheckListBox>(form, right, 0, 0, 10, 10);
        checks->SetAlign(alClient);
        // The quotes keep each bracketed entry whole, so the list has two items and the first is
        // checked.
        checks->Items()->SetCommaText(QStringLiteral("\"[1] Эквайер\",\"[2] Эквайер\""));
        checks->SetChecked(0, true);
        auto* frame = Make<TFrame>(form, right, 0, 0, 10, 30);
        frame->SetAlign(alBottom);
        auto* status = new TStatusBar(form);
        status->SetParent(frame);
        status->AddPanel()->Text = QStringLiteral("Записей: 3");
        status->AddPanel()->Text = QStringLiteral("Готово");

        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // The caption taken from the action may come only after showing, so QTRY waits for it.
        QTRY_VERIFY(!settings->Caption().isEmpty());
        const QPixmap picture = form->grab();
        // ZEL_GRAB_DIR chooses where the picture goes, and without it the temporary folder is
        // used.
        const QString dir = qEnvironmentVariable("ZEL_GRAB_DIR", QDir::tempPath());
        const QString file = QDir(dir).filePath(QStringLiteral("zel_ctrl_demo.png"));
        QVERIFY(picture.save(file));
        qInfo("demo window saved to %s", qPrintable(file));

        // The layout as the window's description asks for it.
        QCOMPARE(bottom->geometry(), QRect(0, 439, 720, 41));
        QCOMPARE(close->geometry(), QRect(612, 6, 100, 30));
        QCOMPARE(sessions->Width(), 331);
        QCOMPARE(toolbar->Parent(), sessions);
        QCOMPARE(toolbar->Width(), sessions->contentsRect().width());
        // The first tool button starts at the left edge of the toolbar's contents.
        QCOMPARE(button->Left(), toolbar->contentsRect().left());
        QCOMPARE(filter->Left(), button->Width() + divider->Width() + second->Width() + 2);
        QCOMPARE(months->Text(), QStringLiteral("3"));
        QCOMPARE(settings->Caption(), QStringLiteral("Расчет поправок"));
        // The legend shape is filled with its brush colour (red 125, green 190, blue 255).
        const QImage image = picture.toImage();
        // (8, 8) in the shape's own coordinates is near the middle of its 17 by 17 square, well
        // away from the rounded corners, and is mapped into the form's coordinates to index the
        // grabbed image.
        QCOMPARE(image.pixelColor(shape->mapTo(form, QPoint(8, 8))), QColor(125, 190, 255));
        // The image list made fuchsia transparent.
        QCOMPARE(images->Pixmap(0).toImage().pixelColor(0, 0).alpha(), 0);
        form->Free();
    }
};

QTEST_MAIN(TestCtrlDemo)
#include "test_ctrl_demo.moc"
