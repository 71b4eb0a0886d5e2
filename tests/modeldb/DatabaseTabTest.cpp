/*
 * Drives the database tab as a user would, with mouse clicks and keys, and reads the outcome from
 * its widgets, signals, stored settings and recorded dialogs. The fixture starts from a small
 * installation on disk with no database yet, so tests that query build one first. A click on the
 * build button returns when the build is over; tests that step in while it runs therefore set a
 * timer before the click. Unless the build failed, the tab then asks for a tab switch, which the
 * fixture answers with a new check that sets the label and locks or unlocks the query.
 */
#include "EepTreeGenerator.h"
#include "ModelDbFixtures.h"
#include "RecordingDialogs.h"
#include "modeldb/DatabaseLock.h"
#include "modeldb/ui/DatabaseTab.h"
#include "shell/AppState.h"
#include "support/MemoryRegistry.h"
#include "support/SettingsStore.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include "modeldb/ui/Form_Modellvorschau.h"
#include "preview/ui/ModelPreviewWidget.h"

using namespace ModelDbFixtures;

namespace {

// Sets up the files, settings and state the tab works on. Wand carries textures 12 and 230, Dach
// carries 230 and lights 32 and 44; both houses use Dach, Haus uses Wand too, and the track style
// names 230 itself. The expected lists in the tests follow from this.
class DatabaseTabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the database path is written below, which it would delete. It also
        // keeps values of an earlier test from reaching restoreSettings.
        settings.SettingsDeleteAll();
        state.commonAppData = eep.databaseFolder() + QStringLiteral("/gemeinsam");
        state.respfad = eep.resources();
        settings.SettingWrite(QStringLiteral("DB"), QStringLiteral("path"), eep.databaseFolder());
        eep.write("Parallels\\Texturen.txt", EepFileBuilders::iniFile({"// Texturen", "Schotter id(230) grau",
                                                                       "Gras id( 12) grün", "ohne Klammer"}));
        eep.write("Immobilien\\Haus.gsb", model({{"Tür", "Wand"}, {"Dach", "Dach"}}));
        eep.write("Immobilien\\O'Brien \"Pub\".gsb", model({{"Tür", "Dach"}}));
        eep.write("Modelle\\Wand.mod2", mesh({12, 230}));
        eep.write("Modelle\\Dach.mod2", mesh({230}, {32, 44}));
        eep.write("Gleisstile\\Gleise\\Stil.def", EepFileBuilders::iniFile({"[GLEIS_STIL]", "TexturID=230"}));

        window.resize(560, 360);
        tab = new DatabaseTab(state, &window);
        // What the main window's tab switch does for this tab.
        QObject::connect(tab, &DatabaseTab::tabSwitchRequested, tab, [this] {
            ++tabSwitches;
            tab->tabShown();
        });
        tab->restoreSettings();
        window.show();
        tab->show();
    }

    template <typename T>
    T* find(const QString& name)
    {
        T* widget = tab->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << qPrintable(name);
        return widget;
    }
    QPushButton* create() { return find<QPushButton>(QStringLiteral("Command_DB_Create")); }
    QPushButton* query() { return find<QPushButton>(QStringLiteral("Command_DB_Abfrage")); }
    QComboBox* textures() { return find<QComboBox>(QStringLiteral("Combo_DB_TexturID")); }
    QComboBox* lights() { return find<QComboBox>(QStringLiteral("Combo_DB_Beleuchtung")); }
    QListWidget* list() { return find<QListWidget>(QStringLiteral("List_DB")); }
    QString info() { return find<QLabel>(QStringLiteral("Label_DB_Info"))->text(); }
    QStringList entries()
    {
        QStringList texts;
        for (int row = 0; row < list()->count(); ++row)
            texts.append(list()->item(row)->text());
        return texts;
    }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Types as a user does instead of setting the text, because Return in the line edit is what
    // selects the matching option and runs the query. The old text is selected first so that the
    // typing replaces it.
    void enter(QComboBox* box, const QString& text)
    {
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), text);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    }
    // Builds and expects a sound database. The click comes back after the build has ended, hence
    // the check of building() right behind it. A failed ASSERT here leaves this helper but not the
    // test that called it.
    void buildOnTheTab()
    {
        click(create());
        ASSERT_FALSE(tab->building());
        ASSERT_EQ(info(), QString());  // the check after the build found it sound
    }

    // Members are destroyed in reverse order: the window goes before the state, dialogs and
    // settings, and takes the tab, its child, with it while the objects the tab was given still
    // exist.
    Installation eep;
    SettingsStore settings;
    RecordingDialogs dialogs;
    MemoryRegistry registry;
    AppState state{settings, dialogs, registry};
    QWidget window;
    DatabaseTab* tab = nullptr;
    int tabSwitches = 0;
};

