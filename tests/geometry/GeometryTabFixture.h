#pragma once

#include "WindowFixture.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <memory>
#include <type_traits>

// A calculator tab shown on its own in an active window, with a chosen
// locale as the user's locale; the main window around it, when a test
// needs it, comes from WindowFixture with the same settings.
template <typename Tab>
class GeometryTabFixture : public WindowFixture {
protected:
    void SetUp() override
    {
        settings.SettingsDeleteAll();
        useLocale(QLocale(QLocale::German, QLocale::Germany));
        // A tab with EEP commands gets no automation: these tests never reach EEP.
        if constexpr (std::is_constructible_v<Tab, AppState&>)
            tab = std::make_unique<Tab>(state);
        else
            tab = std::make_unique<Tab>(state, nullptr);
        tab->show();
        tab->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(tab.get()));
    }

    void TearDown() override
    {
        tab.reset();
        WindowFixture::TearDown();
    }

    // A control of the tab shown on its own.
    template <typename T = QLineEdit>
    T* find(const QString& name)
    {
        T* widget = tab->template findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << qPrintable(name);
        return widget;
    }

    QString text(const QString& name) { return find<QLineEdit>(name)->text(); }

    // Replaces the text of a box the way a user does: select all, type.
    void type(const QString& name, const QString& text)
    {
        QLineEdit* box = find<QLineEdit>(name);
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            QTest::keyClicks(box, text);
    }

    // A click into a box, after which pending work (the deferred selection) runs.
    void clickInto(const QString& name)
    {
        QLineEdit* box = find<QLineEdit>(name);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(2, box->height() / 2));
        QCoreApplication::processEvents();
    }

    QString clipboardText() { return QApplication::clipboard()->text(); }

    std::unique_ptr<Tab> tab;
};
