// trassomat-cli layout: a layout file against the installation. "layout
// check" tells which model files the layout refers to and which of them are
// not below the resource folder.

#include "CliCommand.h"
#include "PrintableText.h"
#include "TerminalProgress.h"
#include "modeldb/DatabaseCheck.h"
#include "modeldb/ModelLookup.h"
#include "modeldb/clsADO.h"
#include "shell/SettingKeys.h"
#include "signals/LayoutModels.h"
#include "support/EepPath.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

const QString kCheck = QStringLiteral("check");
const QString kJson = QStringLiteral("--json");

// Pairs one reference from the layout with what the search for it found. printLines and printJson
// tell missing from present by `file` alone, so a present model must carry a non-empty path here.
struct Checked {
    LayoutModels::Reference reference;
    QString file;  // the native file it resolves to; empty when missing
    // Filled by findElsewhere, which is given the missing models only; it stays empty for a
    // present model and when the model database cannot be used.
    QStringList elsewhere;
};

class LayoutCommand : public CliCommand {
public:
    LayoutCommand()
    {
        CliSyntax& syntax = declare();
        syntax.addPositional(QStringLiteral("ACTION"),
                             QStringLiteral("check: the models the layout refers to, and which are not installed"));
        syntax.completeWords(QStringLiteral("ACTION"), {kCheck});
        syntax.addPositional(QStringLiteral("LAYOUT.anl3"), QStringLiteral("the layout file"));
        syntax.completeFiles(QStringLiteral("LAYOUT.anl3"), {QStringLiteral("anl3")});
        syntax.addSwitch(kJson, QStringLiteral("print the result as a JSON array"));
    }
    QString name() const override { return QStringLiteral("layout"); }
    QString summary() const override
    {
        return QStringLiteral("check a layout's model files against the installed EEP");
    }
    QString details() const override
    {
        return QStringLiteral(
            "check reads every model the layout refers to (its gsbname attributes, and every other attribute "
            "whose value is a path \\...\\NAME.gsb, .3dm, .mod2 or .def) and looks for it below the resource "
            "folder as EEP does, without regard to case. It prints one line per model, the missing ones first: "
            "missing<TAB>COUNT<TAB>PATH[<TAB>ELSEWHERE...] and present<TAB>COUNT<TAB>PATH, PATH as the layout "
            "writes it and COUNT how often it does; ELSEWHERE are the installed models with the same file name "
            "in another folder, named when the model database (db build) is sound. --json gives an array of "
            "objects with path, count, present, file (the installed file, or null) and elsewhere. Exit 0 when "
            "every model is installed, 1 when one is missing or the layout cannot be read.");
    }

    QString checkArguments(const CliArguments& arguments) const override
    {
        const QString& action = arguments.positional().first();
        if (action != kCheck)
            return QStringLiteral("unknown action '%1': check").arg(action);
        return QString();
    }
    // The installation supplies the resource folder; a line that names one with --resbase does not
    // need it for that.
    bool usesEepInstallation(const CliArguments& arguments) const override
    {
        return !arguments.has(QStringLiteral("--resbase"));
    }

