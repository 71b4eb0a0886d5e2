// trassomat-cli db build|check|query|stats: the model database of the "Datenbankabfrage" tab.

#include "CliCommand.h"
#include "PrintableText.h"
#include "TerminalProgress.h"
#include "modeldb/DatabaseBuild.h"
#include "modeldb/DatabaseCheck.h"
#include "modeldb/DatabaseQuery.h"
#include "modeldb/ModelQueries.h"
#include "modeldb/clsADO.h"
#include "shell/SettingKeys.h"
#include "support/EepPath.h"
#include "support/Failure.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Turns one action word and its options into a build, a check or a read of the model database, and
// reports the outcome through texts and an exit code. checkArguments settles which options fit the
// action, and run and the methods behind it rely on that when they pick a branch. Queries and
// statistics pass through openSound, which examines the database before opening it, and they close
// it again before they print. Results go to standard output and explanations of a failure to
// standard error, so scripts can read the two apart. The option names are constants because
// declaring an option and looking it up must use the same spelling.
const QString kUpdate = QStringLiteral("--update");
const QString kTexture = QStringLiteral("--texture");
const QString kLight = QStringLiteral("--light");
const QString kLightEntry = QStringLiteral("--light-entry");
const QString kNative = QStringLiteral("--native");
const QString kMesh = QStringLiteral("--mesh");
const QString kModel = QStringLiteral("--model");
const QString kTextureName = QStringLiteral("--texture-name");
const QString kJson = QStringLiteral("--json");

