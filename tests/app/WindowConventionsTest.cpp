// What users of a desktop program expect of its window beyond the tools: an
// "Über Trassomat" box, tooltips, a layout dropped onto the window, the
// window where it was left, and a close box that says why it does nothing.

#include "../landscape/LandscapeFixtures.h"
#include "Version.h"
#include "WindowFixture.h"
#include "app/AboutBox.h"
#include "app/MainWindow.h"
#include "app/WindowPlacement.h"
#include "landscape/ui/LandscapeTab.h"
#include "shell/EepInstallation.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QUrl>
#include <QWindow>

namespace {

// SetUp only prepares the settings and the data folder. Each test starts the window itself,
// because a setting such as the database path or the position has to be written before the window
// that reads it is made.
class WindowConventionsTest : public WindowFixture {
protected:
    void SetUp() override
    {
        settings.SettingsDeleteAll();
        // The folder is only named here, not made; a test that needs a place below it makes it
        // with mkpath.
        state.commonAppData = folder.filePath(QStringLiteral("gemeinsam"));
    }

    // The user has come from the first tab to "Signaltauscher" and clicked
    // into its number box.
    void startOnAnotherTab()
    {
        // A fatal failure in a helper returns from that helper only, so the calls here are
        // wrapped, and callers wrap this helper in turn.
        ASSERT_NO_FATAL_FAILURE(startActive());
        ASSERT_NO_FATAL_FAILURE(comeToTab(4));
        click(find<QWidget>(QStringLiteral("Text_Signal_Nr")));
    }

    // A file dragged from the file manager and let go over `at` of the window.
    void drop(const QString& path, QPoint at)
    {
        // The three events hold only a pointer to this data. sendEvent delivers each one before it
        // returns, so an object on the stack lives long enough.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // The events go to the native window, not to a widget, so that Qt itself finds the widget
        // under the point. It does so on enter and move and remembers the target; a drop without
        // them before it would reach no widget.
        QWindow* handle = window->windowHandle();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &dropped);
    }
    // geometry() counts from the parent widget while drop() takes the point as one of the window,
    // so the two agree only for a logo whose parent starts at the window's corner.
    QPoint overLogo() { return find<QWidget>(QStringLiteral("picIcon"))->geometry().center(); }
    QPoint overFrame() { return QPoint(window->width() / 2, window->height() / 3); }

    QTemporaryDir folder;
};

