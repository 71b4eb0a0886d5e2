/*
 * Picks the source of registry values and folders at compile time: the Win32 registry, or the
 * registry read from a Wine prefix. A caller opens the registry first and passes it to the two
 * folder lookups. Outside Windows only the resource folder is read from it.
 */
#include "shell/SystemEnvironment.h"

#include "shell/EepInstallation.h"
#include "support/MemoryRegistry.h"

#include <QDir>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include "platform/win32/Win32Registry.h"
#else
#include "platform/wine/WineRegistry.h"
#endif

namespace SystemEnvironment {

std::unique_ptr<RegistryAccess> openRegistry(QString* warning)
{
#ifdef Q_OS_WIN
    Q_UNUSED(warning);
    return std::make_unique<Win32Registry>();
#else
    auto registry = std::make_unique<WineRegistry>();
    const QString prefix = winePrefixFolder();
    if (!QDir(prefix).exists()) {
        if (warning)
            *warning = QStringLiteral("no Wine prefix at %1").arg(prefix);
        // Nothing has been loaded, so the caller gets an empty registry and not a null pointer.
        return registry;
    }
    QString error;
    if (!registry->load(prefix, &error)) {
        if (warning)
            *warning = QStringLiteral("cannot read the Wine registry: %1").arg(error);
        // A new object, so that entries a failed load may have left in the first one never reach
        // the caller.
        return std::make_unique<WineRegistry>();
    }
    return registry;
#endif
}

QString commonAppData(RegistryAccess& registry)
{
#ifdef Q_OS_WIN
    return EepInstallation::readCommonAppData(registry);
#else
    Q_UNUSED(registry);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
}

QString resourceFolder(RegistryAccess& registry)
{
    const QString resBase = EepInstallation::readResBase(registry);
#ifdef Q_OS_WIN
    return resBase;
#else
    if (resBase.isEmpty())
        return resBase;
    const QString native = wineNativePath(winePrefixFolder(), resBase);
    // A path that cannot be mapped is returned as the registry holds it.
    return native.isEmpty() ? resBase : native;
#endif
}

}  // namespace SystemEnvironment
