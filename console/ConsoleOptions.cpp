/*
 * Defines the console's command-line options once and reads them in two passes. LanguageArgument
 * parses only to fetch --lang, before translations are set up. ParseConsoleOptions then parses
 * again and returns a TConsoleOptions holding either the values, a help or version text, or an
 * error. Both passes call AddOptions, so they see the same option set. The descriptions go through
 * Tr, so the second pass should run after the language from the first has been applied. Validation
 * stops at the first problem and reports it in ErrorText with Ok false.
 */
#include "console/ConsoleOptions.h"

#include <QCommandLineParser>

#include "console/ConsoleVersion.h"
#include "console/ConsoleTexts.h"

namespace {

// Option names without dashes. The parser accepts them as --db and, because of the mode set in
// AddOptions, also as -db.
const QString kDb = QStringLiteral("db");
const QString kLang = QStringLiteral("lang");
const QString kUser = QStringLiteral("user");
const QString kList = QStringLiteral("list");
const QString kWalk = QStringLiteral("walk");

void AddOptions(QCommandLineParser& parser)
{
    // With this mode -walk means --walk rather than the letters -w -a -l -k. No option here has a
    // one-letter name, so nothing is lost.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // An option given a value name takes a value; --list is the only one without, so it can only
    // be read with isSet.
    parser.addOption({ kDb, Tr("Папка базы данных или адрес сервера PostgreSQL (postgresql://пользователь@сервер:порт/база)."),
        Tr("папка|адрес") });
    parser.addOption({ kLang, Tr("Язык интерфейса: ru или en."),
        Tr("язык") });
    parser.addOption({ kUser, Tr("Пользователь: имя входа или полное имя из таблицы пользователей."),
        Tr("имя") });
    parser.addOption({ kList, Tr("Вывести сервисы модулей и их права доступа и выйти.") });
    parser.addOption({ kWalk, Tr("Пройти основной сценарий без участия пользователя, сохраняя снимки окна в папку."),
        Tr("папка") });
}

} // namespace

QString LanguageArgument(const QStringList& Arguments)
{
    QCommandLineParser parser;
    AddOptions(parser);
    parser.parse(Arguments); // other faults are reported by ParseConsoleOptions
    // Empty when --lang is absent. The name is not checked against the known languages here;
    // ParseConsoleOptions does that.
    return parser.value(kLang).trimmed();
}

TConsoleOptions ParseConsoleOptions(const QStringList& Arguments)
{
    TConsoleOptions options;
    QCommandLineParser parser;
    parser.setApplicationDescription(Tr("Консоль сервисов") + QLatin1Char(' ') + ConsoleVersion());
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    AddOptions(parser);

    if (!parser.parse(Arguments)) {
        options.Ok = false;
        options.ErrorText = parser.errorText();
        return options;
    }
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        // helpText is returned rather than calling showHelp, which would print and end the
        // process; the caller decides what to do with it.
        options.HelpText = parser.helpText();
        return options;
    }
    if (parser.isSet(version)) {
        options.HelpText = QStringLiteral("ZelConsole ") + ConsoleVersion() + QLatin1Char('\n');
        return options;
    }
    // No positional arguments are accepted: any word that is not an option value ends parsing with
    // an error that lists them all.
    if (!parser.positionalArguments().isEmpty()) {
        options.Ok = false;
        options.ErrorText = TrFormat("Лишние аргументы: %s", parser.positionalArguments().join(QLatin1Char(' ')));
        return options;
    }
    // Values are trimmed, so --db "  " becomes empty, and the isSet checks below turn that into an
    // error instead of "not given".
    options.DatabaseFolder = parser.value(kDb).trimmed();
    options.Language = parser.value(kLang).trimmed();
    options.UserName = parser.value(kUser).trimmed();
    options.List = parser.isSet(kList);
    options.WalkFolder = parser.value(kWalk).trimmed();

    if (parser.isSet(kDb) && options.DatabaseFolder.isEmpty()) {
        options.Ok = false;
        options.ErrorText = Tr("Не указана папка базы данных");
    } else if (parser.isSet(kUser) && options.UserName.isEmpty()) {
        options.Ok = false;
        options.ErrorText = Tr("Не указано имя пользователя");
    } else if (parser.isSet(kWalk) && options.WalkFolder.isEmpty()) {
        options.Ok = false;
        options.ErrorText = Tr("Не указана папка для снимков");
    } else if (!options.Language.isEmpty() && LanguageIdFromName(options.Language) < 0) {
        options.Ok = false;
        options.ErrorText = TrFormat("Неизвестный язык \"%s\": укажите ru или en", options.Language);
    } else if (options.List && !options.WalkFolder.isEmpty()) {
        options.Ok = false;
        options.ErrorText = Tr("Параметры --list и --walk несовместимы");
    }
    // Ok true with an empty HelpText means the console should start with these values.
    return options;
}
