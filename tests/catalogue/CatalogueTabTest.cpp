/*
 * Drives the catalogue tab through its real widgets against a small installation and its database
 * on disk. The fixture hands the tab an AppState whose dialogs and desktop calls are recorded, so
 * a test can check messages, opened documents and written files after clicking the button. A
 * folder has to be queued in dialogs.folders before a click that should get past the folder
 * choice. The click returns only once the run has ended, so whatever must happen during a run is
 * scheduled beforehand on a timer and fires when the run lets pending events through.
 */
#include "CatalogueFixtures.h"
#include "RecordingDialogs.h"
#include "catalogue/ui/CatalogueTab.h"
#include "shell/AppState.h"
#include "support/Failure.h"
#include "support/MemoryRegistry.h"
#include "support/SettingsStore.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

using namespace CatalogueFixtures;

namespace {

// Members are destroyed in reverse order: window goes before desktop and state, and state before
// the settings, dialogs and registry it was built from. Keep that order when adding members.
class CatalogueTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before SettingWrite below, and keeps values stored by an earlier test out of
        // restoreSettings.
        settings.SettingsDeleteAll();
        eep.writeSmall();
        // A fatal failure here makes googletest skip the test body, so no test clicks without a
        // database.
        ASSERT_FALSE(eep.buildDatabase().failed());
        state.commonAppData = eep.path(QStringLiteral("gemeinsam"));
        state.respfad = eep.resources();
        state.eepVersion = EepVersion{6, 0};
        state.desktop = &desktop;
        // Written before the tab exists, so the path is already in the store when restoreSettings
        // runs.
        settings.SettingWrite(QStringLiteral("DB"), QStringLiteral("path"), eep.databaseFolder());
        tab = new CatalogueTab(state, &window);
        tab->restoreSettings();
        window.resize(560, 360);
        window.show();
        tab->show();
        // No tab bar switches pages here, so the fixture makes this call itself.
        tab->tabShown();
    }

    // Uses EXPECT because ASSERT needs a function returning void. A missing widget is therefore
    // reported by name, but the caller still receives null.
    template <typename T>
    T* find(const QString& name)
    {
        T* widget = tab->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << qPrintable(name);
        return widget;
    }
    QPushButton* command() { return find<QPushButton>(QStringLiteral("Command_Modellkatalog")); }
    // The name is only the ending: "Katalog1" finds Check_Modellkatalog_Katalog1.
    QCheckBox* check(const char* name) { return find<QCheckBox>(QLatin1String("Check_Modellkatalog_") + name); }
    void click() { QTest::mouseClick(command(), Qt::LeftButton); }
    QStringList messages() const
    {
        QStringList texts;
        for (const RecordingDialogs::Message& message : dialogs.messages)
            texts.append(message.text);
        return texts;
    }

    Installation eep;
    SettingsStore settings;
    RecordingDialogs dialogs;
    MemoryRegistry registry;
    AppState state{settings, dialogs, registry};
    DesktopLog desktop;
    QWidget window;
    CatalogueTab* tab = nullptr;
};

TEST_F(CatalogueTabTest, TheStartChecksComeFirst)
{
    // A disabled button swallows mouse clicks, so the checks below would fail for the wrong
    // reason.
    ASSERT_TRUE(command()->isEnabled());
    check("Katalog1")->setChecked(false);
    check("Katalog2")->setChecked(false);
    click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Wenn ich keinen der beiden Kataloge erstellen soll, was soll "
                                                       "ich denn dann erstellen?"));
    EXPECT_EQ(dialogs.messages[0].icon, UserDialogs::Icon::Question);

    // One catalogue is enough to pass the first check, so the next click reaches the version
    // check.
    check("Katalog2")->setChecked(true);
    state.eepVersion = EepVersion{0, 0};
    click();
    EXPECT_EQ(dialogs.messages.last().text,
              QStringLiteral("Ihre EEP-Version konnte leider nicht automatisch erkannt werden oder wird nicht "
                             "unterstützt"));
    EXPECT_EQ(dialogs.messages.last().icon, UserDialogs::Icon::Error);
    // Neither refusal so far got as far as asking for a folder.
    EXPECT_TRUE(dialogs.folderTitles.isEmpty());

    // A cancelled folder choice ends it quietly.
    state.eepVersion = EepVersion{5, 8};
    click();
    EXPECT_EQ(dialogs.folderTitles, QStringList({"Bitte wählen Sie den Zielordner"}));
    // Still the two messages from the refusals above; the cancelled choice added none.
    EXPECT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(desktop.calls.isEmpty());
}

