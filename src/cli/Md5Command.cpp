// trassomat-cli md5 FILE | md5 --text TEXT: the digests the model database stores.

#include "CliCommand.h"
#include "modeldb/clsHash.h"

#include <QDir>

namespace {

// The algorithm selector, handed to both clsHash calls in run, so that a text and a file are
// digested the same way.
constexpr qint32 kMd5 = 3;

class Md5Command : public CliCommand {
public:
    Md5Command()
    {
        // Optional for the parser only because --text can take its place; checkArguments then
        // insists on exactly one of the two.
        declare().addOptionalPositional(QStringLiteral("FILE"), QStringLiteral("the file (not with --text)"));
        declare().addValue(QStringLiteral("--text"), QStringLiteral("TEXT"),
                           QStringLiteral("the digest of TEXT in Windows-1252 instead of a file's"));
    }
    QString name() const override { return QStringLiteral("md5"); }
    QString summary() const override
    {
        return QStringLiteral("print the MD5 digest of a file, or of a text in Windows-1252");
    }

    // Either a file or --text.
    QString checkArguments(const CliArguments& arguments) const override
    {
        const bool text = arguments.has(QStringLiteral("--text"));
        if (text && !arguments.positional().isEmpty())
            return QStringLiteral("unexpected argument '%1'").arg(arguments.positional().first());
        // run calls first() on the positional arguments when --text is absent, which needs a
        // non-empty list.
        if (!text && arguments.positional().isEmpty())
            return QStringLiteral("missing argument FILE");
        return QString();
    }

    // run uses nothing of the context but its two output streams.
    bool usesEnvironment() const override { return false; }

    int run(CliContext& context, const CliArguments& given) override
    {
        clsHash hash;
        const QStringList& arguments = given.positional();
        if (given.has(QStringLiteral("--text"))) {
            context.out << hash.StringHash(given.value(QStringLiteral("--text")), kMd5, QString()) << "\n";
            return kExitOk;
        }
        const QString digest = hash.DigestFileToHexStr(arguments.first(), kMd5, QString());
        // An MD5 digest in hexadecimal has 32 characters, even for an empty file, so an empty
        // string can only mean failure; the reason is then kept in `hash`.
        if (digest.isEmpty()) {
            context.err << "trassomat-cli md5: " << hash.failure().english() << "\n";
            return kExitFailed;
        }
        context.out << digest << "\n";
        return kExitOk;
    }
};

TRASSOMAT_CLI_COMMAND(Md5Command);

}  // namespace
