// TIniFile: real files in a temporary folder, checked through their raw bytes.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/rtl/Cp1251.h"
#include "platform/rtl/IniFiles.h"

namespace {

// Returns an empty array when the file cannot be opened, so a missing file and an empty file look
// the same to the checks that use it.
QByteArray readAll(const QString& name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// Truncates before writing, so each data row can reuse one file name without keeping bytes from
// the row before. QVERIFY and QCOMPARE here return only from this helper: a failed write is
// recorded as a failure, but the calling test still goes on.
void writeAll(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

// Every test keeps its files in the one temporary folder FDir, which QTemporaryDir removes when
// the test object is destroyed. Most tests use a file name of their own. Data-driven tests reuse
// one name per test and rewrite it for each row.
class TestIniFiles : public QObject {
    Q_OBJECT

    QTemporaryDir FDir;

    // Only joins the name to the temporary folder and creates no subfolder, which is what the
    // "folder missing" row of unwritableFileRaises relies on.
    QString Path(const QString& name) const { return FDir.filePath(name); }

private slots:
    // Runs once before the other slots; without a valid folder every Path result would point
    // nowhere usable.
    void initTestCase() { QVERIFY(FDir.isValid()); }

    // With no file on disk, every read must fall back to the caller's default and report nothing
    // as present.
    void missingFileReadsEmpty()
    {
        const QString name = Path(QStringLiteral("missing.ini"));
        TIniFile ini(name);
        QCOMPARE(ini.FileName(), name);
        QCOMPARE(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("def")), QStringLiteral("def"));
        QCOMPARE(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 7), 7);
        // ReadBool is asked with both a false and a true default, to show the default is returned
        // as given rather than a fixed value.
        QCOMPARE(ini.ReadBool(QStringLiteral("DBG_SETTINGS"), QStringLiteral("CAN"), false), false);
        QCOMPARE(ini.ReadBool(QStringLiteral("COM_SETTINGS"), QStringLiteral("StoreSelect"), true), true);
        QVERIFY(!ini.SectionExists(QStringLiteral("S")));
        QVERIFY(!ini.ValueExists(QStringLiteral("S"), QStringLiteral("K")));
        QVERIFY(ini.ReadSections().isEmpty());
        QVERIFY(ini.ReadSection(QStringLiteral("S")).isEmpty());
        // Deleting and erasing what does not exist, and UpdateFile, must all be harmless on an
        // absent file; the check below proves none of them created it.
        ini.DeleteKey(QStringLiteral("S"), QStringLiteral("K"));
        ini.EraseSection(QStringLiteral("S"));
        ini.UpdateFile();
        QVERIFY(!QFile::exists(name)); // reading never creates the file
    }

    // No UpdateFile call comes between the writes and readAll, so the writes must already be on
    // disk. True is stored as "1" and -3 as "-3".
    void writeCreatesFileWithCrLf()
    {
        const QString name = Path(QStringLiteral("Settings.ini"));
        TIniFile ini(name);
        ini.WriteString(QStringLiteral("PROPSET"), QStringLiteral("psVal"), QStringLiteral("2,3,5"));
        ini.WriteBool(QStringLiteral("DBG_SETTINGS"), QStringLiteral("CAN"), true);
        ini.WriteInteger(QStringLiteral("DBG_SETTINGS"), QStringLiteral("Level"), -3);
        const QByteArray raw = readAll(name);
        QVERIFY(raw.contains("[PROPSET]\r\npsVal=2,3,5\r\n"));
        QVERIFY(raw.contains("[DBG_SETTINGS]\r\nCAN=1\r\nLevel=-3\r\n"));
        // The file must end with a full CR LF, not a bare LF or nothing.
        QVERIFY(raw.endsWith("\r\n"));
        // Every line feed is part of a CR LF.
        QCOMPARE(raw.count('\n'), raw.count("\r\n"));
        // Rules out a CR being added twice, which the LF count alone would not catch.
        QVERIFY(!raw.contains("\r\r"));
        QCOMPARE(ini.ReadString(QStringLiteral("PROPSET"), QStringLiteral("psVal"), QString()), QStringLiteral("2,3,5"));
        // Sections come back in the order they were first written, not sorted: PROPSET before
        // DBG_SETTINGS.
        QCOMPARE(ini.ReadSections(), QStringList({QStringLiteral("PROPSET"), QStringLiteral("DBG_SETTINGS")}));
        // The whole file: one blank line between sections.
        QCOMPARE(raw, QByteArray("[PROPSET]\r\npsVal=2,3,5\r\n\r\n[DBG_SETTINGS]\r\nCAN=1\r\nLevel=-3\r\n"));
    }

    // A value outside ASCII must be stored as single code-page bytes, without a byte order mark,
    // and read back unchanged.
    void russianValueIsCp1251()
    {
        const QString name = Path(QStringLiteral("ru.ini"));
        {
            // The writer lives in its own block and is destroyed before the bytes are read, so the
            // checks below do not depend on that object being alive.
            TIniFile ini(name);
            ini.WriteString(QStringLiteral("Main"), QStringLiteral("Caption"), QStringLiteral("Вельта (КРЖ)"));
        }
        const QByteArray raw = readAll(name);
        const char value[] = "Caption=\xC2\xE5\xEB\xFC\xF2\xE0 (\xCA\xD0\xC6)\r\n";
        // On failure the file is printed as hex bytes, since the code-page text would not show
        // legibly.
        QVERIFY2(raw.contains(value), raw.toHex(' ').constData());
        QVERIFY(!raw.startsWith("\xEF\xBB\xBF"));
        TIniFile again(name);
        // Section and key are given in another case than they were written in, which the lookup
        // must ignore.
        QCOMPARE(again.ReadString(QStringLiteral("main"), QStringLiteral("CAPTION"), QString()),
                 QStringLiteral("Вельта (КРЖ)"));

        // A character the code page lacks is stored, and then read, as '?'.
        again.WriteString(QStringLiteral("Main"), QStringLiteral("Other"), QStringLiteral("a\u4E2Db"));
        // The stored byte is a plain '?', so the lost character cannot be recovered later.
        QVERIFY(readAll(name).contains("Other=a?b\r\n"));
        // Reading gives the '?' back, not the character that was written.
        QCOMPARE(again.ReadString(QStringLiteral("Main"), QStringLiteral("Other"), QString()), QStringLiteral("a?b"));
    }

    // Builds a file by hand the way a Windows tool lays it out, then checks reading, writing,
    // deleting and erasing against its bytes.
    void readsWindowsFile()
    {
        // As a Windows tool writes it: cp1251, CR LF, blanks around "=",
        // comments, mixed case, a section name with "/".
        const QString name = Path(QStringLiteral("ComFormGFG.INI"));
        QByteArray bytes;
        bytes += "; stored sort orders\r\n";
        bytes += "[KRZ/BQ.dll/OrderBy]\r\n";
        bytes += "fmBQMain.OraQuery1.007E=CARD_NUM DESC, ID\r\n";
        // Blanks on both sides of "=" and after the value are not part of the key or value.
        bytes += "fmBQMain.OraQuery1.007E_def = ID \r\n";
        bytes += "\r\n";
        bytes += "[Texts]\r\n";
        // The value is turned into code-page bytes here, so the file holds what a code-page writer
        // would store.
        bytes += "Name=" + ToCp1251(QStringLiteral("Поиск данных")) + "\r\n";
        // The quotes are dropped on reading, and the blanks inside them are kept.
        bytes += "Quoted=\"  two blanks  \"\r\n";
        bytes += "Inner=a   b\r\n";
        bytes += "Empty=\r\n";
        // A header with no keys, as the last line of the file.
        bytes += "[Empty section]\r\n";
        writeAll(name, bytes);

        TIniFile ini(name);
        const QString section = QStringLiteral("KRZ/BQ.dll/OrderBy");
        // The key's dots and digits are part of its name, not separators.
        QCOMPARE(ini.ReadString(section, QStringLiteral("fmBQMain.OraQuery1.007E"), QString()),
                 QStringLiteral("CARD_NUM DESC, ID"));
        // Both section and key are found regardless of case, and the value comes back trimmed to
        // "ID".
        QCOMPARE(ini.ReadString(QStringLiteral("krz/bq.DLL/orderby"), QStringLiteral("FMBQMAIN.ORAQUERY1.007E_DEF"),
                                QString()),
                 QStringLiteral("ID"));
        QCOMPARE(ini.ReadString(QStringLiteral("Texts"), QStringLiteral("Name"), QString()), QStringLiteral("Поиск данных"));
        QCOMPARE(ini.ReadString(QStringLiteral("Texts"), QStringLiteral("Quoted"), QString()), QStringLiteral("  two blanks  "));
        QCOMPARE(ini.ReadString(QStringLiteral("Texts"), QStringLiteral("Inner"), QString()), QStringLiteral("a   b"));
        // A key that exists with an empty value gives the empty string, not the default "def".
        QCOMPARE(ini.ReadString(QStringLiteral("Texts"), QStringLiteral("Empty"), QStringLiteral("def")), QString());
        // An empty value still counts as present.
        QVERIFY(ini.ValueExists(QStringLiteral("TEXTS"), QStringLiteral("empty")));
        QVERIFY(!ini.ValueExists(QStringLiteral("Texts"), QStringLiteral("None")));
        QVERIFY(ini.SectionExists(section));
        QVERIFY(ini.SectionExists(QStringLiteral("texts")));
        // ReadSections below still lists this section, so the two methods disagree on purpose for
        // a key-less header.
        QVERIFY(!ini.SectionExists(QStringLiteral("Empty section"))); // no keys: as Delphi's TIniFile
        // The part of a section name before a "/" is not a section by itself.
        QVERIFY(!ini.SectionExists(QStringLiteral("KRZ")));
        QCOMPARE(ini.ReadSections(),
                 QStringList({section, QStringLiteral("Texts"), QStringLiteral("Empty section")}));
        // Key names come back with the case they have in the file, not the case used to ask for
        // them.
        QCOMPARE(ini.ReadSection(section),
                 QStringList({QStringLiteral("fmBQMain.OraQuery1.007E"), QStringLiteral("fmBQMain.OraQuery1.007E_def")}));
        // Each entry is key=value with the blanks around "=" and after the value removed.
        QCOMPARE(ini.ReadSectionValues(section),
                 QStringList({QStringLiteral("fmBQMain.OraQuery1.007E=CARD_NUM DESC, ID"),
                              QStringLiteral("fmBQMain.OraQuery1.007E_def=ID")}));
        // The list passed in is replaced, not appended to: "old" goes, and the four keys of Texts
        // (Name, Quoted, Inner, Empty) remain.
        QStringList into{QStringLiteral("old")};
        ini.ReadSection(QStringLiteral("Texts"), into);
        QCOMPARE(into.size(), 4);

        // Writing keeps the other entries and CR LF; a changed key keeps the
        // case it has in the file.
        ini.WriteString(QStringLiteral("krz/bq.dll/orderby"), QStringLiteral("FMBQMAIN.ORAQUERY1.007E"),
                        QStringLiteral("ID DESC"));
        // The changed key keeps its file case. The untouched "_def = ID " line is written back as
        // "_def=ID", so a write rewrites other lines in the normal form.
        const QByteArray raw = readAll(name);
        QVERIFY(raw.contains("[KRZ/BQ.dll/OrderBy]\r\nfmBQMain.OraQuery1.007E=ID DESC\r\nfmBQMain.OraQuery1.007E_def=ID\r\n"));
        QVERIFY(raw.contains("Name=" + ToCp1251(QStringLiteral("Поиск данных")) + "\r\n"));
        QCOMPARE(raw.count('\n'), raw.count("\r\n"));
        // The comment line before the first header is still the file's first line.
        QVERIFY(raw.startsWith("; stored sort orders\r\n")); // comments survive
        // After the rewrite the quoted value still reads with its blanks, so the quotes were
        // written back.
        QCOMPARE(ini.ReadString(QStringLiteral("Texts"), QStringLiteral("Quoted"), QString()), QStringLiteral("  two blanks  "));

        // The key is matched without regard to case, and the line is gone from the file straight
        // away.
        ini.DeleteKey(section, QStringLiteral("FMBQMAIN.ORAQUERY1.007E_DEF"));
        QVERIFY(!ini.ValueExists(section, QStringLiteral("fmBQMain.OraQuery1.007E_def")));
        QVERIFY(!readAll(name).contains("_def"));
        // Erasing removes the header together with its keys, while the other section stays.
        ini.EraseSection(QStringLiteral("TEXTS"));
        QVERIFY(!ini.SectionExists(QStringLiteral("Texts")));
        QVERIFY(!readAll(name).contains("[Texts]"));
        QVERIFY(ini.SectionExists(section));
    }

    // Lines end in a bare LF and the last line has no line end at all. The first write turns the
    // whole file into CR LF.
    void lfOnlyFileIsRead()
    {
        const QString name = Path(QStringLiteral("lf.ini"));
        writeAll(name, "[A]\nx=1\n[B]\ny=2");
        TIniFile ini(name);
        QCOMPARE(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("x"), 0), 1);
        QCOMPARE(ini.ReadInteger(QStringLiteral("B"), QStringLiteral("y"), 0), 2);
        ini.WriteInteger(QStringLiteral("B"), QStringLiteral("z"), 3);
        const QByteArray raw = readAll(name);
        QCOMPARE(raw.count('\n'), raw.count("\r\n"));
    }

