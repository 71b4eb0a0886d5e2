// trassomat-cli md5 FILE | md5 --text TEXT: the digests the model database stores.

#include "CliCommand.h"
#include "modeldb/clsHash.h"

#include <QDir>

namespace {

constexpr qint32 kMd5 = 3;

class Md5Command : public CliCommand {
public:
    QString name() const override { return QStringLiteral("md5"); }
    QString summary() const override
    {
        return QStringLiteral("print the MD5 digest of a file, or of a text in Windows-1252");
    }
    QString usage() const override { return QStringLiteral("FILE | --text TEXT"); }

    int run(CliContext& context, const QStringList& arguments) override
    {
        clsHash hash;
        if (!arguments.isEmpty() && arguments.first() == QLatin1String("--text")) {
            if (arguments.size() != 2)
                return usageError(context, QStringLiteral("--text needs exactly one TEXT"));
            context.out << hash.StringHash(arguments[1], kMd5, QString()) << "\n";
            return kExitOk;
        }
        if (arguments.size() != 1)
            return usageError(context, arguments.isEmpty() ? QStringLiteral("no file given")
                                                           : QStringLiteral("too many arguments"));
        const QString digest = hash.DigestFileToHexStr(arguments.first(), kMd5, QString());
        if (digest.isEmpty()) {
            const QString reason =
                hash.lastError().isEmpty() ? QStringLiteral("cannot open the file") : hash.lastError();
            context.err << "trassomat-cli md5: " << QDir::toNativeSeparators(arguments.first()) << ": "
                        << reason << "\n";
            return kExitFailed;
        }
        context.out << digest << "\n";
        return kExitOk;
    }
};

TRASSOMAT_CLI_COMMAND(Md5Command);

}  // namespace
