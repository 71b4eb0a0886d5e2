#include "modeldb/BufferedInserts.h"

#include "modeldb/clsADO.h"

bool BufferedInserts::add(Table table, std::initializer_list<QVariant> values)
{
    Q_ASSERT(qsizetype(values.size()) == DatabaseSchema::describe(table).columns.size());
    Queue& queue = m_queues[int(table)];
    for (const QVariant& value : values)
        queue.values.append(value);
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
    const bool written = m_database.execute(queue.statements[queue.rows - 1], queue.values);
    queue.values.clear();
    queue.rows = 0;
    return written;
}
