// The resource library ZELRes.dll (bitmaps by number) and the module icon
// BQ_ICO, which this test executable carries as the host executable's own
// resources (zel_add_module_resources with module/resources).
#include <QApplication>
#include <QFileInfo>
#include <QtTest>

#include "platform/rtl/Exceptions.h"
#include "platform/windows/Modules.h"
#include "platform/windows/Resources.h"

namespace {

// Uses ZEL_BIN_DIR when it is set and not empty; otherwise falls back to the bin folder next to
// the folder of this test executable.
QString BinFolder()
{
    const QString bin = qEnvironmentVariable("ZEL_BIN_DIR");
    return bin.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : bin;
}

// Only the colour bits are compared and alpha is masked off, so a pixel matches whatever alpha the
// image format reports.
bool IsFuchsia(QRgb pixel)
{
    return (pixel & 0xFFFFFFu) == 0xFF00FFu;
}

// Pixels of the picture that are not background.
int Drawn(const QImage& image)
{
    // Every pixel that is not fuchsia counts, including soft edge pixels, so for a 16x16 picture
    // the result lies between 0 and 256.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += IsFuchsia(image.pixel(x, y)) ? 0 : 1;
    return count;
}

} // namespace

class TestZelRes : public QObject {
    Q_OBJECT

private:
    // One handle for the whole run: loaded once in initTestCase, shared by every test below, and
    // released in cleanupTestCase.
    HMODULE FModule = 0;

private slots:
    void initTestCase()
    {
        // The bin folder is set only while ZELRes.dll is loaded by its bare file name, then
        // cleared again so the later tests run with the default host folder.
        SetHostExecutableFolder(BinFolder());
        FModule = LoadLibrary(QStringLiteral("ZELRes.dll"));
        QVERIFY2(FModule != 0, qPrintable(GetLastErrorText()));
        // Checks that the handle really belongs to ZELRes.dll and not to some other module.
        QCOMPARE(QFileInfo(GetModuleFileName(FModule)).fileName(), QStringLiteral("ZELRes.dll"));
        SetHostExecutableFolder(QString());
    }

    void cleanupTestCase() { QVERIFY(FreeLibrary(FModule)); }

