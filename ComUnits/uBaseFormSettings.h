#pragma once
// Settings kept for the data forms between uses.
#include <QStringList>

// The list of files prepared for e-mail: sorted, each file once. One list
// lives from the loading of the module to its unloading.
class TFilesForEMail {
public:
    void Add(const QString& fileName);
    const QStringList& Files() const { return FFiles; }
    void Clear() { FFiles.clear(); }

private:
    QStringList FFiles;
};

TFilesForEMail* FilesForEMail();
void CreateFilesForEMail();
void FreeFilesForEMail();
