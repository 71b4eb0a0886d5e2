/*
 * Keeps distinct numbers in ascending order by putting each new one before the first larger value.
 */
#include "support/clsLliste.h"

qint32 clsLliste::Item(qint32 Index) const
{
    return (Index >= 1 && Index <= count()) ? m_values[Index - 1] : 0;
}

void clsLliste::add(qint32 it)
{
    for (qsizetype i = 0; i < m_values.size(); ++i) {
        if (m_values[i] == it)
            return;
        // Adding 5 to 3, 7 stops at 7 and inserts there.
        if (m_values[i] > it) {
            m_values.insert(i, it);
            return;
        }
    }
    m_values.append(it);
}

void clsLliste::Del(qint32 Item)
{
    const qsizetype at = m_values.indexOf(Item);
    if (at >= 0)
        m_values.removeAt(at);
}
