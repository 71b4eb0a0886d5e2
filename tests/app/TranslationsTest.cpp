/*
 * Installs the German Qt translator on the running application, then builds a message box and a
 * file dialog and compares their button captions, with the "&" of the shortcuts taken out. The
 * translator has to be installed before the dialogs are built, as they take their captions from
 * it. It belongs to the whole application, so the test removes and deletes it at the end.
 */
#include "app/Translations.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

// The standard dialogs speak German like the rest of the program.
TEST(Translations, StandardDialogsReadInGerman)
{
    QTranslator* translator = installGermanTranslations(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr) << "Qt's German translations (qt6-translations-l10n) are not installed";

    QMessageBox box(QMessageBox::Question, QStringLiteral("Trassomat"), QStringLiteral("Frage"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Ja"));
    EXPECT_EQ(box.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Nein"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Abbrechen"));

    QFileDialog dialog(nullptr, QStringLiteral("EEP-Anlage wählen"));
    // Only Qt's own dialog has QPushButton children to read; a native one would leave the list
    // empty.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList buttons;
    for (QPushButton* button : dialog.findChildren<QPushButton*>())
        buttons << button->text().remove(QLatin1Char('&'));
    EXPECT_TRUE(buttons.contains(QStringLiteral("Öffnen"))) << qPrintable(buttons.join(QLatin1Char(',')));
    EXPECT_TRUE(buttons.contains(QStringLiteral("Abbrechen"))) << qPrintable(buttons.join(QLatin1Char(',')));

    QCoreApplication::removeTranslator(translator);
    delete translator;
}
