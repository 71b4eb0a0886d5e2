#include "shell/EepInstallation.h"

#include "support/EepPath.h"
#include "support/clsRegistry.h"

#include <QDir>
#include <QFileInfo>

namespace EepInstallation {

const QList<EepVersionEntry>& versionEntries()
{
    static const QList<EepVersionEntry> entries = {
        {QStringLiteral("Auto"), 0, 0, true},
        {QStringLiteral("EEP4"), 4, 0, false},
        {QStringLiteral("EEP5"), 5, 0, false},
        {QStringLiteral("EEP5 Plugin3"), 5, 4, false},
        {QStringLiteral("EEP5 Plugin4"), 5, 8, false},
        {QStringLiteral("EEP5 Plugin5"), 5, 16, false},
        {QStringLiteral("EEP6"), 6, 0, false},
    };
    return entries;
}

const EepVersionEntry* findEntry(const QString& text)
{
    for (const EepVersionEntry& entry : versionEntries()) {
        if (entry.text == text)
            return &entry;
    }
    return nullptr;
}

qint32 SwapWords(qint32 value)
{
    const quint32 bits = static_cast<quint32>(value);
    return static_cast<qint32>((bits << 16) | (bits >> 16));
}

namespace {

// A 32-bit number from the registry; anything else (a string, a missing
// value) leaves `fallback`.
qint32 readNumber(RegistryAccess& registry, const QString& name, qint32 fallback)
{
    clsRegistry reader(registry);
    QVariant value = fallback;
    quint32 type = Reg::REG_NONE;
    if (!reader.ValueRead(Reg::HKEY_CLASSES_ROOT, kEepKey, name, value, type))
        return fallback;
    if (value.typeId() != QMetaType::Int)
        return fallback;
    return value.toInt();
}

QString readText(RegistryAccess& registry, quint32 root, const QString& path, const QString& name)
{
    clsRegistry reader(registry);
    QVariant value = QString();
    quint32 type = Reg::REG_NONE;
    if (!reader.ValueRead(root, path, name, value, type))
        return QString();
    if (value.typeId() != QMetaType::QString)
        return QString();
    return value.toString();
}

}  // namespace

EepVersion detect(RegistryAccess& registry)
{
    EepVersion result;
    result.version = SwapWords(readNumber(registry, QStringLiteral("Version"), 0));
    result.plugin = readNumber(registry, QStringLiteral("Plugin"), 0);
    return result;
}

EepVersion forChoice(const QString& entryText, RegistryAccess& registry)
{
    const EepVersionEntry* entry = findEntry(entryText);
    if (!entry || entry->detect)
        return detect(registry);
    return EepVersion{entry->version, entry->plugin};
}

QString readResBase(RegistryAccess& registry)
{
    return readText(registry, Reg::HKEY_CLASSES_ROOT, kEepKey, QStringLiteral("ResBase"));
}

QString readCommonAppData(RegistryAccess& registry)
{
    return readText(registry, Reg::HKEY_LOCAL_MACHINE, kShellFoldersKey, QStringLiteral("Common AppData"));
}

QString programDataFolder(const QString& commonAppData)
{
    return QDir::toNativeSeparators(QDir::cleanPath(commonAppData + QStringLiteral("/Tannwald/Trassomat")));
}

QString layoutFolder(const QString& respfad)
{
    if (respfad.isEmpty() || !QFileInfo(respfad).isDir())
        return QString();
    const QString layouts = EepPath::toNative(respfad, QStringLiteral("\\Anlagen"));
    return QFileInfo(layouts).isDir() ? layouts : respfad;
}

QString refusalMessage()
{
    return QStringLiteral(
        "Ihre EEP-Version konnte leider nicht automatisch erkannt werden oder wird nicht unterstützt");
}

}  // namespace EepInstallation
