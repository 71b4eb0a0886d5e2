// The synthetic EEP folder read back by the scans and the readers: what they
// find must match what the generator says it wrote.

#include "formats/ModelAxes.h"
#include "modeldb/clsHash.h"
#include "formats/m_GSB.h"
#include "formats/m_MOD2.h"
#include "EepTreeGenerator.h"
#include "shell/ResourceScan.h"
#include "support/EepPath.h"
#include "support/INI_Dateien.h"
#include "support/JobContext.h"
#include "support/clsIniFile.h"

#include <gtest/gtest.h>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// One generated tree serves the whole suite, and s_summary holds the counts the generator reported
// for it. The tests must not change the tree, or those counts no longer describe what is on disk.
class ScanTree : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        EepTreeGenerator::Options options;
        options.models = 90;
        options.seed = 3;
        // Must stay high enough, with this seed and number of models, for every kind of damage to
        // occur at least once; the first test checks that.
        options.brokenRate = 0.3;
        QString error;
        ASSERT_TRUE(EepTreeGenerator::generate(s_dir->path(), options, s_summary, &error))
            << error.toStdString();
    }
    static void TearDownTestSuite()
    {
        // Destroying the QTemporaryDir also deletes the generated tree from disk.
        delete s_dir;
        s_dir = nullptr;
    }

    static QString root() { return s_dir->path(); }

    // Category mode passes level 0, which enters only the model category folders below the start;
    // otherwise -1 enters every folder.
    static FileCollection collect(const QString& eepRelative, const QString& extension, bool categoryMode)
    {
        JobContext job;
        FileCollection list;
        CollectFiles(EepPath::toNative(root(), eepRelative), list, extension, categoryMode ? 0 : -1, job);
        // The valid entries are the first fileCounter ones and the list may be longer, so it is
        // cut for callers that use size() or loop over it.
        list.entries.resize(list.fileCounter);
        return list;
    }

    // A pointer, because a QTemporaryDir creates its folder on construction; this way that happens
    // only when the suite is set up.
    static inline QTemporaryDir* s_dir = nullptr;
    static inline EepTreeGenerator::Summary s_summary;
};

}  // namespace

// Guards the other tests against passing for nothing: if a kind of damage were absent, comparing
// its count would only compare zero with zero.
TEST_F(ScanTree, TheGeneratorWroteDamageOfEveryKind)
{
    EXPECT_EQ(s_summary.models, 90);
    EXPECT_EQ(s_summary.signalModels, 10);
    EXPECT_GT(s_summary.truncatedModels, 0);
    EXPECT_GT(s_summary.wrongTagModels, 0);
    EXPECT_GT(s_summary.modelsWithMissingMesh, 0);
    EXPECT_GT(s_summary.modelsWithMod2Suffix, 0);
    EXPECT_GT(s_summary.modelsWithUnreadableMesh, 0);
    EXPECT_GT(s_summary.trackStylesWithoutTexture, 0);
}

TEST_F(ScanTree, ModelsAreFoundAndReadAsWritten)
{
    JobContext job;
    // Level 0 counts in category mode, matching the collection below. The start folder itself is
    // not part of the maximum.
    CountFolders(root(), job, 0);
    EXPECT_EQ(job.maximum(), s_summary.folders);

    const FileCollection models = collect("", ".gsb", true);
    EXPECT_EQ(models.entries.size(), s_summary.models);
    // Files lying directly in the start folder are collected in category mode too, so this finds
    // the signal models although the start is already two levels down.
    EXPECT_EQ(collect("\\Signale\\Signale", ".gsb", true).entries.size(), s_summary.signalModels);

    int readable = 0, axes = 0, meshNames = 0, missingMesh = 0, mod2Suffix = 0;
    for (const FileEntry& entry : models.entries) {
        GsbFile file;
        InitGsbFile(file);
        GsbElementList elements;
        // Damaged models drop out here, so the axis and mesh totals below cover readable models
        // only.
        if (!ReadGSB(entry.fullPath(), file, elements))
            continue;
        ++readable;
        axes += int(ModelAxes::storedAxes(elements).size());
        const QStringList names = GetMod2Names(file, elements);
        meshNames += int(names.size());
        // Flags per model rather than counters: a model with two missing meshes adds 1 to
        // missingMesh, not 2.
        bool missing = false, suffix = false;
        for (QString name : names) {
            if (name.endsWith(".mod2", Qt::CaseInsensitive)) {
                suffix = true;
                // Cuts the five characters of ".mod2", so that a listed "Haus.mod2" is looked up
                // as "Haus.mod2" and not as "Haus.mod2.mod2". The loop variable is a copy for this
                // reason.
                name.chop(5);
            }
            if (!QFileInfo::exists(EepPath::toNative(root(), "\\Modelle\\" + name + ".mod2")))
                missing = true;
        }
        missingMesh += missing ? 1 : 0;
        mod2Suffix += suffix ? 1 : 0;
    }
    EXPECT_EQ(readable, s_summary.readableModels);
    EXPECT_EQ(axes, s_summary.axes);
    EXPECT_EQ(meshNames, s_summary.meshNamesListed);
    EXPECT_EQ(missingMesh, s_summary.modelsWithMissingMesh);
    EXPECT_EQ(mod2Suffix, s_summary.modelsWithMod2Suffix);
}

