/*
 * Checks how SystemEnvironment finds EEP's resource folder and opens the registry of a Wine prefix
 * when something in it is wrong. Each test builds a small prefix in a temporary folder, points
 * WINEPREFIX at it and compares both the result and the warning. The folder test takes its
 * registry from memory and needs the prefix just for the drive mapping, while the registry test
 * writes a real system.reg.
 */
#include "platform/SystemEnvironment.h"
#include "shell/EepInstallation.h"
#include "support/MemoryRegistry.h"
#include "support/SettingsStore.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
namespace {

// WINEPREFIX pointed at a folder for the test's lifetime.
class ScopedPrefix {
public:
    explicit ScopedPrefix(const QString& folder) : m_before(qgetenv("WINEPREFIX"))
    {
        qputenv("WINEPREFIX", QFile::encodeName(folder));
    }
    // Restoring the variable keeps the prefix of one test from leaking into the next test of the
    // same process.
    ~ScopedPrefix() { qputenv("WINEPREFIX", m_before); }

private:
    QByteArray m_before;
};

MemoryRegistry registryWithResBase(const QString& resBase)
{
    MemoryRegistry registry;
    registry.createKey(Reg::HKEY_CLASSES_ROOT, EepInstallation::kEepKey);
    registry.putValue(Reg::HKEY_CLASSES_ROOT, EepInstallation::kEepKey, QStringLiteral("ResBase"),
                      RegData::string(resBase));
    return registry;
}

}  // namespace

// A registered resource folder that cannot be used is said, not left for the
// user to find out from empty lists.
TEST(SystemEnvironment, AResourceFolderThatCannotBeUsedIsReported)
{
    QTemporaryDir prefix;
    QDir root(prefix.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("drive_c/EEP/Resourcen")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("dosdevices")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../drive_c"), root.filePath(QStringLiteral("dosdevices/c:"))));
    // Declared after the temporary folder, so it is destroyed first: WINEPREFIX stops naming the
    // folder before the folder is deleted.
    const ScopedPrefix scoped(prefix.path());
    const QString driveC = QFileInfo(root.filePath(QStringLiteral("drive_c"))).canonicalFilePath();

    // C: is linked in dosdevices and D: is not. The unmapped path therefore comes back as it was
    // registered, while the missing folder on C: still comes back as a native path. A null warning
    // means that none may be given.
    const struct {
        const char* resBase;
        QString folder;
        const char* warning;
    } cases[] = {
        {"C:\\EEP\\Resourcen", driveC + "/EEP/Resourcen", nullptr},
        {"D:\\EEP\\Resourcen", QStringLiteral("D:\\EEP\\Resourcen"), "lies on a drive the Wine prefix"},
        {"C:\\EEP\\Fehlt", driveC + "/EEP/Fehlt", "does not exist"},
    };
    for (const auto& c : cases) {
        MemoryRegistry registry = registryWithResBase(QString::fromLatin1(c.resBase));
        QStringList warnings;
        EXPECT_EQ(SystemEnvironment::resourceFolder(registry, &warnings), c.folder) << c.resBase;
        if (c.warning) {
            ASSERT_EQ(warnings.size(), 1) << c.resBase;
            EXPECT_TRUE(warnings[0].contains(QString::fromLatin1(c.warning))) << qPrintable(warnings[0]);
        } else {
            EXPECT_TRUE(warnings.isEmpty()) << qPrintable(warnings.join(';'));
        }
    }
}

// A prefix without registry files, and one with a damaged file: the reason is
// told, and what could be read is used.
TEST(SystemEnvironment, AMissingOrDamagedRegistryIsReportedAndWhatCanBeReadIsUsed)
{
    QTemporaryDir prefix;
    const ScopedPrefix scoped(prefix.path());
    QString warning;
    SystemEnvironment::openRegistry(&warning);
    EXPECT_TRUE(warning.contains(QStringLiteral("has no registry"))) << qPrintable(warning);

    QFile system(QDir(prefix.path()).filePath(QStringLiteral("system.reg")));
    ASSERT_TRUE(system.open(QIODevice::WriteOnly));
    system.write(
        "WINE REGISTRY Version 2\n"
        "[Software\\\\Classes\\\\Software\\\\Software Untergrund\\\\EEXP] 1\n"
        "\"Version\"=dword:00060000\n"
        "\"Plugin\"=dword:zz\n");
    system.close();
    warning.clear();
    const auto registry = SystemEnvironment::openRegistry(&warning);
    EXPECT_TRUE(warning.startsWith(QStringLiteral("cannot read the Wine registry: "))) << qPrintable(warning);
    EXPECT_TRUE(warning.contains(QStringLiteral("line 4")));
    EXPECT_EQ(EepInstallation::detect(*registry).version, 6);
}
#endif