TEST_F(DatabaseTabTest, BuildFillQueryClickAndDoubleClickIntoThePreview)
{
    tab->tabShown();
    EXPECT_EQ(info(), QStringLiteral("Datenbank existiert nicht"));
    EXPECT_FALSE(query()->isEnabled());
    // The lists are filled whatever the check found.
    EXPECT_EQ(textures()->count(), 2);
    EXPECT_EQ(textures()->currentText(), QStringLiteral("230"));
    EXPECT_EQ(textures()->itemText(1), QStringLiteral("12"));
    EXPECT_EQ(lights()->currentText(), QStringLiteral("Rollm. Vorwärts(1)"));
    EXPECT_EQ(lights()->count(), 8);

    buildOnTheTab();
    EXPECT_EQ(tabSwitches, 1);
    EXPECT_TRUE(query()->isEnabled());
    EXPECT_EQ(create()->text(), QStringLiteral("Datenbank erstellen"));
    EXPECT_TRUE(dialogs.documents.isEmpty());  // no error, no log

    // Enter in the texture box selects "Textur-ID" and asks.
    enter(textures(), QStringLiteral("230"));
    EXPECT_TRUE(find<QRadioButton>(QStringLiteral("Option_DB(0)"))->isChecked());
    EXPECT_EQ(settings.SettingRead("DB", "Abfrage", "?"), QStringLiteral("False"));
    EXPECT_EQ(entries(),
              QStringList({"Gleisstile\\Gleise\\Stil.def", "Immobilien\\Haus.gsb", "Immobilien\\O'Brien \"Pub\".gsb"}));
    EXPECT_EQ(info(), QString());
    EXPECT_TRUE(query()->isEnabled());

    QSignalSpy clicked(tab, &DatabaseTab::modelClicked);
    QSignalSpy preview(tab, &DatabaseTab::previewRequested);
    const auto itemCentre = [this](int row) { return list()->visualItemRect(list()->item(row)).center(); };
    // A track style has no preview.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, itemCentre(0));
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, itemCentre(2));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.takeFirst().first().toString(), eep.path("Immobilien\\O'Brien \"Pub\".gsb"));
    EXPECT_EQ(preview.count(), 0);

    // A double-click opens the window, then shows the model in it.
    QList<QString> order;
    // Both slots run directly when their signal is emitted, so the list holds the order of
    // emission: the window must be open before a model is shown in it.
    QObject::connect(tab, &DatabaseTab::previewRequested, tab, [&order] { order.append(QStringLiteral("open")); });
    QObject::connect(tab, &DatabaseTab::modelClicked, tab, [&order](const QString& path) { order.append(path); });
    // (A double-click reaches a list after the click that begins it.)
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, itemCentre(1));
    order.clear();
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, itemCentre(1));
    EXPECT_EQ(preview.count(), 1);
    EXPECT_EQ(order, QList<QString>({QStringLiteral("open"), eep.path("Immobilien\\Haus.gsb")}));
    // The window is open, not modal, and shows the model.
    Form_Modellvorschau* window = tab->previewWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->preview()->previewFile(), eep.path("Immobilien\\Haus.gsb"));
    // A second double-click keeps the open window with its bars.
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, itemCentre(1));
    EXPECT_EQ(tab->previewWindow(), window);

    // Keys that move the selection show the model as a click does.
    clicked.clear();
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Down);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.first().first().toString(), eep.path("Immobilien\\O'Brien \"Pub\".gsb"));

    // Enter in the light box selects "Beleuchtungs-ID"; the blink-light entry asks for 32 to 41.
    lights()->setCurrentIndex(4);
    QTest::keyClick(lights()->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(find<QRadioButton>(QStringLiteral("Option_DB(1)"))->isChecked());
    EXPECT_EQ(settings.SettingRead("DB", "Abfrage", "?"), QStringLiteral("True"));
    // Of Dach's lights 32 and 44 just 32 lies in the blink range, so each house appears once.
    EXPECT_EQ(entries(), QStringList({"Immobilien\\Haus.gsb", "Immobilien\\O'Brien \"Pub\".gsb"}));
}

