/*
 * Drives the terrain tab with simulated clicks and key presses, answers its file dialogs from a
 * queue, records its messages, and compares the map on the tab with the files on disk. The usual
 * path is to open a layout, run the generator with the change button and then save. Expected maps
 * come from calling the generator directly with the same seed and parameters, or from the tab
 * itself. Other tests leave that path: a cancelled run, unusable files, a blocked backup, a map
 * saved meanwhile by another process, or a second layout opened after a run.
 */
#include "landscape/BmpFile.h"
#include "landscape/HeightMapPreview.h"
#include "landscape/ui/LandscapeTab.h"
#include "landscape/TerrainGenerator.h"
#include "RecordingDialogs.h"
#include "shell/AppState.h"
#include "shell/Twips.h"
#include "support/MemoryRegistry.h"
#include "support/SettingsStore.h"

#include "FileTraps.h"
#include "LandscapeFixtures.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using fixtures::readFile;

namespace {

class LandscapeTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // OpenRunAndSave seeds its own generator with the same 777, so the number has to change in
        // both places.
        state.randomSeed = 777;
        window.resize(700, 500);
        strip = new QTabBar(&window);
        strip->setObjectName(QStringLiteral("TabStrip1"));
        strip->addTab(QStringLiteral("Landschaft generieren"));
        tab = new LandscapeTab(state, &window);
        // isVisible() is true for a child only when its window is shown too, so without this the
        // visibility checks on the pictures would say nothing.
        window.show();
    }

    // Searches the tab's whole widget tree by object name, and T may be a base class: asking for
    // QWidget finds a picture whatever its own class. The name goes into the failure message
    // because a null pointer would not tell which widget was missing.
    template <typename T>
    T* find(const QString& name)
    {
        T* widget = tab->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << qPrintable(name);
        return widget;
    }
    QPushButton* openButton() { return find<QPushButton>(QStringLiteral("Command_Landschaft_Oeffnen")); }
    QPushButton* changeButton() { return find<QPushButton>(QStringLiteral("Command_Landschaft_Aendern")); }
    QPushButton* saveButton() { return find<QPushButton>(QStringLiteral("Command_Landschaft_Speichern")); }
    QString text(const QString& label) { return find<QLabel>(label)->text(); }
    QSlider* slider(const char* name) { return find<QSlider>(QString::fromLatin1(name)); }
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Opens `layout` through the file dialog.
    void open(const QString& layout)
    {
        dialogs.files.enqueue(layout);
        click(openButton());
    }

    // The default name decides the file names the tests read back: the map of layout "Hafen" is
    // HafenH.bmp and its backup HafenH.bak.
    QString layoutWith(const HeightMap& map, const QString& name = QStringLiteral("Hafen"))
    {
        return fixtures::makeLayout(dir.path(), name, map);
    }

    SettingsStore settings;
    RecordingDialogs dialogs;
    MemoryRegistry registry;
    // Built from the three objects above it, which therefore have to be declared first. Members
    // are destroyed in reverse order, so `window` and its child widgets go while `state` still
    // exists.
    AppState state{settings, dialogs, registry};
    QTemporaryDir dir;
    QWidget window;
    QTabBar* strip = nullptr;
    LandscapeTab* tab = nullptr;
};

}  // namespace

