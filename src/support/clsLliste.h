#pragma once

#include <QList>

// A set of 32-bit numbers kept in ascending order while it is filled one by
// one, such as the texture IDs of a mesh. Positions count from 1.
class clsLliste {
public:
    qint32 count() const { return qint32(m_values.size()); }
    // `Index` from 1 to count(); 0 outside that range.
    qint32 Item(qint32 Index) const;
    void Clear() { m_values.clear(); }
    // Inserts at the sorted place; a value already present is ignored.
    void add(qint32 it);
    // Removes the value when present.
    void Del(qint32 Item);

private:
    QList<qint32> m_values;
};