TEST_F(ScanTree, MeshesAreFoundReadAndDrawable)
{
    const FileCollection meshes = collect("\\Modelle", ".mod2", false);
    EXPECT_EQ(meshes.entries.size(), s_summary.meshes);
    int readable = 0, textured = 0, lit = 0;
    for (const FileEntry& entry : meshes.entries) {
        Mod2File file;
        if (!ReadMOD2(entry.fullPath(), file))
            continue;
        ++readable;
        for (const Mod2Group& group : file.groups) {
            // Triangles: vertex indices in threes, within the group's items.
            EXPECT_EQ(group.list1.size() % 3, 0);
            for (const qint32 index : group.list1)
                EXPECT_TRUE(index >= 0 && index < group.items.size()) << entry.fileName.toStdString();
            for (const Mod2Item& item : group.items) {
                // These count vertices and their lights, not meshes, and are only required to be
                // above zero: enough to show that the reader delivers texture ids and lights at
                // all.
                textured += item.textureId > 0 ? 1 : 0;
                lit += int(item.lights.size());
            }
        }
    }
    EXPECT_EQ(readable, s_summary.readableMeshes);
    EXPECT_GT(textured, 0);
    EXPECT_GT(lit, 0);
}

TEST_F(ScanTree, TrackStylesAndModelIniFiles)
{
    const FileCollection styles = collect("\\Gleisstile", ".def", false);
    EXPECT_EQ(styles.entries.size(), s_summary.trackStyles);
    int withoutTexture = 0;
    // A style counts as lacking its texture when TexturID reads back as an empty string.
    for (const FileEntry& entry : styles.entries)
        withoutTexture += ReadIniValue(entry.fullPath(), "GLEIS_STIL", "TexturID").isEmpty() ? 1 : 0;
    EXPECT_EQ(withoutTexture, s_summary.trackStylesWithoutTexture);

    int inis = 0;
    bool sawUmlaut = false;
    for (const FileEntry& entry : collect("", ".ini", true).entries) {
        const QString name = ReadIniValue(entry.fullPath(), "FileInfo", "Name_GER");
        EXPECT_FALSE(name.isEmpty());
        // Fails if the reader hands back the opening quote of a quoted value as part of the name.
        EXPECT_FALSE(name.startsWith('"'));
        // One name with an umlaut among all the files is enough; decoding with the wrong character
        // set would garble it and leave the flag false.
        sawUmlaut = sawUmlaut || name.contains(QStringLiteral("ü"));
        ++inis;
    }
    EXPECT_EQ(inis, s_summary.modelInis);
    EXPECT_TRUE(sawUmlaut);
}