TEST_F(LandscapeTabTest, ControlsStartAsDesigned)
{
    EXPECT_EQ(tab->objectName(), QStringLiteral("Frame_Landschaft"));
    EXPECT_EQ(openButton()->text(), QStringLiteral("Öffnen"));
    EXPECT_EQ(changeButton()->text(), QStringLiteral("Ändern"));
    EXPECT_EQ(saveButton()->text(), QStringLiteral("Speichern"));
    EXPECT_TRUE(openButton()->isEnabled());
    EXPECT_FALSE(changeButton()->isEnabled());
    EXPECT_FALSE(saveButton()->isEnabled());
    EXPECT_EQ(changeButton()->geometry(), twipRect(120, 720, 1095, 375));
    EXPECT_FALSE(find<QWidget>(QStringLiteral("Picture_Landschaft1"))->isVisible());
    EXPECT_FALSE(find<QWidget>(QStringLiteral("Picture_Landschaft2"))->isVisible());
    EXPECT_TRUE(find<QWidget>(QStringLiteral("Picture_Landschaft3"))->isVisible());
    EXPECT_EQ(find<QWidget>(QStringLiteral("Picture_Landschaft3"))->pos(), QPoint(twips(3840), twips(360)));
    EXPECT_EQ(find<QProgressBar>(QStringLiteral("ProgressBar_Landschaft"))->geometry(),
              twipRect(3840, 3840, 3975, 735));
    EXPECT_EQ(find<QLabel>(QStringLiteral("Label_Landschaft_Status"))->geometry(),
              twipRect(3840, 3240, 3975, 375));

    struct Row {
        const char* slider;
        const char* label;
        int low, high, value, page;
        const char* text;
        QRect geometry;
    };
    // The limits of the first two sliders follow from the other's value: min ends at 9, one below
    // max's 10, and max starts at 0, one above min's -1. Two start texts differ from what a moved
    // slider writes: "Glättung: 1x" here becomes "Glätten: 3x" in the next test, and
    // "Unebenheiten: 10%" loses its colon.
    const Row rows[] = {
        {"Slider_Landschaft_min", "Label_Landschaft_min", -10, 9, -1, 5, "Min: -1",
         twipRect(2040, 360, 1575, 375)},
        {"Slider_Landschaft_max", "Label_Landschaft_max", 0, 100, 10, 5, "Max: 10",
         twipRect(2040, 960, 1575, 375)},
        {"Slider_Landschaft_Bergzahl", "Label_Landschaft_Bergzahl", 1, 50, 10, 5, "10 Berge",
         twipRect(2040, 1560, 1575, 375)},
        {"Slider_Landschaft_Berggroesse", "Label_Landschaft_Berggroesse", 1, 200, 30, 5,
         "Berggroesse bis: 30", twipRect(2040, 2160, 1575, 375)},
        {"Slider_Landschaft_glaettung", "Label_Landschaft_glaettung", 0, 10, 1, 5, "Glättung: 1x",
         twipRect(2040, 2760, 1575, 495)},
        {"Slider_Landschaft_unebenheiten", "Label_Landschaft_unebenheiten", 0, 100, 10, 10,
         "Unebenheiten: 10%", twipRect(2040, 3480, 1575, 495)},
    };
    for (const Row& row : rows) {
        QSlider* s = slider(row.slider);
        EXPECT_EQ(s->minimum(), row.low) << row.slider;
        EXPECT_EQ(s->maximum(), row.high) << row.slider;
        EXPECT_EQ(s->value(), row.value) << row.slider;
        EXPECT_EQ(s->singleStep(), 1) << row.slider;
        EXPECT_EQ(s->pageStep(), row.page) << row.slider;
        EXPECT_EQ(s->geometry(), row.geometry) << row.slider;
        EXPECT_EQ(text(QString::fromLatin1(row.label)), QString::fromUtf8(row.text)) << row.slider;
        EXPECT_TRUE(find<QLabel>(QString::fromLatin1(row.label))->alignment() & Qt::AlignRight);
    }
    // Ties the sliders' start values to the defaults of the core: minimum -1, maximum 10, 10
    // mountains of size up to 30, one smoothing pass and 10 percent unevenness.
    EXPECT_EQ(tab->parameters(), TerrainParameters());
}

TEST_F(LandscapeTabTest, SlidersRelabelAndKeepMinBelowMax)
{
    QSlider* min = slider("Slider_Landschaft_min");
    QSlider* max = slider("Slider_Landschaft_max");
    // A large change moves by a page.
    max->setFocus();
    QTest::keyClick(max, Qt::Key_PageDown);
    EXPECT_EQ(max->value(), 5);
    EXPECT_EQ(text("Label_Landschaft_max"), QStringLiteral("Max: 5"));
    EXPECT_EQ(min->maximum(), 4);
    // The keyboard cannot take min past max either.
    min->setFocus();
    // Min starts at -1 and needs five steps to reach its new limit 4; the other fifteen presses
    // must change nothing.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(min, Qt::Key_Right);
    EXPECT_EQ(min->value(), 4);
    EXPECT_EQ(text("Label_Landschaft_min"), QStringLiteral("Min: 4"));
    EXPECT_EQ(max->minimum(), 5);

    slider("Slider_Landschaft_Bergzahl")->setValue(17);
    slider("Slider_Landschaft_Berggroesse")->setValue(150);
    slider("Slider_Landschaft_glaettung")->setValue(3);
    slider("Slider_Landschaft_unebenheiten")->setValue(40);
    EXPECT_EQ(text("Label_Landschaft_Bergzahl"), QStringLiteral("17 Berge"));
    EXPECT_EQ(text("Label_Landschaft_Berggroesse"), QStringLiteral("Berggroesse bis: 150"));
    EXPECT_EQ(text("Label_Landschaft_glaettung"), QStringLiteral("Glätten: 3x"));
    EXPECT_EQ(text("Label_Landschaft_unebenheiten"), QStringLiteral("Unebenheiten 40%"));
    // The field order is minimum, maximum, mountains, size, smoothing, unevenness. The extra
    // parentheses keep the commas inside the braces from being taken for separate macro arguments.
    EXPECT_EQ(tab->parameters(), (TerrainParameters{4, 5, 17, 150, 3, 40}));
}

