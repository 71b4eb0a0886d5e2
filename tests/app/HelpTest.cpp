// "Hilfe" on a desktop that has no program for PDF files: the desktop's
// opener starts, finds nothing and ends with an error, and the user is told
// so in a message that names the manual, as the manual promises.

#include "ManualClock.h"
#include "WindowFixture.h"
#include "app/MainWindow.h"
#include "shell/AppState.h"
#include "shell/Documents.h"
#include "shell/ui/UserDialogsGui.h"
#include "support/MemoryRegistry.h"
#include "support/SettingsStore.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <functional>
#include <memory>

#ifndef Q_OS_WIN
namespace {

class HelpTest : public WindowFixture {
protected:
    void SetUp() override
    {
        settings.SettingsDeleteAll();
        settings.SettingWrite(QStringLiteral("Settings"), QStringLiteral("Tab"), QStringLiteral("4"));
        guiState.commonAppData = folder.path();
        manual = folder.filePath(QStringLiteral("Programm/trassomat.pdf"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(manual).path()));
        QFile(manual).open(QIODevice::WriteOnly);
        pathBefore = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(folder.path()) + ':' + pathBefore);
    }
    void TearDown() override
    {
        WindowFixture::TearDown();
        qputenv("PATH", pathBefore);
    }

    // The desktop's opener: records what it was given and ends with `exitCode`
    // (3 is xdg-open's "no method available").
    void desktopOpener(int exitCode)
    {
        QFile script(folder.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >>'%1'\n"
                                    "[ %2 = 0 ] || echo \"xdg-open: no method available for opening '$1'\" >&2\n"
                                    "exit %2\n")
                         .arg(folder.filePath(QStringLiteral("opened")))
                         .arg(exitCode)
                         .toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    QStringList opened() const
    {
        QFile record(folder.filePath(QStringLiteral("opened")));
        if (!record.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    void start()
    {
        guiDialogs.setOwner(&makeWindow());
        showWindow();
        window->setHelpDocument(manual);
        activate();
        // The user is on "Landschaft generieren" with the focus somewhere else.
        ASSERT_EQ(window->findChild<QTabBar*>(QStringLiteral("TabStrip1"))->currentIndex(), 3);
    }

    // The user clicks "Hilfe" and, when a message comes, reads it and
    // confirms it with Enter. Returns the messages' texts.
    QStringList clickHelp() { return askForHelp([this] { click(find<QPushButton>(QStringLiteral("Command_Help"))); }); }

    // The user asks for help with `ask` (a click, a key) and, when a message
    // comes, reads it and confirms it with Enter. Returns the messages' texts.
    QStringList askForHelp(const std::function<void()>& ask)
    {
        QStringList texts;
        QTimer reader;
        reader.setInterval(20);
        QObject::connect(&reader, &QTimer::timeout, [&texts] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts << box->text() + (box->icon() == QMessageBox::Critical ? QString() : QStringLiteral(" (no error)"));
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        });
        reader.start();
        ask();
        // The opener has ended once the program no longer watches it.
        const auto openerEnded = [] { return QCoreApplication::instance()->findChildren<QProcess*>().isEmpty(); };
        EXPECT_TRUE(QTest::qWaitFor([&] { return !opened().isEmpty() && openerEnded(); }, 20000));
        QTest::qWait(50);
        return texts;
    }

    QTemporaryDir folder;
    QByteArray pathBefore;
    QString manual;
    // The messages are the window's own.
    UserDialogsGui guiDialogs;
    AppState guiState{settings, guiDialogs, registry};
    AppState& windowState() override { return guiState; }
};

TEST_F(HelpTest, NoProgramForTheManualIsToldWithItsPath)
{
    desktopOpener(3);
    start();
    const QStringList texts = clickHelp();
    EXPECT_EQ(opened(), QStringList{QString::fromUtf8(QUrl::fromLocalFile(manual).toEncoded())});
    EXPECT_EQ(texts,
              QStringList{QStringLiteral("„%1“ lässt sich nicht öffnen: Es ist kein Programm dafür eingerichtet.")
                              .arg(QDir::toNativeSeparators(manual))});
    EXPECT_EQ(texts.value(0), documentNotOpenedMessage(manual));
    // The message is gone and the window takes clicks again.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(HelpTest, AManualThatOpensGivesNoMessage)
{
    desktopOpener(0);
    start();
    EXPECT_EQ(clickHelp(), QStringList());
    EXPECT_EQ(opened(), QStringList{QString::fromUtf8(QUrl::fromLocalFile(manual).toEncoded())});
}

TEST_F(HelpTest, F1OpensTheManualWhereverTheFocusIs)
{
    desktopOpener(0);
    start();
    find<QWidget>(QStringLiteral("Slider_Landschaft_max"))->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(askForHelp([this] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1); }), QStringList());
    EXPECT_EQ(opened(), QStringList{QString::fromUtf8(QUrl::fromLocalFile(manual).toEncoded())});
    EXPECT_EQ(window->aboutBox(), nullptr);
}

}  // namespace
#endif
