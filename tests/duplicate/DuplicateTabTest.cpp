/*
 * Clicks the controls of the duplicate tab and checks what reaches the target dialog of a
 * simulated program and what is kept in the settings. The copy tests restore the settings, build a
 * source and a target dialog, and tie each to the prompt that asks for it. This must happen before
 * the click on the start button, because the copying runs inside that click and the checks follow
 * at once.
 */
#include "EepDialogLayouts.h"
#include "EepTestBench.h"
#include "TestEnvironment.h"
#include "duplicate/ui/DuplicateTab.h"
#include "shell/SettingKeys.h"

#include <gtest/gtest.h>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

struct TabFixture : ::testing::Test {
    TabFixture()
    {
        // Comes before the tab is built, so that no choice stored earlier can reach it.
        bench.settings.SettingsDeleteAll();
        tab = std::make_unique<DuplicateTab>(bench.state, &bench.eep);
        tab->show();
    }

    // Returns null after a recorded failure if no such control exists, as a gtest assertion that
    // ends the function cannot be used where a value is returned.
    template <typename T>
    T* control(const QString& name)
    {
        T* found = tab->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Declared before the tab, which holds a pointer into it, so the tab is destroyed first.
    EepTestBench bench{EepVersion{6, 0}};
    std::unique_ptr<DuplicateTab> tab;
};

TEST_F(TabFixture, DuplizierenCopiesATrackWhenGleiseIsSelected)
{
    tab->restoreSettings();
    QPushButton* start = control<QPushButton>(QStringLiteral("Command_Objekt_dup_Start"));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->text(), QStringLiteral("Duplizieren"));
    ASSERT_TRUE(control<QRadioButton>(QStringLiteral("Option_Obj_kopieren(0)"))->isChecked());

    SimWindow& source = EepDialogLayouts::trackDialog(bench.eep, {6, 0}, QStringLiteral("Quelle"));
    SimWindow& target = EepDialogLayouts::trackDialog(bench.eep, {6, 0}, QStringLiteral("Ziel"));
    // Different fill numbers give the dialogs different values, so equal ones after the click must
    // come from the copy.
    EepDialogLayouts::fill(source, 1);
    EepDialogLayouts::fill(target, 2);
    bench.eep.whenPrompted(QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster Quellgleises"), &source);
    bench.eep.whenPrompted(QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster Zielgleises"), &target);

    QTest::mouseClick(start, Qt::LeftButton);

    EXPECT_EQ(target.state(), SimWindow::State::Confirmed);
    EXPECT_EQ(target.confirmedValues()[QStringLiteral("Edit7")], source.values()[QStringLiteral("Edit7")]);
    // After the copy, input must be free again and the window back on top.
    EXPECT_FALSE(bench.eep.inputBlocked());
    EXPECT_TRUE(bench.topmost);
}

TEST_F(TabFixture, DuplizierenCopiesAContactPointWhenKontaktpunkteIsSelected)
{
    tab->restoreSettings();
    QTest::mouseClick(control<QRadioButton>(QStringLiteral("Option_Obj_kopieren(1)")), Qt::LeftButton);
    EepDialogLayouts::Shape shape;
    shape.edits = 5;
    shape.combos = 4;
    shape.buttons = 7;
    shape.okButton = 6;
    shape.cancelButton = 7;
    // Button 4 has three states, and its value is checked as part of the copy below.
    shape.threeStates = {4};
    SimWindow& source = EepDialogLayouts::build(bench.eep, QStringLiteral("Kontaktpunkt für Signal: 1"), shape);
    SimWindow& target = EepDialogLayouts::build(bench.eep, QStringLiteral("Kontaktpunkt für Signal: 2"), shape);
    EepDialogLayouts::fill(source, 1);
    bench.eep.whenPrompted(QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster Quellkontaktes"), &source);
    bench.eep.whenPrompted(QStringLiteral("Öffnen Sie bitte das Eigenschaftsfenster Zielkontaktes"), &target);

    QTest::mouseClick(control<QPushButton>(QStringLiteral("Command_Objekt_dup_Start")), Qt::LeftButton);

    EXPECT_EQ(target.state(), SimWindow::State::Confirmed);
    EXPECT_EQ(target.confirmedValues()[QStringLiteral("ComboBox4")], source.values()[QStringLiteral("ComboBox4")]);
    EXPECT_EQ(target.confirmedValues()[QStringLiteral("Button4")], source.values()[QStringLiteral("Button4")]);
}

TEST_F(TabFixture, TheOptionChoiceIsStoredAndRestored)
{
    tab->restoreSettings();
    EXPECT_TRUE(control<QRadioButton>(QStringLiteral("Option_Obj_kopieren(0)"))->isChecked());
    QTest::mouseClick(control<QRadioButton>(QStringLiteral("Option_Obj_kopieren(1)")), Qt::LeftButton);
    // The click alone stores both options, each under its own key; no separate save is called.
    EXPECT_FALSE(SettingKeys::readBool(bench.settings, SettingKeys::ObjKopieren0));
    EXPECT_TRUE(SettingKeys::readBool(bench.settings, SettingKeys::ObjKopieren1));

    // A second tab on the same state can know the choice only through the stored settings.
    DuplicateTab again(bench.state, &bench.eep);
    again.restoreSettings();
    EXPECT_TRUE(again.option(1)->isChecked());
    EXPECT_FALSE(again.option(0)->isChecked());
}

}  // namespace
