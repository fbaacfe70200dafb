#pragma once
// The text of --list: one line per service
//   GUID<TAB>name<TAB>hint<TAB>icon name<TAB>number of rights
// followed by one line per right
//   "  "ID<TAB>name
// Tabs and line breaks inside the module's texts are written as blanks, so
// that every line keeps its columns.
#include <QString>

class TModuleCatalog;

QString ServiceListingText(const TModuleCatalog& Catalog);
