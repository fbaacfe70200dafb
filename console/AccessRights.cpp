/*
 * Keeps the console's per-service rights in its INI file, one section per service whose identifier
 * is trimmed and upper-cased, and one boolean key per right ID. A write that fails leaves the
 * choice in an in-memory map, and reads look there before the file, so the choice holds while the
 * console runs. AccessMode reads the rights of a service's list in order and turns them into a
 * text of '1' and '0' characters.
 */
#include "console/AccessRights.h"

#include <QDir>

#include "console/ConsoleTexts.h"
#include "platform/rtl/IniFiles.h"

TAccessRights::TAccessRights(const QString& IniFileName)
    : FIni(std::make_unique<TIniFile>(IniFileName))
{
}

TAccessRights::~TAccessRights() = default;

// Each right adds one character after the leading "1": {true, false, true} gives "1101", and an
// empty list gives "1".
QString TAccessRights::AccessModeText(const QList<bool>& Granted)
{
    QString mode = QStringLiteral("1");
    for (const bool granted : Granted)
        mode += granted ? QLatin1Char('1') : QLatin1Char('0');
    return mode;
}

QString TAccessRights::SectionOf(const QString& ServiceGUID)
{
    // Identifiers compare without regard to case, so they are stored in one case.
    return QStringLiteral("Access.") + ServiceGUID.trimmed().toUpper();
}

bool TAccessRights::IsGranted(const QString& ServiceGUID, qint32 RightID) const
{
    const QString section = SectionOf(ServiceGUID);
    const QString key = QString::number(RightID);
    // A choice the file did not take wins over what the file holds; the map's key is the section
    // and the right ID joined by a newline.
    const auto unsaved = FUnsaved.constFind(section + QLatin1Char('\n') + key);
    if (unsaved != FUnsaved.constEnd())
        return unsaved.value();
    // A right that is neither unsaved nor in the file is granted.
    return FIni->ReadBool(section, key, true);
}

bool TAccessRights::SetGranted(const QString& ServiceGUID, qint32 RightID, bool Granted)
{
    FErrorText.clear();
    const QString section = SectionOf(ServiceGUID);
    const QString key = QString::number(RightID);
    try {
        FIni->WriteBool(section, key, Granted);
        // Once the file takes the value, an older unsaved choice for that right is dropped, so the
        // file counts again.
        FUnsaved.remove(section + QLatin1Char('\n') + key);
        return true;
    } catch (const std::exception&) {
        FUnsaved.insert(section + QLatin1Char('\n') + key, Granted);
        FErrorText = TrFormat("Права доступа не сохранены: файл %s недоступен для записи",
            QDir::toNativeSeparators(FIni->FileName()));
        return false;
    }
}

QString TAccessRights::AccessMode(const QString& ServiceGUID, const QList<qint32>& RightIDs) const
{
    QList<bool> granted;
    granted.reserve(RightIDs.size());
    for (const qint32 id : RightIDs)
        granted.append(IsGranted(ServiceGUID, id));
    return AccessModeText(granted);
}
