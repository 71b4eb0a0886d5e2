#pragma once

#include <QString>
#include <QStringList>

// A set of texts kept in ascending order of their character codes ("B"
// before "a") while it is filled one by one. Positions count from 1.
class clsSliste {
public:
    qint32 count() const { return qint32(m_values.size()); }
    // `Index` from 1 to count(); "" outside that range.
    QString Item(qint32 Index) const;
    void Clear() { m_values.clear(); }
    // Inserts at the sorted place; a text already present is ignored.
    void add(const QString& it);
    // Removes the text when present.
    void Del(const QString& Item);

private:
    QStringList m_values;
};