TEST_F(ScanTree, CategoryIndexTextureListAndLayouts)
{
    int categoryFolders = 0, leaves = 0;
    // Each index.ini found marks one category folder. Its TreeOrder section leads to the category
    // files, whose sections are then counted as leaves.
    QDirIterator it(EepPath::toNative(root(), "\\Categories"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.fileName().compare("index.ini", Qt::CaseInsensitive) != 0)
            continue;
        ++categoryFolders;
        clsIniFile index;
        qint32 number = 0;
        QString description;
        ASSERT_TRUE(index.IniFileRead(info.filePath(), number, description));
        QString comment;
        for (const QString& key : index.GetSectionProfileKeys("TreeOrder")) {
            const QString value = index.GetProfile("TreeOrder", key, comment, "");
            // These two values name no file to open; every other value is taken as a file in the
            // same folder as the index.
            if (value.compare("cdin", Qt::CaseInsensitive) == 0 ||
                value.compare("cdout", Qt::CaseInsensitive) == 0)
                continue;
            clsIniFile category;
            ASSERT_TRUE(category.IniFileRead(info.dir().filePath(value), number, description))
                << value.toStdString();
            // One section of each category file is not a leaf: a file with 4 sections adds 3.
            leaves += category.SectionsCount() - 1;
        }
    }
    EXPECT_EQ(categoryFolders, s_summary.categoryFolders);
    EXPECT_EQ(leaves, s_summary.categoryLeaves);

    // Every model the category index lists exists.
    clsIniFile models;
    qint32 number = 0;
    QString description;
    ASSERT_TRUE(
        models.IniFileRead(EepPath::toNative(root(), "\\Categories\\Models.ini"), number, description));
    int listed = 0;
    QString comment;
    for (const QString& section : models.GetSectionsNames()) {
        for (qint32 j = 0; j < models.GetProfileCount(section); ++j) {
            // Keys count from zero and are padded to four digits: File0000, File0001, and File0012
            // for j = 12.
            const QString path =
                models.GetProfile(section, QStringLiteral("File%1").arg(j, 4, 10, QChar('0')), comment, "");
            EXPECT_TRUE(QFileInfo::exists(EepPath::toNative(root(), path))) << path.toStdString();
            ++listed;
        }
    }
    // Counts entries, not distinct paths: 90 models must give 180 entries in total.
    EXPECT_EQ(listed, 2 * s_summary.models);

    QFile textures(EepPath::toNative(root(), "\\Parallels\\Texturen.txt"));
    ASSERT_TRUE(textures.open(QIODevice::ReadOnly));
    // Counts occurrences of "id(", so the match relies on each texture line holding it exactly
    // once.
    EXPECT_EQ(textures.readAll().count("id("), s_summary.textureLines);

    ASSERT_EQ(s_summary.layoutFiles.size(), s_summary.layouts);
    for (const QString& layout : s_summary.layoutFiles) {
        QFile file(EepPath::toNative(root(), layout));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("Key_Id=\"17\""));
        // The height of the stack of names is fixed by the layout's: its last five characters are
        // replaced by "H.bmp". The two bytes checked below are the signature that opens a BMP
        // file.
        QFile map(EepPath::toNative(root(), layout.left(layout.size() - 5) + "H.bmp"));
        ASSERT_TRUE(map.open(QIODevice::ReadOnly));
        EXPECT_TRUE(map.read(2) == "BM");
    }
}

TEST(EepTreeGenerator, TheSameSeedWritesTheSameBytes)
{
    QTemporaryDir first, second;
    EepTreeGenerator::Options options;
    options.models = 25;
    options.seed = 11;
    options.brokenRate = 0.5;
    EepTreeGenerator::Summary a, b;
    ASSERT_TRUE(EepTreeGenerator::generate(first.path(), options, a));
    ASSERT_TRUE(EepTreeGenerator::generate(second.path(), options, b));
    EXPECT_EQ(a.text(), b.text());

    // Pairs each file's path, relative to its tree, with a digest of its content. Relative paths
    // make trees in different temporary folders comparable, and a renamed, absent or extra file
    // shows up as well as a changed one.
    const auto digests = [](const QString& folder) {
        QStringList list;
        clsHash hash;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            list.append(QDir(folder).relativeFilePath(path) + " " + hash.DigestFileToHexStr(path, 3, ""));
        }
        // QDirIterator promises no order, so two equal trees could otherwise give different lists.
        list.sort();
        return list;
    };
    EXPECT_EQ(digests(first.path()), digests(second.path()));

    options.seed = 12;
    QTemporaryDir third;
    EepTreeGenerator::Summary c;
    ASSERT_TRUE(EepTreeGenerator::generate(third.path(), options, c));
    // The counterpart to the check above: without it, a generator that ignored the seed would
    // pass.
    EXPECT_NE(digests(first.path()), digests(third.path()));
}