class DbCommand : public CliCommand {
public:
    DbCommand()
    {
        CliSyntax& syntax = declare();
        syntax.addPositional(QStringLiteral("ACTION"),
                             QStringLiteral("build (or update with --update), check, query, or stats"));
        // The same four words are tested in checkArguments and dispatched in run; a new action has
        // to be entered in all three places.
        syntax.completeWords(QStringLiteral("ACTION"), {QStringLiteral("build"), QStringLiteral("check"),
                                                        QStringLiteral("query"), QStringLiteral("stats")});
        syntax.addSwitch(kUpdate, QStringLiteral("build: keep the database and enter only new and changed files"));
        syntax.addValue(kTexture, QStringLiteral("ID"), QStringLiteral("query: the models that use texture ID"));
        syntax.addValue(kLight, QStringLiteral("ID"), QStringLiteral("query: the models that use light ID"));
        syntax.addValue(kLightEntry, QStringLiteral("TEXT"),
                        QStringLiteral("query: an entry of the tab's light list, such as \"Bremslicht(44)\"; "
                                       "\"Blinklicht(32)\" finds every blink light, IDs 32 to 41"));
        syntax.addValue(kMesh, QStringLiteral("NAME"),
                        QStringLiteral("query: the models that use a mesh, named by its file name (\"Wand.mod2\", "
                                       "\".mod2\" may be left out) or by its path below the Modelle folder"));
        syntax.addValue(kModel, QStringLiteral("PATTERN"),
                        QStringLiteral("query: the models whose path below the resource folder matches PATTERN, in "
                                       "which * stands for any text and ? for one character "
                                       "(\"Immobilien\\*\\Haus?.gsb\")"));
        syntax.addValue(kTextureName, QStringLiteral("TEXT"),
                        QStringLiteral("query: the models that use a texture whose line in Parallels\\Texturen.txt "
                                       "of the resource folder (--resbase, else EEP's) holds TEXT"));
        syntax.addSwitch(kJson, QStringLiteral("query with --mesh, --model or --texture-name, and stats: print JSON, "
                                               "for each model its meshes, textures and lights"));
        syntax.addSwitch(kNative, QStringLiteral("query: print each model as a path of this system below the resource "
                                                 "folder (--resbase, else EEP's), one that gsb and preview open"));
    }
    QString name() const override { return QStringLiteral("db"); }
    QString summary() const override
    {
        return QStringLiteral("build, check, query or count the model database of the Datenbankabfrage tab");
    }
    QString details() const override
    {
        // The entries are read from the list that checkArguments compares --light-entry with, so
        // the help names exactly the texts that are accepted.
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
                   "error (exit 1); it needs a sound database. Names and patterns compare without case, as Windows "
                   "compares file names; with --json the models come as an array of objects with \"model\", "
                   "\"meshes\", \"textures\" and \"lights\" (an empty array when none is found).\n"
                   "stats prints the number of models, meshes, track styles, texture IDs and light IDs of a sound "
                   "database, one \"name<TAB>count\" per line, then each mesh that no model uses as "
                   "\"unused<TAB>PATH\".\nThe light entries: ") +
               entries.join(QStringLiteral(", ")) + QLatin1Char('.');
    }

    QString checkArguments(const CliArguments& arguments) const override
    {
        // An empty return value means the arguments are accepted; any other text is the message
        // for the user. The action is tested before the options, so a mistyped action is reported
        // as such and not as a misplaced option.
        const QString action = arguments.positional().first();
        const QStringList queryOptions = {kTexture, kLight, kLightEntry, kMesh, kModel, kTextureName};
        // Counts how many of the selecting options are present, not how they are filled: --mesh
        // with --light gives 2, a bare query gives 0, and both are refused further down.
        int given = 0;
        for (const QString& option : queryOptions)
            given += arguments.has(option) ? 1 : 0;
        if (action != QLatin1String("build") && action != QLatin1String("check") && action != QLatin1String("query") &&
            action != QLatin1String("stats"))
            return QStringLiteral("unknown action '%1' (build, check, query or stats)").arg(action);
        if (arguments.has(kUpdate) && action != QLatin1String("build"))
            return QStringLiteral("--update belongs to build");
        if (arguments.has(kNative) && action != QLatin1String("query"))
            return QStringLiteral("--native belongs to query");
        // These three options are answered by modelQuery, which knows the meshes, textures and
        // lights of each model. The ID and light queries yield model paths alone, so there is
        // nothing for --json to print: "query --light 44 --json" is refused, "query --mesh Wand
        // --json" is accepted.
        const bool modelQuery = arguments.has(kMesh) || arguments.has(kModel) || arguments.has(kTextureName);
        if (arguments.has(kJson) && action != QLatin1String("stats") &&
            !(action == QLatin1String("query") && modelQuery))
            return QStringLiteral("--json belongs to stats and to query with --mesh, --model or --texture-name");
        // build, check and stats take no selecting option, and their arguments are settled here;
        // everything below concerns query.
        if (action != QLatin1String("query")) {
            if (given > 0)
                return QStringLiteral(
                    "--texture, --light, --light-entry, --mesh, --model and --texture-name belong "
                    "to query");
            return QString();
        }
        // The selecting options cannot be combined, because query and modelQuery each follow the
        // first one they find and would silently ignore a second.
        if (given != 1)
            return QStringLiteral(
                "query needs one of --texture ID, --light ID, --light-entry TEXT, --mesh NAME, "
                "--model PATTERN and --texture-name TEXT");
        // An option given with an empty text still counts as present, so it passes the count above
        // and has to be caught here.
        for (const QString& option : {kMesh, kModel, kTextureName}) {
            if (arguments.has(option) && arguments.value(option).isEmpty())
                return QStringLiteral("%1 needs a text").arg(option);
        }
        if (modelQuery)
            return QString();
        // The text must equal a list entry character for character, including case and the number
        // in brackets. "bremslicht(44)" therefore does not match an entry "Bremslicht(44)".
        if (arguments.has(kLightEntry)) {
            for (const DatabaseQuery::LightEntry& entry : DatabaseQuery::lightEntries()) {
                if (entry.text == arguments.value(kLightEntry))
                    return QString();
            }
            return QStringLiteral("--light-entry '%1' is no entry of the light list").arg(arguments.value(kLightEntry));
        }
        // Exactly one selecting option is present and the other four have been dealt with, so
        // without --texture it can only be --light. A typedId of 0 counts as no usable number,
        // which is why 0 itself is refused as an ID.
        const QString option = arguments.has(kTexture) ? kTexture : kLight;
        if (DatabaseQuery::typedId(arguments.value(option)) == 0)
            return QStringLiteral("%1 needs a number other than 0, not '%2'").arg(option, arguments.value(option));
        return QString();
    }

    // A build, and a query for paths of this system, without --resbase read the registered resource folder.
    bool usesEepInstallation(const CliArguments& arguments) const override
    {
        const QString action = arguments.positional().first();
        // --texture-name counts as well, because modelQuery reads the texture names from a file
        // below the resource folder. So "query --mesh Wand" needs no installation, the same with
        // --native does, and --resbase removes the need in each case.
        return (action == QLatin1String("build") ||
                (action == QLatin1String("query") && (arguments.has(kNative) || arguments.has(kTextureName)))) &&
               !arguments.has(QStringLiteral("--resbase"));
    }

    int run(CliContext& context, const CliArguments& arguments) override
    {
        // Whatever is not build, check or stats ends up in query, so this relies on checkArguments
        // having refused unknown actions.
        const QString action = arguments.positional().first();
        if (action == QLatin1String("build"))
            return build(context, arguments.has(kUpdate));
        if (action == QLatin1String("check"))
            return check(context);
        if (action == QLatin1String("stats"))
            return stats(context, arguments.has(kJson));
        return query(context, arguments);
    }

