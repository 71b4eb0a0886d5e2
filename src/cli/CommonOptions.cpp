#include "CommonOptions.h"

#include <QDir>
#include <QFileInfo>

namespace CommonOptions {

namespace {

const QString kResbase = QStringLiteral("--resbase");
const QString kDatabaseFolder = QStringLiteral("--db-folder");
const QString kEep = QStringLiteral("--eep");
const QString kPlugin = QStringLiteral("--plugin");

CliSyntax makeSyntax()
{
    CliSyntax syntax;
    syntax.addValue(kResbase, QStringLiteral("DIR"),
                    QStringLiteral("EEP resource folder to use instead of the registered one"));
    syntax.addValue(kDatabaseFolder, QStringLiteral("DIR"),
                    QStringLiteral("folder of the model database instead of the stored setting"));
    syntax.addNumber(kEep, QStringLiteral("N"), QStringLiteral("EEP main version, as if chosen in the version list"),
                     std::nullopt);
    syntax.addNumber(kPlugin, QStringLiteral("N"), QStringLiteral("EEP5 plugin bits (with --eep)"), std::nullopt);
    syntax.addSwitch(QStringLiteral("--help"), QStringLiteral("this text"), QStringLiteral("-h"));
    syntax.addSwitch(QStringLiteral("--version"), QStringLiteral("the program's version"));
    return syntax;
}

QString checkFolder(const CliArguments& arguments, const QString& option)
{
    if (!arguments.has(option))
        return QString();
    const QString path = arguments.value(option);
    if (path.isEmpty())
        return QStringLiteral("%1 needs a value").arg(option);
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("%1 needs an existing folder, but '%2' does not exist")
            .arg(option, QDir::toNativeSeparators(path));
    if (!info.isDir())
        return QStringLiteral("%1 needs an existing folder, but '%2' is not a folder")
            .arg(option, QDir::toNativeSeparators(path));
    return QString();
}

}  // namespace

const CliSyntax& syntax()
{
    static const CliSyntax common = makeSyntax();
    return common;
}

QString describe()
{
    return syntax().describeOptions(
        {{QStringLiteral("--"),
          QStringLiteral("ends the options: what follows are arguments, also when they begin with '-'")}});
}

QString check(const CliArguments& arguments)
{
    if (arguments.has(kPlugin) && !arguments.has(kEep))
        return QStringLiteral("--plugin needs --eep");
    for (const QString& option : {kResbase, kDatabaseFolder}) {
        const QString problem = checkFolder(arguments, option);
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}

SystemEnvironment::Options environmentOptions(const CliArguments& arguments)
{
    SystemEnvironment::Options options;
    options.resbase = arguments.value(kResbase);
    options.databaseFolder = arguments.value(kDatabaseFolder);
    if (arguments.has(kEep))
        options.version = EepVersion{qint32(*arguments.number(kEep)), qint32(arguments.number(kPlugin).value_or(0))};
    return options;
}

}  // namespace CommonOptions
