#include "platform/rtl/IniFiles.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QUuid>

#include <string>

#include "platform/rtl/Cp1251.h"
#include "platform/rtl/SysUtils.h"

// SimpleIni without its wide-character converters: we hand it UTF-8 bytes and
// do the code page work ourselves. Debian's header keeps the template bodies
// behind SI_IMPLEMENTATION (its libsimpleini.so instantiates only the ICU
// wide-character flavours); this file is the one place that includes it, so
// the implementation is compiled here and nothing needs linking.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <SimpleIni.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// Blanks around section names, keys and values, as the profile API drops them.
QString stripBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && (s.at(b) == u' ' || s.at(b) == u'\t'))
        ++b;
    while (e > b && (s.at(e - 1) == u' ' || s.at(e - 1) == u'\t'))
        --e;
    return s.mid(b, e - b);
}

QByteArray key(const QString& s)
{
    return stripBlanks(s).toUtf8();
}

// UTF-8 as text, a byte order mark at its start included: after a UTF-8
// file's own mark, a second one is text, and so is one at the start of a
// name, a value or SimpleIni's output (QString::fromUtf8 would drop it, and
// the file would lose one mark at each save, until what stood behind them
// read as a section).
QString Utf8Text(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QString withoutCr(const QString& line)
{
    return line.endsWith(u'\r') ? line.chopped(1) : line;
}

enum class TLineKind { Blank, Comment, Header, BadHeader, Key, Stray };

// What a line is to the profile API. SimpleIni reads a header without "]"
// across the line break (the name swallows the next line), drops a line
// without "=" and moves the keys under a blank name ("[]") to the top of the
// file: the last three kinds are kept away from it.
TLineKind classify(const QString& line)
{
    const QString text = stripBlanks(line);
    if (text.isEmpty())
        return TLineKind::Blank;
    const QChar first = text.at(0);
    // SimpleIni ends a line at a carriage return too: a line holding one
    // inside would be read as two.
    if (text.contains(u'\r'))
        return first == u'[' ? TLineKind::BadHeader : TLineKind::Stray;
    if (first == u';' || first == u'#')
        return TLineKind::Comment;
    if (first == u'[') {
        const qsizetype close = text.indexOf(u']');
        if (close < 0 || stripBlanks(text.mid(1, close - 1)).isEmpty())
            return TLineKind::BadHeader;
        return TLineKind::Header;
    }
    return text.indexOf(u'=') > 0 ? TLineKind::Key : TLineKind::Stray;
}

bool isHeader(TLineKind kind)
{
    return kind == TLineKind::Header || kind == TLineKind::BadHeader;
}

// The section a readable header line names, as SimpleIni compares names
// (blanks around it dropped, ASCII letters folded).
QString headerKey(const QString& line)
{
    const QString text = stripBlanks(line);
    QString name = stripBlanks(text.mid(1, text.indexOf(u']') - 1));
    for (QChar& c : name)
        if (c.unicode() < 128)
            c = c.toLower();
    return name;
}

} // namespace

