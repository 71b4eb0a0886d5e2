#include "CommonOptions.h"

namespace {

bool takeValue(const QStringList& arguments, qsizetype& i, const QString& option, QString& value, QString& error)
{
    const QString& argument = arguments[i];
    if (argument.startsWith(option + QLatin1Char('='))) {
        value = argument.mid(option.size() + 1);
        return true;
    }
    if (i + 1 >= arguments.size()) {
        error = QStringLiteral("%1 needs a value").arg(option);
        return false;
    }
    value = arguments[++i];
    return true;
}

bool isOption(const QString& argument, const QString& option)
{
    return argument == option || argument.startsWith(option + QLatin1Char('='));
}

}  // namespace

QString CommonOptions::parse(const QStringList& arguments, CommonOptions& options)
{
    QString error;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        QString value;
        if (isOption(argument, QStringLiteral("--resbase"))) {
            if (!takeValue(arguments, i, QStringLiteral("--resbase"), options.resbase, error))
                return error;
        } else if (isOption(argument, QStringLiteral("--db-folder"))) {
            if (!takeValue(arguments, i, QStringLiteral("--db-folder"), options.databaseFolder, error))
                return error;
        } else if (isOption(argument, QStringLiteral("--eep")) || isOption(argument, QStringLiteral("--plugin"))) {
            const QString option = argument.startsWith(QLatin1String("--eep")) ? QStringLiteral("--eep")
                                                                               : QStringLiteral("--plugin");
            if (!takeValue(arguments, i, option, value, error))
                return error;
            bool ok = false;
            const qint32 number = value.toInt(&ok);
            if (!ok)
                return QStringLiteral("%1 needs an integer, not '%2'").arg(option, value);
            (option == QLatin1String("--eep") ? options.eep : options.plugin) = number;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            options.help = true;
        } else if (argument == QLatin1String("--version")) {
            options.version = true;
        } else {
            options.rest.append(argument);
        }
    }
    if (options.plugin && !options.eep)
        return QStringLiteral("--plugin needs --eep");
    return QString();
}
