// The user in the main window while an EEP command waits for the dialog that
// the user is to open in EEP: the window goes on painting, but a click or a
// key in it starts nothing and switches no tab until the wait is over.

#include "EepDialogLayouts.h"
#include "EepTestBench.h"
#include "ManualClock.h"
#include "WindowFixture.h"
#include "app/MainWindow.h"
#include "shell/ui/ToolFrameWidget.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QWindow>
#include <memory>

namespace {

// Counts the paint events of the window's widgets while the simulated EEP waits.
class PaintsWhileWaiting : public QObject {
public:
    explicit PaintsWhileWaiting(const SimulatedEep& eep) : m_eep(eep) {}
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_eep.waiting())
            ++count;
        return QObject::eventFilter(watched, event);
    }

private:
    const SimulatedEep& m_eep;
};

class WaitingForEepTest : public WindowFixture {
protected:
    void SetUp() override
    {
        bench.settings.SettingsDeleteAll();
        bench.settings.SettingWrite(QStringLiteral("Settings"), QStringLiteral("EEPversion"), QStringLiteral("EEP6"));
        ASSERT_NO_FATAL_FAILURE(startActive());
    }

    // The window reaches the simulated EEP, and keeps its settings there.
    AppState& windowState() override { return bench.state; }
    Automation* automation() override { return &bench.eep; }

    EepTestBench bench{EepVersion{6, 0}, false};
};

TEST_F(WaitingForEepTest, TheWindowPaintsButTakesNoInputWhileACommandWaitsForEep)
{
    const struct {
        int tab;
        const char* frame;
        const char* button;
        const char* prompt;
    } cases[] = {
        {1, "Frame_Gleisverbindung_Radius", "Command_Gleisverb_Radius_Uebernehmen",
         "Öffnen Sie bitte das Eigenschaftsfenster des ersten Gleises"},
        {2, "Frame_Gleis_dup", "Command_Objekt_dup_Start", "Öffnen Sie bitte das Eigenschaftsfenster Quellgleises"},
    };
    for (const auto& c : cases) {
        const QString prompt = QString::fromUtf8(c.prompt);
        // The user comes from the first tab, with the focus in one of its boxes.
        clock.advance(2.0);
        clickTab(0);
        ASSERT_EQ(visibleFrame(), QStringLiteral("Frame_Ueberlandl"));
        click(find<QWidget>(QStringLiteral("Text_Abstand_Ueberlandl")));
        clock.advance(2.0);
        clickTab(c.tab);
        ASSERT_EQ(visibleFrame(), QLatin1String(c.frame));
        clock.advance(2.0);

        // The prompt is confirmed, but no dialog is ever opened in EEP.
        bench.eep.whenPrompted(prompt, nullptr);
        auto* start = find<QPushButton>(QLatin1String(c.button));
        PaintsWhileWaiting paints(bench.eep);
        window->installEventFilter(&paints);
        bool clickedWhileWaiting = false;
        const QString before = QStringLiteral("180");
        auto* distance = find<QLineEdit>(QStringLiteral("Text_Abstand_Ueberlandl"));
        bench.eep.duringNextWait([&] {
            clickedWhileWaiting = bench.eep.waiting();
            // The closed prompt leaves its place to be painted again ...
            window->update();
            // ... and the user, impatient, clicks the command again, then
            // another tab, and presses keys.
            click(start);
            clickTab(0);
            QTest::keyClick(window->windowHandle(), Qt::Key_Tab, Qt::ControlModifier);
            QTest::keyClick(window->windowHandle(), Qt::Key_Space);
        });
        const int messagesBefore = int(bench.dialogs.texts().size());

        click(start);
        QCoreApplication::processEvents();
        window->removeEventFilter(&paints);

        EXPECT_TRUE(clickedWhileWaiting) << c.button;
        EXPECT_GT(paints.count, 0) << c.button;
        // One command ran, to its end; the tab stayed.
        const QStringList texts = bench.dialogs.texts().mid(messagesBefore);
        EXPECT_EQ(texts, QStringList({prompt, QStringLiteral("Sie haben zu lange gewartet!")})) << c.button;
        EXPECT_EQ(visibleFrame(), QLatin1String(c.frame)) << c.button;
        EXPECT_EQ(find<QTabBar>(QStringLiteral("TabStrip1"))->currentIndex(), c.tab) << c.button;
        EXPECT_EQ(distance->text(), before);
        EXPECT_FALSE(bench.eep.inputBlocked());

        // After the wait the window takes clicks again.
        clock.advance(2.0);
        clickTab(0);
        EXPECT_EQ(visibleFrame(), QStringLiteral("Frame_Ueberlandl")) << c.button;
    }
}

// A dialog the user opens while the window paints is found as before.
TEST_F(WaitingForEepTest, ADialogOpenedDuringTheWaitIsFound)
{
    clock.advance(2.0);
    clickTab(2);
    SimWindow& source = EepDialogLayouts::trackDialog(bench.eep, {6, 0}, QStringLiteral("Quelle"));
    SimWindow& target = EepDialogLayouts::trackDialog(bench.eep, {6, 0}, QStringLiteral("Ziel"));
    EepDialogLayouts::fill(source, 1);
    bench.eep.whenPrompted(QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster Quellgleises"), &source, 4.5);
    bench.eep.whenPrompted(QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster Zielgleises"), &target, 12);
    PaintsWhileWaiting paints(bench.eep);
    window->installEventFilter(&paints);
    bench.eep.duringNextWait([&] { window->update(); });
    bench.eep.duringNextWait([&] { window->update(); });

    click(find<QPushButton>(QStringLiteral("Command_Objekt_dup_Start")));
    window->removeEventFilter(&paints);

    EXPECT_GE(paints.count, 2);
    EXPECT_EQ(target.state(), SimWindow::State::Confirmed);
    EXPECT_EQ(target.confirmedValues()[QStringLiteral("Edit7")], source.values()[QStringLiteral("Edit7")]);
    EXPECT_DOUBLE_EQ(bench.eep.now(), 16.5);
}

}  // namespace
