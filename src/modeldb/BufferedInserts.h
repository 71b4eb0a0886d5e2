#pragma once

#include "modeldb/DatabaseSchema.h"
#include "modeldb/clsADO.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <string>
#include <vector>

// Rows for the tables the build fills, written many to a statement: a
// statement per row would cost more than the row itself. Each table's rows
// keep their order. Queued rows are not in the database until written, so the
// build writes them before it deletes or commits anything.
class BufferedInserts {
public:
    using Table = DatabaseSchema::Table;

    explicit BufferedInserts(clsADO& database) : m_database(database) {}

    // Queues a row: one value per column, in the order of the table's columns
    // (DatabaseSchema). False when a full queue could not be written.
    bool add(Table table, std::initializer_list<QVariant> values);
    // Writes every queued row. False when a write failed.
    bool flush();

    static constexpr int kRowsPerStatement = 64;

private:
    // Each value is converted as it is queued, into what SQLite stores, by
    // the rule of clsADO::execute with a QVariantList; texts go into one
    // buffer of the queue instead of a QByteArray each.
    struct Queue {
        std::vector<BoundValue> values;
        std::string bytes;
        int rows = 0;
        QStringList statements;  // for 1, 2, ... rows
    };
    bool write(Table table);
    static void append(Queue& queue, const QVariant& value);

    clsADO& m_database;
    Queue m_queues[DatabaseSchema::kTableCount];
};
