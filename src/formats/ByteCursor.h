#pragma once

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
// English reason a read failed, for the caller that asked for one.
class CheckedReader {
protected:
    CheckedReader(QByteArrayView data, QString* error) : m_cursor(data), m_error(error) {}

    // `what` names the part of the file that was cut off.
    bool failShort(const QString& what)
    {
        return fail(QStringLiteral("file ends inside %1 (at byte %2)").arg(what).arg(m_cursor.position()));
    }

    bool fail(const QString& text)
    {
        if (m_error)
            *m_error = text;
        return false;
    }

    ByteCursor m_cursor;

private:
    QString* m_error;
};
