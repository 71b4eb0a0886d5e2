// The settings file as SettingsStore leaves it on disk.

#include "support/SettingsStore.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

#ifndef Q_OS_WIN
// Each rewrite of the file replaces it by a new one (a new inode).
ino_t fileIdentity(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_ino;
}

TEST(SettingsStore, WritingTheStoredValueAgainLeavesTheFileAlone)
{
    SettingsStore settings;
    settings.SettingWrite(QStringLiteral("StoreTest"), QStringLiteral("Wert"), QStringLiteral("Größe 1"));
    const QString file = settings.location();
    const ino_t written = fileIdentity(file);
    ASSERT_NE(written, ino_t(0));

    settings.SettingWrite(QStringLiteral("StoreTest"), QStringLiteral("Wert"), QStringLiteral("Größe 1"));
    EXPECT_EQ(fileIdentity(file), written);

    // A changed value, an empty one and a new key are written as before.
    const struct {
        const char* key;
        QString value;
    } writes[] = {
        {"Wert", QStringLiteral("Größe 2")},
        {"Wert", QString()},
        {"Neu", QString()},
    };
    for (const auto& write : writes) {
        const ino_t before = fileIdentity(file);
        settings.SettingWrite(QStringLiteral("StoreTest"), QString::fromLatin1(write.key), write.value);
        EXPECT_NE(fileIdentity(file), before) << write.key;
        EXPECT_EQ(settings.SettingRead(QStringLiteral("StoreTest"), QString::fromLatin1(write.key),
                                       QStringLiteral("fehlt")),
                  write.value)
            << write.key;
    }
    settings.SettingDelete(QStringLiteral("StoreTest"), QStringLiteral("Wert"));
    settings.SettingDelete(QStringLiteral("StoreTest"), QStringLiteral("Neu"));
    EXPECT_EQ(settings.SettingRead(QStringLiteral("StoreTest"), QStringLiteral("Wert"), QStringLiteral("fehlt")),
              QStringLiteral("fehlt"));
}
#endif

}  // namespace