TEST_F(LandscapeTabTest, OpenRunAndSave)
{
    const HeightMap original = fixtures::terrainMap(40, 30);
    const QString layout = layoutWith(original);
    open(layout);
    EXPECT_EQ(dialogs.fileTitles, QStringList{QStringLiteral("EEP-Anlage wählen")});
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(changeButton()->isEnabled());
    EXPECT_FALSE(saveButton()->isEnabled());
    EXPECT_EQ(tab->heightMap(), original);
    EXPECT_EQ(find<QWidget>(QStringLiteral("Picture_Landschaft1"))->size(), QSize(40, 30));
    EXPECT_EQ(find<QWidget>(QStringLiteral("Picture_Landschaft2"))->size(), QSize(40, 30));
    // 40 × 30 is exactly 4:3: 190 pixels high.
    EXPECT_EQ(find<QWidget>(QStringLiteral("Picture_Landschaft3"))->size(), QSize(253, 190));

    slider("Slider_Landschaft_glaettung")->setValue(2);
    click(changeButton());
    // The same as the core with the program's seed; a second run goes on with the same sequence.
    SeededRandom random(777);
    // `expected` starts from the map that was opened and is carried through both runs, as is
    // `random`; building either anew before the second run would give a different map than the
    // tab, which changes its own result further.
    HeightMap expected = original;
    fixtures::RecordingJob job;
    TerrainParameters p;
    p.smoothing = 2;
    TerrainGenerator(random, p).run(expected, job);
    EXPECT_EQ(tab->heightMap(), expected);
    EXPECT_EQ(text("Label_Landschaft_Status"), QStringLiteral("Fertig"));
    EXPECT_EQ(find<QProgressBar>(QStringLiteral("ProgressBar_Landschaft"))->value(),
              find<QProgressBar>(QStringLiteral("ProgressBar_Landschaft"))->maximum());
    EXPECT_EQ(changeButton()->text(), QStringLiteral("Ändern"));
    EXPECT_TRUE(saveButton()->isEnabled());
    EXPECT_TRUE(openButton()->isEnabled());

    click(changeButton());
    TerrainGenerator(random, p).run(expected, job);
    EXPECT_EQ(tab->heightMap(), expected);

    // Read before the save, because afterwards these bytes are expected under the backup's name
    // and the map file holds the generated map.
    const QByteArray originalBytes = readFile(dir.filePath(QStringLiteral("HafenH.bmp")));
    click(saveButton());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Datei gespeichert"));
    EXPECT_EQ(dialogs.messages[0].icon, UserDialogs::Icon::Information);
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("HafenH.bmp"))), BmpFile::encodeBmp(expected));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("HafenH.bak"))), originalBytes);
}