TEST_F(WindowConventionsTest, ShiftF1OpensTheAboutBoxWithTheRealPlacesWhichOpenInTheFileManager)
{
    const QString data = EepInstallation::programDataFolder(state.commonAppData);
    // The data folder has to exist, as its label is clicked below and is expected to open it; the
    // database folder stays unmade as the opposite case.
    ASSERT_TRUE(QDir().mkpath(data));
    // The database folder chosen with "Speicherort...", not made yet.
    const QString database = folder.filePath(QStringLiteral("Datenbank"));
    settings.SettingWrite(QStringLiteral("DB"), QStringLiteral("path"), database);
    ASSERT_NO_FATAL_FAILURE(startOnAnotherTab());

    // Sent to the window, the key goes to whichever control has the focus, here the number box, so
    // the shortcut has to work from inside an input box too.
    QTest::keyClick(window->windowHandle(), Qt::Key_F1, Qt::ShiftModifier);
    // The box can be read right after the key because opening it does not block: with a modal loop
    // of its own, keyClick would return only after the box was closed.
    AboutBox* box = window->aboutBox();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Über Trassomat"));
    // ASSERT macros cannot be used in a function that returns a value. A label not found is
    // therefore reported by EXPECT and read as an empty text, and the comparison fails without a
    // null access.
    const auto text = [box](const char* name) {
        auto* label = box->findChild<QLabel*>(QLatin1String(name));
        EXPECT_NE(label, nullptr) << name;
        return label ? label->text() : QString();
    };
    EXPECT_EQ(text("Label_Ueber_Version"), QStringLiteral("Version ") + QLatin1String(trassomat::kVersionFull));
    EXPECT_EQ(text("Label_Ueber_Lizenz"), QStringLiteral("Lizenz: GNU General Public License, Version 3 oder neuer"));
    EXPECT_TRUE(text("Label_Ueber_Einstellungen").contains(QDir::toNativeSeparators(settings.location())))
        << qPrintable(text("Label_Ueber_Einstellungen"));
    EXPECT_TRUE(text("Label_Ueber_Daten").contains(QDir::toNativeSeparators(data)))
        << qPrintable(text("Label_Ueber_Daten"));
    EXPECT_EQ(text("Label_Ueber_Datenbank"),
              QDir::toNativeSeparators(database) + QStringLiteral(" (noch nicht angelegt)"));

    // A click on the data folder opens it in the file manager; the database
    // folder, which is not there, is no link.
    const auto clickPlace = [box](const char* name) {
        auto* place = box->findChild<QLabel*>(QLatin1String(name));
        // The click lands six pixels from the left edge, where the text begins, since the middle
        // of a wide label can lie beyond a short text.
        QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, place->mapTo(box, QPoint(6, place->height() / 2)));
    };
    clickPlace("Label_Ueber_Daten");
    clickPlace("Label_Ueber_Datenbank");
    clickPlace("Label_Ueber_Einstellungen");
    // Three clicks give two entries, in the order of the clicks: the database label adds none, and
    // the settings label opens the folder that holds the settings file, not the file itself.
    EXPECT_EQ(dialogs.documents, (QStringList{data, QFileInfo(settings.location()).absolutePath()}));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // A second Shift+F1 brings the same box forward; "OK" closes it.
    QTest::keyClick(box->windowHandle(), Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(window->aboutBox(), box);
    auto* ok = box->findChild<QPushButton*>(QStringLiteral("Command_Ueber_OK"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, ok->mapTo(box, ok->rect().center()));
    // qWaitFor runs the event loop, so a box that is deleted only when control returns to the loop
    // counts as closed too.
    EXPECT_TRUE(QTest::qWaitFor([this] { return window->aboutBox() == nullptr; }));
}

TEST_F(WindowConventionsTest, TheLogoOpensTheAboutBoxWhileThereIsNoHomePage)
{
    ASSERT_NO_FATAL_FAILURE(startOnAnotherTab());
    click(find<QLabel>(QStringLiteral("picIcon")));
    ASSERT_NE(window->aboutBox(), nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window->aboutBox()));
    EXPECT_TRUE(dialogs.documents.isEmpty());
}

