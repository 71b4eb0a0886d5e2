// trassomat-cli catalogue TARGET: the HTML model catalogue of the "Modellkatalog" tab.

#include "CliCommand.h"
#include "CommonOptions.h"
#include "TerminalProgress.h"
#include "catalogue/CatalogueStart.h"
#include "catalogue/Form_Vorschau.h"
#include "modeldb/DatabaseCheck.h"
#include "platform/SystemEnvironment.h"
#include "shell/Documents.h"
#include "shell/SettingKeys.h"
#include "support/DesktopSession.h"
#include "support/UserDialogs.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The names are shared by the constructor, which declares them, and by run() and settings(), which
// look them up. A changed spelling thus stays the same on both sides.
const QString kUpdate = QStringLiteral("--update");
const QString kByFolder = QStringLiteral("--by-folder");
const QString kByCategory = QStringLiteral("--by-category");
const QString kNoPictures = QStringLiteral("--no-pictures");
const QString kLights = QStringLiteral("--lights");
const QString kAxes = QStringLiteral("--axes");
const QString kQuality = QStringLiteral("--quality");

// Nobody to ask on the command line: the run's messages are told in English
// from its result, and the finished catalogue is named, not opened.
class NoDialogs : public UserDialogs {
public:
    // Returns Ok whatever buttons the message offers, so a caller that asks gets its answer at
    // once and the command never waits for input.
    Answer message(const QString&, Icon, Buttons) override { return Answer::Ok; }
    // A null string is also what a cancelled Qt file dialog returns, so the caller sees this as no
    // file chosen.
    QString openFile(const QString&, const QString&, const QString&) override { return QString(); }
    QString browseForFolder(const QString&) override { return QString(); }
    // Reports success although nothing is opened, which leaves the caller no failure to handle;
    // report() prints the path of the index page instead.
    bool openDocument(const QString&) override { return true; }
};

// Control goes through run(): canStart() refuses at the first condition that does not hold,
// settings() gathers the input of the run, and report() turns its result into text and an exit
// code.
class CatalogueCommand : public CliCommand {
public:
    CatalogueCommand()
    {
        CliSyntax& syntax = declare();
        syntax.addPositional(QStringLiteral("TARGET"), QStringLiteral("the folder to write the catalogue into"));
        syntax.addSwitch(kUpdate, QStringLiteral("keep the pictures of an earlier run and replace only its pages"));
        syntax.addSwitch(kByFolder, QStringLiteral("write the catalogue by folder"));
        syntax.addSwitch(kByCategory, QStringLiteral("write the catalogue by EEP category"));
        syntax.addSwitch(kNoPictures, QStringLiteral("leave out the two pictures of each model"));
        syntax.addSwitch(kLights, QStringLiteral("list light IDs and texture IDs in the descriptions"));
        syntax.addSwitch(kAxes, QStringLiteral("list the models' axes in the descriptions"));
        // A value such as 150 passes this range and settings() hands it on as 150, so the cap at
        // 100 that the help names is left to the code that uses the setting.
        syntax.addNumber(kQuality, QStringLiteral("N"),
                         QStringLiteral("JPEG quality of the pictures as the tab's slider; above 100 counts as 100"),
                         CliOption::Range{0, 255}, QStringLiteral("100"));
    }
    QString name() const override { return QStringLiteral("catalogue"); }
    QString summary() const override
    {
        return QStringLiteral("write the HTML model catalogue of the Modellkatalog tab");
    }
    // The text is one paragraph without line breaks, since help() splits it at newlines and wraps
    // each part itself. The pieces of the literal are joined as they stand, so each needs its
    // trailing space to keep the words apart.
    QString details() const override
    {
        return QStringLiteral(
            "Writes the catalogue as the tab's \"Katalog erstellen\" does: the models of the model database (which "
            "must be sound: trassomat-cli db check) by folder and by EEP category (both without --by-folder or "
            "--by-category), each with two rendered pictures and a description, and opens nothing. The categories "
            "and meshes are read below the resource folder (--resbase, else EEP's). A run without --update first "
            "removes the catalogue's own files and folders from TARGET; other files there stay. Only what a catalogue "
            "wrote is removed or replaced (its record is TARGET/.trassomat-katalog): a TARGET whose Kata1, Kata2 or "
            "Bilder holds other files, or whose index.html or other names of the catalogue are files it did not "
            "write, is refused. The EEP version must be 4, 5 or 6 (--eep N where it cannot be detected). On a terminal "
            "a progress bar shows on "
            "standard error. Exit 0 when the catalogue is complete, also when models could not be catalogued: "
            "their reasons are in the log it names.");
    }

    // With --resbase the resource folder comes from the line, so the frame need not report what it
    // could not read of the installation. canStart() still insists on a known EEP version.
    bool usesEepInstallation(const CliArguments& arguments) const override
    {
        return !arguments.has(QStringLiteral("--resbase"));
    }

