/*
 * Keeps texts unique and sorted by linear search, each insertion relying on the order left by
 * earlier ones.
 */
#include "support/clsSliste.h"

QString clsSliste::Item(qint32 Index) const
{
    return (Index >= 1 && Index <= count()) ? m_values[Index - 1] : QString();
}

void clsSliste::add(const QString& it)
{
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        const int order = QString::compare(m_values[i], it, Qt::CaseSensitive);
        if (order == 0)
            return;
        // Adding "B" to "A", "C" stops here at i = 1.
        if (order > 0) {
            m_values.insert(i, it);
            return;
        }
    }
    m_values.append(it);
}

void clsSliste::Del(const QString& Item)
{
    // One removal suffices, as add() lets no duplicates in.
    const qsizetype at = m_values.indexOf(Item);
    if (at >= 0)
        m_values.removeAt(at);
}