TEST_F(DatabaseTabTest, TypedIdsAndQueriesThatFindNothing)
{
    buildOnTheTab();
    enter(lights(), QStringLiteral("44"));
    EXPECT_EQ(entries(), QStringList({"Immobilien\\Haus.gsb", "Immobilien\\O'Brien \"Pub\".gsb"}));

    // A word is no ID: nothing is asked, the earlier answer goes, the label says nothing.
    enter(lights(), QStringLiteral("Bremslicht"));
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(lights()->currentText(), QStringLiteral("Bremslicht"));  // only the texture ID is written back
    EXPECT_EQ(info(), QString());
    EXPECT_TRUE(query()->isEnabled());

    // A valid ID with no match does get a message, unlike the word above, for which nothing was
    // asked.
    enter(textures(), QStringLiteral("999"));
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(info(), QStringLiteral("Kein Modell gefunden"));

    // A database deleted since the check is reported, not made anew.
    ASSERT_TRUE(QFile::remove(eep.databaseFile()));
    click(query());
    EXPECT_EQ(info(), QStringLiteral("Datenbank lässt sich nicht öffnen"));
    // By default SQLite creates a missing file when it is told to open one, so this shows that the
    // query did not bring an empty database into being.
    EXPECT_FALSE(QFile::exists(eep.databaseFile()));
    EXPECT_TRUE(query()->isEnabled());
}

// Sets two outcomes side by side: an update without a database fails as a whole, gives a message
// and leaves the query locked, while a full build that meets one damaged mesh finishes, opens its
// error log and unlocks the query.
TEST_F(DatabaseTabTest, AFailedBuildKeepsTheQueryLockedAndAnErrorLogIsOpened)
{
    find<QCheckBox>(QStringLiteral("Check_DB_Update"))->setChecked(true);
    EXPECT_EQ(settings.SettingRead("DB", "Update", "?"), QStringLiteral("1"));
    click(create());
    EXPECT_EQ(info(), QStringLiteral("Fehler"));
    // Why, in a message.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Die Datenbank %1 enthält keine Tabellen und lässt sich deshalb nicht aktualisieren. "
                             "Bitte erstellen Sie sie ohne „Update“.")
                  .arg(Failure::quoted(eep.databaseFile())));
    EXPECT_EQ(dialogs.messages[0].icon, UserDialogs::Icon::Error);
    EXPECT_FALSE(query()->isEnabled());
    // A failed build asks for no tab switch, so no new check runs that could replace "Fehler" in
    // the label.
    EXPECT_EQ(tabSwitches, 0);
    EXPECT_EQ(create()->text(), QStringLiteral("Datenbank erstellen"));

    find<QCheckBox>(QStringLiteral("Check_DB_Update"))->setChecked(false);
    EXPECT_EQ(settings.SettingRead("DB", "Update", "?"), QStringLiteral("0"));
    QByteArray damaged = mesh({1});
    damaged[0] = char(17);
    eep.write("Modelle\\Kaputt.mod2", damaged);
    click(create());
    EXPECT_EQ(dialogs.documents, QStringList({eep.errorLog()}));
    EXPECT_TRUE(query()->isEnabled());
}

