// Where "Hilfe" looks for the manual: beside the program in a build folder
// and on Windows, in the documentation folder of an installed tree (the
// Debian package's /usr/share/doc/trassomat from /usr/lib/trassomat).

#include "shell/Documents.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
namespace {

struct Case {
    const char* name;
    bool beside;
    bool inDocFolder;
    const char* expected;  // below the prefix
};

void touch(const QString& path)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.7\n");
}

}  // namespace

TEST(HelpDocument, FoundBesideTheProgramElseInTheInstalledDocumentationFolder)
{
    const Case cases[] = {
        {"only beside the program", true, false, "lib/trassomat/trassomat.pdf"},
        {"only in the documentation folder", false, true, "share/doc/trassomat/trassomat.pdf"},
        {"in both: the one beside wins", true, true, "lib/trassomat/trassomat.pdf"},
        {"in neither: named beside, as missing", false, false, "lib/trassomat/trassomat.pdf"},
    };
    for (const Case& c : cases) {
        QTemporaryDir prefix;
        ASSERT_TRUE(prefix.isValid());
        const QDir root(prefix.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("lib/trassomat")));
        if (c.beside)
            touch(root.filePath(QStringLiteral("lib/trassomat/trassomat.pdf")));
        if (c.inDocFolder)
            touch(root.filePath(QStringLiteral("share/doc/trassomat/trassomat.pdf")));
        const QString appFolder = AppFolderOf(root.filePath(QStringLiteral("lib/trassomat/trassomat")));
        EXPECT_EQ(helpDocumentPathIn(appFolder), root.filePath(QString::fromLatin1(c.expected))) << c.name;
    }
}

// The documentation folder is found from the program's folder as the install
// lays them out, not searched for: a program elsewhere does not pick up a
// manual of another tree.
TEST(HelpDocument, AFolderOutsideAnInstalledTreeFindsOnlyWhatIsBesideIt)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QDir root(prefix.path());
    touch(root.filePath(QStringLiteral("share/doc/trassomat/trassomat.pdf")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("opt/tools/bin")));
    const QString appFolder = AppFolderOf(root.filePath(QStringLiteral("opt/tools/bin/trassomat")));
    EXPECT_EQ(helpDocumentPathIn(appFolder), root.filePath(QStringLiteral("opt/tools/bin/trassomat.pdf")));
}
#endif
