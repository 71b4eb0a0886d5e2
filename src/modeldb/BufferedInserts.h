#pragma once

#include "modeldb/DatabaseSchema.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>

class clsADO;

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
    struct Queue {
        QVariantList values;
        int rows = 0;
        QStringList statements;  // for 1, 2, ... rows
    };
    bool write(Table table);

    clsADO& m_database;
    Queue m_queues[DatabaseSchema::kTableCount];
};