TEST_F(CatalogueTabTest, AFolderThatHoldsTheDatabaseIsRefusedBeforeAnythingIsDeleted)
{
    EepFileBuilders::writeFile(eep.path(QStringLiteral("index.html")), "meine Startseite");
    // Covers both cases: the database folder itself and the root above it.
    for (const QString& folder : {eep.root(), eep.databaseFolder()}) {
        dialogs.folders.enqueue(folder);
        click();
        EXPECT_EQ(dialogs.messages.last().text, QStringLiteral("Die Datenbank darf nicht im Katalogpfad sein"));
        EXPECT_EQ(dialogs.messages.last().icon, UserDialogs::Icon::Error);
    }
    // A completed run writes its own index.html, so the unchanged text shows the refusal came
    // before any deleting or writing.
    EXPECT_EQ(bytesOf(eep.path(QStringLiteral("index.html"))), "meine Startseite");
    EXPECT_TRUE(QFileInfo::exists(eep.path(QStringLiteral("Resourcen/Immobilien/Häuser alt/Haus & Hof.gsb"))));
    EXPECT_TRUE(desktop.calls.isEmpty());
}

TEST_F(CatalogueTabTest, AFolderHoldingTheUsersPicturesAndStartPageIsRefusedAndKept)
{
    EepFileBuilders::writeFile(eep.output(QStringLiteral("Bilder/Urlaub/photo.jpg")), "ein Foto");
    EepFileBuilders::writeFile(eep.output(QStringLiteral("index.html")), "meine Startseite");
    dialogs.folders.enqueue(eep.target());
    click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    // The message names the foreign file relative to Bilder: %1 is the quoted folder, %2 the
    // platform's separator between Urlaub and photo.jpg.
    EXPECT_EQ(
        dialogs.messages[0].text,
        QStringLiteral("Der Ordner %1 enthält Dateien, die nicht vom Modellkatalog stammen (etwa "
                       "„Urlaub%2photo.jpg“). Bitte wählen Sie einen anderen Zielordner.")
            .arg(Failure::quoted(QDir::toNativeSeparators(eep.output(QStringLiteral("Bilder")))), QDir::separator()));
    EXPECT_EQ(dialogs.messages[0].icon, UserDialogs::Icon::Error);
    EXPECT_EQ(bytesOf(eep.output(QStringLiteral("Bilder/Urlaub/photo.jpg"))), "ein Foto");
    EXPECT_EQ(bytesOf(eep.output(QStringLiteral("index.html"))), "meine Startseite");
    // The exact list also rules out leftovers of a started run, such as a log file.
    EXPECT_EQ(filesBelow(eep.target()), QStringList({"Bilder/Urlaub/photo.jpg", "index.html"}));
    EXPECT_TRUE(dialogs.documents.isEmpty());
    EXPECT_EQ(command()->text(), QStringLiteral("Katalog erstellen"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("Label_Modellkatalog_Info"))->text(), QString());
}

TEST_F(CatalogueTabTest, TheStatusShowsTextsAsTheyStand)
{
    // "Lese Modelle von ..." names a category from EEP's files; as rich text, a name such as
    // <img src="/dev/zero"> would have the label load that file.
    EXPECT_EQ(find<QLabel>(QStringLiteral("Label_Modellkatalog_Info"))->textFormat(), Qt::PlainText);
}

