/*
 * Turns a string or the bytes of a file into a hexadecimal digest. Both digest methods clear
 * m_failure, choose the algorithm through algorithmFor(), feed the data in blocks to one
 * QCryptographicHash and pass the result to toHexText(). On an error they return "" and leave the
 * reason in m_failure, which the next call on the same object overwrites.
 */
#include "modeldb/clsHash.h"

#include "support/Cp1252.h"
#include "support/EepPath.h"
#include "support/FileBytes.h"

#include <QCryptographicHash>
#include <QFile>
#include <optional>

namespace {

constexpr qsizetype kPieceSize = 1024;
constexpr qint64 kFileBlockSize = 64 * 1024;

// An identifier without a case gives nullopt, which both digest methods turn into a failure before
// a hash object exists.
std::optional<QCryptographicHash::Algorithm> algorithmFor(qint32 algo)
{
    switch (algo) {
        case 2:
            return QCryptographicHash::Md4;
        case 3:
            return QCryptographicHash::Md5;
        case 4:
            return QCryptographicHash::Sha1;
        case 12:
            return QCryptographicHash::Sha256;
        case 13:
            return QCryptographicHash::Sha384;
        case 14:
            return QCryptographicHash::Sha512;
        default:
            return std::nullopt;
    }
}

// The texts the digest service gives when it fails, kept for the window.
const QString kCreateError = QStringLiteral("DLL gab Error aus. Hash-Objekt kann nicht erstellt werden! ") +
                             QStringLiteral("(CryptCreateHash API)");

Failure unknownAlgorithm(qint32 algo)
{
    return Failure(kCreateError, QStringLiteral("no hash algorithm with the identifier %1").arg(algo));
}

}  // namespace

QString clsHash::StringHash(const QString& str, qint32 algo, const QString& separator)
{
    m_failure = Failure();
    const auto algorithm = algorithmFor(algo);
    if (!algorithm) {
        m_failure = unknownAlgorithm(algo);
        return QString();
    }
    // A text of 2500 characters goes in as pieces of 1024, 1024 and 452. An empty one skips the
    // loop and gives the digest of no data, not "".
    QCryptographicHash hash(*algorithm);
    // Converted piece by piece, as the stored digests were made: a surrogate
    // pair split between two pieces becomes two "?".
    for (qsizetype start = 0; start < str.size(); start += kPieceSize)
        hash.addData(Cp1252::encode(QStringView(str).mid(start, kPieceSize)));
    return toHexText(hash.result(), separator);
}

QString clsHash::DigestFileToHexStr(const QString& FileName, qint32 algo, const QString& separator)
{
    m_failure = Failure();
    QFile file;
    Failure::Reason why;
    const FileBytes::Opened opened = FileBytes::openForReading(EepPath::resolveCaseInsensitive(FileName), file, why);
    if (opened != FileBytes::Opened::Yes) {
        m_failure = FileBytes::openFailure(FileName, opened, why);
        return QString();
    }
    // Checked after the file is opened, so a file that cannot be opened is reported as such even
    // when the algorithm is unknown too.
    const auto algorithm = algorithmFor(algo);
    if (!algorithm) {
        m_failure = unknownAlgorithm(algo);
        return QString();
    }
    QCryptographicHash hash(*algorithm);
    // The size of the blocks does not change the digest.
    char block[kFileBlockSize];
    for (;;) {
        const qint64 read = FileBytes::readSome(file, block, kFileBlockSize, why);
        // A failed read drops what was hashed so far: a digest of half a file must not pass for
        // that of the whole.
        if (read < 0) {
            m_failure = FileBytes::readFailure(FileName, why);
            return QString();
        }
        if (read == 0)
            break;
        // Only the first `read` bytes count; behind them the block may still hold bytes of an
        // earlier round.
        hash.addData(QByteArrayView(block, read));
    }
    return toHexText(hash.result(), separator);
}

QString clsHash::toHexText(const QByteArray& digest, const QString& separator)
{
    static const char digits[] = "0123456789ABCDEF";
    if (separator.isEmpty()) {
        // The build's form, made for every file it reads: written in place.
        QString text(digest.size() * 2, Qt::Uninitialized);
        // The string starts uninitialized with exactly two places per byte, so the loop has to
        // write both for each byte.
        char16_t* out = reinterpret_cast<char16_t*>(text.data());
        for (const char value : digest) {
            // char may be signed; without the cast a byte such as 0xE3 could give a negative index
            // into digits. As unsigned it gives 14 and 3, "E3".
            const auto byte = static_cast<unsigned char>(value);
            *out++ = char16_t(digits[byte >> 4]);
            *out++ = char16_t(digits[byte & 15]);
        }
        return text;
    }
    QString text;
    // Reserves one separator more than is used: 16 bytes with "-" reserve 48 characters and fill
    // 47.
    text.reserve(digest.size() * (2 + separator.size()));
    for (qsizetype i = 0; i < digest.size(); ++i) {
        if (i > 0)
            text += separator;
        const auto byte = static_cast<unsigned char>(digest[i]);
        text += QLatin1Char(digits[byte >> 4]);
        text += QLatin1Char(digits[byte & 15]);
    }
    return text;
}
