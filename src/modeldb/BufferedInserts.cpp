/*
 * Gathers rows per table and sends each batch with one multi-row INSERT. add() passes every value
 * through append(), which copies texts and blobs into the queue's byte buffer and notes where they
 * lie; write() then hands values and buffer to the database and empties the queue. That happens
 * when a queue reaches kRowsPerStatement rows or on flush(), so a last flush() is needed for the
 * rows left over.
 */
#include "modeldb/BufferedInserts.h"

#include "modeldb/clsADO.h"
#include "modeldb/SqliteAccess.h"

namespace {

// A text value's UTF-8 at the end of `bytes`. Paths and names are mostly
// ASCII, which is its own UTF-8.
void appendUtf8(std::string& bytes, const QVariant& value)
{
    if (value.typeId() != QMetaType::QString) {
        const QByteArray utf8 = value.toString().toUtf8();
        bytes.append(utf8.constData(), size_t(utf8.size()));
        return;
    }
    const QString& text = *static_cast<const QString*>(value.constData());
    const char16_t* characters = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype length = text.size();
    qsizetype ascii = 0;
    // A single unit from 0x80 up sends the whole text through toUtf8(); nothing has been appended
    // by then.
    while (ascii < length && characters[ascii] < 0x80)
        ++ascii;
    if (ascii < length) {
        const QByteArray utf8 = text.toUtf8();
        bytes.append(utf8.constData(), size_t(utf8.size()));
        return;
    }
    const size_t at = bytes.size();
    bytes.resize(at + size_t(length));
    for (qsizetype i = 0; i < length; ++i)
        bytes[at + size_t(i)] = char(characters[i]);
}

}  // namespace

void BufferedInserts::append(Queue& queue, const QVariant& value)
{
    BoundValue bound = SqliteAccess::storageOf(value);
    if (bound.kind == BoundValue::Kind::Blob) {
        const QByteArray& blob = *static_cast<const QByteArray*>(value.constData());
        bound.offset = qsizetype(queue.bytes.size());
        bound.size = blob.size();
        queue.bytes.append(blob.constData(), size_t(blob.size()));
    } else if (bound.kind == BoundValue::Kind::Text) {
        // An offset rather than a pointer, since the buffer may move as it grows. With 10 bytes
        // queued, a text of 5 bytes gets offset 10 and size 5.
        bound.offset = qsizetype(queue.bytes.size());
        appendUtf8(queue.bytes, value);
        bound.size = qsizetype(queue.bytes.size()) - bound.offset;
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
    // Stops at the first table that fails; the tables after it keep their rows queued.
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
    // Statements are made on demand and kept, the one for n rows at index n - 1: a first write of
    // 3 rows makes those for 1, 2 and 3 rows.
    while (queue.statements.size() < queue.rows)
        queue.statements.append(DatabaseSchema::insertStatement(table, int(queue.statements.size()) + 1));
    const bool written = m_database.execute(queue.statements[queue.rows - 1], queue.values, queue.bytes.data());
    // Both keep their room for the next rows.
    queue.values.clear();
    queue.bytes.clear();
    // Emptied after a failed write too: those rows are not tried again, and only the result tells
    // the caller.
    queue.rows = 0;
    return written;
}