TEST_F(LandscapeTabTest, CancelWhileRaisingMountainsKeepsTheMapAndEnablesSaving)
{
    const HeightMap original = fixtures::terrainMap(60, 50);
    open(layoutWith(original));
    // Stays false if the queued click is not handled during the run, so the test cannot pass with
    // a run that ignored events.
    bool sawRunningState = false;
    // The click on "Abbrechen" waits in the queue until the run's first yield, after mountain 10.
    QTimer::singleShot(0, tab, [&] {
        sawRunningState = changeButton()->text() == QStringLiteral("Abbrechen") &&
                          !openButton()->isEnabled() && !strip->isEnabled();
        click(changeButton());
    });
    // The outer click does not return until the run has ended, with the inner click handled inside
    // it. The locals the lambda refers to are therefore still alive.
    click(changeButton());
    EXPECT_TRUE(sawRunningState);
    EXPECT_EQ(tab->heightMap(), original);
    EXPECT_EQ(text("Label_Landschaft_Status"), QStringLiteral("Erstelle Berge..."));
    EXPECT_EQ(changeButton()->text(), QStringLiteral("Ändern"));
    EXPECT_TRUE(openButton()->isEnabled());
    EXPECT_TRUE(strip->isEnabled());
    EXPECT_TRUE(saveButton()->isEnabled());
    EXPECT_FALSE(state.cancelRequested);
    // The bar does not stay where the run stopped.
    auto* bar = find<QProgressBar>(QStringLiteral("ProgressBar_Landschaft"));
    EXPECT_EQ(bar->value(), 0);

    // A cancelled run still counts as one to save, even with the map unchanged: the file is
    // written and reported as saved. After a mere opening the same button writes nothing, as the
    // last test here shows.
    click(saveButton());
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Datei gespeichert"));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("HafenH.bmp"))), BmpFile::encodeBmp(original));

    // The next run is a whole one.
    click(changeButton());
    EXPECT_EQ(text("Label_Landschaft_Status"), QStringLiteral("Fertig"));
    EXPECT_NE(tab->heightMap(), original);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(LandscapeTabTest, PreviewIsWideOrHighByTheFourToThreeRule)
{
    // With 400 × 300, 400 · 3 equals 300 · 4, so the height is set to 190 and the width is 190 ·
    // 400 / 300 = 253. One pixel more makes the map wider than 4:3: the width is set to 265 and
    // the height is 265 · 300 / 401 = 198. At 5000 × 1 the height would round down to 0 and is
    // kept at 1.
    EXPECT_EQ(HeightMapPreview::previewSize(400, 300), QSize(253, 190));
    EXPECT_EQ(HeightMapPreview::previewSize(401, 300), QSize(265, 198));
    EXPECT_EQ(HeightMapPreview::previewSize(100, 1000), QSize(19, 190));
    EXPECT_EQ(HeightMapPreview::previewSize(5000, 1), QSize(265, 1));

    open(layoutWith(fixtures::terrainMap(401, 300)));
    auto* preview = find<QLabel>(QStringLiteral("Picture_Landschaft3"));
    EXPECT_EQ(preview->size(), QSize(265, 198));
    ASSERT_FALSE(preview->pixmap().isNull());
    EXPECT_EQ(preview->pixmap().size(), preview->contentsRect().size());
    // The preview's colours are the pixel values: red is the low byte.
    HeightMap one(1, 1);
    one.set(0, 0, 0x123456);
    // The single value is stretched over the 2 × 2 image, so the far corner shows it too. The
    // middle byte 0x34 is green and the high byte 0x12 blue.
    EXPECT_EQ(HeightMapPreview::render(one, QSize(2, 2)).pixel(1, 1), qRgb(0x56, 0x34, 0x12));
}

TEST_F(LandscapeTabTest, FailedOpenShowsWhyAndKeepsTheOpenLayout)
{
    // An 8 × 6 map can be told from the 3 × 3 one below, so a refused file that still resized the
    // pictures or replaced the map would be noticed.
    const HeightMap first = fixtures::terrainMap(8, 6);
    const QString layout = layoutWith(first);
    open(layout);
    ASSERT_TRUE(tab->openedLayout());

    open(QString());  // cancelled dialog
    EXPECT_TRUE(dialogs.messages.isEmpty());

    const QString eightBit = dir.filePath(QStringLiteral("Alt.anl3"));
    fixtures::writeFile(eightBit, QByteArray("x"));
    fixtures::writeFile(dir.filePath(QStringLiteral("AltH.bmp")),
                        fixtures::bmpBytes(fixtures::terrainMap(3, 3), {.bitsPerPixel = 8}));
    const QString noMap = dir.filePath(QStringLiteral("Leer.anl3"));
    fixtures::writeFile(noMap, QByteArray("x"));
    const QString notLayout = dir.filePath(QStringLiteral("Notiz.txt"));
    fixtures::writeFile(notLayout, QByteArray("x"));
    // The order matters: the messages below are matched by position, first the 8-bit map, then the
    // missing map, then the wrong extension.
    for (const QString& chosen : {eightBit, noMap, notLayout})
        open(chosen);
    ASSERT_EQ(dialogs.messages.size(), 3);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("24 Bit")));
    EXPECT_TRUE(dialogs.messages[1].text.contains(QStringLiteral("nicht gefunden")));
    EXPECT_TRUE(dialogs.messages[2].text.contains(QStringLiteral("keine EEP-Anlage")));
    for (const auto& message : dialogs.messages)
        EXPECT_EQ(message.icon, UserDialogs::Icon::Error);
    EXPECT_EQ(tab->heightMap(), first);
    EXPECT_EQ(tab->openedLayout()->layout, layout);
    EXPECT_EQ(find<QWidget>(QStringLiteral("Picture_Landschaft1"))->size(), QSize(8, 6));

    // Saving still writes the layout opened first.
    click(changeButton());
    click(saveButton());
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Datei gespeichert"));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("HafenH.bmp"))), BmpFile::encodeBmp(tab->heightMap()));
}