// CSimpleIniA is SimpleIni's case-insensitive flavour (its comparison folds
// ASCII letters; CSimpleIniCaseA is the case-sensitive one). It holds the
// file as UTF-8 text; the file on disk is code page 1251 (or UTF-8 with a
// byte order mark).
struct TIniFile::Impl {
    QString fileName;
    bool loaded = false;
    QByteArray raw; // the file's bytes as last read or written
    bool utf8 = false;
    CSimpleIniA ini{false, false, false};
    // Lines SimpleIni must not see stand in it as a placeholder: an empty
    // section for a header block, a key without value for a stray line, named
    // after a tag no file holds. Save puts the lines back in their place.
    const QString shelfTag = QStringLiteral("zel-unread ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QHash<QString, QString> shelved; // placeholder line -> the lines it stands for
    // SimpleIni writes a header as "[name]": blanks before it and text after
    // "]" (a comment) would be lost. Each section's first header line as the
    // file has it, by headerKey.
    QHash<QString, QString> headers;
    QList<TIniFileLine> unreadable;

    explicit Impl(const QString& name)
        : fileName(name)
    {
    }

    bool IsShelf(const char* name) const
    {
        return Utf8Text(name).startsWith(shelfTag, Qt::CaseInsensitive);
    }

    // The text with every line it cannot read replaced by a placeholder.
    QString Shelve(const QString& text)
    {
        shelved.clear();
        headers.clear();
        unreadable.clear();
        const QStringList lines = text.split(u'\n');
        QStringList out;
        for (qsizetype i = 0; i < lines.size();) {
            const QString line = withoutCr(lines.at(i));
            const TLineKind kind = classify(line);
            // The first one: SimpleIni merges the others into its section.
            // A NUL ends what SimpleIni reads of the file: written back, it
            // would hide every line after it.
            if (kind == TLineKind::Header && !line.contains(QChar(0)) && !headers.contains(headerKey(line)))
                headers.insert(headerKey(line), line);
            if (kind != TLineKind::BadHeader && kind != TLineKind::Stray) {
                out << lines.at(i++);
                continue;
            }
            unreadable.append({int(i + 1), line});
            qsizetype end = i + 1;
            if (kind == TLineKind::BadHeader) {
                // Its keys belong to no section we know: they go with it.
                while (end < lines.size() && !isHeader(classify(withoutCr(lines.at(end)))))
                    ++end;
                while (end > i + 1 && classify(withoutCr(lines.at(end - 1))) == TLineKind::Blank)
                    --end;
            }
            QStringList block;
            for (qsizetype k = i; k < end; ++k)
                block << withoutCr(lines.at(k));
            const QString name = shelfTag + u' ' + QString::number(shelved.size() + 1);
            const QString placeholder = kind == TLineKind::BadHeader ? u'[' + name + u']' : name + u'=';
            shelved.insert(placeholder, block.join(u'\n'));
            out << placeholder;
            i = end;
        }
        return out.join(u'\n');
    }

    QString Unshelve(const QString& text) const
    {
        if (shelved.isEmpty() && headers.isEmpty())
            return text;
        QStringList lines = text.split(u'\n');
        for (QString& line : lines) {
            const auto found = shelved.constFind(line);
            if (found != shelved.constEnd()) {
                line = *found;
                continue;
            }
            if (classify(line) != TLineKind::Header)
                continue;
            const auto header = headers.constFind(headerKey(line));
            if (header != headers.constEnd())
                line = *header;
        }
        return lines.join(u'\n');
    }

    // Reads the file as it is now. A missing or unreadable file reads as an
    // empty one: GetPrivateProfileString returns the caller's default when
    // the file does not exist, and the system relies on it (Settings.ini and
    // bgl.ini are opened whether or not they exist, and their keys then read
    // their defaults).
    void Refresh()
    {
        QByteArray bytes;
        QFile file(fileName);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        if (loaded && bytes == raw)
            return;
        Parse(bytes);
    }

    void Parse(const QByteArray& bytes)
    {
        raw = bytes;
        loaded = true;
        utf8 = bytes.startsWith(kUtf8Bom);
        const QString text = utf8 ? Utf8Text(bytes.mid(kUtf8Bom.size())) : FromCp1251(bytes);
        QByteArray data = Shelve(text).toUtf8();
        // SimpleIni takes a mark at the start of its data for the file's own
        // and drops it; here it is text (Utf8Text), so it must not stand
        // first.
        if (data.startsWith(kUtf8Bom))
            data.prepend('\n');
        ini.Reset();
        ini.SetQuotes(true); // a value in double quotes loses them
        ini.SetSpaces(false); // "key=value", as the profile API writes
        ini.LoadData(data.constData(), size_t(data.size()));
    }

    [[noreturn]] void WriteError() const
    {
        throw EIniFileException(QStringLiteral("Unable to write to %1").arg(fileName));
    }

    // Writes the whole file (CR LF line ends, in the file's code page) and
    // takes back what is now on disk, so that a character the code page lacks
    // reads as the '?' the file holds.
    void Save()
    {
        std::string out;
        if (ini.Save(out, false) < 0)
            WriteError();
        QString text = Utf8Text(QByteArrayView(out.data(), qsizetype(out.size())));
        // SimpleIni puts two blank lines before each section; one will do.
        while (text.contains(QStringLiteral("\n\n\n")))
            text.replace(QStringLiteral("\n\n\n"), QStringLiteral("\n\n"));
        text = Unshelve(text);
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        QByteArray bytes = utf8 ? kUtf8Bom + text.toUtf8() : ToCp1251(text);
        // A code-page file whose text begins with the mark's three characters
        // (a blank line before them SimpleIni dropped) must not turn into a
        // UTF-8 file: a blank line keeps them text.
        if (!utf8 && bytes.startsWith(kUtf8Bom))
            bytes.prepend("\r\n");
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            WriteError();
        if (file.write(bytes) != bytes.size() || !file.flush())
            WriteError();
        file.close();
        if (file.error() != QFileDevice::NoError)
            WriteError();
        Parse(bytes);
    }

    const char* Value(const QString& section, const QString& ident)
    {
        Refresh();
        return ini.GetValue(key(section).constData(), key(ident).constData(), nullptr);
    }

    QStringList Keys(const QString& section)
    {
        Refresh();
        CSimpleIniA::TNamesDepend names;
        ini.GetAllKeys(key(section).constData(), names);
        names.sort(CSimpleIniA::Entry::LoadOrder());
        QStringList result;
        for (const auto& entry : names)
            if (!IsShelf(entry.pItem))
                result << Utf8Text(entry.pItem);
        return result;
    }
};

TIniFile::TIniFile(const QString& fileName)
    : d(std::make_unique<Impl>(fileName))
{
}

TIniFile::~TIniFile() = default;

const QString& TIniFile::FileName() const
{
    return d->fileName;
}

QString TIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const
{
    const char* value = d->Value(section, ident);
    return value ? Utf8Text(value) : defaultValue;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value)
{
    d->Refresh();
    const QByteArray v = stripBlanks(value).toUtf8();
    if (d->ini.SetValue(key(section).constData(), key(ident).constData(), v.constData()) < 0)
        d->WriteError();
    d->Save();
}

int TIniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) const
{
    // StrToIntDef takes "$hex" and "0xhex" as Delphi's TIniFile does.
    return StrToIntDef(ReadString(section, ident, QString()), defaultValue);
}

