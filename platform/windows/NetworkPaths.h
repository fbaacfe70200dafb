#pragma once
// Universal (network) names of paths.
//
// On Windows a drive letter may be mapped to a network share; the universal
// name of "N:\Reports" is then "\\server\share\Reports", which stays valid on
// every computer. Other systems have no drive letters: a network share is
// mounted somewhere in the one tree and its local path is the name every
// program uses, so paths stay as they are.
#include <QString>

// The universal name of an absolute path on a mapped drive; the path itself
// when it lies on no mapped drive or the name cannot be had.
QString GetUniversalName(const QString& path);

// The absolute, normalised path (ExpandFileName); on Windows, a path on a
// drive letter is then given its universal name.
QString ExpandUNCFileName(const QString& fileName);
