#pragma once

#include <QByteArray>
#include <QString>

// Digests as hexadecimal text: the fingerprints of the model database. The
// algorithm is given as the CryptoAPI sub-identifier that the stored digests
// were made with (3 = MD5; 2 = MD4, 4 = SHA-1, 12/13/14 = SHA-256/384/512).
class clsHash {
public:
    // The digest of `str` in Windows-1252, fed in pieces of 1024 characters.
    // "" with lastError() set for an algorithm we do not have.
    QString StringHash(const QString& str, qint32 algo, const QString& separator);

    // The digest of the file's bytes; "" when the file cannot be opened (not
    // an error), and "" with lastError() set when it cannot be read to its end.
    QString DigestFileToHexStr(const QString& FileName, qint32 algo, const QString& separator);

    // The description of the last failure ("" after a success).
    QString lastError() const { return m_lastError; }

    // Each byte as two upper-case hexadecimal digits, `separator` between two bytes.
    static QString toHexText(const QByteArray& digest, const QString& separator);

private:
    QString m_lastError;
};