TEST_F(DatabaseTabTest, AbbrechenCancelsTheRunningBuild)
{
    EepTreeGenerator::Summary summary;
    // Adds enough files for the build to let events through before it is done; otherwise the timer
    // would fire too late to cancel anything.
    ASSERT_TRUE(EepTreeGenerator::generate(eep.resources(), {300, 2, 0.0}, summary));
    QStringList captions;
    // "Abbrechen" while the build lets events through; "Datenbank abschließen"
    // appears only after the passes and is not seen here.
    QTimer::singleShot(0, tab, [this, &captions] {
        // Runs inside the outer click below, while the build processes events, so the button now
        // reads "Abbrechen" and this click cancels.
        captions.append(create()->text());
        EXPECT_FALSE(query()->isEnabled());
        click(create());
    });
    click(create());
    EXPECT_EQ(captions, QStringList({"Abbrechen"}));
    EXPECT_FALSE(state.cancelRequested);
    EXPECT_EQ(create()->text(), QStringLiteral("Datenbank erstellen"));
    EXPECT_EQ(tabSwitches, 1);
    // There was no earlier database to fall back on, so what is there after the cancel does not
    // pass the check. The switch is still asked for, which is how the label gets this text.
    EXPECT_EQ(info(), QStringLiteral("Datenbank ist fehlerhaft"));
    EXPECT_FALSE(query()->isEnabled());
}

TEST_F(DatabaseTabTest, ACancelledBuildLeavesTheDatabaseThatWasThere)
{
    buildOnTheTab();
    // The dump is compared as a whole. The files generated next would add rows to it if part of
    // the cancelled build were kept.
    const QStringList before = eep.dump();
    EepTreeGenerator::Summary summary;
    ASSERT_TRUE(EepTreeGenerator::generate(eep.resources(), {300, 2, 0.0}, summary));
    QTimer::singleShot(0, tab, [this] { click(create()); });
    click(create());
    EXPECT_EQ(create()->text(), QStringLiteral("Datenbank erstellen"));
    EXPECT_EQ(info(), QString());  // the check after the build found the old database sound
    EXPECT_TRUE(query()->isEnabled());
    EXPECT_EQ(eep.dump(), before);
}

// Another run (the command line, or this window's catalogue) holds the
// database: the build says so and leaves everything as it was.
TEST_F(DatabaseTabTest, ABuildWhileAnotherRunHoldsTheDatabaseIsRefused)
{
    buildOnTheTab();
    const QStringList before = eep.dump();
    // A new model makes the refusal visible: had the build run, the dump would differ from the one
    // taken before.
    eep.write("Immobilien\\Neu.gsb", model({{"Tür", "Wand"}}));
    DatabaseLock other(eep.databaseFolder());
    ASSERT_TRUE(other.take());
    // Read here because the first build has already added a switch. Unlike a failed build, a
    // refused one asks for a switch too, so the label shows the check of the untouched database.
    const int switches = tabSwitches;
    click(create());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, DatabaseLock::buildRefusedGerman(eep.databaseFile()));
    EXPECT_EQ(dialogs.messages[0].icon, UserDialogs::Icon::Error);
    EXPECT_EQ(eep.dump(), before);
    // The tab shows the database as it is, ready for queries.
    EXPECT_EQ(tabSwitches, switches + 1);
    EXPECT_EQ(info(), QString());
    EXPECT_TRUE(query()->isEnabled());
    EXPECT_EQ(create()->text(), QStringLiteral("Datenbank erstellen"));
}

// Records the caption of a button each time it is drawn.
class CaptionRecorder : public QObject {
public:
    explicit CaptionRecorder(QAbstractButton* button) : m_button(button) { button->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Several paints in a row with one caption count once, but a caption that returns later
        // counts again, as "Datenbank erstellen" does at the end of a build.
        if (watched == m_button && event->type() == QEvent::Paint &&
            (captions.isEmpty() || captions.last() != m_button->text()))
            captions.append(m_button->text());
        return false;
    }
    QStringList captions;

private:
    QAbstractButton* m_button;
};

