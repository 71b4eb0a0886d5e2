// trassomat-cli db build|check|query: the model database of the "Datenbankabfrage" tab.

#include "CliCommand.h"
#include "PrintableText.h"
#include "TerminalProgress.h"
#include "modeldb/DatabaseBuild.h"
#include "modeldb/DatabaseCheck.h"
#include "modeldb/DatabaseQuery.h"
#include "modeldb/clsADO.h"
#include "shell/SettingKeys.h"
#include "support/EepPath.h"
#include "support/Failure.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kUpdate = QStringLiteral("--update");
const QString kTexture = QStringLiteral("--texture");
const QString kLight = QStringLiteral("--light");
const QString kLightEntry = QStringLiteral("--light-entry");
const QString kNative = QStringLiteral("--native");

class DbCommand : public CliCommand {
public:
    DbCommand()
    {
        CliSyntax& syntax = declare();
        syntax.addPositional(QStringLiteral("ACTION"),
                             QStringLiteral("build (or update with --update), check, or query"));
        syntax.completeWords(QStringLiteral("ACTION"),
                             {QStringLiteral("build"), QStringLiteral("check"), QStringLiteral("query")});
        syntax.addSwitch(kUpdate, QStringLiteral("build: keep the database and enter only new and changed files"));
        syntax.addValue(kTexture, QStringLiteral("ID"), QStringLiteral("query: the models that use texture ID"));
        syntax.addValue(kLight, QStringLiteral("ID"), QStringLiteral("query: the models that use light ID"));
        syntax.addValue(kLightEntry, QStringLiteral("TEXT"),
                        QStringLiteral("query: an entry of the tab's light list, such as \"Bremslicht(44)\"; "
                                       "\"Blinklicht(32)\" finds every blink light, IDs 32 to 41"));
        syntax.addSwitch(kNative, QStringLiteral("query: print each model as a path of this system below the resource "
                                                 "folder (--resbase, else EEP's), one that gsb and preview open"));
    }
    QString name() const override { return QStringLiteral("db"); }
    QString summary() const override
    {
        return QStringLiteral("build, check or query the model database of the Datenbankabfrage tab");
    }
    QString details() const override
    {
        QStringList entries;
        for (const DatabaseQuery::LightEntry& entry : DatabaseQuery::lightEntries())
            entries.append(QLatin1Char('"') + entry.text + QLatin1Char('"'));
        return QStringLiteral(
                   "build reads the resource folder (--resbase or the registered one) into the database in the "
                   "database folder (--db-folder or the stored setting) and prints \"Fertig\" or \"Fehler\", then "
                   "\"error log: PATH\" when files could not be entered; on a terminal a progress bar with the "
                   "phase shows on standard error. Exit 0 when the build ended with \"Fertig\". A full build "
                   "replaces the database only when it is complete; while another build of the database or a "
                   "catalogue from it runs, build changes nothing and exits 1.\n"
                   "check prints the check's message, \"Datenbank ist in Ordnung\" for a sound database, and "
                   "exits 0 only then; for any other, standard error says what exactly is wrong.\n"
                   "query prints the found models, one per line as the database stores them (below the resource "
                   "folder, with \"\\\"), in the order of the tab's list; with --native as paths of this system "
                   "below the resource folder. Without a model it prints \"Kein Modell gefunden\" on standard "
                   "error (exit 1); it needs a sound database. The light entries: ") +
               entries.join(QStringLiteral(", ")) + QLatin1Char('.');
    }

    QString checkArguments(const CliArguments& arguments) const override
    {
        const QString action = arguments.positional().first();
        const QStringList queryOptions = {kTexture, kLight, kLightEntry};
        int given = 0;
        for (const QString& option : queryOptions)
            given += arguments.has(option) ? 1 : 0;
        if (action != QLatin1String("build") && action != QLatin1String("check") && action != QLatin1String("query"))
            return QStringLiteral("unknown action '%1' (build, check or query)").arg(action);
        if (arguments.has(kUpdate) && action != QLatin1String("build"))
            return QStringLiteral("--update belongs to build");
        if (arguments.has(kNative) && action != QLatin1String("query"))
            return QStringLiteral("--native belongs to query");
        if (action != QLatin1String("query")) {
            if (given > 0)
                return QStringLiteral("--texture, --light and --light-entry belong to query");
            return QString();
        }
        if (given != 1)
            return QStringLiteral("query needs one of --texture ID, --light ID and --light-entry TEXT");
        if (arguments.has(kLightEntry)) {
            for (const DatabaseQuery::LightEntry& entry : DatabaseQuery::lightEntries()) {
                if (entry.text == arguments.value(kLightEntry))
                    return QString();
            }
            return QStringLiteral("--light-entry '%1' is no entry of the light list").arg(arguments.value(kLightEntry));
        }
        const QString option = arguments.has(kTexture) ? kTexture : kLight;
        if (DatabaseQuery::typedId(arguments.value(option)) == 0)
            return QStringLiteral("%1 needs a number other than 0, not '%2'").arg(option, arguments.value(option));
        return QString();
    }

    // A build, and a query for paths of this system, without --resbase read the registered resource folder.
    bool usesEepInstallation(const CliArguments& arguments) const override
    {
        const QString action = arguments.positional().first();
        return (action == QLatin1String("build") || (action == QLatin1String("query") && arguments.has(kNative))) &&
               !arguments.has(QStringLiteral("--resbase"));
    }

