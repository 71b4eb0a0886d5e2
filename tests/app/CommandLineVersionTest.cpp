// A copied resource folder and no EEP in the registry: the version comes from
// "--eep" (and "--plugin"), and the tools that need it work from the start.

#include "EepTreeGenerator.h"
#include "ManualClock.h"
#include "RecordingDialogs.h"
#include "WindowFixture.h"
#include "app/GuiCommandLine.h"
#include "app/MainWindow.h"
#include "shell/AppState.h"
#include "shell/EepInstallation.h"
#include "support/EepPath.h"
#include "support/MemoryRegistry.h"
#include "support/SettingsStore.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>

namespace {

class CommandLineVersionTest : public WindowFixture {
protected:
    void SetUp() override
    {
        settings.SettingsDeleteAll();
        EepTreeGenerator::Options options;
        options.models = 45;  // five signals
        QString error;
        ASSERT_TRUE(EepTreeGenerator::generate(resources.path(), options, summary, &error)) << error.toStdString();
        state.commonAppData = resources.path();
        state.respfad = resources.path();
    }

    // Started as "trassomat --resbase DIR" followed by `options`, shown and active.
    void start(const QStringList& options)
    {
        const QStringList line = QStringList{QStringLiteral("--resbase"), resources.path()} + options;
        const GuiCommandLine::Line choice = GuiCommandLine::read(line);
        ASSERT_EQ(choice.usageError, QString());
        ASSERT_NO_FATAL_FAILURE(startActive(choice.versionEntry));
    }

    // The user replaces signal 2 of the first layout on "Signaltauscher",
    // coming from the first tab with the focus in one of its boxes.
    QStringList replaceASignal()
    {
        auto* strip = find<QTabBar>(QStringLiteral("TabStrip1"));
        find<QLineEdit>(QStringLiteral("Text_Abstand_Ueberlandl"))->setFocus(Qt::MouseFocusReason);
        clock.advance(2.0);
        click(strip, strip->tabRect(4).center());
        auto* list = find<QListWidget>(QStringLiteral("List_Signal_Auswahl"));
        EXPECT_EQ(list->count(), 5);
        click(list->viewport(), list->visualItemRect(list->item(1)).center());
        auto* number = find<QLineEdit>(QStringLiteral("Text_Signal_Nr"));
        click(number, number->rect().center());
        number->selectAll();
        QTest::keyClicks(number, QStringLiteral("2"));
        dialogs.files.enqueue(EepPath::toNative(resources.path(), summary.layoutFiles[0]));
        auto* replace = find<QPushButton>(QStringLiteral("Command_Signal_Tauschen"));
        click(replace, replace->rect().center());
        QStringList texts;
        for (const RecordingDialogs::Message& message : dialogs.messages)
            texts << message.text;
        return texts;
    }

    QTemporaryDir resources;
    EepTreeGenerator::Summary summary;
    // The registry has no EEP key.
};

TEST_F(CommandLineVersionTest, EepOnTheCommandLineChoosesTheVersionForThisRun)
{
    const struct {
        QStringList options;
        const char* entry;
        EepVersion version;
    } cases[] = {
        {{"--eep", "6"}, "EEP6", {6, 0}},
        {{"--eep", "5", "--plugin", "4"}, "EEP5 Plugin4", {5, 8}},
        {{"--eep=4"}, "EEP4", {4, 0}},
    };
    for (const auto& c : cases) {
        settings.SettingWrite(QStringLiteral("Settings"), QStringLiteral("EEPversion"), QStringLiteral("Auto"));
        start(c.options);
        EXPECT_EQ(find<QComboBox>(QStringLiteral("Combo_EEPversion"))->currentText(), QLatin1String(c.entry));
        EXPECT_EQ(state.eepVersion, c.version) << c.entry;
        EXPECT_EQ(replaceASignal(), QStringList{QStringLiteral("Signal erfolgreich getauscht")}) << c.entry;
        // The stored choice is the user's; the option holds for this run.
        EXPECT_EQ(settings.SettingRead(QStringLiteral("Settings"), QStringLiteral("EEPversion"), QString()),
                  QStringLiteral("Auto"));
        dialogs.messages.clear();
    }

    // Choosing in the list still works and is stored as ever.
    auto* list = find<QComboBox>(QStringLiteral("Combo_EEPversion"));
    list->setCurrentIndex(6);
    emit list->activated(6);
    EXPECT_EQ(state.eepVersion, (EepVersion{6, 0}));
    EXPECT_EQ(settings.SettingRead(QStringLiteral("Settings"), QStringLiteral("EEPversion"), QString()),
              QStringLiteral("EEP6"));
}

// Without it, "Auto" finds no version where the registry has no EEP, and
// the version message says why the tool refuses.
TEST_F(CommandLineVersionTest, WithoutEepAutoFindsNoVersion)
{
    start({});
    EXPECT_EQ(find<QComboBox>(QStringLiteral("Combo_EEPversion"))->currentText(), QStringLiteral("Auto"));
    EXPECT_EQ(state.eepVersion, (EepVersion{0, 0}));
    EXPECT_EQ(replaceASignal(), QStringList{EepInstallation::refusalMessage()});
}

}  // namespace
