#include "platform/SystemEnvironment.h"

#include "eep/Automation.h"
#include "shell/EepInstallation.h"
#include "shell/SettingKeys.h"
#include "support/MemoryRegistry.h"
#include "support/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include "platform/NativeAutomationAdapter.h"
#include "platform/win32/Win32Registry.h"
#include "platform/win32/WindowAutomation.h"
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
        return registry;
    }
    QString error;
    if (!registry->load(prefix, &error)) {
        if (warning)
            *warning = QStringLiteral("cannot read the Wine registry: %1").arg(error);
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
    return native.isEmpty() ? resBase : native;
#endif
}

std::unique_ptr<Automation> openAutomation()
{
#ifdef Q_OS_WIN
    return std::make_unique<NativeAutomationAdapter>(win32::createWindowAutomation());
#else
    // EEP runs under Wine here; the bridge into it is not there yet.
    return nullptr;
#endif
}

Environment resolve(const SettingsStore& settings, const Options& options)
{
    Environment environment;
    QString warning;
    environment.registry = openRegistry(&warning);
    if (!warning.isEmpty())
        environment.warnings.append(warning);
    environment.commonAppData = commonAppData(*environment.registry);
    environment.respfad = options.resbase.isEmpty() ? resourceFolder(*environment.registry)
                                                    : QFileInfo(options.resbase).absoluteFilePath();
    environment.databaseFolder = options.databaseFolder.isEmpty()
                                     ? SettingKeys::databaseFolder(settings, environment.commonAppData)
                                     : QFileInfo(options.databaseFolder).absoluteFilePath();
    environment.eepVersion =
        options.version
            ? *options.version
            : EepInstallation::forChoice(SettingKeys::read(settings, SettingKeys::EepVersion), *environment.registry);
    return environment;
}

}  // namespace SystemEnvironment