private:
    static QString password(const CliContext& context)
    {
        // Building, checking and opening all fetch the password here, so a database is examined
        // and opened with the same one it was built with as long as the setting stays unchanged.
        return SettingKeys::read(context.settings, SettingKeys::DbPassword);
    }

    // The process ends soon after the build: what the build holds in memory
    // (a row for every file it entered) goes with the process instead of
    // being freed piece by piece while the user waits. Held here, so that
    // the leak check of the sanitizer builds finds it still in use; a second
    // build in the same process frees the first.
    static DatabaseBuild& buildEndingWithTheProcess(const DatabaseBuildSettings& settings, JobContext& job)
    {
        // A plain pointer has no destructor, so the object it points to is not destroyed when the
        // process ends; a static object or a smart pointer would be. The previous build is deleted
        // before the next is created, so two never occupy memory together, and a reference
        // returned earlier is invalid from then on. On the first call the delete acts on null and
        // does nothing.
        static DatabaseBuild* kept = nullptr;
        delete kept;
        kept = new DatabaseBuild(settings, job);
        return *kept;
    }

    int build(CliContext& context, bool update)
    {
        // Without a resource folder a full build would replace the database by an empty one.
        if (context.respfad.isEmpty() || !QFileInfo(context.respfad).isDir()) {
            // The path is named only when there is one, so an empty setting does not produce a
            // dangling " at ".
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
        // Must be set before run, which is the call that does the work; it puts the closing status
        // on the progress display.
        build.closing = [&job] { job.setStatus(DatabaseBuild::closingStatus()); };
        const DatabaseBuildResult result = build.run();
        // The progress display is ended before any result is printed, so that on a terminal the
        // texts below do not run into it.
        job.finishLine();
        context.out << (result.failed() ? DatabaseBuild::failedText() : DatabaseBuild::finishedText()) << "\n";
        // The error log is reported independently of the outcome: a build can end with the
        // finished text and still have files it could not enter.
        if (!result.errorLog.isEmpty())
            context.out << "error log: " << QDir::toNativeSeparators(result.errorLog) << "\n";
        if (result.failed())
            context.err << "trassomat-cli db: " << result.failure.english() << "\n";
        // A warning is printed but leaves the exit code alone, which depends on result.failed()
        // only.
        if (!result.warning.isEmpty())
            context.err << "trassomat-cli db: warning: " << result.warning << "\n";
        return result.failed() ? kExitFailed : kExitOk;
    }

    // The check's message on standard output, as the tab shows it; what exactly is wrong on standard error.
    int check(CliContext& context)
    {
        // A Failure that has not failed stands for a sound database. It carries no message of its
        // own to show, so the text for that case is supplied in the next statement.
        const Failure result = DatabaseCheck::examineFolder(context.databaseFolder, password(context));
        context.out << (result.failed() ? result.german() : QStringLiteral("Datenbank ist in Ordnung")) << "\n";
        if (result.failed())
            context.err << "trassomat-cli db: " << printableText(result.english()) << "\n";
        return result.failed() ? kExitFailed : kExitOk;
    }

    // The tab asks only a database that its check found sound; opens it into `database`.
    static bool openSound(CliContext& context, clsADO& database)
    {
        // The examination comes first, so a database with a known defect is never opened for a
        // query. Both ways of failing are reported here in full, and callers just return
        // kExitFailed. After true the database is open and the caller has to close it.
        const Failure checked = DatabaseCheck::examineFolder(context.databaseFolder, password(context));
        if (checked.failed()) {
            context.err << "trassomat-cli db: " << checked.german() << " ("
                        << printableText(QDir::toNativeSeparators(DatabaseCheck::databaseFile(context.databaseFolder)))
                        << "): " << printableText(checked.english()) << "\n";
            return false;
        }
        // The file has to be set before openDB, which is handed nothing but the password.
        database.file = DatabaseCheck::databaseFile(context.databaseFolder);
        if (!database.openDB(password(context))) {
            context.err << "trassomat-cli db: " << database.failure().german() << ": "
                        << printableText(database.failure().english()) << "\n";
            return false;
        }
        return true;
    }

    static bool hasResourceFolder(const CliContext& context)
    {
        // An empty path, a path that does not exist and a path that names a file all give false.
        return !context.respfad.isEmpty() && QFileInfo(context.respfad).isDir();
    }

    static QString shownModel(const CliContext& context, const QString& model, bool native)
    {
        // Without native the model is returned exactly as stored. With it the path is joined to
        // context.respfad, so callers must have made sure of the resource folder first; query does
        // this before either kind of query starts. Control characters are left in, and line output
        // has to pass the result through printableText.
        return native ? QDir::toNativeSeparators(EepPath::toNative(context.respfad, model)) : model;
    }

    int query(CliContext& context, const CliArguments& arguments)
    {
        // Answers texture and light queries itself and hands the other three options to
        // modelQuery. The test for --native stands before that split so that it covers both.
        const bool native = arguments.has(kNative);
        // The paths are joined to the resource folder as the tab's preview joins them.
        if (native && !hasResourceFolder(context)) {
            context.err << "trassomat-cli db: no EEP resource folder"
                        << (context.respfad.isEmpty()
                                ? QString()
                                : QStringLiteral(" at ") + printableText(QDir::toNativeSeparators(context.respfad)))
                        << " for --native; give one with --resbase DIR\n";
            return kExitFailed;
        }
        if (arguments.has(kMesh) || arguments.has(kModel) || arguments.has(kTextureName))
            return modelQuery(context, arguments);
        clsADO database;
        if (!openSound(context, database))
            return kExitFailed;
        // The last branch needs no test, since checkArguments let exactly one selecting option
        // through. lightQuery takes a typed ID as well as an entry of the list, so both light
        // options use it.
        DatabaseQuery::Query query;
        if (arguments.has(kTexture))
            query = DatabaseQuery::textureQuery(arguments.value(kTexture));
        else if (arguments.has(kLight))
            query = DatabaseQuery::lightQuery(arguments.value(kLight));
        else
            query = DatabaseQuery::lightQuery(arguments.value(kLightEntry));
        // The paths are collected in a list first, so the database can be closed before the output
        // is written.
        const QStringList models = DatabaseQuery::run(database, query);
        database.closeDB();
        // Standard output holds models only, so that a script counts its lines.
        if (models.isEmpty()) {
            context.err << "Kein Modell gefunden\n";
            return kExitFailed;
        }
        for (const QString& model : models)
            context.out << printableText(shownModel(context, model, native)) << "\n";
        return kExitOk;
    }

    static QJsonArray numbers(const QList<qint64>& values)
    {
        // Qt offers fromStringList for texts but no such conversion for a list of qint64, so the
        // numbers are appended one by one in their order. An empty list becomes an empty array.
        QJsonArray array;
        for (qint64 value : values)
            array.append(value);
        return array;
    }

    int modelQuery(CliContext& context, const CliArguments& arguments)
    {
        const bool native = arguments.has(kNative);
        QList<qint64> textureIds;
        // The texture names stand in a text file of the resource folder, not in the database. That
        // makes the folder necessary even without --native, and the names are turned into IDs
        // before the database is opened.
        if (arguments.has(kTextureName)) {
            if (!hasResourceFolder(context)) {
                context.err << "trassomat-cli db: no EEP resource folder for --texture-name, whose "
                               "Parallels\\Texturen.txt names the textures; give one with --resbase DIR\n";
                return kExitFailed;
            }
            textureIds = ModelQueries::textureIdsNamed(context.respfad, arguments.value(kTextureName));
        }
        clsADO database;
        if (!openSound(context, database))
            return kExitFailed;
        // An optional keeps two outcomes apart: no value means the database could not be read, an
        // empty list means the query ran and matched no model.
        std::optional<QList<ModelQueries::ModelUse>> found;
        if (arguments.has(kMesh))
            found = ModelQueries::modelsUsingMesh(database, arguments.value(kMesh));
        else if (arguments.has(kModel))
            found = ModelQueries::modelsAtPath(database, arguments.value(kModel));
        else
            found = ModelQueries::modelsUsingTextures(database, textureIds);
        // The failure is copied before closeDB, so that closing cannot change what is reported
        // below.
        const Failure failure = database.failure();
        database.closeDB();
        if (!found) {
            context.err << "trassomat-cli db: " << clsADO::accessFailedText() << ": "
                        << printableText(failure.english()) << "\n";
            return kExitFailed;
        }
        if (arguments.has(kJson)) {
            QJsonArray array;
            for (const ModelQueries::ModelUse& use : *found) {
                QJsonObject object;
                // The path goes in without printableText, because the JSON writer escapes quotes,
                // backslashes and control characters itself. Doing both would change the value a
                // reader gets back.
                object.insert(QStringLiteral("model"), shownModel(context, use.model, native));
                object.insert(QStringLiteral("meshes"), QJsonArray::fromStringList(use.meshes));
                object.insert(QStringLiteral("textures"), numbers(use.textures));
                object.insert(QStringLiteral("lights"), numbers(use.lights));
                array.append(object);
            }
            // toJson returns UTF-8 bytes, which are decoded again for the text stream. The
            // indented form already ends with a line break, so none is added.
            context.out << QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
        } else {
            for (const ModelQueries::ModelUse& use : *found)
                context.out << printableText(shownModel(context, use.model, native)) << "\n";
        }
        // Tested after the output, so with --json an empty result still prints a valid empty array
        // on standard output before the message and the failing exit code.
        if (found->isEmpty()) {
            context.err << "Kein Modell gefunden\n";
            return kExitFailed;
        }
        return kExitOk;
    }

    int stats(CliContext& context, bool json)
    {
        clsADO database;
        if (!openSound(context, database))
            return kExitFailed;
        // As in modelQuery, a missing value means failed access; a database without models is
        // still counted and gives zeros.
        const std::optional<ModelQueries::Statistics> counted = ModelQueries::statistics(database);
        const Failure failure = database.failure();
        database.closeDB();
        if (!counted) {
            context.err << "trassomat-cli db: " << clsADO::accessFailedText() << ": "
                        << printableText(failure.english()) << "\n";
            return kExitFailed;
        }
        if (json) {
            QJsonObject object;
            object.insert(QStringLiteral("models"), counted->models);
            object.insert(QStringLiteral("meshes"), counted->meshes);
            object.insert(QStringLiteral("trackStyles"), counted->trackStyles);
            object.insert(QStringLiteral("textures"), counted->textures);
            object.insert(QStringLiteral("lights"), counted->lights);
            // The unused meshes form one array here, while the text output below gives each its
            // own line.
            object.insert(QStringLiteral("unusedMeshes"), QJsonArray::fromStringList(counted->unusedMeshes));
            context.out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
            return kExitOk;
        }
        // Name and count are separated by a tab because a name may hold a space, as "track styles"
        // does; a script has to split at the tab.
        context.out << "models\t" << counted->models << "\n"
                    << "meshes\t" << counted->meshes << "\n"
                    << "track styles\t" << counted->trackStyles << "\n"
                    << "textures\t" << counted->textures << "\n"
                    << "lights\t" << counted->lights << "\n";
        // These lines follow the five counts and repeat the word "unused" for each mesh, so their
        // number varies and may be zero.
        for (const QString& mesh : counted->unusedMeshes)
            context.out << "unused\t" << printableText(mesh) << "\n";
        return kExitOk;
    }
};

TRASSOMAT_CLI_COMMAND(DbCommand);

}  // namespace
