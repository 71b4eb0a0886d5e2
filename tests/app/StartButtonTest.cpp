// The start buttons that read "Abbrechen" while their command runs, clicked
// twice by a user in the main window: a double-click starts the command once,
// and a second click after the double-click interval cancels it.

#include "../catalogue/CatalogueFixtures.h"
#include "../landscape/LandscapeFixtures.h"
#include "EepTreeGenerator.h"
#include "ManualClock.h"
#include "RecordingDialogs.h"
#include "WindowFixture.h"
#include "app/MainWindow.h"
#include "shell/AppState.h"
#include "support/MemoryRegistry.h"
#include "support/SettingsStore.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStyleHints>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>

namespace {

class StartButtonTest : public WindowFixture {
protected:
    void SetUp() override
    {
        settings.SettingsDeleteAll();
        state.commonAppData = eep.path(QStringLiteral("gemeinsam"));
        state.respfad = eep.resources();
        settings.SettingWrite(QStringLiteral("DB"), QStringLiteral("path"), eep.databaseFolder());
        settings.SettingWrite(QStringLiteral("Settings"), QStringLiteral("EEPversion"), QStringLiteral("EEP6"));
    }

    // Shown and active, with the first tab in front and the keyboard focus in
    // one of its boxes, as the user meets the window; then the user clicks
    // the tab `index` and a control of it, `focus`.
    void startOnTab(int index, const QString& focus)
    {
        ASSERT_NO_FATAL_FAILURE(startActive());
        ASSERT_NO_FATAL_FAILURE(comeToTab(index));
        clock.advance(2.0);
        click(find<QWidget>(focus));
    }

    QString label(const QString& name) { return find<QLabel>(name)->text(); }

    // Two clicks on `button` as the mouse makes them, through the window
    // system, `gap` milliseconds apart: the window system makes the second
    // press a double-click when `gap` lies within the system's double-click
    // interval. The first click's command starts at once and lets the
    // window's events run while it works; the second press and release wait
    // in the queue until then, as a real mouse's do. Returns the captions the
    // button showed when they came.
    QStringList clickTwice(QAbstractButton* button, int gap)
    {
        QWindow* handle = window->windowHandle();
        const QPoint centre = button->rect().center();
        const QPointF local = button->mapTo(window.get(), centre);
        const QPointF global = button->mapToGlobal(centre);
        const int start = QTest::lastMouseTimestamp + 5000;
        const auto send = [handle, local, global](QEvent::Type type, int at) {
            qt_handleMouseEvent(handle, local, global, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::LeftButton, type, Qt::NoModifier, at);
        };
        QStringList captions;
        QTimer::singleShot(0, button, [&captions, button, send, start, gap] {
            captions.append(button->text());
            send(QEvent::MouseButtonPress, start + gap);
            send(QEvent::MouseButtonRelease, start + gap + 30);
        });
        send(QEvent::MouseButtonPress, start);
        send(QEvent::MouseButtonRelease, start + 30);
        QCoreApplication::processEvents();
        QTest::lastMouseTimestamp = start + gap + 5000;
        return captions;
    }
    static int doubleClick() { return QGuiApplication::styleHints()->mouseDoubleClickInterval() / 4; }
    static int laterClick() { return QGuiApplication::styleHints()->mouseDoubleClickInterval() + 200; }