// The window shows the German text of the failure whose English text the
// terrain command prints (TerrainCommandTest).
TEST_F(LandscapeTabTest, AMapThatIsNoRegularFileIsRefusedWithTheSystemsReason)
{
    const FileTraps traps(dir.path(), QStringLiteral("H.bmp"));
    for (const FileTraps::Trap& trap : traps.traps()) {
        dialogs.messages.clear();
        // "H.bmp" has five characters, so dropping them from the map's path leaves the layout's
        // name: xH.bmp becomes x.anl3.
        open(trap.path.chopped(5) + QStringLiteral(".anl3"));
        ASSERT_EQ(dialogs.messages.size(), 1) << trap.name;
        // Compared as std::string so that gtest prints a mismatch as readable text. arg() with
        // both values fills the two places in one pass, so a "%2" inside a path would stay as it
        // is.
        EXPECT_EQ(dialogs.messages[0].text.toStdString(),
                  QStringLiteral("Die Höhenkarte „%1“ lässt sich nicht öffnen: %2.")
                      .arg(trap.path, trap.german)
                      .toStdString());
        EXPECT_EQ(dialogs.messages[0].icon, UserDialogs::Icon::Error) << trap.name;
        EXPECT_FALSE(tab->openedLayout()) << trap.name;
        EXPECT_FALSE(changeButton()->isEnabled()) << trap.name;
    }
}

TEST_F(LandscapeTabTest, FailedSaveSaysSoInsteadOfSaved)
{
    const HeightMap original = fixtures::terrainMap(10, 10);
    open(layoutWith(original));
    // Without a run the save would stop at the message that nothing has changed and would not
    // reach the backup.
    click(changeButton());
    const QByteArray before = readFile(dir.filePath(QStringLiteral("HafenH.bmp")));
    // A directory stands where the backup file goes. With an entry inside, it cannot be removed
    // like an empty one, so making the backup fails, and the map must then stay untouched.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("HafenH.bak/blocked"))));
    click(saveButton());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].icon, UserDialogs::Icon::Error);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("Die Höhenkarte")));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("HafenH.bmp"))), before);
}

// The map opened on the tab is saved meanwhile by another run (here the
// command line). "Speichern" then saves nothing, says why, and keeps the
// generated map on the tab; the map on disk stays the other run's, the
// original its backup. Opened anew, the other run's map is the one changed.
TEST_F(LandscapeTabTest, AMapAnotherRunSavedSinceOpeningIsNotSavedOver)
{
    const HeightMap original = fixtures::terrainMap(30, 20);
    const QString layout = layoutWith(original);
    const QString mapPath = dir.filePath(QStringLiteral("HafenH.bmp"));
    const QString backupPath = dir.filePath(QStringLiteral("HafenH.bak"));
    const QByteArray originalBytes = readFile(mapPath);
    open(layout);
    click(changeButton());
    const HeightMap generated = tab->heightMap();
    ASSERT_NE(generated, original);

    // A separate process changes the map, so the tab gets no notice of it inside the program and
    // has to find out from the file.
    const TestEnvironment::ProcessResult other = TestEnvironment::run(
        QStringLiteral("TRASSOMAT_CLI"), {QStringLiteral("terrain"), layout, QStringLiteral("--seed"), "5"}, 120000);
    ASSERT_EQ(other.exitCode, 0) << other.err.toStdString();
    const QByteArray otherMap = readFile(mapPath);
    // Guards the test itself: if the other run had left the same bytes, the refusal below would
    // have no cause.
    ASSERT_FALSE(otherMap == originalBytes);

    // The second round checks that a refusal does not count as having seen the new file: the next
    // click is refused in the same way. The loop variable hides the member function click(), hence
    // `this->`.
    for (int click = 0; click < 2; ++click) {
        this->click(saveButton());
        ASSERT_EQ(dialogs.messages.size(), click + 1);
        EXPECT_EQ(dialogs.messages.last().text,
                  QStringLiteral("Die Höhenkarte „%1“ konnte nicht gespeichert werden: Sie wurde geändert, seit sie "
                                 "geöffnet wurde, wohl von einem anderen Vorgang. Es wurde nichts gespeichert; die "
                                 "Höhenkarte bleibt, wie sie jetzt ist. Um mit ihr weiterzuarbeiten, öffnen Sie die "
                                 "Anlage erneut.")
                      .arg(QDir::toNativeSeparators(mapPath)));
        EXPECT_EQ(dialogs.messages.last().icon, UserDialogs::Icon::Error);
        EXPECT_TRUE(readFile(mapPath) == otherMap);
        EXPECT_TRUE(readFile(backupPath) == originalBytes);
        EXPECT_EQ(tab->heightMap(), generated);
        EXPECT_TRUE(saveButton()->isEnabled());
    }

    open(layout);
    HeightMap read;
    ASSERT_EQ(BmpFile::readBmp(otherMap, read).code, BmpStatus::Code::Ok);
    EXPECT_EQ(tab->heightMap(), read);
    click(changeButton());
    click(saveButton());
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Datei gespeichert"));
    // The backup holds what was on disk just before the save, so the other run's map now replaces
    // the original there.
    EXPECT_TRUE(readFile(backupPath) == otherMap);
    EXPECT_TRUE(readFile(mapPath) == BmpFile::encodeBmp(tab->heightMap()));
}

