#include "modeldb/clsHash.h"

#include "support/Cp1252.h"
#include "support/EepPath.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace {

constexpr qsizetype kPieceSize = 1024;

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

const QString kCreateError = QStringLiteral("DLL gab Error aus. Hash-Objekt kann nicht erstellt werden! ") +
                             QStringLiteral("(CryptCreateHash API)");
const QString kHashDataError =
    QStringLiteral("DLL-Fehler: Daten konnten nicht in den Hash geschrieben werden ") +
    QStringLiteral("(CryptHashData API)");

}  // namespace

QString clsHash::StringHash(const QString& str, qint32 algo, const QString& separator)
{
    m_lastError.clear();
    const auto algorithm = algorithmFor(algo);
    if (!algorithm) {
        m_lastError = kCreateError;
        return QString();
    }
    QCryptographicHash hash(*algorithm);
    // Converted piece by piece, as the stored digests were made: a surrogate
    // pair split between two pieces becomes two "?".
    for (qsizetype start = 0; start < str.size(); start += kPieceSize)
        hash.addData(Cp1252::encode(QStringView(str).mid(start, kPieceSize)));
    return toHexText(hash.result(), separator);
}

QString clsHash::DigestFileToHexStr(const QString& FileName, qint32 algo, const QString& separator)
{
    m_lastError.clear();
    const QString path = EepPath::resolveCaseInsensitive(FileName);
    QFile file(path);
    if (FileName.isEmpty() || QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return QString();
    const auto algorithm = algorithmFor(algo);
    if (!algorithm) {
        m_lastError = kCreateError;
        return QString();
    }
    QCryptographicHash hash(*algorithm);
    char block[kPieceSize];
    for (;;) {
        const qint64 read = file.read(block, kPieceSize);
        if (read < 0) {
            m_lastError = kHashDataError + QStringLiteral(": ") + file.errorString();
            return QString();
        }
        if (read == 0)
            break;
        hash.addData(QByteArrayView(block, read));
    }
    return toHexText(hash.result(), separator);
}

QString clsHash::toHexText(const QByteArray& digest, const QString& separator)
{
    static const char digits[] = "0123456789ABCDEF";
    QString text;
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