    int run(CliContext& context, const CliArguments& arguments) override
    {
        // first() needs at least one positional argument; the declared TARGET lets the frame
        // refuse a line without one before this runs. The path is made absolute against the
        // working directory: in /tmp, "out" becomes "/tmp/out".
        const QString target = QFileInfo(arguments.positional().first()).absoluteFilePath();
        // Read once and given to both the database check and the run, so the two work with the
        // same password.
        const QString password = SettingKeys::read(context.settings, SettingKeys::DbPassword);
        if (!canStart(context, target, password))
            return kExitFailed;

        // Naming neither kind means both. Without a switch `both` is true and both flags below
        // become true; with --by-folder alone it is false and the flags are true and false; with
        // both switches each flag is true by itself.
        const bool both = !arguments.has(kByFolder) && !arguments.has(kByCategory);
        // The arguments are plain bools, so their order matters: update, pictures, lights, by
        // folder, by category. The picture flag is negated because its switch leaves something
        // out. --axes is not among them and travels in settings().
        const CatalogueOptions options =
            CatalogueOptions::fixed(arguments.has(kUpdate), !arguments.has(kNoPictures), arguments.has(kLights),
                                    both || arguments.has(kByFolder), both || arguments.has(kByCategory));
        // The dialogs, the progress and the desktop session are declared before the catalogue that
        // works with them, so they are destroyed after it. The session stays owned here; the
        // catalogue gets a plain pointer.
        NoDialogs dialogs;
        TerminalProgress job(context.err);
        const std::unique_ptr<DesktopSession> desktop = SystemEnvironment::openDesktopSession();
        Form_Vorschau catalogue(dialogs, job, desktop.get());
        const CatalogueResult result = catalogue.Speichern(settings(context, arguments, target, password), options);
        // Called for every outcome and before report(), which may write to the same error stream
        // as the progress.
        job.finishLine();
        return report(context, result);
    }

private:
    // What the tab checks before it starts, told on standard error.
    static bool canStart(CliContext& context, const QString& target, const QString& password)
    {
        const QString shownTarget = QDir::toNativeSeparators(target);
        // A TARGET that does not exist yet passes; just an existing entry that is no folder is
        // refused.
        if (QFileInfo::exists(target) && !QFileInfo(target).isDir()) {
            context.err << "trassomat-cli catalogue: " << shownTarget << " is not a folder\n";
            return false;
        }
        if (!context.eepVersion.inRange(4, 6)) {
            context.err << "trassomat-cli catalogue: the EEP version is unknown or not supported (4, 5 or 6); give "
                           "one with --eep N\n";
            return false;
        }
        // An empty path and a path that is no folder share one message. It names the path when
        // there is one ("no EEP resource folder at DIR; ...") and otherwise goes straight on to
        // the hint.
        if (context.respfad.isEmpty() || !QFileInfo(context.respfad).isDir()) {
            context.err << "trassomat-cli catalogue: no EEP resource folder"
                        << (context.respfad.isEmpty()
                                ? QString()
                                : QStringLiteral(" at ") + QDir::toNativeSeparators(context.respfad))
                        << "; give one with --resbase DIR\n";
            return false;
        }
        // The check answers with the text of a problem, and an empty text means that none was
        // found.
        const QString checked = DatabaseCheck::check(context.databaseFolder, password);
        if (!checked.isEmpty()) {
            context.err << "trassomat-cli catalogue: " << checked << " ("
                        << QDir::toNativeSeparators(DatabaseCheck::databaseFile(context.databaseFolder)) << ")\n";
            return false;
        }
        // The run writes and removes files in TARGET, so a database folder lying there is refused
        // before the run begins.
        if (CatalogueStart::databaseInside(context.databaseFolder, target)) {
            context.err << "trassomat-cli catalogue: the model database in "
                        << QDir::toNativeSeparators(context.databaseFolder) << " lies in " << shownTarget
                        << "; choose another folder\n";
            return false;
        }
        return true;
    }

    static CatalogueSettings settings(const CliContext& context, const CliArguments& arguments, const QString& target,
                                      const QString& password)
    {
        CatalogueSettings settings;
        settings.target = target;
        // The fallback must stay equal to the default "100" that the constructor declares for the
        // help. The declared range of 0 to 255 keeps the conversion to int free of loss.
        settings.quality = int(arguments.number(kQuality).value_or(100));
        settings.axes = arguments.has(kAxes);
        settings.databaseFolder = context.databaseFolder;
        settings.password = password;
        settings.homePage = SettingKeys::read(context.settings, SettingKeys::HomePage);
        settings.programFolder = AppFolder();
        settings.dataFolder = EepInstallation::programDataFolder(context.commonAppData);
        // Read again when the run starts, as the tab does.
        settings.resourceFolder = SystemEnvironment::resourceFolderReader(CommonOptions::environmentOptions(arguments));
        return settings;
    }

    static int report(CliContext& context, const CatalogueResult& result)
    {
        // An end other than Completed without a recorded failure is told as a cancelled run; both
        // cases exit with 1.
        if (result.end != CatalogueResult::End::Completed) {
            context.err << "trassomat-cli catalogue: "
                        << (result.failure.failed() ? result.failure.english() : QStringLiteral("cancelled")) << "\n";
            return kExitFailed;
        }
        context.out << "catalogue: " << QDir::toNativeSeparators(result.indexPage) << " (" << result.modelCount
                    << " models)\n";
        if (!result.searchPage.isEmpty())
            context.out << "search: " << QDir::toNativeSeparators(result.searchPage) << "\n";
        // The log line appears when the run names a log file. One error gives "(1 entry)", none or
        // two give "(0 entries)" and "(2 entries)". Entries do not change the exit code.
        if (!result.logFile.isEmpty())
            context.out << "log: " << QDir::toNativeSeparators(result.logFile) << " (" << result.errors.size()
                        << (result.errors.size() == 1 ? " entry" : " entries") << ")\n";
        // Output that cannot be written makes the command fail even though the catalogue itself is
        // complete by then.
        return context.flushOutput() ? kExitOk : kExitFailed;
    }
};

TRASSOMAT_CLI_COMMAND(CatalogueCommand);

}  // namespace
