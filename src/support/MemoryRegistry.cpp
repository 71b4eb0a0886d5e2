/*
 * Holds all keys in one flat hash; the tree exists in the path texts alone. Each access builds the
 * same id from root and path, so case and extra backslashes make no difference. createKey and
 * putValue fill the store whatever its read-only flag says, while setValue obeys the flag and
 * needs a key that is already there.
 */
#include "support/MemoryRegistry.h"

#include <QStringList>

QString MemoryRegistry::normalisedPath(const QString& path)
{
    // Dropping empty parts makes "\A\\B\" and "A\B" the same key.
    QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('\\'));
}

QString MemoryRegistry::keyId(quint32 root, const QString& path)
{
    return QString::number(root, 16) + QLatin1Char(':') + normalisedPath(path).toLower();
}

void MemoryRegistry::createKey(quint32 root, const QString& path)
{
    const QStringList parts = normalisedPath(path).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QString sub;
    const auto ensure = [this, root](const QString& keyPath) {
        const QString id = keyId(root, keyPath);
        // A key already present keeps its values and its first spelling.
        if (!m_keys.contains(id))
            m_keys.insert(id, Key{keyPath, {}});
    };
    // The root gets an entry too, with an empty path, which keys() then lists among the others.
    ensure(QString());
    for (const QString& part : parts) {
        sub = sub.isEmpty() ? part : sub + QLatin1Char('\\') + part;
        ensure(sub);
    }
}

void MemoryRegistry::putValue(quint32 root, const QString& path, const QString& name, const RegData& data)
{
    createKey(root, path);
    // createKey has to come first: operator[] alone would add a key without its path or parents.
    m_keys[keyId(root, path)].values.insert(name.toLower(), Value{name, data});
}

bool MemoryRegistry::keyExists(quint32 root, const QString& path, bool forWriting) const
{
    if (forWriting && m_readOnly)
        return false;
    return m_keys.contains(keyId(root, path));
}

std::optional<RegData> MemoryRegistry::queryValue(quint32 root, const QString& path, const QString& name) const
{
    const auto key = m_keys.constFind(keyId(root, path));
    if (key == m_keys.cend())
        return std::nullopt;
    const auto value = key->values.constFind(name.toLower());
    if (value == key->values.cend())
        return std::nullopt;
    return value->data;
}

bool MemoryRegistry::setValue(quint32 root, const QString& path, const QString& name, const RegData& data)
{
    if (m_readOnly)
        return false;
    auto key = m_keys.find(keyId(root, path));
    if (key == m_keys.end())
        return false;
    key->values.insert(name.toLower(), Value{name, data});
    return true;
}

QList<QString> MemoryRegistry::keys(quint32 root) const
{
    // The colon closes the number, so root 0x8 does not match the ids of 0x80000000. The result
    // follows the hash and has no fixed order.
    const QString prefix = QString::number(root, 16) + QLatin1Char(':');
    QList<QString> result;
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
        if (it.key().startsWith(prefix))
            result.append(it->path);
    }
    return result;
}
