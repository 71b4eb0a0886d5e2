// scripts/check-layers takes the layers from src/layers.txt, the list the
// build makes its libraries from, and holds every include of the tree to them.

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <vector>

#ifndef Q_OS_WIN
namespace {

// The exit code -1 stands for a check that did not start, crashed or ran out of time. It equals
// neither 0 nor 1, the two codes the tests expect, so such a run fails them whichever way the case
// should go.
struct Checked {
    int exitCode = -1;
    QString out;
};

// Runs the check on `source` (the product's own tree when empty).
Checked runCheck(const QString& source)
{
    QProcess check;
    QStringList arguments;
    if (!source.isEmpty())
        arguments << QStringLiteral("--src") << source;
    // The program is started directly and not through a shell, so a path with spaces in the
    // arguments needs no quoting.
    check.start(QStringLiteral(TRASSOMAT_SOURCE_ROOT "/scripts/check-layers"), arguments);
    // Only a guard against a hang: the check takes a few seconds.
    if (!check.waitForFinished(120000) || check.exitStatus() != QProcess::NormalExit)
        return {};
    // Both streams are joined, standard output first, so a message is found whichever of the two
    // it was written to.
    return {check.exitCode(), QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError())};
}

// One file of a made-up tree, with its path relative to the root. Only pointers are kept, so the
// texts must outlive the entry; the string literals in the table below do.
struct TreeFile {
    const char* path;
    const char* text;
};

// Writes layers.txt and then the files, making folders as needed, and gives up with false at the
// first failure. The files are closed by their destructors, layers.txt only on return, so the tree
// is complete on disk once the function is back and not before.
bool writeTree(const QString& root, const char* layers, const std::vector<TreeFile>& files)
{
    const QString header = QStringLiteral("# layer  folder  kind  may also use\n");
    QFile list(QDir(root).filePath(QStringLiteral("layers.txt")));
    if (!list.open(QIODevice::WriteOnly) || list.write((header + QString::fromUtf8(layers)).toUtf8()) < 0)
        return false;
    for (const TreeFile& file : files) {
        const QString path = QDir(root).filePath(QString::fromUtf8(file.path));
        QFile out(path);
        // An empty text writes 0 bytes and is no error, hence the test for below 0. Opening the
        // file has already created it, which is all an included header needs here.
        if (!QDir().mkpath(QFileInfo(path).path()) || !out.open(QIODevice::WriteOnly) || out.write(file.text) < 0)
            return false;
    }
    return true;
}

TEST(LayersTest, TheProductsTreeFollowsItsList)
{
    const Checked checked = runCheck(QString());
    EXPECT_EQ(checked.exitCode, 0) << qPrintable(checked.out);
}

// Each case builds a small tree and states either that it passes or which message it must bring.
// Forbidden includes stand next to allowed counterparts: down passes where up fails, and two
// folders of one layer fail until the fourth column of the list names the other folder, and then
// only in that direction. The CMakeLists.txt texts lie beside layers.txt and name the files that
// draw; they are written as they stand, CMake variable included.
TEST(LayersTest, IncludesAreHeldToTheLayersOfTheList)
{
    const char* const twoLayers = "1  low   subsystem\n2  high  subsystem\n";
    const struct {
        const char* what;
        const char* layers;
        std::vector<TreeFile> files;
        // Empty: the tree passes.
        const char* fault;
    } cases[] = {
        {"down the layers", twoLayers, {{"high/A.cpp", "#include \"low/B.h\"\n"}, {"low/B.h", ""}}, ""},
        {"up the layers",
         twoLayers,
         {{"low/A.cpp", "#include \"high/B.h\"\n"}, {"high/B.h", ""}},
         "low/A.cpp (layer 1) includes high/B.h (layer 2)"},
        {"within a layer",
         "1  left   subsystem\n1  right  subsystem\n",
         {{"left/A.cpp", "#include \"right/B.h\"\n"}, {"right/B.h", ""}},
         "left/A.cpp (layer 1) includes right/B.h (layer 1)"},
        {"within a layer, with the list's leave",
         "1  left   subsystem  right\n1  right  subsystem\n",
         {{"left/A.cpp", "#include \"right/B.h\"\n"}, {"right/B.h", ""}},
         ""},
        {"the leave goes one way",
         "1  left   subsystem  right\n1  right  subsystem\n",
         {{"right/A.cpp", "#include \"left/B.h\"\n"}, {"left/B.h", ""}},
         "right/A.cpp (layer 1) includes left/B.h (layer 1)"},
        {"a folder the list does not name",
         twoLayers,
         {{"high/A.cpp", "#include \"stray/B.h\"\n"}, {"stray/B.h", ""}},
         "src/stray has no line in src/layers.txt"},
        {"a subsystem's core using its ui/",
         twoLayers,
         {{"low/A.cpp", "#include \"low/ui/B.h\"\n"}, {"low/ui/B.h", ""}},
         "low/A.cpp includes low/ui/B.h: core code of a subsystem must not use its ui/"},
        {"the core using a file that draws",
         twoLayers,
         {{"CMakeLists.txt", "set(DRAWING_FILES\n    low/Picture.cpp low/Picture.h)\n"},
          {"high/A.cpp", "#include \"low/Picture.h\"\n"},
          {"low/Picture.h", ""}},
         "high/A.cpp includes low/Picture.h, which draws"},
        {"drawing code, a ui/ folder and a drawing command using it",
         "1  low   subsystem\n2  high  subsystem\n3  cli   program\n",
         {{"CMakeLists.txt",
           "set(DRAWING_FILES\n    low/Picture.cpp low/Picture.h high/Sketch.cpp)\n"
           "set(CLI_DRAWING_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/cli/DrawCommand.cpp)\n"},
          {"high/Sketch.cpp", "#include \"low/Picture.h\"\n"},
          {"high/ui/Tab.cpp", "#include \"low/Picture.h\"\n"},
          {"cli/DrawCommand.cpp", "#include \"low/Picture.h\"\n"},
          {"low/Picture.h", ""}},
         ""},
    };
    for (const auto& c : cases) {
        // A fresh folder for every case, removed at the end of the pass, so no file or layer list
        // of one case can sway the next.
        QTemporaryDir tree;
        // A tree that cannot be written ends the whole test here, while a wrong verdict further
        // down still lets the remaining cases run.
        ASSERT_TRUE(writeTree(tree.path(), c.layers, c.files)) << c.what;
        const Checked checked = runCheck(tree.path());
        const QString fault = QString::fromUtf8(c.fault);
        if (fault.isEmpty()) {
            EXPECT_EQ(checked.exitCode, 0) << c.what << ": " << qPrintable(checked.out);
        } else {
            EXPECT_EQ(checked.exitCode, 1) << c.what << ": " << qPrintable(checked.out);
            // Looks for the message anywhere in the output, so further lines do no harm. The exit
            // code alone would not do, as it does not tell which rule the check found broken.
            EXPECT_TRUE(checked.out.contains(QStringLiteral("check-layers: ") + fault))
                << c.what << ": " << qPrintable(checked.out);
        }
    }
}

}  // namespace
#endif