TEST_F(DatabaseTabTest, TheButtonNamesWhatABuildDoes)
{
    EepTreeGenerator::Summary summary;
    ASSERT_TRUE(EepTreeGenerator::generate(eep.resources(), {100, 3, 0.0}, summary));
    CaptionRecorder recorder(create());
    // Lets the button paint its resting caption before the build starts; the call after the click
    // does the same for the final one. Setting a text merely schedules a paint, so without these
    // calls either end of the list could be missing.
    QCoreApplication::processEvents();
    click(create());
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.captions,
              QStringList({"Datenbank erstellen", "Abbrechen", "Datenbank abschließen", "Datenbank erstellen"}));
}

TEST_F(DatabaseTabTest, SpeicherortStoresTheFolderAndCancellingBringsBackTheDefault)
{
    buildOnTheTab();
    const int before = tabSwitches;
    // One folder is queued, so the first click gets it. The second click finds the queue empty,
    // which counts as a cancelled dialog and removes the stored path.
    dialogs.folders.enqueue(eep.databaseFolder() + QStringLiteral("/anderswo"));
    click(find<QPushButton>(QStringLiteral("Command_DB_Speicherort")));
    EXPECT_EQ(dialogs.folderTitles, QStringList({"Speicherort für die Datenbank wählen"}));
    EXPECT_EQ(settings.SettingRead("DB", "path", "?"), eep.databaseFolder() + QStringLiteral("/anderswo"));
    EXPECT_EQ(tabSwitches, before + 1);
    EXPECT_EQ(info(), QStringLiteral("Datenbank existiert nicht"));  // not moved or copied
    EXPECT_FALSE(query()->isEnabled());

    click(find<QPushButton>(QStringLiteral("Command_DB_Speicherort")));
    EXPECT_EQ(settings.SettingRead("DB", "path", "?"), QStringLiteral("?"));
    EXPECT_EQ(tabSwitches, before + 2);
}

TEST_F(DatabaseTabTest, TheResultListScrollsSidewaysToItsWidestEntry)
{
    // Wide enough that its row cannot fit the list. It uses Wand as its mesh so that a query for
    // texture 12 finds it beside Haus.
    const QString longName = QStringLiteral("Immobilien\\") + QString(120, QLatin1Char('W')) + QStringLiteral(".gsb");
    eep.write(longName, model({{"Tür", "Wand"}}));
    buildOnTheTab();
    enter(textures(), QStringLiteral("12"));
    ASSERT_EQ(entries().size(), 2);
    QCoreApplication::processEvents();
    const int widest = list()->fontMetrics().horizontalAdvance(longName);
    // The scrolled width is the widest text plus the width of one scroll bar. The bar's maximum is
    // the part that does not fit: with an extent of 1500 and a viewport of 500 pixels it would be
    // 1000.
    const int extent = widest + list()->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list());
    EXPECT_TRUE(list()->horizontalScrollBar()->isVisible());
    EXPECT_EQ(list()->horizontalScrollBar()->maximum(), extent - list()->viewport()->width());
}

TEST_F(DatabaseTabTest, WithoutTexturenTxtTheTextureListIsEmptyAndTheTabStillWorks)
{
    ASSERT_TRUE(QFile::remove(eep.path("Parallels\\Texturen.txt")));
    buildOnTheTab();
    EXPECT_EQ(textures()->count(), 0);
    // The ID need not be in the box's list; typed by hand it finds the same three models as with
    // the file present.
    enter(textures(), QStringLiteral("230"));
    EXPECT_EQ(entries().size(), 3);
}

}  // namespace

