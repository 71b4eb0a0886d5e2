/*
 * Builds the main window and drives it with clicks, focus and a manual clock. showWindow makes a
 * window unless one is waiting unshown, and startActive also activates it. The click helpers go
 * through the window's native handle, so the window has to be shown before they are used.
 */
#include "WindowFixture.h"

#include "shell/ui/ToolFrameWidget.h"

#include <QTabBar>
#include <QTest>

void WindowFixture::TearDown()
{
    // The window is destroyed while the test's locale is still the default; only then does the
    // earlier one return.
    window.reset();
    if (m_localeBefore)
        QLocale::setDefault(*m_localeBefore);
}

Form1& WindowFixture::makeWindow()
{
    window = std::make_unique<Form1>(windowState(), clock, automation());
    m_unshown = true;
    return *window;
}

Form1& WindowFixture::showWindow(const QString& commandLineVersion)
{
    if (!m_unshown)
        makeWindow();
    // Cleared here so that a second showWindow makes a new window instead of reusing this one.
    m_unshown = false;
    window->show();
    window->setVersionFromCommandLine(commandLineVersion);
    window->restoreSettings();
    return *window;
}

void WindowFixture::activate()
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

void WindowFixture::startActive(const QString& commandLineVersion)
{
    showWindow(commandLineVersion);
    activate();
}

void WindowFixture::comeToTab(int index)
{
    QTabBar* strip = tabStrip();
    ASSERT_EQ(strip->currentIndex(), 0);
    find<QWidget>(QStringLiteral("Text_Abstand_Ueberlandl"))->setFocus(Qt::MouseFocusReason);
    clock.advance(2.0);
    clickTab(index);
    ASSERT_EQ(strip->currentIndex(), index);
}

QTabBar* WindowFixture::tabStrip()
{
    return find<QTabBar>(QStringLiteral("TabStrip1"));
}

int WindowFixture::tabIndex(const QString& caption)
{
    QTabBar* strip = tabStrip();
    for (int i = 0; i < strip->count(); ++i) {
        if (strip->tabText(i) == caption)
            return i;
    }
    return -1;
}

void WindowFixture::click(QWidget* widget, QPoint at)
{
    // QPoint(-1, -1) stands for no position given, so that exact point cannot itself be clicked.
    if (at == QPoint(-1, -1))
        at = widget->rect().center();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window.get(), at));
}

void WindowFixture::clickTab(int index)
{
    QTabBar* strip = tabStrip();
    click(strip, strip->tabRect(index).center());
}

QString WindowFixture::visibleFrame()
{
    QString shown;
    for (ToolFrameWidget* frame : window->frames()) {
        if (frame->isVisible())
            shown += (shown.isEmpty() ? QString() : QStringLiteral(",")) + frame->objectName();
    }
    return shown;
}

void WindowFixture::useLocale(const QLocale& locale)
{
    // Only the first call stores the default, so after two calls TearDown still restores the
    // locale from before both.
    if (!m_localeBefore)
        m_localeBefore = QLocale();
    QLocale::setDefault(locale);
}
