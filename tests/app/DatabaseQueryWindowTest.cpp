// The queries of "Datenbankabfrage" asked in the shown main window, typed as
// a user types them: the user comes from another tab and clicks into a box.

#include "../modeldb/ModelDbFixtures.h"
#include "ManualClock.h"
#include "RecordingDialogs.h"
#include "WindowFixture.h"
#include "app/MainWindow.h"
#include "shell/AppState.h"
#include "support/MemoryRegistry.h"
#include "support/SettingsStore.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QWindow>
#include <memory>

namespace {

class DatabaseQueryWindowTest : public WindowFixture {
protected:
    void SetUp() override
    {
        settings.SettingsDeleteAll();
        state.commonAppData = eep.databaseFolder() + QStringLiteral("/gemeinsam");
        state.respfad = eep.resources();
        settings.SettingWrite(QStringLiteral("DB"), QStringLiteral("path"), eep.databaseFolder());
        ModelDbFixtures::writeUmlautFolders(eep);
        const DatabaseBuildResult built = eep.build();
        ASSERT_FALSE(built.failed()) << qPrintable(built.failure.english());

        // Shown and active, the first tab in front with the keyboard in one
        // of its boxes; then the user clicks the tab "Datenbankabfrage".
        ASSERT_NO_FATAL_FAILURE(startActive());
        const int tab = tabIndex(QStringLiteral("Datenbankabfrage"));
        ASSERT_GE(tab, 0);
        ASSERT_NO_FATAL_FAILURE(comeToTab(tab));
        ASSERT_TRUE(query()->isEnabled());  // the check found the database sound
    }

    QComboBox* textures() { return find<QComboBox>(QStringLiteral("Combo_DB_TexturID")); }
    QComboBox* lights() { return find<QComboBox>(QStringLiteral("Combo_DB_Beleuchtung")); }
    QPushButton* query() { return find<QPushButton>(QStringLiteral("Command_DB_Abfrage")); }
    QString info() { return find<QLabel>(QStringLiteral("Label_DB_Info"))->text(); }
    QStringList listed()
    {
        auto* list = find<QListWidget>(QStringLiteral("List_DB"));
        QStringList texts;
        for (int row = 0; row < list->count(); ++row)
            texts.append(list->item(row)->text());
        return texts;
    }

    // Clicks into `box`, selects its text with Ctrl+A, types `text` and presses Enter.
    void typeInto(QComboBox* box, const QString& text)
    {
        click(box->lineEdit(), box->lineEdit()->rect().center());
        // An editable box takes the focus itself and hands the keys to its line.
        ASSERT_EQ(QApplication::focusWidget(), box) << qPrintable(QApplication::focusWidget()->objectName());
        QWindow* handle = window->windowHandle();
        QTest::keyClick(handle, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : text)
            QTest::keyClick(handle, char(c.toLatin1()));
        QTest::keyClick(handle, Qt::Key_Return);
    }

    ModelDbFixtures::Installation eep;
};

TEST_F(DatabaseQueryWindowTest, ATypedTextureIdListsTheModelsInGermanOrderAMeshInCapitalsIncluded)
{
    typeInto(textures(), QStringLiteral("12"));
    EXPECT_TRUE(find<QRadioButton>(QStringLiteral("Option_DB(0)"))->isChecked());
    EXPECT_EQ(listed(), ModelDbFixtures::kUmlautModels);
    EXPECT_EQ(info(), QString());

    typeInto(lights(), QStringLiteral("44"));
    EXPECT_TRUE(find<QRadioButton>(QStringLiteral("Option_DB(1)"))->isChecked());
    EXPECT_EQ(listed(), QStringList({"Immobilien\\Häuser\\Haus.gsb"}));
}

TEST_F(DatabaseQueryWindowTest, ATextureIdThatIsNoNumberIsWrittenBackAsZeroAndAsksNothing)
{
    // The results of a light query are listed, the light box has the keyboard.
    typeInto(lights(), QStringLiteral("44"));
    ASSERT_EQ(listed(), QStringList({"Immobilien\\Häuser\\Haus.gsb"}));

    typeInto(textures(), QStringLiteral("abc"));
    EXPECT_TRUE(find<QRadioButton>(QStringLiteral("Option_DB(0)"))->isChecked());
    EXPECT_EQ(textures()->currentText(), QStringLiteral("0"));
    // Nothing was asked: no answer of an earlier question stays listed as if it were this one's.
    EXPECT_EQ(listed(), QStringList());
    EXPECT_EQ(info(), QString());
    EXPECT_TRUE(query()->isEnabled());

    // A number with text after it is read as far as it goes and written back as read.
    typeInto(textures(), QStringLiteral("12abc"));
    EXPECT_EQ(textures()->currentText(), QStringLiteral("12"));
    EXPECT_EQ(listed(), ModelDbFixtures::kUmlautModels);
}

// An update of a database that cannot be opened: the label says "Fehler",
// a message says why, the queries stay locked and the file as it was.
TEST_F(DatabaseQueryWindowTest, AnUpdateThatFailsSaysWhyInAMessage)
{
    QFile file(eep.databaseFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("kein SQLite");
    file.close();
    click(find<QCheckBox>(QStringLiteral("Check_DB_Update")));
    ASSERT_TRUE(find<QCheckBox>(QStringLiteral("Check_DB_Update"))->isChecked());
    click(find<QPushButton>(QStringLiteral("Command_DB_Create")));

    EXPECT_EQ(info(), QStringLiteral("Fehler"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Die Datenbank %1 lässt sich nicht öffnen.").arg(Failure::quoted(eep.databaseFile())));
    EXPECT_EQ(dialogs.messages[0].icon, UserDialogs::Icon::Error);
    EXPECT_FALSE(query()->isEnabled());
    EXPECT_EQ(find<QPushButton>(QStringLiteral("Command_DB_Create"))->text(), QStringLiteral("Datenbank erstellen"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("kein SQLite"));
}

}  // namespace
