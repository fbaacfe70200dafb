#pragma once
// The INI-file object the system uses: Delphi's TIniFile over the Windows
// profile API, on the maintained SimpleIni parser.
//
// Behaviour as Windows gives it:
// - Every call reads the file as it is on disk at that moment (an edit made by
//   another object or program is seen at once) and every write rewrites the
//   file at once (write-through); there is nothing to flush.
// - A missing (or unreadable) file reads as an empty one: every read returns
//   its default. The constructor does not touch the disk; the first write
//   creates the file.
// - Sections and keys are found without regard to (ASCII) letter case;
//   section names may hold "/" ("KRZ/BQ.dll/OrderBy").
// - Values lose the blanks around them and keep inner ones; a value enclosed
//   in double quotes loses the quotes.
// - The file is 8-bit code page 1251 with CR LF line ends, read and written
//   through the Cp1251 codec; a file beginning with the UTF-8 byte order mark
//   is read as UTF-8 and stays UTF-8 (with the mark) when written.
// - A write that cannot reach the disk raises EIniFileException
//   "Unable to write to <file>".
// - A line the object does not understand is kept as it stands and never
//   rewritten: a section header without its closing "]" (or with a blank
//   name) together with the lines under it up to the next good header, and a
//   line that is neither a key with "=", a comment nor blank. Their keys are
//   not read (to which section they belong is a guess); UnreadableLines names
//   them, so that the caller can tell the user.
// Not thread-safe.
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

#include "platform/rtl/Exceptions.h"

// A line of an INI file that could not be read: its number (from 1) and its
// text without the line end.
struct TIniFileLine {
    int Number = 0;
    QString Text;
};

class TIniFile {
public:
    explicit TIniFile(const QString& fileName);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    // The name as given to the constructor.
    const QString& FileName() const;

    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const;
    void WriteString(const QString& section, const QString& ident, const QString& value);
    // The text as an integer (decimal, "$hex" or "0xhex"); the default for a
    // missing key or any text that is not such a number.
    int ReadInteger(const QString& section, const QString& ident, int defaultValue) const;
    void WriteInteger(const QString& section, const QString& ident, int value);
    // ReadInteger(section, ident, defaultValue ? 1 : 0) != 0: "1", "-1" and any
    // other non-zero number read true, "0" false, a text like "true" or an
    // empty value the default.
    bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
    // Writes "1" or "0".
    void WriteBool(const QString& section, const QString& ident, bool value);

    // The section has at least one key (Delphi: ReadSection gives a key).
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;
    // Removes the key; nothing when it is not there.
    void DeleteKey(const QString& section, const QString& ident);
    // Removes the section with all its keys.
    void EraseSection(const QString& section);

    // The keys of a section, in file order.
    QStringList ReadSection(const QString& section) const;
    void ReadSection(const QString& section, QStringList& strings) const;
    // The names of all sections, in file order.
    QStringList ReadSections() const;
    void ReadSections(QStringList& strings) const;
    // "key=value" for every key of a section.
    QStringList ReadSectionValues(const QString& section) const;
    void ReadSectionValues(const QString& section, QStringList& strings) const;

    // The lines of the file as it is now that cannot be read (see above), in
    // file order; for a header without "]" only the header line.
    QList<TIniFileLine> UnreadableLines() const;

    // Every write is on disk already; kept for the callers that flush.
    void UpdateFile();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
