/*
 * Works out which EEP is in use and where its folders lie, from the registry or from a fixed list
 * of versions. forChoice() looks the chosen text up with findEntry() and goes to detect() for
 * "Auto" or an unknown text. The two registry readers in the unnamed namespace check a value's
 * type and give a fallback instead of failing, so their callers receive 0 or an empty text.
 * detect() turns the outcome of its reads into warnings for the user. Nothing is cached here: a
 * later call reads the registry again.
 */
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

// The comparison is exact, so "eep5" finds nothing. The pointer stays valid until the program
// ends, because the list is a static constant that is never changed.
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
    // Shifting unsigned bits fills with zeros, whereas a negative signed value would drag its sign
    // bit along. A stored 0x00050000 becomes 5.
    const quint32 bits = static_cast<quint32>(value);
    return static_cast<qint32>((bits << 16) | (bits >> 16));
}

namespace {

QString typeName(quint32 type)
{
    switch (type) {
        case Reg::REG_SZ:
            return QStringLiteral("a string (REG_SZ)");
        case Reg::REG_EXPAND_SZ:
            return QStringLiteral("a string (REG_EXPAND_SZ)");
        case Reg::REG_BINARY:
            return QStringLiteral("binary data (REG_BINARY)");
        case Reg::REG_MULTI_SZ:
            return QStringLiteral("a list of strings (REG_MULTI_SZ)");
        case Reg::REG_QWORD:
            return QStringLiteral("a 64-bit number (REG_QWORD)");
        default:
            return QStringLiteral("of type %1").arg(type);
    }
}

QString valueName(const QString& name)
{
    return QStringLiteral("EEP's registry value \"%1\" (HKEY_CLASSES_ROOT\\%2)").arg(name, kEepKey);
}

// A 32-bit number from the registry; anything else (a string, a missing
// value) leaves `fallback`. `problem` tells why a value that exists was not taken.
qint32 readNumber(RegistryAccess& registry, const QString& name, qint32 fallback, bool* found = nullptr,
                  QString* problem = nullptr)
{
    clsRegistry reader(registry);
    QVariant value = fallback;
    quint32 type = Reg::REG_NONE;
    if (found)
        *found = false;
    if (!reader.ValueRead(Reg::HKEY_CLASSES_ROOT, kEepKey, name, value, type))
        return fallback;
    // Set before the type is checked, so that detect() can tell a missing value from one of the
    // wrong type.
    if (found)
        *found = true;
    // Both the registry type and the QVariant's own type must fit: a string "5" is refused, not
    // converted.
    if ((type != Reg::REG_DWORD && type != Reg::REG_DWORD_BIG_ENDIAN) || value.typeId() != QMetaType::Int) {
        if (problem)
            *problem = QStringLiteral("%1 is %2, not a 32-bit number").arg(valueName(name), typeName(type));
        return fallback;
    }
    return value.toInt();
}

QString readText(RegistryAccess& registry, quint32 root, const QString& path, const QString& name)
{
    clsRegistry reader(registry);
    QVariant value = QString();
    quint32 type = Reg::REG_NONE;
    if (!reader.ValueRead(root, path, name, value, type))
        return QString();
    // A value that is not held as a single string counts as unreadable; toString() would otherwise
    // turn a number into text that looks like a path.
    if (value.typeId() != QMetaType::QString)
        return QString();
    return value.toString();
}

}  // namespace

EepVersion detect(RegistryAccess& registry, QStringList* warnings)
{
    const auto warn = [warnings](const QString& text) {
        if (warnings)
            warnings->append(text);
    };
    EepVersion result;
    bool found = false;
    QString problem;
    const qint32 stored = readNumber(registry, QStringLiteral("Version"), 0, &found, &problem);
    // After a failed read `stored` is 0, which swaps to 0 and so stays the unknown version.
    result.version = SwapWords(stored);
    // The causes are tested from the broadest to the narrowest, so at most one warning about the
    // version comes out: no key, no value, wrong type, unsupported number. A stored 0x00030000
    // passes the first three and is reported as version 3, with the hexadecimal number as it
    // stands in the registry.
    if (!registry.keyExists(Reg::HKEY_CLASSES_ROOT, kEepKey, false))
        warn(QStringLiteral("EEP's registry key HKEY_CLASSES_ROOT\\%1 does not exist (is EEP installed?): EEP "
                            "version 0, unknown; choose one with --eep N")
                 .arg(kEepKey));
    else if (!found)
        warn(QStringLiteral("%1 does not exist: EEP version 0, unknown; choose one with --eep N")
                 .arg(valueName(QStringLiteral("Version"))));
    else if (!problem.isEmpty())
        warn(problem + QStringLiteral(": EEP version 0, unknown; choose one with --eep N"));
    else if (!result.inRange(4, 6))
        warn(QStringLiteral("%1 holds 0x%2, EEP version %3, which is not 4, 5 or 6; choose one with --eep N")
                 .arg(valueName(QStringLiteral("Version")))
                 .arg(QString::number(quint32(stored), 16).rightJustified(8, QLatin1Char('0')))
                 .arg(result.version));

    // readNumber() sets `problem` but never clears it; without this, a complaint about "Version"
    // would be repeated as one about "Plugin".
    problem.clear();
    result.plugin = readNumber(registry, QStringLiteral("Plugin"), 0, &found, &problem);
    if (!problem.isEmpty())
        warn(problem + QStringLiteral(": plugin 0"));
    return result;
}

EepVersion forChoice(const QString& entryText, RegistryAccess& registry, QStringList* warnings)
{
    const EepVersionEntry* entry = findEntry(entryText);
    if (!entry || entry->detect)
        return detect(registry, warnings);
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
    // cleanPath() folds the doubled separator that arises when the given folder already ends in
    // one.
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
