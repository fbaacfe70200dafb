// Fuzz target: the INI object. The input is a settings file as it may lie on
// disk. Reading it must not fail, and writing one key must change nothing
// else: every other section reads afterwards as it read before.
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/rtl/IniFiles.h"

namespace {

const QString WrittenSection = QStringLiteral("ZelFuzzWritten");

QMap<QString, QStringList> Contents(const TIniFile& ini)
{
    QMap<QString, QStringList> contents;
    for (const QString& section : ini.ReadSections())
        if (section.compare(WrittenSection, Qt::CaseInsensitive) != 0)
            contents[section.toUpper()] += ini.ReadSectionValues(section);
    return contents;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Settings.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    try {
        TIniFile ini(path);
        const QMap<QString, QStringList> before = Contents(ini);
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            for (const QString& pair : it.value())
                ini.ReadInteger(it.key(), pair.section(u'=', 0, 0), 0);
        ini.WriteString(WrittenSection, QStringLiteral("Key"), QStringLiteral("Значение"));
        if (ini.ReadString(WrittenSection, QStringLiteral("Key"), QString()) != QStringLiteral("Значение"))
            std::abort();
        if (Contents(ini) != before)
            std::abort();
    } catch (const EIniFileException&) {
        // A file that cannot be written is reported, not a fault.
    }
    return 0;
}
