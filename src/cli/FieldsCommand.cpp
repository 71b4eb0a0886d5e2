// trassomat-cli fields: the field table a duplication would copy, so users
// and support can see which controls of an EEP dialog are read and written.

#include "CliCommand.h"
#include "duplicate/ContactPointFields.h"
#include "duplicate/TrackFields.h"
#include "eep/AutoITCopyPaste.h"

namespace {

class FieldsCommand : public CliCommand {
public:
    QString name() const override { return QStringLiteral("fields"); }
    QString summary() const override
    {
        return QStringLiteral("print the dialog fields a duplication copies: control, kind, name");
    }
    QString usage() const override { return QStringLiteral("track | contact TYPE  (with --eep N [--plugin N])"); }

    int run(CliContext& context, const QStringList& arguments) override
    {
        if (arguments.isEmpty())
            return usageError(context, QStringLiteral("which table: track or contact TYPE"));
        const QString& kind = arguments.first();
        AutoITCopyPaste table;
        bool built = false;
        if (kind == QLatin1String("track")) {
            if (arguments.size() != 1)
                return usageError(context, QStringLiteral("unexpected argument '%1'").arg(arguments[1]));
            built = AddTrackFields(table, context.eepVersion);
        } else if (kind == QLatin1String("contact")) {
            if (arguments.size() < 2)
                return usageError(context, QStringLiteral("contact needs the contact-point TYPE, e.g. "
                                                          "\"Kontaktpunkt für Signal\""));
            if (arguments.size() > 2)
                return usageError(
                    context, QStringLiteral("unexpected argument '%1' (quote a TYPE with blanks)").arg(arguments[2]));
            built = AddContactPointFields(table, arguments[1], context.eepVersion);
        } else {
            return usageError(context, QStringLiteral("unknown table '%1': track or contact").arg(kind));
        }

        if (!built) {
            context.err << "trassomat-cli fields: no field table for EEP version " << context.eepVersion.version
                        << " (plugin " << context.eepVersion.plugin
                        << "); only 4, 5 and 6 are known: " << EepInstallation::refusalMessage() << "\n";
            return kExitFailed;
        }
        for (const AutoITCopyPaste::Row& row : table.rows())
            context.out << row.Bezeichner << '\t' << row.typ << '\t' << row.kommentar << '\n';
        return kExitOk;
    }
};

TRASSOMAT_CLI_COMMAND(FieldsCommand);

}  // namespace
