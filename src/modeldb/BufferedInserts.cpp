#include "modeldb/BufferedInserts.h"

#include "modeldb/clsADO.h"

namespace {

struct TableText {
    const char* head;
    int columns;
};

const TableText kTables[] = {
    {"INSERT INTO gsbfiles (gsbfile, gsbfile_key, hash, ID) VALUES ", 4},
    {"INSERT INTO mod2files (mod2file, mod2file_key, hash, ID) VALUES ", 4},
    {"INSERT INTO gsb (gsbfile_ID, mod2file, mod2file_key) VALUES ", 3},
    {"INSERT INTO Achsen VALUES ", 2},
    {"INSERT INTO Textur VALUES ", 2},
    {"INSERT INTO Beleuchtung VALUES ", 2},
};

}  // namespace

QString BufferedInserts::insertText(Table table, int rows)
{
    const TableText& text = kTables[table];
    QString row = QStringLiteral("(?");
    for (int column = 1; column < text.columns; ++column)
        row += QStringLiteral(", ?");
    row += QLatin1Char(')');
    QString statement = QString::fromLatin1(text.head);
    for (int i = 0; i < rows; ++i) {
        if (i > 0)
            statement += QStringLiteral(", ");
        statement += row;
    }
    return statement;
}

bool BufferedInserts::add(Table table, std::initializer_list<QVariant> values)
{
    Queue& queue = m_queues[table];
    for (const QVariant& value : values)
        queue.values.append(value);
    ++queue.rows;
    return queue.rows < kRowsPerStatement || write(table);
}

bool BufferedInserts::flush()
{
    for (int table = GsbFiles; table <= Beleuchtung; ++table) {
        if (!write(Table(table)))
            return false;
    }
    return true;
}

bool BufferedInserts::write(Table table)
{
    Queue& queue = m_queues[table];
    if (queue.rows == 0)
        return true;
    while (queue.statements.size() < queue.rows)
        queue.statements.append(insertText(table, int(queue.statements.size()) + 1));
    const bool written = m_database.execute(queue.statements[queue.rows - 1], queue.values);
    queue.values.clear();
    queue.rows = 0;
    return written;
}
