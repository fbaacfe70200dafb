#pragma once
// The access rights the console grants or refuses per service, and the
// access-mode text that a module receives with InitServiceForm: "1" followed
// by one character per right of the service's access list, in list order,
// '1' granting and '0' refusing that right.
//
// The choices are kept in the console's INI file, section
// [Access.<service identifier>], one key per right ID (1 granted, 0 refused).
// A right that was never set is granted.
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

class TIniFile;

class TAccessRights {
public:
    explicit TAccessRights(const QString& IniFileName);
    ~TAccessRights();

    static QString AccessModeText(const QList<bool>& Granted);

    bool IsGranted(const QString& ServiceGUID, qint32 RightID) const;
    // Remembers the choice. False, with ErrorText(), when the INI file could
    // not be written; the choice still holds while the console runs.
    bool SetGranted(const QString& ServiceGUID, qint32 RightID, bool Granted);

    // The access-mode text of a service with the rights RightIDs (list order).
    QString AccessMode(const QString& ServiceGUID, const QList<qint32>& RightIDs) const;

    QString ErrorText() const { return FErrorText; }

private:
    static QString SectionOf(const QString& ServiceGUID);

    std::unique_ptr<TIniFile> FIni;
    // Choices the file did not take, by section and key.
    QHash<QString, bool> FUnsaved;
    QString FErrorText;
};