    int run(CliContext& context, const CliArguments& arguments) override
    {
        // Tested before the layout is read: with a folder that does not exist, every model would
        // be reported as missing, which says nothing about the layout.
        if (context.respfad.isEmpty() || !QFileInfo(context.respfad).isDir()) {
            context.err << "trassomat-cli layout: no EEP resource folder"
                        << (context.respfad.isEmpty()
                                ? QString()
                                : QStringLiteral(" at ") + printableText(QDir::toNativeSeparators(context.respfad)))
                        << "; name one with --resbase DIR\n";
            return kExitFailed;
        }
        const QString layout = QDir::fromNativeSeparators(arguments.positional().at(1));
        QList<LayoutModels::Reference> references;
        TerminalProgress job(context.err);
        const Failure failure = LayoutModels::read(layout, references, job);
        job.finishLine();
        if (failure.failed()) {
            context.err << "trassomat-cli layout: " << failure.english() << "\n";
            return kExitFailed;
        }

        // One cache serves the whole loop, so it must outlive every toNative call below that is
        // given its address.
        EepPath::FolderCache folders;
        QList<Checked> missing;
        QList<Checked> present;
        for (const LayoutModels::Reference& reference : references) {
            // toNative only yields a path; whether the model is installed is decided by isFile()
            // on the next line. A folder that happens to bear the model's name therefore counts as
            // missing.
            const QString file = EepPath::toNative(context.respfad, reference.path, &folders);
            if (QFileInfo(file).isFile())
                present.append(Checked{reference, file, {}});
            else
                missing.append(Checked{reference, QString(), {}});
        }
        // Ignores case, so two spellings such as \Haus.3dm and \HAUS.3dm compare as equal. The
        // stable sorts below then leave them in the order in which the layout reader delivered
        // them, which keeps the output the same from run to run.
        const auto byPath = [](const Checked& a, const Checked& b) {
            return a.reference.path.compare(b.reference.path, Qt::CaseInsensitive) < 0;
        };
        std::stable_sort(missing.begin(), missing.end(), byPath);
        std::stable_sort(present.begin(), present.end(), byPath);
        // The database is opened only when there is a missing model to look for. A layout whose
        // models are all installed needs no database and gives no warning about one.
        if (!missing.isEmpty())
            findElsewhere(context, missing);

        // Goes to standard error, so that standard output stays empty for a script. With --json
        // the empty array already says the same.
        if (references.isEmpty() && !arguments.has(kJson))
            context.err << "trassomat-cli layout: the layout refers to no model file\n";
        if (arguments.has(kJson))
            printJson(context, missing + present);
        else
            printLines(context, missing + present);
        // A layout without any reference also ends here with success, because nothing is missing.
        return missing.isEmpty() ? kExitOk : kExitFailed;
    }

private:
    // Only a database its check finds sound is asked, as the tabs ask it.
    static void findElsewhere(CliContext& context, QList<Checked>& missing)
    {
        // Trouble with the database does not end the command: findElsewhere writes a note, leaves
        // the `elsewhere` lists empty, and the missing models are still printed. The exit code is
        // unaffected, since it depends on `missing` alone.
        const QString password = SettingKeys::read(context.settings, SettingKeys::DbPassword);
        const Failure checked = DatabaseCheck::examineFolder(context.databaseFolder, password);
        if (checked.failed()) {
            context.err << "trassomat-cli layout: the model database is not usable (" << checked.english()
                        << "), so other folders are not named; 'trassomat-cli db build' makes one\n";
            return;
        }
        clsADO database;
        // The file has to be set before openDB, which is given nothing but the password.
        database.file = DatabaseCheck::databaseFile(context.databaseFolder);
        if (!database.openDB(password)) {
            context.err << "trassomat-cli layout: " << DatabaseCheck::cannotOpenText() << "\n";
            return;
        }
        // Named as a layout names its models.
        for (Checked& model : missing) {
            // Taken by value because the name may get a leading backslash: Haus\A.3dm from the
            // database becomes \Haus\A.3dm, the form in which the layout writes its paths.
            for (QString other : ModelLookup::sameFileName(database, model.reference.path)) {
                if (!other.startsWith(QLatin1Char('\\')))
                    other.prepend(QLatin1Char('\\'));
                model.elsewhere.append(other);
            }
        }
        database.closeDB();
    }

    static void printLines(CliContext& context, const QList<Checked>& models)
    {
        for (const Checked& model : models) {
            // The tabs separate the fields, so each path passes through printableText; a tab
            // inside a path comes out as \x09 and cannot shift the columns.
            context.out << (model.file.isEmpty() ? "missing" : "present") << '\t' << model.reference.count << '\t'
                        << printableText(model.reference.path);
            for (const QString& other : model.elsewhere)
                context.out << '\t' << printableText(other);
            context.out << '\n';
        }
    }

    // Paths go in as they are, without printableText: the JSON writer escapes quotes, backslashes
    // and control characters below U+0020 itself, and a script gets the exact text back.
    static void printJson(CliContext& context, const QList<Checked>& models)
    {
        QJsonArray array;
        for (const Checked& model : models) {
            array.append(QJsonObject{
                {QStringLiteral("path"), model.reference.path},
                {QStringLiteral("count"), model.reference.count},
                {QStringLiteral("present"), !model.file.isEmpty()},
                {QStringLiteral("file"),
                 model.file.isEmpty() ? QJsonValue() : QJsonValue(QDir::toNativeSeparators(model.file))},
                {QStringLiteral("elsewhere"), QJsonArray::fromStringList(model.elsewhere)},
            });
        }
        // The indented form already ends with a line break, so none is added. No models at all
        // give an empty array, which is still valid JSON.
        context.out << QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
    }
};

TRASSOMAT_CLI_COMMAND(LayoutCommand);

}  // namespace