    CatalogueFixtures::Installation eep;
};

TEST_F(StartButtonTest, ADoubleClickOnDatenbankErstellenBuildsTheDatabaseOnce)
{
    EepTreeGenerator::Summary summary;
    ASSERT_TRUE(EepTreeGenerator::generate(eep.resources(), {300, 2, 0.0}, summary));
    ASSERT_FALSE(eep.buildDatabase().failed());
    eep.write(QStringLiteral("Immobilien\\Neu.gsb"), SmallModels::model({{"Tür", "Wand"}}));
    startOnTab(6, QStringLiteral("Combo_DB_TexturID"));
    auto* create = find<QPushButton>(QStringLiteral("Command_DB_Create"));
    const auto entered = [this](const char* model) {
        const QString path = QStringLiteral("Immobilien\\%1.gsb").arg(QLatin1String(model));
        return eep.sql(QStringLiteral("SELECT gsbfile FROM gsbfiles WHERE gsbfile='%1'").arg(path)) ==
               path + QLatin1Char('\n');
    };

    EXPECT_EQ(clickTwice(create, doubleClick()), QStringList({"Abbrechen"}));
    EXPECT_EQ(create->text(), QStringLiteral("Datenbank erstellen"));
    EXPECT_EQ(label(QStringLiteral("Label_DB_Info")), QString());  // sound
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("Command_DB_Abfrage"))->isEnabled());
    EXPECT_TRUE(entered("Neu"));

    // A second click after the interval is "Abbrechen": the database stays as it was.
    eep.write(QStringLiteral("Immobilien\\Neuer.gsb"), SmallModels::model({{"Tür", "Wand"}}));
    clock.advance(2.0);
    EXPECT_EQ(clickTwice(create, laterClick()), QStringList({"Abbrechen"}));
    EXPECT_EQ(create->text(), QStringLiteral("Datenbank erstellen"));
    EXPECT_EQ(label(QStringLiteral("Label_DB_Info")), QString());
    EXPECT_TRUE(entered("Neu"));
    EXPECT_FALSE(entered("Neuer"));
}

TEST_F(StartButtonTest, ADoubleClickOnKatalogErstellenWritesTheWholeCatalogue)
{
    eep.writeSmall();
    ASSERT_FALSE(eep.buildDatabase().failed());
    startOnTab(5, QStringLiteral("Slider_Modellkatalog_Qualitaet"));
    auto* command = find<QPushButton>(QStringLiteral("Command_Modellkatalog"));
    ASSERT_TRUE(command->isEnabled());

    dialogs.folders.enqueue(eep.target());
    EXPECT_EQ(clickTwice(command, doubleClick()), QStringList({"Abbrechen"}));
    EXPECT_EQ(command->text(), QStringLiteral("Katalog erstellen"));
    EXPECT_EQ(dialogs.folderTitles.size(), 1);
    EXPECT_EQ(dialogs.documents, QStringList({eep.output(QStringLiteral("index.html"))}));

    // A second click after the interval cancels the run.
    const QString other = eep.path(QStringLiteral("Ziel2"));
    ASSERT_TRUE(QDir().mkpath(other));
    dialogs.folders.enqueue(other);
    clock.advance(2.0);
    EXPECT_EQ(clickTwice(command, laterClick()), QStringList({"Abbrechen"}));
    EXPECT_EQ(command->text(), QStringLiteral("Katalog erstellen"));
    EXPECT_EQ(dialogs.folderTitles.size(), 2);
    EXPECT_EQ(dialogs.documents.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(QDir(other).filePath(QStringLiteral("index.html"))));
}

TEST_F(StartButtonTest, ADoubleClickOnAendernRunsTheGeneratorToItsEnd)
{
    QTemporaryDir layouts;
    dialogs.files.enqueue(fixtures::makeLayout(layouts.path(), QStringLiteral("Hafen"), fixtures::terrainMap(60, 50)));
    startOnTab(3, QStringLiteral("Command_Landschaft_Oeffnen"));
    auto* change = find<QPushButton>(QStringLiteral("Command_Landschaft_Aendern"));
    ASSERT_TRUE(change->isEnabled());
    auto* slider = window->findChildren<QSlider*>().value(0);
    ASSERT_NE(slider, nullptr);
    slider->setFocus(Qt::MouseFocusReason);

    EXPECT_EQ(clickTwice(change, doubleClick()), QStringList({"Abbrechen"}));
    EXPECT_EQ(change->text(), QStringLiteral("Ändern"));
    EXPECT_EQ(label(QStringLiteral("Label_Landschaft_Status")), QStringLiteral("Fertig"));

    clock.advance(2.0);
    EXPECT_EQ(clickTwice(change, laterClick()), QStringList({"Abbrechen"}));
    EXPECT_EQ(change->text(), QStringLiteral("Ändern"));
    EXPECT_NE(label(QStringLiteral("Label_Landschaft_Status")), QStringLiteral("Fertig"));
}

}  // namespace
