#pragma once
// The console's command line:
//   --db <folder>     the database folder (else the setting, else the default)
//   --lang <ru|en>    the user's language (else the setting, else Russian)
//   --user <name>     who works: a login or full name of the users table
//                     (else the login dialog; the walk: the demo administrator)
//   --list            load the modules, print their services, exit
//   --walk <folder>   an unattended walk of the main job with pictures
#include <QString>
#include <QStringList>

struct TConsoleOptions {
    QString DatabaseFolder; // empty: not given
    QString Language;       // empty: not given
    QString UserName;       // empty: not given
    bool List = false;
    QString WalkFolder;     // empty: no walk

    // Parsing: Ok false with ErrorText for a bad command line; HelpText set
    // when --help or --version asked for it (print it and stop).
    bool Ok = true;
    QString ErrorText;
    QString HelpText;
};

// The language named on the command line, looked for before anything else
// is set up (the texts of the other options depend on it); empty when none.
QString LanguageArgument(const QStringList& Arguments);

// Parses Arguments (Arguments[0] is the program). The option descriptions go
// through the translation package, so the language should be set first.
TConsoleOptions ParseConsoleOptions(const QStringList& Arguments);
