#pragma once

#include "support/Failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtEndian>

// Reads the little-endian values of EEP's binary files from a buffer. Every
// read first checks what is left, so a damaged file ends the read instead of
// running past the buffer; nothing is allocated before that check.
class ByteCursor {
public:
    explicit ByteCursor(QByteArrayView data) : m_data(data) {}

    qint64 position() const { return m_position; }
    qint64 remaining() const { return m_data.size() - m_position; }
    bool has(qint64 count) const { return count >= 0 && count <= remaining(); }

    bool readLong(qint32& value)
    {
        if (!has(4))
            return false;
        value = qFromLittleEndian<qint32>(m_data.data() + m_position);
        m_position += 4;
        return true;
    }

    // A 4-byte value whose meaning is not interpreted: carried as it stands.
    bool readValue(quint32& value)
    {
        if (!has(4))
            return false;
        value = qFromLittleEndian<quint32>(m_data.data() + m_position);
        m_position += 4;
        return true;
    }

    bool readByte(quint8& value)
    {
        if (!has(1))
            return false;
        value = static_cast<quint8>(m_data[m_position]);
        ++m_position;
        return true;
    }

    bool readBytes(qint64 count, QByteArray& bytes)
    {
        if (!has(count))
            return false;
        bytes = QByteArray(m_data.data() + m_position, count);
        m_position += count;
        return true;
    }

    // A Long length and that many bytes; a negative length or one longer than
    // what is left fails.
    bool readText(qint32& length, QByteArray& bytes)
    {
        return readLong(length) && length >= 0 && readBytes(length, bytes);
    }

    QByteArrayView rest() const { return m_data.sliced(m_position); }

private:
    QByteArrayView m_data;
    qint64 m_position = 0;
};

// The common ground of the binary readers: a cursor over the file and the
// failure that ends a read, for the caller that asked for one. `path` names
// the file in the failure's texts; bytes from memory have none.
class CheckedReader {
protected:
    CheckedReader(QByteArrayView data, Failure* failure, const QString& path)
        : m_cursor(data), m_failure(failure), m_path(path)
    {
    }

    // The file ends inside the part that `german` and `english` name
    // ("Kopf von Element 1", "the head of element 1").
    bool failShort(const QString& german, const QString& english)
    {
        const QString at = QString::number(m_cursor.position());
        return failDamaged(QStringLiteral("Sie endet bei Byte %1 mitten in „%2“").arg(at, german),
                           QStringLiteral("file ends inside %1 (at byte %2)").arg(english, at));
    }

    // A length of the part that `german` and `english` name is negative.
    bool failNegative(qint32 length, qint64 at, const QString& german, const QString& english)
    {
        const QString number = QString::number(length);
        const QString where = QString::number(at);
        return failDamaged(QStringLiteral("Die Länge von „%1“ bei Byte %2 ist negativ (%3)").arg(german, where, number),
                           QStringLiteral("negative length (%1) of %2 at byte %3").arg(number, english, where));
    }

    // The file is of this format but contradicts itself.
    bool failDamaged(const QString& germanReason, const QString& englishReason)
    {
        return fail(QStringLiteral("ist beschädigt"), germanReason, englishReason);
    }

    // The file is not of this format at all.
    bool failForeign(const QString& germanReason, const QString& englishReason)
    {
        return fail(QStringLiteral("lässt sich nicht lesen"), germanReason, englishReason);
    }

    ByteCursor m_cursor;

private:
    bool fail(const QString& germanVerb, const QString& germanReason, const QString& englishReason)
    {
        if (!m_failure)
            return false;
        if (m_path.isEmpty()) {
            *m_failure = Failure(QStringLiteral("Die Datei %1: %2.").arg(germanVerb, germanReason), englishReason);
        } else {
            *m_failure =
                Failure(QStringLiteral("Die Datei %1 %2: %3.").arg(Failure::quoted(m_path), germanVerb, germanReason),
                        QStringLiteral("%1: %2").arg(Failure::plain(m_path), englishReason));
        }
        return false;
    }

    Failure* m_failure;
    QString m_path;
};