void TIniFile::WriteInteger(const QString& section, const QString& ident, int value)
{
    WriteString(section, ident, IntToStr(value));
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString& section, const QString& ident, bool value)
{
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString& section) const
{
    return !d->Keys(section).isEmpty();
}

bool TIniFile::ValueExists(const QString& section, const QString& ident) const
{
    return d->Value(section, ident) != nullptr;
}

void TIniFile::DeleteKey(const QString& section, const QString& ident)
{
    if (!d->Value(section, ident))
        return;
    d->ini.Delete(key(section).constData(), key(ident).constData(), false);
    // Delphi's TIniFile.DeleteKey ignores the result of the profile call.
    try {
        d->Save();
    } catch (const EIniFileException&) {
        d->loaded = false; // the disk still has the key: read it again
    }
}

void TIniFile::EraseSection(const QString& section)
{
    d->Refresh();
    if (!d->ini.GetSection(key(section).constData()))
        return;
    d->ini.Delete(key(section).constData(), nullptr, false);
    d->Save();
}

QStringList TIniFile::ReadSection(const QString& section) const
{
    return d->Keys(section);
}

void TIniFile::ReadSection(const QString& section, QStringList& strings) const
{
    strings = ReadSection(section);
}

QStringList TIniFile::ReadSections() const
{
    d->Refresh();
    CSimpleIniA::TNamesDepend names;
    d->ini.GetAllSections(names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList result;
    for (const auto& entry : names) {
        // Keys above the first section header belong to no section.
        if (*entry.pItem && !d->IsShelf(entry.pItem))
            result << Utf8Text(entry.pItem);
    }
    return result;
}

void TIniFile::ReadSections(QStringList& strings) const
{
    strings = ReadSections();
}

QStringList TIniFile::ReadSectionValues(const QString& section) const
{
    QStringList result;
    for (const QString& ident : d->Keys(section))
        result << ident + u'=' + ReadString(section, ident, QString());
    return result;
}

void TIniFile::ReadSectionValues(const QString& section, QStringList& strings) const
{
    strings = ReadSectionValues(section);
}

QList<TIniFileLine> TIniFile::UnreadableLines() const
{
    d->Refresh();
    return d->unreadable;
}

void TIniFile::UpdateFile()
{
}