    // A file that starts with the UTF-8 byte order mark is read as UTF-8. A write keeps the mark
    // and stores the new value as UTF-8, not in the code page.
    void utf8BomFile()
    {
        const QString name = Path(QStringLiteral("utf8.ini"));
        writeAll(name, QByteArray("\xEF\xBB\xBF[Main]\r\nCaption=") + QStringLiteral("Вельта").toUtf8() + "\r\n");
        TIniFile ini(name);
        QCOMPARE(ini.ReadString(QStringLiteral("Main"), QStringLiteral("Caption"), QString()), QStringLiteral("Вельта"));
        ini.WriteString(QStringLiteral("Main"), QStringLiteral("Other"), QStringLiteral("Ёж"));
        const QByteArray raw = readAll(name);
        QVERIFY(raw.startsWith("\xEF\xBB\xBF[Main]\r\n"));
        QVERIFY(raw.contains(QByteArray("Other=") + QStringLiteral("Ёж").toUtf8() + "\r\n"));
        QCOMPARE(ini.ReadString(QStringLiteral("Main"), QStringLiteral("Caption"), QString()), QStringLiteral("Вельта"));
    }

    // Each row gives the expected result for a false and a true default, because values that are
    // not integers fall back to the default. "$10" is hex 16 and "-1" is nonzero, so both give
    // true. "true", "false" and "" are not integers, so the default decides.
    void readBool_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("whenDefaultFalse");
        QTest::addColumn<bool>("whenDefaultTrue");
        QTest::newRow("1") << QByteArray("CAN=1") << true << true;
        QTest::newRow("0") << QByteArray("CAN=0") << false << false;
        QTest::newRow("-1") << QByteArray("CAN=-1") << true << true;
        QTest::newRow("2") << QByteArray("CAN=2") << true << true;
        QTest::newRow("$10") << QByteArray("CAN=$10") << true << true;
        // The blanks around the key and value are trimmed, leaving "0", which gives false whatever
        // the default.
        QTest::newRow("blanks around 0") << QByteArray("CAN =  0  ") << false << false;
        QTest::newRow("true") << QByteArray("CAN=true") << false << true;
        QTest::newRow("false") << QByteArray("CAN=false") << false << true;
        QTest::newRow("empty") << QByteArray("CAN=") << false << true;
        QTest::newRow("missing") << QByteArray("OTHER=1") << false << true;
    }

    void readBool()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, whenDefaultFalse);
        QFETCH(bool, whenDefaultTrue);
        const QString name = Path(QStringLiteral("bool.ini"));
        // Each row rewrites bool.ini, so no row sees the previous one's value.
        writeAll(name, "[DBG_SETTINGS]\r\n" + line + "\r\n");
        TIniFile ini(name);
        QCOMPARE(ini.ReadBool(QStringLiteral("DBG_SETTINGS"), QStringLiteral("CAN"), false), whenDefaultFalse);
        // Lower-case names also check that the lookup ignores case.
        QCOMPARE(ini.ReadBool(QStringLiteral("dbg_settings"), QStringLiteral("can"), true), whenDefaultTrue);
    }

    // The default -1 marks any value ReadInteger rejects. "$7E" and "0x7E" are both 7*16+14 = 126.
    // "12abc" is rejected as a whole rather than read as 12. "99999999999" is beyond the
    // 2147483647 limit of an int.
    void readInteger_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("decimal") << QByteArray("42") << 42;
        QTest::newRow("negative") << QByteArray("-42") << -42;
        QTest::newRow("$hex") << QByteArray("$7E") << 126;
        QTest::newRow("0x hex") << QByteArray("0x7E") << 126;
        QTest::newRow("text") << QByteArray("abc") << -1;
        QTest::newRow("number and text") << QByteArray("12abc") << -1;
        QTest::newRow("float") << QByteArray("1.5") << -1;
        QTest::newRow("empty") << QByteArray("") << -1;
        QTest::newRow("overflow") << QByteArray("99999999999") << -1;
    }

    void readInteger()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, expected);
        const QString name = Path(QStringLiteral("int.ini"));
        writeAll(name, "[S]\r\nK=" + value + "\r\n");
        TIniFile ini(name);
        QCOMPARE(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), -1), expected);
    }

    // True is stored as "1" and false as "0". A string value loses its outer blanks when written
    // but keeps the inner ones, and an empty string still writes the key.
    void writeBoolAndValues()
    {
        const QString name = Path(QStringLiteral("wb.ini"));
        TIniFile ini(name);
        ini.WriteBool(QStringLiteral("S"), QStringLiteral("On"), true);
        ini.WriteBool(QStringLiteral("S"), QStringLiteral("Off"), false);
        ini.WriteString(QStringLiteral("S"), QStringLiteral("Padded"), QStringLiteral("  a  b  "));
        ini.WriteString(QStringLiteral("S"), QStringLiteral("Empty"), QString());
        QCOMPARE(readAll(name), QByteArray("[S]\r\nOn=1\r\nOff=0\r\nPadded=a  b\r\nEmpty=\r\n"));
        QCOMPARE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("On"), false), true);
        QCOMPARE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("Off"), true), false);
        QCOMPARE(ini.ReadString(QStringLiteral("S"), QStringLiteral("Padded"), QString()), QStringLiteral("a  b"));
    }

    // Two objects on one file must each see the other's writes on their next call. Every read has
    // to reflect what is on disk at that moment.
    void writeThroughSeenAtOnce()
    {
        const QString name = Path(QStringLiteral("shared.ini"));
        TIniFile first(name);
        TIniFile second(name);
        QCOMPARE(second.ReadBool(QStringLiteral("COM_SETTINGS"), QStringLiteral("StoreSelect"), true), true);
        first.WriteBool(QStringLiteral("COM_SETTINGS"), QStringLiteral("StoreSelect"), false);
        // No flush, no new object: the second one sees the value at once.
        QCOMPARE(second.ReadBool(QStringLiteral("COM_SETTINGS"), QStringLiteral("StoreSelect"), true), false);
        second.WriteString(QStringLiteral("COM_SETTINGS"), QStringLiteral("Other"), QStringLiteral("x"));
        QCOMPARE(first.ReadString(QStringLiteral("COM_SETTINGS"), QStringLiteral("Other"), QString()), QStringLiteral("x"));
        // The first object's next write keeps the second one's key.
        first.WriteString(QStringLiteral("COM_SETTINGS"), QStringLiteral("Third"), QStringLiteral("y"));
        // Both objects' keys end up in the file, in the order they were written.
        QCOMPARE(readAll(name), QByteArray("[COM_SETTINGS]\r\nStoreSelect=0\r\nOther=x\r\nThird=y\r\n"));

        // An edit of the file by another program is seen at once too.
        writeAll(name, "[COM_SETTINGS]\r\nStoreSelect=1\r\n");
        QCOMPARE(first.ReadBool(QStringLiteral("COM_SETTINGS"), QStringLiteral("StoreSelect"), false), true);
        QVERIFY(!first.ValueExists(QStringLiteral("COM_SETTINGS"), QStringLiteral("Other")));
        // ... and so is its removal.
        QVERIFY(QFile::remove(name));
        // With the file gone, the read falls back to its default false.
        QCOMPARE(first.ReadBool(QStringLiteral("COM_SETTINGS"), QStringLiteral("StoreSelect"), false), false);
    }

    // Each row holds the whole file, the exact bytes that must survive once, and the 1-based
    // number of the single unreadable line.
    void malformedLinesSurviveWrites_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("malformed"); // as it must stay in the file
        QTest::addColumn<int>("line");
        // The keys under the unclosed header are part of what must be kept, as well as the header
        // itself.
        QTest::newRow("header without ]")
            << QByteArray("[Other]\r\nA=1\r\n[Console\r\nLanguage=en\r\nDatabase=/db\r\n\r\n[Last]\r\nB=2\r\n")
            << QByteArray("[Console\r\nLanguage=en\r\nDatabase=/db\r\n") << 3;
        QTest::newRow("header without ] last in the file")
            << QByteArray("[Other]\r\nA=1\r\n[Console\r\nLanguage=en\r\n")
            << QByteArray("[Console\r\nLanguage=en\r\n") << 3;
        QTest::newRow("lone bracket first")
            << QByteArray("[\r\nX=1\r\n[Other]\r\nA=1\r\n")
            << QByteArray("[\r\nX=1\r\n") << 1;
        QTest::newRow("blank section name")
            << QByteArray("[Other]\r\nA=1\r\n[ ]\r\nX=1\r\n")
            << QByteArray("[ ]\r\nX=1\r\n") << 3;
        QTest::newRow("line without =")
            << QByteArray("[Other]\r\nA=1\r\njust a note\r\nB=2\r\n")
            << QByteArray("A=1\r\njust a note\r\nB=2\r\n") << 3;
        QTest::newRow("carriage return inside a header")
            << QByteArray("[Odd\rName]\r\nCAN=1\r\n[Other]\r\nA=1\r\n")
            << QByteArray("[Odd\rName]\r\nCAN=1\r\n") << 1;
        QTest::newRow("carriage return inside a key line")
            << QByteArray("[Other]\r\nA=1\r\nB\r=2\r\n")
            << QByteArray("A=1\r\nB\r=2\r\n") << 3;
        // The expected bytes include the line end before " =orphan", so the line must stay on a
        // line of its own.
        QTest::newRow("key without name")
            << QByteArray("[Other]\r\nA=1\r\n =orphan\r\n")
            << QByteArray("\r\n =orphan\r\n") << 3;
    }

    void malformedLinesSurviveWrites()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, malformed);
        QFETCH(int, line);
        const QString name = Path(QStringLiteral("malformed.ini"));
        writeAll(name, content);
        TIniFile ini(name);
        // Exactly one line must be reported, with the number given in the row.
        const QList<TIniFileLine> unreadable = ini.UnreadableLines();
        QCOMPARE(unreadable.size(), 1);
        QCOMPARE(unreadable.at(0).Number, line);
        // The expected text is the row's line from splitting on LF, minus its last byte, the CR.
        // For "[Odd\rName]\r\n" that gives "[Odd\rName]", with the inner CR kept.
        QCOMPARE(unreadable.at(0).Text, QString::fromLatin1(content.split('\n').at(line - 1).chopped(1)));

        qint64 size = -1;
        // Count goes from 1 to 4, always one digit, so after the first write the file size must
        // not change. A growing size would mean lines being duplicated.
        for (int write = 1; write <= 4; ++write) {
            ini.WriteInteger(QStringLiteral("Other"), QStringLiteral("Count"), write);
            const QByteArray bytes = readAll(name);
            QVERIFY2(bytes.contains(malformed), bytes.constData());
            // The kept bytes must appear exactly once after every write.
            QCOMPARE(bytes.count(malformed), 1);
            if (size < 0)
                size = bytes.size();
            QCOMPARE(bytes.size(), size);
            // The readable key A still reads as "1", and Count as the value just written.
            QCOMPARE(ini.ReadString(QStringLiteral("Other"), QStringLiteral("A"), QString()), QStringLiteral("1"));
            QCOMPARE(ini.ReadInteger(QStringLiteral("Other"), QStringLiteral("Count"), 0), write);
            QCOMPARE(ini.UnreadableLines().size(), 1);
        }
        // What cannot be read is not shown as a section either.
        for (const QString& section : ini.ReadSections())
            QVERIFY2(section == QStringLiteral("Other") || section == QStringLiteral("Last"), qPrintable(section));
        // The nameless "=orphan" line must not show up as a key with an empty name.
        QVERIFY(!ini.ReadSection(QStringLiteral("Other")).contains(QString()));
        QCOMPARE(ini.ReadSection(QStringLiteral("Other")).filter(QStringLiteral("zel")), QStringList());
    }

    // A header is written back as the file has it: blanks before it and a
    // comment after its "]" stay, and its keys are read and written as ever.
    void headerLinesStayAsWritten_data()
    {
        // Only the header line differs between rows. The keys under it and the other sections are
        // the same each time.
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("comment after ]") << QByteArray("[Console] ; the console's own");
        QTest::newRow("blanks around") << QByteArray("  [ Console ]\t");
        QTest::newRow("second ]") << QByteArray("[Console]]");
        QTest::newRow("other case") << QByteArray("[CONSOLE] # upper");
    }
    void headerLinesStayAsWritten()
    {
        QFETCH(QByteArray, header);
        const QString name = Path(QStringLiteral("headers.ini"));
        // The Last header carries a comment of its own in every row, so a comment after "]" is
        // checked on a header the test does not write to.
        const QByteArray content = "[Other]\r\nA=1\r\n\r\n" + header + "\r\nUser=admin\r\n\r\n[Last] ; end\r\nB=2\r\n";
        writeAll(name, content);
        TIniFile ini(name);
        QCOMPARE(ini.ReadString(QStringLiteral("Console"), QStringLiteral("User"), QString()), QStringLiteral("admin"));
        ini.WriteInteger(QStringLiteral("Other"), QStringLiteral("Count"), 1);
        ini.WriteString(QStringLiteral("Console"), QStringLiteral("Language"), QStringLiteral("en"));
        const QByteArray bytes = readAll(name);
        // Language is added right after User, under the header exactly as the row gave it, not
        // under a new header.
        QVERIFY2(bytes.contains("\r\n" + header + "\r\nUser=admin\r\nLanguage=en\r\n"), bytes.constData());
        QVERIFY2(bytes.contains("\r\n[Last] ; end\r\nB=2"), bytes.constData());
        // The same number of "[" as before means no second Console header was added.
        QCOMPARE(bytes.count('['), content.count('['));
        TIniFile again(name);
        QCOMPARE(again.ReadString(QStringLiteral("Console"), QStringLiteral("Language"), QString()), QStringLiteral("en"));
        QCOMPARE(again.ReadInteger(QStringLiteral("Other"), QStringLiteral("Count"), 0), 1);
        // The section name comes out of the brackets with its blanks and comment dropped, but in
        // the file's own case.
        QCOMPARE(again.ReadSections(), QStringList({ "Other", header.contains("CONSOLE") ? "CONSOLE" : "Console", "Last" }));
    }

    // A NUL ends what the file is read to: a header with one after its "]"
    // is written without it, so that what is written after it is read.
    void nulAfterAHeaderHidesNothingWritten()
    {
        const QString name = Path(QStringLiteral("nul.ini"));
        // The array holds an embedded NUL after "]". Subtracting one from sizeof drops only the
        // terminating NUL.
        static const char content[] = "[Console]\0 rest\r\n";
        writeAll(name, QByteArray(content, sizeof content - 1));
        TIniFile ini(name);
        ini.WriteInteger(QStringLiteral("Other"), QStringLiteral("Count"), 1);
        // A new object reads the file from scratch, so the key written after the NUL must be
        // there.
        QCOMPARE(TIniFile(name).ReadInteger(QStringLiteral("Other"), QStringLiteral("Count"), 0), 1);
    }

    // A code-page file whose first line is blank and whose next bytes happen
    // to be a UTF-8 byte order mark: SimpleIni drops the blank line, and
    // written back as it stands the file would start with the mark and be
    // read as UTF-8, bringing the line behind it to light as a section.
    void byteOrderMarkBytesInsideStayText()
    {
        const QString name = Path(QStringLiteral("mark-inside.ini"));
        // The file starts with a blank line; then come the mark bytes, a header behind them, and a
        // value in code-page bytes.
        writeAll(name, QByteArray("\r\n\xEF\xBB\xBF[Hidden]\r\nX=1\r\n[Other]\r\nA=\xC4\xE0\r\n"));
        TIniFile ini(name);
        // Read as code-page text, the marked line is not a header, so only Other is a section.
        QCOMPARE(ini.ReadSections(), QStringList{QStringLiteral("Other")});
        ini.WriteInteger(QStringLiteral("Other"), QStringLiteral("Count"), 1);
        // The write must not leave the mark as the file's first bytes.
        QVERIFY(!readAll(name).startsWith("\xEF\xBB\xBF"));
        TIniFile again(name);
        QCOMPARE(again.ReadSections(), QStringList{QStringLiteral("Other")});
        // A new object still reads the value as code-page text, which the expected text shows.
        QCOMPARE(again.ReadString(QStringLiteral("Other"), QStringLiteral("A"), QString()), QStringLiteral("Да"));
        QCOMPARE(again.ReadInteger(QStringLiteral("Other"), QStringLiteral("Count"), 0), 1);
    }

    // Byte order marks after the first one are text: writing the file keeps
    // every one, and the line behind them stays out of reach as it was.
    void repeatedByteOrderMarksStayText_data()
    {
        // Once the line behind the marks is a header and once a key line, to cover both kinds.
        QTest::addColumn<QByteArray>("behind");
        QTest::newRow("a header") << QByteArray("[Hidden]");
        QTest::newRow("a key line") << QByteArray("[Hidden]=value");
    }
    void repeatedByteOrderMarksStayText()
    {
        const QString name = Path(QStringLiteral("marks.ini"));
        const QByteArray mark("\xEF\xBB\xBF");
        QFETCH(QByteArray, behind);
        // Three marks in a row, then the line under test, a key line and a readable section.
        writeAll(name, mark + mark + mark + behind + "\r\nX=1\r\n[Other]\r\nA=1\r\n");
        TIniFile ini(name);
        QCOMPARE(ini.ReadSections(), QStringList{QStringLiteral("Other")});
        for (int write = 1; write <= 3; ++write) {
            ini.WriteInteger(QStringLiteral("Other"), QStringLiteral("Count"), write);
            // After every write all three marks and the line behind them still start the file.
            QVERIFY(readAll(name).startsWith(mark + mark + mark + behind));
            TIniFile again(name);
            // A new object after each write still finds Other as the only section.
            QCOMPARE(again.ReadSections(), QStringList{QStringLiteral("Other")});
        }
    }

    void keysUnderABrokenHeaderAreNotRead()
    {
        // Whose keys they are is a guess: neither the section before nor a
        // section of the half-written name gets them.
        const QString name = Path(QStringLiteral("broken-header.ini"));
        writeAll(name, "[Other]\r\nA=1\r\n[Console\r\nLanguage=en\r\n[Last]\r\nB=2\r\n");
        TIniFile ini(name);
        // Language is not found under Console, nor under the section before the broken header.
        QCOMPARE(ini.ReadString(QStringLiteral("Console"), QStringLiteral("Language"), QStringLiteral("-")), QStringLiteral("-"));
        QCOMPARE(ini.ReadString(QStringLiteral("Other"), QStringLiteral("Language"), QStringLiteral("-")), QStringLiteral("-"));
        QCOMPARE(ini.ReadSections(), (QStringList { QStringLiteral("Other"), QStringLiteral("Last") }));
        // The section after the broken one is read as normal.
        QCOMPARE(ini.ReadString(QStringLiteral("Last"), QStringLiteral("B"), QString()), QStringLiteral("2"));
        // A good file has nothing to report.
        writeAll(name, "[Other]\r\nA=1\r\n; a comment\r\n\r\n[Last]\r\nB=2\r\n");
        // The same object now reports nothing, since it looks at the file's current content, not
        // the content when it was made.
        QVERIFY(ini.UnreadableLines().isEmpty());
    }

    void unwritableFileRaises_data()
    {
        QTest::addColumn<QString>("name");
        // The name points inside folders that do not exist, and Path does not create them.
        QTest::newRow("folder missing") << Path(QStringLiteral("no/such/folder/Settings.ini"));
        // The name is the temporary folder itself, which cannot be opened as a file.
        QTest::newRow("name is a folder") << FDir.path();
    }

    void unwritableFileRaises()
    {
        QFETCH(QString, name);
        TIniFile ini(name);
        // Reading an unwritable name still gives the default, with no exception.
        QCOMPARE(ini.ReadString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")), QStringLiteral("d"));
        try {
            ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"));
            QFAIL("no exception");
        } catch (const EIniFileException& e) {
            // The message is "Unable to write to " followed by the name as given.
            QCOMPARE(e.Message(), QStringLiteral("Unable to write to ") + name);
        }
        // WriteInteger and WriteBool raise the same exception as WriteString.
        QVERIFY_THROWS_EXCEPTION(EIniFileException, ini.WriteInteger(QStringLiteral("S"), QStringLiteral("K"), 1));
        QVERIFY_THROWS_EXCEPTION(EIniFileException, ini.WriteBool(QStringLiteral("S"), QStringLiteral("K"), true));
        // Delphi's DeleteKey does not report a failed write.
        ini.DeleteKey(QStringLiteral("S"), QStringLiteral("K"));
    }

    void readOnlyFileRaises()
    {
        const QString name = Path(QStringLiteral("readonly.ini"));
        writeAll(name, "[S]\r\nK=1\r\n");
        // All write permissions are removed and only read permissions are left.
        QVERIFY(QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QFile probe(name);
        // If the file can still be opened for writing, permissions are not enforced here. The test
        // then restores write access and skips, since it could not fail.
        if (probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
            probe.close();
            QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QSKIP("running with rights that ignore file permissions");
        }
        TIniFile ini(name);
        QCOMPARE(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 0), 1);
        // Both a write and an erase raise the exception on a read-only file.
        QVERIFY_THROWS_EXCEPTION(EIniFileException, ini.WriteInteger(QStringLiteral("S"), QStringLiteral("K"), 2));
        QVERIFY_THROWS_EXCEPTION(EIniFileException, ini.EraseSection(QStringLiteral("S")));
        // The failed write left the stored value as it was.
        QCOMPARE(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("K"), 0), 1);
        // Owner write access is given back, so the file can be changed or removed again after the
        // test.
        QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
};

// Builds main with a QCoreApplication, since the tests need no widgets.
QTEST_GUILESS_MAIN(TestIniFiles)
#include "test_inifiles.moc"
