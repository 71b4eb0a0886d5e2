#include "modeldb/BufferedInserts.h"

#include "modeldb/clsADO.h"

void BufferedInserts::append(Queue& queue, const QVariant& value)
{
    BoundValue bound;
    if (!value.isValid() || value.isNull()) {
        queue.values.push_back(bound);
        return;
    }
    switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULong:
        case QMetaType::UChar:
        case QMetaType::SChar:
            bound.kind = BoundValue::Kind::Integer;
            bound.integer = value.toLongLong();
            break;
        case QMetaType::ULongLong:
            bound.kind = BoundValue::Kind::Real;
            bound.real = double(value.toULongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            bound.kind = BoundValue::Kind::Real;
            bound.real = value.toDouble();
            break;
        case QMetaType::QByteArray: {
            const QByteArray& blob = *static_cast<const QByteArray*>(value.constData());
            bound.kind = BoundValue::Kind::Blob;
            bound.offset = qsizetype(queue.bytes.size());
            bound.size = blob.size();
            queue.bytes.append(blob.constData(), size_t(blob.size()));
            break;
        }
        case QMetaType::QString: {
            // Paths and names are mostly ASCII, which is its own UTF-8.
            const QString& text = *static_cast<const QString*>(value.constData());
            bound.kind = BoundValue::Kind::Text;
            bound.offset = qsizetype(queue.bytes.size());
            const char16_t* characters = reinterpret_cast<const char16_t*>(text.utf16());
            const qsizetype length = text.size();
            qsizetype ascii = 0;
            while (ascii < length && characters[ascii] < 0x80)
                ++ascii;
            if (ascii == length) {
                queue.bytes.resize(queue.bytes.size() + size_t(length));
                char* out = queue.bytes.data() + bound.offset;
                for (qsizetype i = 0; i < length; ++i)
                    out[i] = char(characters[i]);
            } else {
                const QByteArray utf8 = text.toUtf8();
                queue.bytes.append(utf8.constData(), size_t(utf8.size()));
            }
            bound.size = qsizetype(queue.bytes.size()) - bound.offset;
            break;
        }
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            bound.kind = BoundValue::Kind::Text;
            bound.offset = qsizetype(queue.bytes.size());
            bound.size = utf8.size();
            queue.bytes.append(utf8.constData(), size_t(utf8.size()));
            break;
        }
    }
    queue.values.push_back(bound);
}

bool BufferedInserts::add(Table table, std::initializer_list<QVariant> values)
{
    Q_ASSERT(qsizetype(values.size()) == DatabaseSchema::describe(table).columns.size());
    Queue& queue = m_queues[int(table)];
    for (const QVariant& value : values)
        append(queue, value);
    ++queue.rows;
    return queue.rows < kRowsPerStatement || write(table);
}

bool BufferedInserts::flush()
{
    for (int table = 0; table < DatabaseSchema::kTableCount; ++table) {
        if (!write(Table(table)))
            return false;
    }
    return true;
}

bool BufferedInserts::write(Table table)
{
    Queue& queue = m_queues[int(table)];
    if (queue.rows == 0)
        return true;
    while (queue.statements.size() < queue.rows)
        queue.statements.append(DatabaseSchema::insertStatement(table, int(queue.statements.size()) + 1));
    const bool written = m_database.execute(queue.statements[queue.rows - 1], queue.values, queue.bytes.data());
    // Both keep their room for the next rows.
    queue.values.clear();
    queue.bytes.clear();
    queue.rows = 0;
    return written;
}
