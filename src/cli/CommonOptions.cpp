/*
 * Declares the shared options and turns their parsed values into the choices that resolve the EEP
 * environment. check() returns the text of the first problem it finds; environmentOptions()
 * converts the same arguments but reports nothing, so check() has to come first for a bad value to
 * be noticed. Both get the version from chosenVersion() and so judge it alike.
 */
#include "CommonOptions.h"

#include "shell/EepVersionOption.h"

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
    syntax.addValue(kEep, QStringLiteral("N"), EepVersionOption::eepHelp());
    syntax.addValue(kPlugin, QStringLiteral("N"), EepVersionOption::pluginHelp());
    syntax.completeWords(kEep, EepVersionOption::eepWords());
    syntax.completeWords(kPlugin, EepVersionOption::pluginWords());
    syntax.addSwitch(QStringLiteral("--help"), QStringLiteral("this text"), QStringLiteral("-h"));
    syntax.addSwitch(QStringLiteral("--version"), QStringLiteral("the program's version"));
    return syntax;
}

// An absent option is fine, but one given with an empty value is a problem.
QString checkFolder(const CliArguments& arguments, const QString& option)
{
    if (!arguments.has(option))
        return QString();
    const QString path = arguments.value(option);
    if (path.isEmpty())
        return QStringLiteral("%1 needs a value").arg(option);
    const QFileInfo info(path);
    // Tested before isDir(), which is also false for a missing path and would give the less exact
    // message. Passing both texts to one arg() call keeps a "%1" inside the path from being
    // replaced.
    if (!info.exists())
        return QStringLiteral("%1 needs an existing folder, but '%2' does not exist")
            .arg(option, QDir::toNativeSeparators(path));
    if (!info.isDir())
        return QStringLiteral("%1 needs an existing folder, but '%2' is not a folder")
            .arg(option, QDir::toNativeSeparators(path));
    return QString();
}

// Keeps an option that was not given (nullopt) apart from one given with an empty value.
std::optional<QString> given(const CliArguments& arguments, const QString& option)
{
    return arguments.has(option) ? std::optional<QString>(arguments.value(option)) : std::nullopt;
}

// The outer layer tells whether the given words were valid, the inner one whether there is a
// version at all.
Expected<std::optional<EepVersion>> chosenVersion(const CliArguments& arguments)
{
    return EepVersionOption::fromOptions(given(arguments, kEep), given(arguments, kPlugin));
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
    const Expected<std::optional<EepVersion>> version = chosenVersion(arguments);
    if (!version)
        return version.failure().english();
    // --resbase is checked before --db-folder, so with two bad folders the first is the one
    // reported.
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
    const Expected<std::optional<EepVersion>> version = chosenVersion(arguments);
    // After a failure the version in `options` keeps its initial state, and the reason is dropped
    // here.
    if (version)
        options.version = *version;
    return options;
}

}  // namespace CommonOptions
