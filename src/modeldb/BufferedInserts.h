#pragma once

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
    enum Table { GsbFiles, Mod2Files, Gsb, Achsen, Textur, Beleuchtung };

    explicit BufferedInserts(clsADO& database) : m_database(database) {}

    // Queues a row (gsbfiles and mod2files: path, its case key, digest, ID;
    // gsb: ID, mesh path, its case key; the others: ID, value). False when a
    // full queue could not be written.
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
    static QString insertText(Table table, int rows);

    clsADO& m_database;
    Queue m_queues[6];
};
