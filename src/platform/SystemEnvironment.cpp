#include "platform/SystemEnvironment.h"

#include "eep/Automation.h"
#include "platform/DesktopSessions.h"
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
#include "platform/wine/WineBridgeAutomation.h"
#include "platform/wine/WineRegistry.h"

#include <QCoreApplication>
#endif

namespace SystemEnvironment {

void prepareProcess()
{
#if defined(Q_OS_WIN) && defined(Q_CC_MINGW)
    // Built with MinGW, a thread that ran a JIT-compiled QRegularExpression
    // (Qt's own matching of file name patterns among them) crashes when it
    // ends: Qt keeps the JIT stack in a thread_local whose destructor then
    // runs on storage that is already freed. The picture thread of the
    // catalogue and the reader of the database build end with every run.
    // Interpreted, the patterns need no such stack.
    qputenv("QT_ENABLE_REGEXP_JIT", "0");
#endif
}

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
    const QDir prefixDir(prefix);
    if (!QFileInfo::exists(prefixDir.filePath(QStringLiteral("system.reg"))) &&
        !QFileInfo::exists(prefixDir.filePath(QStringLiteral("user.reg")))) {
        if (warning)
            *warning = QStringLiteral("the Wine prefix %1 has no registry (system.reg, user.reg)").arg(prefix);
        return registry;
    }
    QStringList problems;
    QString error;
    if (!registry->load(prefix, &error))
        problems.append(error);
    // EEP's key is what every run reads, so that damage in it is told here;
    // the rest of the prefix's registry is parsed only where it is asked for.
    if (!registry->readKey(Reg::HKEY_CLASSES_ROOT, EepInstallation::kEepKey, &error))
        problems.append(error);
    if (!problems.isEmpty() && warning)
        *warning = QStringLiteral("cannot read the Wine registry: %1; the rest of it is used")
                       .arg(problems.join(QLatin1String("; ")));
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

QString resourceFolder(RegistryAccess& registry, QStringList* warnings)
{
    const QString resBase = EepInstallation::readResBase(registry);
    const auto warn = [warnings](const QString& text) {
        if (warnings)
            warnings->append(text);
    };
#ifdef Q_OS_WIN
    if (!resBase.isEmpty() && !QFileInfo(resBase).isDir())
        warn(QStringLiteral("EEP's resource folder %1 does not exist").arg(resBase));
    return resBase;
#else
    if (resBase.isEmpty())
        return resBase;
    const QString native = wineNativePath(winePrefixFolder(), resBase);
    if (native.isEmpty()) {
        warn(QStringLiteral("EEP's resource folder %1 lies on a drive the Wine prefix %2 does not map")
                 .arg(resBase, winePrefixFolder()));
        return resBase;
    }
    if (!QFileInfo(native).isDir())
        warn(QStringLiteral("EEP's resource folder %1 (%2) does not exist").arg(resBase, native));
    return native;
#endif
}

std::function<QString()> resourceFolderReader(const Options& options)
{
    if (!options.resbase.isEmpty())
        return [given = QFileInfo(options.resbase).absoluteFilePath()] { return given; };
    return [] { return resourceFolder(*openRegistry()); };
}

std::unique_ptr<Automation> openAutomation(const QString& bridgeFolder)
{
#ifdef Q_OS_WIN
    Q_UNUSED(bridgeFolder);
    return std::make_unique<NativeAutomationAdapter>(win32::createWindowAutomation());
#else
    // EEP runs under Wine here: the Win32 automation runs there too, as the
    // bridge program installed beside this one. What is missing the first
    // EEP command says.
    const QDir folder(bridgeFolder.isEmpty() ? QCoreApplication::applicationDirPath() : bridgeFolder);
    // Only the Wine that runs EEP can talk to its wineserver: WINE names it, as for winetricks.
    const QString chosen = qEnvironmentVariable("WINE");
    const QString wine = chosen.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("wine")) : chosen;
    return std::make_unique<WineBridgeAutomation>(
        WineBridgeAutomation::underWine(wine, folder.filePath(kBridgeProgram), winePrefixFolder()));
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
    environment.respfad = options.resbase.isEmpty() ? resourceFolder(*environment.registry, &environment.warnings)
                                                    : QFileInfo(options.resbase).absoluteFilePath();
    environment.databaseFolder = options.databaseFolder.isEmpty()
                                     ? SettingKeys::databaseFolder(settings, environment.commonAppData)
                                     : QFileInfo(options.databaseFolder).absoluteFilePath();
    if (options.version) {
        environment.eepVersion = *options.version;
    } else {
        QStringList versionWarnings;
        environment.eepVersion = EepInstallation::forChoice(SettingKeys::read(settings, SettingKeys::EepVersion),
                                                            *environment.registry, &versionWarnings);
        // A registry that could not be read at all has been reported: that EEP's key is missing then goes without
        // saying.
        if (warning.isEmpty() ||
            environment.registry->keyExists(Reg::HKEY_CLASSES_ROOT, EepInstallation::kEepKey, false))
            environment.warnings.append(versionWarnings);
    }
    return environment;
}

std::unique_ptr<DesktopSession> openDesktopSession()
{
#ifdef Q_OS_WIN
    return std::make_unique<Win32DesktopSession>();
#else
    return std::make_unique<QuietDesktopSession>();
#endif
}

}  // namespace SystemEnvironment