// A build that did not end leaves no percentage that reads as done.
TEST_F(DatabaseTabTest, ACancelledOrFailedBuildEmptiesItsBar)
{
    auto* bar = find<QProgressBar>(QStringLiteral("ProgBar_DB"));
    EepTreeGenerator::Summary summary;
    ASSERT_TRUE(EepTreeGenerator::generate(eep.resources(), {300, 2, 0.0}, summary));
    // The user clicks "Abbrechen" once the bar has moved on.
    int seen = 0;
    // With an interval of 0 the timer fires whenever the build lets events through. The condition
    // on seen makes it click once, since the same button would start a new build after the
    // cancelled one.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, tab, [&] {
        if (bar->value() > 0 && seen == 0) {
            seen = bar->value();
            click(create());
        }
    });
    watch.start(0);
    click(create());
    watch.stop();
    // Proves that the bar had moved before the cancel; without it, the 0 below could simply be the
    // starting value.
    ASSERT_GT(seen, 0);
    EXPECT_EQ(info(), QStringLiteral("Datenbank ist fehlerhaft"));
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->text(), QStringLiteral("0%"));

    // A full build runs to its end: 100 %; an update of it that fails empties the bar again.
    buildOnTheTab();
    EXPECT_EQ(bar->value(), 100);
    // With the file gone an update has no tables to work on, so it fails, and the bar must drop
    // from the 100 left by the build before.
    QFile::remove(eep.databaseFolder() + QStringLiteral("/Trassomat.mdb"));
    find<QCheckBox>(QStringLiteral("Check_DB_Update"))->setChecked(true);
    click(create());
    EXPECT_EQ(info(), QStringLiteral("Fehler"));
    EXPECT_EQ(bar->value(), 0);
}

// A lamp post whose head mesh is damaged: the preview draws the pole and
// says which mesh it could not read; the next model, read whole, shows no word.
TEST_F(DatabaseTabTest, ThePreviewWindowNamesAMeshItCouldNotRead)
{
    // Both parts are needed: the pole's texture lets the query find the post, and the head's bytes
    // are no mesh, which leaves a gap for the preview to report.
    eep.write("Immobilien\\Laterne.gsb", model({{"Mast", "Lampen\\Mast"}, {"Kopf", "Lampen\\Kopf"}}));
    eep.write("Modelle\\Lampen\\Mast.mod2", mesh({230}));
    eep.write("Modelle\\Lampen\\Kopf.mod2", QByteArray("kein Mesh"));
    tab->tabShown();
    click(create());
    ASSERT_TRUE(query()->isEnabled());
    enter(textures(), QStringLiteral("230"));
    const int lamp = int(entries().indexOf(QStringLiteral("Immobilien\\Laterne.gsb")));
    ASSERT_GE(lamp, 0) << entries().join(QLatin1Char(' ')).toStdString();
    const auto itemCentre = [this](int row) { return list()->visualItemRect(list()->item(row)).center(); };

    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, itemCentre(lamp));
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, itemCentre(lamp));
    Form_Modellvorschau* window = tab->previewWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->preview()->previewFile(), eep.path("Immobilien\\Laterne.gsb"));
    auto* notice = window->findChild<QLabel*>(QStringLiteral("Label_Modellvorschau_Hinweis"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    // (It may break after the folder.)
    EXPECT_EQ(notice->text().remove(QChar(0x200b)),
              QStringLiteral("Das Mesh „Lampen\\Kopf“ konnte nicht gelesen werden; die Vorschau "
                             "zeigt das Modell ohne diesen Teil."));
    // Its whole text lies on the picture.
    EXPECT_GE(notice->height(), notice->heightForWidth(notice->width()));
    EXPECT_TRUE(window->preview()->rect().contains(notice->geometry()));

    // The house is read whole: the notice goes.
    const int house = int(entries().indexOf(QStringLiteral("Immobilien\\Haus.gsb")));
    ASSERT_GE(house, 0);
    // A single click is enough here, since the window is already open and follows the selection.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, itemCentre(house));
    EXPECT_EQ(window->preview()->previewFile(), eep.path("Immobilien\\Haus.gsb"));
    EXPECT_FALSE(notice->isVisible());
}