    int run(CliContext& context, const CliArguments& arguments) override
    {
        const QString action = arguments.positional().first();
        if (action == QLatin1String("build"))
            return build(context, arguments.has(kUpdate));
        if (action == QLatin1String("check"))
            return check(context);
        return query(context, arguments);
    }

private:
    static QString password(const CliContext& context)
    {
        return SettingKeys::read(context.settings, SettingKeys::DbPassword);
    }

    // The process ends soon after the build: what the build holds in memory
    // (a row for every file it entered) goes with the process instead of
    // being freed piece by piece while the user waits. Held here, so that
    // the leak check of the sanitizer builds finds it still in use; a second
    // build in the same process frees the first.
    static DatabaseBuild& buildEndingWithTheProcess(const DatabaseBuildSettings& settings, JobContext& job)
    {
        static DatabaseBuild* kept = nullptr;
        delete kept;
        kept = new DatabaseBuild(settings, job);
        return *kept;
    }

    int build(CliContext& context, bool update)
    {
        // Without a resource folder a full build would replace the database by an empty one.
        if (context.respfad.isEmpty() || !QFileInfo(context.respfad).isDir()) {
            context.err << "trassomat-cli db: no EEP resource folder"
                        << (context.respfad.isEmpty()
                                ? QString()
                                : QStringLiteral(" at ") + QDir::toNativeSeparators(context.respfad))
                        << "; give one with --resbase DIR\n";
            return kExitFailed;
        }
        DatabaseBuildSettings settings;
        settings.resourceFolder = context.respfad;
        settings.databaseFolder = context.databaseFolder;
        settings.password = password(context);
        settings.update = update;
        TerminalProgress job(context.err);
        DatabaseBuild& build = buildEndingWithTheProcess(settings, job);
        build.closing = [&job] { job.setStatus(DatabaseBuild::closingStatus()); };
        const DatabaseBuildResult result = build.run();
        job.finishLine();
        context.out << (result.failed ? DatabaseBuild::failedText() : DatabaseBuild::finishedText()) << "\n";
        if (!result.errorLog.isEmpty())
            context.out << "error log: " << QDir::toNativeSeparators(result.errorLog) << "\n";
        if (result.failed)
            context.err << "trassomat-cli db: " << result.failure << "\n";
        if (!result.warning.isEmpty())
            context.err << "trassomat-cli db: warning: " << result.warning << "\n";
        return result.failed ? kExitFailed : kExitOk;
    }

    // The check's message on standard output, as the tab shows it; what exactly is wrong on standard error.
    int check(CliContext& context)
    {
        const Failure result = DatabaseCheck::examineFolder(context.databaseFolder, password(context));
        context.out << (result.failed() ? result.german() : QStringLiteral("Datenbank ist in Ordnung")) << "\n";
        if (result.failed())
            context.err << "trassomat-cli db: " << printableText(result.english()) << "\n";
        return result.failed() ? kExitFailed : kExitOk;
    }

    int query(CliContext& context, const CliArguments& arguments)
    {
        const bool native = arguments.has(kNative);
        // The paths are joined to the resource folder as the tab's preview joins them.
        if (native && (context.respfad.isEmpty() || !QFileInfo(context.respfad).isDir())) {
            context.err << "trassomat-cli db: no EEP resource folder"
                        << (context.respfad.isEmpty()
                                ? QString()
                                : QStringLiteral(" at ") + printableText(QDir::toNativeSeparators(context.respfad)))
                        << " for --native; give one with --resbase DIR\n";
            return kExitFailed;
        }
        // The tab asks only a database that its check found sound.
        const Failure checked = DatabaseCheck::examineFolder(context.databaseFolder, password(context));
        if (checked.failed()) {
            context.err << "trassomat-cli db: " << checked.german() << " ("
                        << printableText(QDir::toNativeSeparators(DatabaseCheck::databaseFile(context.databaseFolder)))
                        << "): " << printableText(checked.english()) << "\n";
            return kExitFailed;
        }
        DatabaseQuery::Query query;
        if (arguments.has(kTexture))
            query = DatabaseQuery::textureQuery(arguments.value(kTexture));
        else if (arguments.has(kLight))
            query = DatabaseQuery::lightQuery(arguments.value(kLight));
        else
            query = DatabaseQuery::lightQuery(arguments.value(kLightEntry));

        clsADO database;
        database.file = DatabaseCheck::databaseFile(context.databaseFolder);
        if (!database.openDB(password(context))) {
            context.err << "trassomat-cli db: " << database.failure().german() << ": "
                        << printableText(database.failure().english()) << "\n";
            return kExitFailed;
        }
        const QStringList models = DatabaseQuery::run(database, query);
        database.closeDB();
        // Standard output holds models only, so that a script counts its lines.
        if (models.isEmpty()) {
            context.err << "Kein Modell gefunden\n";
            return kExitFailed;
        }
        for (const QString& model : models) {
            const QString shown = native ? QDir::toNativeSeparators(EepPath::toNative(context.respfad, model)) : model;
            context.out << printableText(shown) << "\n";
        }
        return kExitOk;
    }
};

TRASSOMAT_CLI_COMMAND(DbCommand);

}  // namespace