TEST_F(CatalogueTabTest, ARunOnTheTab)
{
    QSlider* quality = find<QSlider>(QStringLiteral("Slider_Modellkatalog_Qualitaet"));
    quality->setValue(0);
    dialogs.folders.enqueue(eep.target());
    // Filled in by the timer while click() is still running. Had the run never processed events,
    // the caption would still be empty afterwards and the test would fail.
    QString captionDuring;
    bool enabledAfterCheck = false;
    // Runs at the first chance the run gives pending events: a tab switch back to this tab.
    QTimer::singleShot(0, tab, [&] {
        captionDuring = command()->text();
        // During a run the button serves to cancel, so showing the tab again must not disable it.
        tab->tabShown();
        enabledAfterCheck = command()->isEnabled();
    });
    click();
    EXPECT_EQ(captionDuring, QStringLiteral("Abbrechen"));
    EXPECT_TRUE(enabledAfterCheck);
    EXPECT_EQ(command()->text(), QStringLiteral("Katalog erstellen"));
    EXPECT_FALSE(tab->running());
    // This installation makes the run report errors, yet the run completes and its start page is
    // opened.
    EXPECT_EQ(messages(), QStringList({"Es wurden Fehler gefunden. Diese finden Sie in der Datei Modellkatalog.log"}));
    EXPECT_EQ(dialogs.documents, QStringList({eep.output(QStringLiteral("index.html"))}));
    EXPECT_EQ(find<QLabel>(QStringLiteral("Label_Modellkatalog_Info"))->text(), QString());
    EXPECT_EQ(QImage(eep.output(QStringLiteral("Bilder/Immobilien/Industrie/Fabrik1.jpg"))).size(), QSize(225, 361));
    // The tab's defaults: both catalogues, pictures, neither lights nor axes.
    EXPECT_TRUE(QFileInfo::exists(eep.output(QStringLiteral("navi2.html"))));
    const QByteArray page = bytesOf(eep.output(QStringLiteral("Kata1/Immobilien_Industrie.html")));
    // The cell closes right after the name, so no light or axis lines follow it.
    EXPECT_TRUE(page.contains("<br/>Fabrik</td>")) << page.constData();
    EXPECT_EQ(desktop.calls.first(), QStringLiteral("screen saver off"));
    EXPECT_EQ(desktop.calls.last(), QStringLiteral("mouse released"));
}

TEST_F(CatalogueTabTest, ASecondClickCancels)
{
    dialogs.folders.enqueue(eep.target());
    // Fires inside the outer click's run, so this nested click lands on the button while it
    // cancels.
    QTimer::singleShot(0, tab, [this] { click(); });
    click();
    EXPECT_EQ(command()->text(), QStringLiteral("Katalog erstellen"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.documents.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(eep.output(QStringLiteral("index.html"))));
    // One folder question for two clicks: the second did not begin another run.
    EXPECT_EQ(dialogs.folderTitles.size(), 1);
    // The next click starts a new run.
    dialogs.folders.enqueue(eep.target());
    click();
    EXPECT_TRUE(QFileInfo::exists(eep.output(QStringLiteral("index.html"))));
}

// A run that did not end leaves no percentage that reads as done.
TEST_F(CatalogueTabTest, ACancelledRunEmptiesItsBar)
{
    auto* bar = tab->findChild<QProgressBar*>(QStringLiteral("ProgBar_Modellkatalog"));
    ASSERT_NE(bar, nullptr);
    dialogs.folders.enqueue(eep.target());
    // The user clicks "Abbrechen" once the bar has moved on.
    int seen = 0;
    // With an interval of 0 it fires whenever the run processes events, so it catches the first
    // progress above zero.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, tab, [&] {
        if (bar->value() > 0 && seen == 0) {
            // Set before clicking, so later timeouts do not click again.
            seen = bar->value();
            click();
        }
    });
    watch.start(0);
    click();
    watch.stop();
    // Without this, a bar that never moved would pass the check for 0 below.
    ASSERT_GT(seen, 0);
    EXPECT_FALSE(QFileInfo::exists(eep.output(QStringLiteral("index.html"))));
    EXPECT_EQ(bar->value(), 0);

    dialogs.folders.enqueue(eep.target());
    click();
    // An uninterrupted run ends at 100, so the 0 above comes from the cancelling.
    EXPECT_EQ(bar->value(), 100);
}

TEST_F(CatalogueTabTest, TheResourceFolderIsReadAgainWhenARunStarts)
{
    int reads = 0;
    // A folder without the models: the files checked below can only come from the path the
    // callback returns.
    state.respfad = eep.path(QStringLiteral("woanders"));
    state.readResourceFolder = [&] {
        ++reads;
        return eep.resources();
    };
    dialogs.folders.enqueue(eep.target());
    click();
    // The callback was set after SetUp, so this one read belongs to the click.
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(QFileInfo::exists(eep.output(QStringLiteral("Kata2/Rollmaterial_Loks_Dampf.html"))));
    EXPECT_TRUE(QFileInfo::exists(eep.output(QStringLiteral("Bilder/Immobilien/Industrie/Fabrik2.jpg"))));
}

}  // namespace