TEST_F(WindowConventionsTest, ControlsWhoseCaptionSaysLittleExplainThemselves)
{
    ASSERT_NO_FATAL_FAILURE(startActive());
    for (const char* name :
         {"Check_OnTop", "picIcon", "VScroll_Gleisverb_Radius_winkel", "Slider_Landschaft_min", "Slider_Landschaft_max",
          "Slider_Landschaft_Bergzahl", "Slider_Landschaft_Berggroesse", "Slider_Landschaft_glaettung",
          "Slider_Landschaft_unebenheiten", "Slider_Modellkatalog_Qualitaet", "Check_Modellkatalog_Achsen",
          "Check_Modellkatalog_Update", "Check_Modellkatalog_Licht_IDs", "Check_Modellkatalog_Bilder",
          "Check_Modellkatalog_Katalog1", "Check_Modellkatalog_Katalog2", "Check_DB_Update", "Text_Signal_Nr"}) {
        // EXPECT lets the loop go on, so one run names all controls without a tooltip.
        EXPECT_FALSE(find<QWidget>(QLatin1String(name))->toolTip().isEmpty()) << name;
    }
    EXPECT_TRUE(
        find<QSlider>(QStringLiteral("Slider_Modellkatalog_Qualitaet"))->toolTip().contains(QLatin1String("100")));

    // A result box tells its whole text, also a number longer than the box.
    ASSERT_NO_FATAL_FAILURE(comeToTab(1));
    auto* angle = find<QLineEdit>(QStringLiteral("Text_Gleisverb_Radius_winkel1"));
    click(angle);
    // Ctrl+A selects the old angle, so the typed 7 replaces it. The results are computed anew, and
    // their tooltips have to follow the new texts.
    QTest::keyClick(window->windowHandle(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(angle, QStringLiteral("7"));
    int results = 0;
    // findChildren also returns the boxes on hidden tabs, so the results of both tabs are checked
    // although only one is in front.
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        if (!box->isReadOnly())
            continue;
        ++results;
        EXPECT_EQ(box->toolTip(), box->text()) << qPrintable(box->objectName());
    }
    EXPECT_EQ(results, 7);  // three of "Überlandleitung", four of "Gleisverbindung"
    // Tooltip and text would also be equal if both were empty, so one box of each tab has to have
    // a tooltip with content.
    EXPECT_FALSE(find<QLineEdit>(QStringLiteral("Text_Gleisverb_Radius_Erg1"))->toolTip().isEmpty());
    EXPECT_FALSE(find<QLineEdit>(QStringLiteral("Text_Ergebnis_Ueberlandl(0)"))->toolTip().isEmpty());
}

TEST_F(WindowConventionsTest, ALayoutDroppedOntoTheWindowOpensOnLandschaftGenerieren)
{
    QTemporaryDir layouts;
    const QString layout = fixtures::makeLayout(layouts.path(), QStringLiteral("Hafen"), fixtures::terrainMap(60, 50));
    const QString other = layouts.filePath(QStringLiteral("Notizen.txt"));
    ASSERT_TRUE(fixtures::writeFile(other, "Gleisplan"));
    ASSERT_NO_FATAL_FAILURE(startActive());
    find<QWidget>(QStringLiteral("Text_Abstand_Ueberlandl"))->setFocus(Qt::MouseFocusReason);
    auto* landscape = window->findChild<LandscapeTab*>(QStringLiteral("Frame_Landschaft"));
    ASSERT_NE(landscape, nullptr);

    // Anything but a layout is refused with a hint; the tab stays.
    drop(other, overFrame());
    // Fatal, because the next lines read messages[0].
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QLatin1String("*.anl3"))) << qPrintable(dialogs.messages[0].text);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QDir::toNativeSeparators(other)));
    EXPECT_EQ(tabStrip()->currentIndex(), 0);
    EXPECT_EQ(visibleFrame(), QStringLiteral("Frame_Ueberlandl"));
    EXPECT_FALSE(landscape->openedLayout().has_value());

    // Within the second of the start-up's switch, and again later: the
    // layout opens as the tab's own "Öffnen" opens it, on its tab.
    drop(layout, overLogo());
    EXPECT_EQ(tabStrip()->currentIndex(), 3);
    EXPECT_EQ(visibleFrame(), QStringLiteral("Frame_Landschaft"));
    ASSERT_TRUE(landscape->openedLayout().has_value());
    EXPECT_EQ(landscape->openedLayout()->layout, layout);
    EXPECT_EQ(landscape->heightMap().width, 60);
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("Command_Landschaft_Aendern"))->isEnabled());
    // Still the one message from the refused text file: opening the layout added none.
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.files.isEmpty());  // no file dialog was asked

    // The clock moves two seconds before and after the click, so neither the tab change nor the
    // drop falls within a second of the change before it.
    clock.advance(2.0);
    clickTab(0);
    clock.advance(2.0);
    const QString second =
        fixtures::makeLayout(layouts.path(), QStringLiteral("Bahnhof"), fixtures::terrainMap(40, 30));
    drop(second, overFrame());
    EXPECT_EQ(visibleFrame(), QStringLiteral("Frame_Landschaft"));
    ASSERT_TRUE(landscape->openedLayout().has_value());
    EXPECT_EQ(landscape->openedLayout()->layout, second);
    // The width comes from terrainMap(40, 30); a 60 here would mean that the map of the first
    // layout was still loaded.
    EXPECT_EQ(landscape->heightMap().width, 40);
}

