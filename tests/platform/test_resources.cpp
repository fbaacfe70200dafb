// Resources of modules (platform/windows/Resources.h) with the test modules
// tests-bin/testmod/TestMod.dll (resources in tests/zelres/testmod/resources)
// and TestNoRes.dll (none; depends on TestMod.dll), and ZELRes.dll.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include "platform/rtl/Exceptions.h"
#include "platform/windows/Modules.h"
#include "platform/windows/Resources.h"

// TestLinked.dll (tests/zelres), linked into this test at start-up.
extern "C" HMODULE TestLinkedModule();

namespace {

// ZEL_BIN_DIR wins when it is set and non-empty; otherwise the folder is ../bin beside the test
// executable. ZELRes.dll is loaded from there.
QString BinFolder()
{
    const QString bin = qEnvironmentVariable("ZEL_BIN_DIR");
    return bin.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : bin;
}

// Runs the action and returns the message of the EResNotFound it throws. If nothing is thrown, it
// returns a marker text so that QCOMPARE shows the difference; other exception types propagate.
template <typename F>
QString NotFoundText(F&& action)
{
    try {
        action();
    } catch (const EResNotFound& error) {
        return error.Message();
    }
    return QStringLiteral("(no EResNotFound)");
}

} // namespace

class TestResources : public QObject {
    Q_OBJECT

private:
    HMODULE FTestMod = 0;
    HMODULE FNoRes = 0;
    HMODULE FZelRes = 0;

private slots:
    // Loads the three modules once for all tests. ZELRes.dll is found by bare name through the
    // host folder, which is set only for that load and then cleared.
    void initTestCase()
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/testmod/");
        FTestMod = LoadLibrary(folder + QStringLiteral("TestMod.dll"));
        QVERIFY2(FTestMod != 0, qPrintable(GetLastErrorText()));
        FNoRes = LoadLibrary(folder + QStringLiteral("TestNoRes.dll"));
        QVERIFY2(FNoRes != 0, qPrintable(GetLastErrorText()));
        SetHostExecutableFolder(BinFolder());
        FZelRes = LoadLibrary(QStringLiteral("ZELRes.dll"));
        QVERIFY2(FZelRes != 0, qPrintable(GetLastErrorText()));
        SetHostExecutableFolder(QString());
    }

    void cleanupTestCase()
    {
        // Frees the modules in reverse order of loading.
        QVERIFY(FreeLibrary(FZelRes));
        QVERIFY(FreeLibrary(FNoRes));
        QVERIFY(FreeLibrary(FTestMod));
    }

    void findResource()
    {
        // "7" and "#7" name the same numeric id. Names and types match in any case, a type may
        // carry the RT_ prefix, and ICON finds the group icon.
        QVERIFY(FindResource(FTestMod, QStringLiteral("7"), QStringLiteral("BITMAP")));
        QCOMPARE(GetLastError(), ERROR_SUCCESS);
        QVERIFY(FindResource(FTestMod, QStringLiteral("#7"), QStringLiteral("RT_BITMAP")));
        QVERIFY(FindResource(FTestMod, QStringLiteral("namedbmp"), QStringLiteral("bitmap")));
        QVERIFY(FindResource(FTestMod, QStringLiteral("NAMEDBMP"), QStringLiteral("Bitmap")));
        QVERIFY(FindResource(FTestMod, QStringLiteral("TEST_ICO"), QStringLiteral("RT_GROUP_ICON")));
        QVERIFY(FindResource(FTestMod, QStringLiteral("Test_Ico"), QStringLiteral("ICON")));
        QVERIFY(FindResource(FTestMod, QStringLiteral("146"), QStringLiteral("STRING")));

        QVERIFY(!FindResource(FTestMod, QStringLiteral("8"), QStringLiteral("BITMAP")));
        // A missing name sets ERROR_RESOURCE_NAME_NOT_FOUND. A right id under the wrong type, or
        // an empty name, also fails.
        QCOMPARE(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
        QVERIFY(!FindResource(FTestMod, QStringLiteral("7"), QStringLiteral("ICON")));
        QVERIFY(!FindResource(FTestMod, QString(), QStringLiteral("BITMAP")));

        // TestNoRes.dll depends on TestMod.dll, but TestMod's resources are
        // not TestNoRes's.
        QVERIFY(!FindResource(FNoRes, QStringLiteral("7"), QStringLiteral("BITMAP")));
        // TestNoRes.dll has no resources at all, so even the type is not found.
        QCOMPARE(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
        // This test executable carries none either (module 0).
        QVERIFY(!FindResource(0, QStringLiteral("7"), QStringLiteral("BITMAP")));
        QVERIFY(!FindResource(12345, QStringLiteral("7"), QStringLiteral("BITMAP")));
        QCOMPARE(GetLastError(), ERROR_INVALID_HANDLE);
    }

    void resourceData()
    {
        // Pre-filled with "old" to show that an empty resource and a failed lookup both leave the
        // buffer empty.
        QByteArray data("old");
        QVERIFY(LoadResourceData(FTestMod, QStringLiteral("EMPTY"), QStringLiteral("RCDATA"), &data));
        QVERIFY(data.isEmpty());
        QVERIFY(LoadResourceData(FTestMod, QStringLiteral("7"), QStringLiteral("BITMAP"), &data));
        QVERIFY(data.startsWith("BM"));
        // 54 bytes of headers (14 for the file, 40 for the info) plus 16*16*3 = 768 pixel bytes,
        // giving 822. Rows of 48 bytes need no padding to 4.
        QCOMPARE(data.size(), 54 + 16 * 16 * 3); // a 24-bit BMP of 16x16
        QVERIFY(!LoadResourceData(FTestMod, QStringLiteral("NOPE"), QStringLiteral("RCDATA"), &data));
        QVERIFY(data.isEmpty());
    }

    void loadString()
    {
        QCOMPARE(LoadString(FTestMod, 146), QStringLiteral("Готово"));
        // A missing id, or a module without strings, gives an empty string rather than an
        // exception.
        QCOMPARE(LoadString(FTestMod, 147), QString());
        QCOMPARE(LoadString(FNoRes, 146), QString());
    }

    void loadBitmap()
    {
        QCOMPARE(LoadBitmap(FTestMod, 7).size(), QSize(16, 16));
        QCOMPARE(LoadBitmap(FTestMod, QStringLiteral("NamedBmp")).size(), QSize(32, 16));
        QCOMPARE(LoadBitmapImage(FTestMod, 7).size(), QSize(16, 16));
        QCOMPARE(LoadBitmapImage(FTestMod, QStringLiteral("#7")).size(), QSize(16, 16));
        QCOMPARE(LoadBitmap(FZelRes, 51).size(), QSize(32, 16));
    }

    void missingBitmapRaises()
    {
        // Failures throw EResNotFound with "Resource <name> not found", where a numeric id is
        // printed in decimal.
        QCOMPARE(NotFoundText([&] { LoadBitmap(FTestMod, 999); }), QStringLiteral("Resource 999 not found"));
        QCOMPARE(NotFoundText([&] { LoadBitmap(FTestMod, QStringLiteral("Nope")); }),
                 QStringLiteral("Resource Nope not found"));
        QCOMPARE(NotFoundText([&] { LoadBitmapImage(FNoRes, 7); }), QStringLiteral("Resource 7 not found"));
        QCOMPARE(NotFoundText([&] { LoadBitmap(FZelRes, 55); }), QStringLiteral("Resource 55 not found"));
        // a resource of another type is no bitmap
        QCOMPARE(NotFoundText([&] { LoadBitmap(FTestMod, QStringLiteral("TEST_ICO")); }),
                 QStringLiteral("Resource TEST_ICO not found"));
        // module 0 is the host executable, which has no bitmaps
        QCOMPARE(NotFoundText([&] { LoadBitmap(0, 101); }), QStringLiteral("Resource 101 not found"));
        // Code that catches the general Exception type also sees this failure.
        QVERIFY_THROWS_EXCEPTION(Exception, LoadBitmap(FTestMod, 998));
    }

    void libraryLinkedAtStartUp()
    {
        // A library that came with the executable (as ZELComponents comes
        // with BQ.dll) finds its own resources through ThisModule().
        const HMODULE linked = TestLinkedModule();
        QVERIFY(linked != 0);
        QVERIFY(linked != HostModule());
        QVERIFY(GetModuleFileName(linked).endsWith(QStringLiteral("/TestLinked.dll")));
        QCOMPARE(GetModuleHandle(QStringLiteral("TestLinked.dll")), linked);
        QVERIFY(FindResource(linked, QStringLiteral("LINKED"), QStringLiteral("BITMAP")));
        QCOMPARE(LoadBitmap(linked, QStringLiteral("Linked")).size(), QSize(16, 16));
        // Its export is in the global scope, but it is not the executable's.
        QVERIFY(!FindResource(0, QStringLiteral("LINKED"), QStringLiteral("BITMAP")));
        QVERIFY(!FindResource(HostModule(), QStringLiteral("LINKED"), QStringLiteral("BITMAP")));
        QCOMPARE(NotFoundText([] { LoadBitmap(0, QStringLiteral("LINKED")); }),
                 QStringLiteral("Resource LINKED not found"));
    }

    void fuchsiaBecomesTransparent()
    {
        QImage image(4, 1, QImage::Format_RGB32);
        // Only exact 0xFF00FF becomes transparent: 0xFF00FE one step away stays opaque, and a null
        // image gives a null result.
        image.setPixel(0, 0, qRgb(0xFF, 0x00, 0xFF));
        image.setPixel(1, 0, qRgb(0xFF, 0x00, 0xFE));
        image.setPixel(2, 0, qRgb(0x00, 0x80, 0x00));
        image.setPixel(3, 0, qRgb(0xFF, 0x00, 0xFF));
        const QImage clear = FuchsiaToTransparent(image);
        QVERIFY(clear.hasAlphaChannel());
        QCOMPARE(qAlpha(clear.pixel(0, 0)), 0);
        QCOMPARE(clear.pixel(1, 0), qRgb(0xFF, 0x00, 0xFE));
        QCOMPARE(clear.pixel(2, 0), qRgb(0x00, 0x80, 0x00));
        QCOMPARE(qAlpha(clear.pixel(3, 0)), 0);
        QVERIFY(FuchsiaToTransparent(QImage()).isNull());

        // The QPixmap overload does the same, leaving non-fuchsia pixels at alpha 255.
        const QPixmap pixmap = FuchsiaToTransparent(QPixmap::fromImage(image));
        QVERIFY(pixmap.hasAlpha());
        QCOMPARE(qAlpha(pixmap.toImage().pixel(0, 0)), 0);
        QCOMPARE(qAlpha(pixmap.toImage().pixel(2, 0)), 255);

        // the bitmaps of ZELRes.dll have a fuchsia background
        const QImage find = LoadBitmapImage(FZelRes, 1);
        // Masking with 0xFFFFFF drops the alpha byte before comparing the colour of the
        // bottom-left pixel.
        QCOMPARE(find.pixel(0, 15) & 0xFFFFFFu, 0xFF00FFu);
        QCOMPARE(qAlpha(FuchsiaToTransparent(find).pixel(0, 15)), 0);
    }

    void glyphs()
    {
        // Bitmap 51 is 32x16, so two glyphs of 16x16 come out; the first has its fuchsia corner
        // cleared.
        const QList<QPixmap> ok = LoadGlyph(FZelRes, 51, 2);
        QCOMPARE(ok.size(), 2);
        QCOMPARE(ok[0].size(), QSize(16, 16));
        QCOMPARE(ok[1].size(), QSize(16, 16));
        QVERIFY(ok[0].hasAlpha());
        QVERIFY(ok[0].toImage() != ok[1].toImage());
        QCOMPARE(qAlpha(ok[0].toImage().pixel(0, 0)), 0);

        QPixmap wide(32, 16);
        wide.fill(Qt::red);
        const QList<QPixmap> three = SplitGlyph(wide, 3);
        QCOMPARE(three.size(), 3);
        // 32 pixels do not divide by 3; the third piece is 10 wide.
        QCOMPARE(three[2].size(), QSize(10, 16));
        // A count of 0, a null pixmap, or more pieces than pixel columns (40 > 32) give an empty
        // list.
        QVERIFY(SplitGlyph(wide, 0).isEmpty());
        QVERIFY(SplitGlyph(QPixmap(), 2).isEmpty());
        QVERIFY(SplitGlyph(wide, 40).isEmpty());
        QVERIFY_THROWS_EXCEPTION(EResNotFound, LoadGlyph(FZelRes, 55, 2));
    }

    void loadIcon()
    {
        // Icons loaded from modules are shared: every load returns the same handle, DestroyIcon
        // refuses them, and the handle stays usable.
        const HICON icon = LoadIcon(FTestMod, QStringLiteral("TEST_ICO"));
        QVERIFY(icon != 0);
        // a shared icon: the same handle every time
        QCOMPARE(LoadIcon(FTestMod, QStringLiteral("test_ico")), icon);
        const QList<QImage> images = IconImages(icon);
        QCOMPARE(images.size(), 1);
        QCOMPARE(images[0].size(), QSize(24, 24));
        const QIcon qicon = IconFromHandle(icon);
        QVERIFY(!qicon.isNull());
        QVERIFY(qicon.availableSizes().contains(QSize(24, 24)));
        QVERIFY(!DestroyIcon(icon));
        QVERIFY(!IconFromHandle(icon).isNull());

        // a .ico with several sizes, largest first
        const HICON multi = LoadIcon(FTestMod, QStringLiteral("MULTI_ICO"));
        QVERIFY(multi != 0);
        QVERIFY(multi != icon);
        QList<QSize> sizes;
        for (const QImage& image : IconImages(multi))
            sizes << image.size();
        QCOMPARE(sizes, (QList<QSize>{{48, 48}, {32, 32}, {24, 24}, {16, 16}}));
        QCOMPARE(IconFromHandle(multi).availableSizes().size(), 4);
    }

    void missingIconIsZero()
    {
        // Every failure here, including a bitmap name, module 0 and a bad handle, returns 0 rather
        // than throwing. Unknown handles give a null icon and no images.
        QCOMPARE(LoadIcon(FTestMod, QStringLiteral("NOPE")), HICON(0));
        QCOMPARE(LoadIcon(FTestMod, QStringLiteral("7")), HICON(0)); // a bitmap, not an icon
        QCOMPARE(LoadIcon(FNoRes, QStringLiteral("TEST_ICO")), HICON(0));
        QCOMPARE(LoadIcon(0, QStringLiteral("BQ_ICO")), HICON(0));
        QCOMPARE(LoadIcon(12345, QStringLiteral("TEST_ICO")), HICON(0));
        QVERIFY(IconFromHandle(0).isNull());
        QVERIFY(IconFromHandle(987654).isNull());
        QVERIFY(IconImages(987654).isEmpty());
    }

    void ownIcons()
    {
        QPixmap pixmap(20, 20);
        pixmap.fill(Qt::blue);
        // An icon created from a QIcon is owned by the caller. DestroyIcon succeeds once and
        // invalidates the handle, a second call fails, and an empty QIcon gives no handle.
        const HICON icon = CreateIconHandle(QIcon(pixmap));
        QVERIFY(icon != 0);
        QVERIFY(!IconFromHandle(icon).isNull());
        QCOMPARE(IconImages(icon).size(), 1);
        QCOMPARE(IconImages(icon)[0].size(), QSize(20, 20));
        QVERIFY(DestroyIcon(icon));
        QVERIFY(IconFromHandle(icon).isNull());
        QVERIFY(!DestroyIcon(icon));
        QCOMPARE(CreateIconHandle(QIcon()), HICON(0));
    }
};

QTEST_MAIN(TestResources)
#include "test_resources.moc"
