#include "ComUnits/uBaseFormSettings.h"

#include <algorithm>

namespace {
TFilesForEMail* GFilesForEMail = nullptr;
}

void TFilesForEMail::Add(const QString& fileName)
{
    const auto at = std::lower_bound(FFiles.begin(), FFiles.end(), fileName);
    if (at == FFiles.end() || *at != fileName)
        FFiles.insert(at, fileName);
}

TFilesForEMail* FilesForEMail()
{
    return GFilesForEMail;
}

void CreateFilesForEMail()
{
    if (!GFilesForEMail)
        GFilesForEMail = new TFilesForEMail;
}

void FreeFilesForEMail()
{
    delete GFilesForEMail;
    GFilesForEMail = nullptr;
}
