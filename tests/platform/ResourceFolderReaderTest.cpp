#include "platform/SystemEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
namespace {

// A Wine prefix whose registry names `resBase` as EEP's resource folder,
// with drive C: mapped to its drive_c.
class WinePrefix {
public:
    WinePrefix() : m_before(qgetenv("WINEPREFIX"))
    {
        const QDir root(m_folder.path());
        root.mkpath(QStringLiteral("drive_c/EEP5/Resourcen"));
        root.mkpath(QStringLiteral("drive_c/EEP6/Resourcen"));
        root.mkpath(QStringLiteral("dosdevices"));
        QFile::link(QStringLiteral("../drive_c"), root.filePath(QStringLiteral("dosdevices/c:")));
        qputenv("WINEPREFIX", QFile::encodeName(m_folder.path()));
    }
    ~WinePrefix() { qputenv("WINEPREFIX", m_before); }

    bool registerResBase(const QByteArray& resBase)
    {
        QFile system(QDir(m_folder.path()).filePath(QStringLiteral("system.reg")));
        if (!system.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        system.write(
            "WINE REGISTRY Version 2\n"
            "[Software\\\\Classes\\\\Software\\\\Software Untergrund\\\\EEXP] 1\n"
            "\"Version\"=dword:00060000\n"
            "\"ResBase\"=\"" +
            resBase + "\"\n");
        return system.flush();
    }
    QString driveC(const QString& path) const
    {
        return QFileInfo(QDir(m_folder.path()).filePath(QStringLiteral("drive_c"))).canonicalFilePath() +
               QLatin1Char('/') + path;
    }
    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    QByteArray m_before;
};

}  // namespace

// The catalogue reads EEP's folder when a run starts, not when the program
// started: an EEP moved in between is found where it is now.
TEST(ResourceFolderReader, ReadsTheRegistryAgainAtEachCall)
{
    WinePrefix prefix;
    ASSERT_TRUE(prefix.registerResBase("C:\\\\EEP5\\\\Resourcen"));
    const std::function<QString()> read = SystemEnvironment::resourceFolderReader(SystemEnvironment::Options{});
    EXPECT_EQ(read(), prefix.driveC(QStringLiteral("EEP5/Resourcen")));

    ASSERT_TRUE(prefix.registerResBase("C:\\\\EEP6\\\\Resourcen"));
    EXPECT_EQ(read(), prefix.driveC(QStringLiteral("EEP6/Resourcen")));
}

// A folder given on the command line stands for EEP's, whatever the registry says.
TEST(ResourceFolderReader, AGivenFolderIsKept)
{
    WinePrefix prefix;
    ASSERT_TRUE(prefix.registerResBase("C:\\\\EEP5\\\\Resourcen"));
    SystemEnvironment::Options options;
    options.resbase = QDir(prefix.path()).filePath(QStringLiteral("drive_c/EEP6/Resourcen"));
    const std::function<QString()> read = SystemEnvironment::resourceFolderReader(options);
    EXPECT_EQ(read(), options.resbase);
    ASSERT_TRUE(prefix.registerResBase("C:\\\\EEP6\\\\Resourcen"));
    EXPECT_EQ(read(), options.resbase);
}
#endif
