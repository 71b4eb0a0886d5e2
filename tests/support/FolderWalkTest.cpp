#include "support/FolderWalk.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

#ifdef Q_OS_LINUX
// The type of the file system mounted at `mountPoint`, from the kernel's table of mounts.
QByteArray mountedType(const QByteArray& mountPoint)
{
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return {};
    QByteArray type;
    for (const QByteArray& line : mounts.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() > 2 && fields[1] == mountPoint)
            type = fields[2];  // the last mount there is the one seen
    }
    return type;
}

TEST(FolderWalk, TellsTheKernelsTreesByTheirFileSystemNotByTheirNames)
{
    const struct {
        QByteArray mountPoint;
        QByteArray pseudoType;  // the type that makes it a pseudo file system
    } mounts[] = {{"/proc", "proc"},      {"/sys", "sysfs"},      {"/dev", "devtmpfs"},
                  {"/dev/pts", "devpts"}, {"/sys/fs/cgroup", ""}, {"/dev/shm", ""}};
    for (const auto& mount : mounts) {
        const QByteArray type = mountedType(mount.mountPoint);
        if (type.isEmpty())
            continue;  // not mounted here
        const bool pseudo = mount.pseudoType.isEmpty() ? type.startsWith("cgroup") : type == mount.pseudoType;
        EXPECT_EQ(FolderWalk::onPseudoFileSystem(QString::fromLatin1(mount.mountPoint)), pseudo)
            << mount.mountPoint.constData() << " is " << type.constData();
    }
    QTemporaryDir dir;
    EXPECT_FALSE(FolderWalk::onPseudoFileSystem(dir.path()));
    // A folder named like one of them is an ordinary folder.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("proc/sys")));
    EXPECT_FALSE(FolderWalk::onPseudoFileSystem(dir.filePath(QStringLiteral("proc/sys"))));
}
#endif

TEST(FolderWalk, EntersEachFolderOnceAndNothingThatHoldsTheStart)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("Start/A")));
    FolderWalk walk(root.filePath(QStringLiteral("Start")));
    EXPECT_FALSE(walk.enter(root.filePath(QStringLiteral("Start"))));
    EXPECT_FALSE(walk.enter(dir.path()));
    EXPECT_FALSE(walk.enter(QStringLiteral("/")));
    EXPECT_TRUE(walk.enter(root.filePath(QStringLiteral("Start/A"))));
    EXPECT_FALSE(walk.enter(root.filePath(QStringLiteral("Start/A/../A"))));
    EXPECT_FALSE(walk.enter(root.filePath(QStringLiteral("Start/fehlt"))));
}

}  // namespace