TEST_F(WindowConventionsTest, TheWindowStandsWhereItWasLeftWhenThatIsOnAScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_NO_FATAL_FAILURE(startActive());
    // The two offsets differ, so Left and Top stored the wrong way round would be noticed: on a
    // screen that starts at 0,0 they have to read "37" and "29".
    const QPoint left = screen.topLeft() + QPoint(37, 29);
    window->move(left);
    // The window system may report the move later, so the test waits until both values are stored
    // as decimal text.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return settings.SettingRead(QStringLiteral("Settings"), QStringLiteral("Left"), QString()) ==
                   QString::number(left.x()) &&
               settings.SettingRead(QStringLiteral("Settings"), QStringLiteral("Top"), QString()) ==
                   QString::number(left.y());
    }));

    window.reset();
    ASSERT_NO_FATAL_FAILURE(startActive());
    EXPECT_EQ(window->pos(), left);

    // A position on a screen that has gone since, or a stored text that is no
    // position, lets the window system place the window.
    const struct {
        const char* left;
        const char* top;
    } lost[] = {{"-5000", "40"}, {"40", "99999"}, {"2147483647", "0"}, {"links", "oben"}};
    // In turn: far to the left, far below, the largest int, where adding the window's width would
    // overflow, and two words that are no numbers.
    for (const auto& c : lost) {
        // The old window goes first, as it stores its position when moved and could overwrite the
        // values written next.
        window.reset();
        settings.SettingWrite(QStringLiteral("Settings"), QStringLiteral("Left"), QLatin1String(c.left));
        settings.SettingWrite(QStringLiteral("Settings"), QStringLiteral("Top"), QLatin1String(c.top));
        makeWindow();
        // Checked before the window is shown: Qt sets WA_Moved when a widget is moved explicitly,
        // and while it is unset the window system chooses the place.
        EXPECT_FALSE(window->testAttribute(Qt::WA_Moved)) << c.left << "," << c.top;
        ASSERT_NO_FATAL_FAILURE(startActive());
        EXPECT_TRUE(screen.intersects(window->frameGeometry())) << c.left << "," << c.top;
    }
}

TEST(WindowPlacement, AWindowIsReachableWhenEnoughOfItsTitleBarIsOnAScreen)
{
    // The second screen continues to the right of the first but starts 200 pixels lower, so a
    // title bar above y = 200 can only be seen on the first.
    const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 200, 1280, 1024)};
    const QSize size(560, 405);
    const struct {
        QPoint at;
        bool reachable;
    } cases[] = {
        {{100, 100}, true},   {{0, 0}, true},       {{-400, 10}, true},   {{-470, 10}, false},
        {{1800, 100}, true},  {{1900, 150}, false}, {{1900, 210}, true},  {{100, -10}, false},
        {{100, 1070}, false}, {{100, 1050}, true},  {{3150, 300}, false}, {{5000, 5000}, false},
    };
    // With a width of 560, x = -400 leaves 160 pixels visible and counts as reachable, while x =
    // -470 leaves 90 and does not. At 1900,150 only 20 pixels lie on the first screen and the
    // title bar is above the second; at 1900,210 it has 540 on the second. Downwards, 30 rows left
    // at y = 1050 are enough, 10 at y = 1070 are not. A top edge above the screen, as at y = -10,
    // is refused.
    for (const auto& c : cases) {
        EXPECT_EQ(WindowPlacement::reachable(QRect(c.at, size), screens), c.reachable)
            << "at " << c.at.x() << "," << c.at.y();
    }
}

TEST_F(WindowConventionsTest, TheCloseBoxStaysRefusedButSaysHowToEnd)
{
    ASSERT_NO_FATAL_FAILURE(startOnAnotherTab());
    // QWindow::close() sends the close event as the title bar's box does and returns false when
    // the window ignores it.
    EXPECT_FALSE(window->windowHandle()->close());
    EXPECT_TRUE(window->isVisible());
    // QToolTip::text() is empty while no tip is shown, so this also proves that the hint is on the
    // screen.
    EXPECT_EQ(QToolTip::text(), Form1::closeRefusedHint());
    EXPECT_TRUE(Form1::closeRefusedHint().contains(QStringLiteral("„Beenden“")));
}

}  // namespace
