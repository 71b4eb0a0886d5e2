#pragma once

#include "support/Failure.h"

#include <QByteArray>
#include <QString>

// Digests as hexadecimal text: the fingerprints of the model database. The
// algorithm is given as the CryptoAPI sub-identifier that the stored digests
// were made with (3 = MD5; 2 = MD4, 4 = SHA-1, 12/13/14 = SHA-256/384/512).
class clsHash {
public:
    // The digest of `str` in Windows-1252, fed in pieces of 1024 characters.
    // "" for an algorithm we do not have.
    QString StringHash(const QString& str, qint32 algo, const QString& separator);

    // The digest of the file's bytes; "" when it cannot be opened (the
    // database stores "" then, so that is no error of the build) and when it
    // cannot be read to its end. Only regular files are digested: a FIFO or
    // a device would never end.
    QString DigestFileToHexStr(const QString& FileName, qint32 algo, const QString& separator);

    // Why the last digest is "": set by every call of the two above, empty
    // after a success.
    const Failure& failure() const { return m_failure; }

    // Each byte as two upper-case hexadecimal digits, `separator` between two bytes.
    static QString toHexText(const QByteArray& digest, const QString& separator);

private:
    Failure m_failure;
};
