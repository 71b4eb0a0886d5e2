// trassomat-cli fields: the field table a duplication would copy, so users
// and support can see which controls of an EEP dialog are read and written.

#include "CliCommand.h"
#include "duplicate/ContactPointFields.h"
#include "duplicate/TrackFields.h"
#include "eep/AutoITCopyPaste.h"

namespace {

// Prints the field table that a duplication works from, one tab-separated row per dialog field.
// checkArguments ties the optional TYPE to the chosen table, and run then fills an empty
// AutoITCopyPaste through the builder for tracks or contact points and prints its rows. The EEP
// version in the context decides which table is built, or that there is none.
class FieldsCommand : public CliCommand {
public:
    FieldsCommand()
    {
        declare().addPositional(QStringLiteral("TABLE"), QStringLiteral("track, or contact for a contact point"));
        declare().completeWords(QStringLiteral("TABLE"), {QStringLiteral("track"), QStringLiteral("contact")});
        // Declared optional because only contact takes it; checkArguments demands it there and
        // refuses it with track.
        declare().addOptionalPositional(
            QStringLiteral("TYPE"),
            QStringLiteral("the contact-point type with contact, e.g. \"Kontaktpunkt für Signal\" (quoted)"));
    }
    QString name() const override { return QStringLiteral("fields"); }
    QString summary() const override
    {
        return QStringLiteral("print the dialog fields a duplication copies: control, kind, name");
    }
    QString details() const override
    {
        return QStringLiteral(
            "The table of the EEP version given with --eep N [--plugin N], else of the version chosen in the "
            "window.");
    }
    QString checkArguments(const CliArguments& arguments) const override
    {
        // "track" alone and "contact" with a type pass. "track X" is refused naming X, and
        // "contact" alone reports the missing TYPE.
        const QStringList& given = arguments.positional();
        if (given.first() == QLatin1String("track")) {
            if (given.size() > 1)
                return QStringLiteral("unexpected argument '%1'").arg(given[1]);
        } else if (given.first() == QLatin1String("contact")) {
            if (given.size() < 2)
                return QStringLiteral("missing argument TYPE");
        } else {
            return QStringLiteral("unknown table '%1': track or contact").arg(given.first());
        }
        return QString();
    }
    // Without --eep the version comes from the installation.
    bool usesEepInstallation(const CliArguments& arguments) const override
    {
        return !arguments.has(QStringLiteral("--eep"));
    }

    int run(CliContext& context, const CliArguments& given) override
    {
        const QStringList& arguments = given.positional();
        const QString& kind = arguments.first();
        AutoITCopyPaste table;
        // arguments[1] exists only because checkArguments insisted on it for contact; with track
        // that branch is not evaluated. Either builder returns false when it supplies no table.
        const bool built = kind == QLatin1String("track")
                               ? AddTrackFields(table, context.eepVersion)
                               : AddContactPointFields(table, arguments[1], context.eepVersion);
        if (!built) {
            context.err << "trassomat-cli fields: no field table for EEP version " << context.eepVersion.version
                        << " (plugin " << context.eepVersion.plugin
                        << "); only 4, 5 and 6 are known: " << EepInstallation::refusalMessage() << "\n";
            return kExitFailed;
        }
        // The columns are control, kind and name, in the order the summary gives them, and the
        // rows keep the order of the table.
        for (const AutoITCopyPaste::Row& row : table.rows())
            context.out << row.Bezeichner << '\t' << row.typ << '\t' << row.kommentar << '\n';
        return kExitOk;
    }
};

TRASSOMAT_CLI_COMMAND(FieldsCommand);

}  // namespace