    // Each number is paired with its image count: 1 to 15 are single 16x16 pictures, while 51 to
    // 54 and 101 to 110 are two-image glyphs.
    void bitmaps_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("images");
        for (int n = 1; n <= 15; ++n)
            QTest::addRow("%d", n) << n << 1;
        for (int n : {51, 52, 53, 54})
            QTest::addRow("%d", n) << n << 2;
        for (int n = 101; n <= 110; ++n)
            QTest::addRow("%d", n) << n << 2;
    }

    void bitmaps()
    {
        QFETCH(int, number);
        QFETCH(int, images);
        QVERIFY(FindResource(FModule, QString::number(number), QStringLiteral("BITMAP")));
        const QImage bitmap = LoadBitmapImage(FModule, number);
        // Images lie side by side, 16 pixels each, so a two-image glyph is expected at 32x16.
        QCOMPARE(bitmap.size(), QSize(16 * images, 16));
        QCOMPARE(LoadBitmap(FModule, number).size(), bitmap.size());
        for (int i = 0; i < images; ++i) {
            const QImage part = bitmap.copy(16 * i, 0, 16, 16);
            // transparent (fuchsia) background around a picture
            QVERIFY(IsFuchsia(part.pixel(0, 0)));
            const int drawn = Drawn(part);
            // With 20 to 200 of the 256 pixels drawn, a part is neither close to empty nor filled
            // to the edges; on failure the message shows the count.
            QVERIFY2(drawn >= 20 && drawn <= 200, qPrintable(QString::number(drawn)));
        }
        if (images == 2) {
            // the second image is the disabled one: the same shape in grey
            const QImage normal = bitmap.copy(0, 0, 16, 16);
            const QImage disabled = bitmap.copy(16, 0, 16, 16);
            // A disabled half keeps exactly the fuchsia pixels of the normal half, so both halves
            // must draw the same number of pixels.
            QCOMPARE(Drawn(disabled), Drawn(normal));
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const QRgb pixel = disabled.pixel(x, y);
                    if (!IsFuchsia(pixel))
                        QVERIFY(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel));
                }
            // Splitting the bitmap into two glyphs must give two images.
            QCOMPARE(LoadGlyph(FModule, number, 2).size(), 2);
        }
    }

    void picturesDiffer()
    {
        // Every command has its own picture; the navigator reuses the
        // pictures of the record commands (first, prior, next, last, refresh)
        // and of the OK and Cancel buttons (post, cancel).
        QList<QImage> seen;
        for (int n = 1; n <= 15; ++n) {
            const QImage image = LoadBitmapImage(FModule, n);
            // QImage equality compares pixels, so two commands painted alike would fail here; the
            // failure message shows the number.
            QVERIFY2(!seen.contains(image), qPrintable(QString::number(n)));
            seen << image;
        }
        // Only the left (normal) half of navigator glyphs 101 and 105 is compared, against the
        // single pictures 5 and 9.
        QCOMPARE(LoadBitmapImage(FModule, 101).copy(0, 0, 16, 16), LoadBitmapImage(FModule, 5));
        QCOMPARE(LoadBitmapImage(FModule, 105).copy(0, 0, 16, 16), LoadBitmapImage(FModule, 9));
        // Post and cancel match the whole two-image OK and Cancel glyphs, disabled halves
        // included.
        QCOMPARE(LoadBitmapImage(FModule, 109), LoadBitmapImage(FModule, 51));
        QCOMPARE(LoadBitmapImage(FModule, 110), LoadBitmapImage(FModule, 52));
        QVERIFY(LoadBitmapImage(FModule, 106) != LoadBitmapImage(FModule, 108));
    }

    void missingNumbers_data()
    {
        QTest::addColumn<int>("number");
        // Numbers just outside each range, in the gaps between ranges, and beyond the last one.
        for (int n : {0, 16, 50, 55, 100, 111, 199})
            QTest::addRow("%d", n) << n;
    }

    void missingNumbers()
    {
        QFETCH(int, number);
        QVERIFY(!FindResource(FModule, QString::number(number), QStringLiteral("BITMAP")));
        // A missing bitmap must throw EResNotFound, and its message must carry the number asked
        // for.
        try {
            LoadBitmap(FModule, number);
            QFAIL("no exception");
        } catch (const EResNotFound& error) {
            QCOMPARE(error.Message(), QStringLiteral("Resource %1 not found").arg(number));
        }
    }

    void onlyBitmaps()
    {
        // ZELRes.dll carries only bitmaps, so the module icon is not found there, yet the library
        // still exports the resource lookup symbol.
        QCOMPARE(LoadIcon(FModule, QStringLiteral("BQ_ICO")), HICON(0));
        QVERIFY(!FindResource(FModule, QStringLiteral("51"), QStringLiteral("ICON")));
        QVERIFY(GetProcAddress(FModule, ZelFindResourceSymbol) != nullptr);
    }

    void moduleIcon()
    {
        // module 0: the host executable, here this test
        QVERIFY(FindResource(0, QStringLiteral("BQ_ICO"), QStringLiteral("RT_GROUP_ICON")));
        const HICON icon = LoadIcon(0, QStringLiteral("BQ_ICO"));
        QVERIFY(icon != 0);
        // The module's own handle, the host handle and module 0 must all give the same icon
        // handle; a lowercase name must find it too.
        QCOMPARE(LoadIcon(ThisModule(), QStringLiteral("BQ_ICO")), icon);
        QCOMPARE(LoadIcon(HostModule(), QStringLiteral("bq_ico")), icon);
        QList<QSize> sizes;
        for (const QImage& image : IconImages(icon)) {
            sizes << image.size();
            // a picture on a transparent background
            QVERIFY(image.hasAlphaChannel());
            // A corner pixel must be fully transparent and the centre fully opaque.
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
            QCOMPARE(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 255);
        }
        // The order of the sizes is checked as well, largest first.
        QCOMPARE(sizes, (QList<QSize>{{48, 48}, {32, 32}, {24, 24}, {16, 16}}));
        const QIcon qicon = IconFromHandle(icon);
        QVERIFY(!qicon.isNull());
        QCOMPARE(qicon.pixmap(QSize(32, 32)).size(), QSize(32, 32));
    }
};

QTEST_MAIN(TestZelRes)
#include "test_zelres.moc"
