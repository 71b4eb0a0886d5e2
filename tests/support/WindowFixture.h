#pragma once

#include "ManualClock.h"
#include "RecordingDialogs.h"
#include "app/MainWindow.h"
#include "shell/AppState.h"
#include "support/MemoryRegistry.h"
#include "support/SettingsStore.h"

#include <gtest/gtest.h>
#include <QLocale>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class Automation;

// The main window in a test, made and shown as start-up does and then met
// the way the user meets it: through the window system, with the keyboard
// somewhere else and another tab in front. The settings, dialogs and
// registry are the test's own; a test that needs other dialogs or an EEP
// hands its state and automation through windowState() and automation().
// A tab's own tests, which mostly show the tab alone, take the same state
// from here and the main window when a test needs it.
class WindowFixture : public ::testing::Test {
protected:
    // The window goes first, before the folders and files of the test that
    // it may still hold. A test's own TearDown calls this one.
    void TearDown() override;

    // Makes a new window (not shown yet), so that a test can prepare it.
    Form1& makeWindow();
    // Shows the window made last, or a new one when that has been shown, and
    // restores the settings as start-up does, with the version entry the
    // command line chose (none: the stored choice).
    Form1& showWindow(const QString& commandLineVersion = QString());
    // Makes it the active window, as the user meets it.
    void activate();
    // All three.
    void startActive(const QString& commandLineVersion = QString());
    // The user comes from the first tab, with the keyboard in one of its
    // boxes, and clicks the tab `index` after the one-second guard.
    void comeToTab(int index);

    template <typename T>
    T* find(const QString& name)
    {
        T* widget = window->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << qPrintable(name);
        return widget;
    }
    QTabBar* tabStrip();
    // The index of the tab with `caption`, -1 for none.
    int tabIndex(const QString& caption);
    // A click as the mouse makes it, through the window: the system moves
    // the keyboard focus first. Without `at`, in the middle of `widget`.
    void click(QWidget* widget, QPoint at = QPoint(-1, -1));
    void clickTab(int index);
    // The objectNames of the frames shown, joined with ",".
    QString visibleFrame();
    // The user's locale for the rest of the test (the decimal separator the
    // tabs read and write); the one before comes back at its end.
    void useLocale(const QLocale& locale);

    virtual AppState& windowState() { return state; }
    virtual Automation* automation() { return nullptr; }

    SettingsStore settings;
    RecordingDialogs dialogs;
    MemoryRegistry registry;
    AppState state{settings, dialogs, registry};
    ManualClock clock;
    std::unique_ptr<Form1> window;

private:
    bool m_unshown = false;
    std::optional<QLocale> m_localeBefore;
};
