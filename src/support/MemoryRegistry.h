#pragma once

#include "support/RegistryAccess.h"

#include <QHash>
#include <QList>

// A registry held in memory: the store behind the Wine prefix reader and the
// registry of the tests. Key paths and value names compare without case.
class MemoryRegistry : public RegistryAccess {
public:
    explicit MemoryRegistry(bool readOnly = false) : m_readOnly(readOnly) {}

    // Creates the key with all its missing parents.
    void createKey(quint32 root, const QString& path);
    // Creates the key if needed and stores the value; works on read-only stores too.
    void putValue(quint32 root, const QString& path, const QString& name, const RegData& data);

    bool keyExists(quint32 root, const QString& path, bool forWriting) const override;
    std::optional<RegData> queryValue(quint32 root, const QString& path, const QString& name) const override;
    bool setValue(quint32 root, const QString& path, const QString& name, const RegData& data) override;

    // Subkey paths (as first written) of every key below `root`.
    QList<QString> keys(quint32 root) const;

private:
    struct Value {
        QString name;
        RegData data;
    };
    struct Key {
        QString path;
        QHash<QString, Value> values;  // by lower-case name
    };
    static QString normalisedPath(const QString& path);
    static QString keyId(quint32 root, const QString& path);

    QHash<QString, Key> m_keys;  // by root and lower-case path
    bool m_readOnly;
};