// The first file dialog starts in EEP's layout folder; later ones where the
// last layout was opened.
TEST_F(LandscapeTabTest, TheFileDialogStartsInTheLayoutFolder)
{
    QTemporaryDir resources;
    ASSERT_TRUE(QDir(resources.path()).mkpath(QStringLiteral("ANLAGEN")));
    // Set after the tab was built, so the folder has to be looked up at the click and not in the
    // constructor.
    state.respfad = resources.path();
    click(openButton());
    ASSERT_EQ(dialogs.fileFolders.size(), 1);
    EXPECT_EQ(dialogs.fileFolders[0], resources.path() + QStringLiteral("/ANLAGEN"));

    open(layoutWith(fixtures::terrainMap(4, 3)));
    click(openButton());
    ASSERT_EQ(dialogs.fileFolders.size(), 3);
    EXPECT_EQ(QDir(dialogs.fileFolders[2]), QDir(dir.path()));

    // Without a resource folder the dialog decides.
    LandscapeTab fresh(state);
    state.respfad.clear();
    fresh.findChild<QPushButton*>(QStringLiteral("Command_Landschaft_Oeffnen"))->click();
    EXPECT_EQ(dialogs.fileFolders.last(), QString());
}

// "Speichern" stays enabled after another layout is opened, but the new map
// has not been changed: a save leaves its files alone and says so, and the
// previous run's phase and percentage are gone.
TEST_F(LandscapeTabTest, AnotherLayoutOpenedAfterARunStartsWithoutItsPhaseAndSavesNothingUnchanged)
{
    open(layoutWith(fixtures::terrainMap(30, 20), QStringLiteral("Hafen")));
    click(changeButton());
    auto* bar = find<QProgressBar>(QStringLiteral("ProgressBar_Landschaft"));
    ASSERT_EQ(text("Label_Landschaft_Status"), QStringLiteral("Fertig"));
    ASSERT_EQ(bar->value(), bar->maximum());

    const QString mapPath = dir.filePath(QStringLiteral("BergH.bmp"));
    open(layoutWith(fixtures::terrainMap(40, 30), QStringLiteral("Berg")));
    EXPECT_EQ(text("Label_Landschaft_Status"), QString());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_TRUE(saveButton()->isEnabled());

    const QByteArray before = readFile(mapPath);
    dialogs.messages.clear();
    click(saveButton());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Die Höhenkarte „%1“ wurde seit dem Öffnen nicht verändert. Es wurde nichts gespeichert.")
                  .arg(QDir::toNativeSeparators(mapPath)));
    EXPECT_EQ(dialogs.messages[0].icon, UserDialogs::Icon::Information);
    EXPECT_EQ(readFile(mapPath), before);
    // A backup would show that the save had started to write, even if the map came out the same.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("BergH.bak"))));

    // A run on this map makes it one to save.
    click(changeButton());
    click(saveButton());
    EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Datei gespeichert"));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("BergH.bak"))), before);
}
