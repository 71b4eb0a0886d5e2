#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "shell/Documents.h"
#include "shell/TabSwitchGuard.h"

class AboutBox;
struct AppState;
class Automation;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabBar;
class ToolFrameWidget;

// The main window: the tab strip with the tools (app/ToolTabs.cpp) and the
// fixed row of controls below it. Only "Beenden" closes it.
class Form1 : public QWidget {
    Q_OBJECT
public:
    // `automation` reaches EEP's windows for the EEP commands of the tabs;
    // nullptr where they cannot be reached.
    Form1(AppState& state, const Clock& clock, Automation* automation, QWidget* parent = nullptr);
    ~Form1() override;

    // Start-up after the window is shown: restores every setting into its
    // control in the fixed order, which selects the last tab and determines
    // the EEP version.
    void restoreSettings();
    // The entry of the version list that the command line chose ("--eep"):
    // start-up selects it instead of the stored choice, which stays stored
    // for the next start; the user may choose another entry as ever.
    void setVersionFromCommandLine(const QString& entryText) { m_commandLineVersion = entryText; }

    // Runs when a tab is clicked, the tab strip gains the focus, or the
    // database folder changed.
    void tabSwitch();
    // The same without the one-second guard.
    void runTabSwitch();

    // A second start of the program asked for this window.
    void bringToFront();

    // Hands `path` to the first tool that opens such files and shows its tab;
    // a file no tool takes is refused with a hint. False when not opened.
    bool openFile(const QString& path);

    // "Über Trassomat" (Shift+F1, and the logo while there is no home page); the
    // box while it is open, else nullptr.
    void showAbout();
    AboutBox* aboutBox() const;

    // What the close box says when it refuses to end the program.
    static QString closeRefusedHint();

    static QString caption();
    // The version as the caption shows it: "0.3.0.8" gives "0.3.8".
    static QString captionVersion(const QString& version);
    static QString homePage(const AppState& state);

    QList<ToolFrameWidget*> frames() const { return m_frames; }

    // The manual "Hilfe" opens: the one beside the program, unless a test
    // puts its own in place.
    QString helpDocument() const { return m_helpDocument; }
    void setHelpDocument(const QString& path) { m_helpDocument = path; }

signals:
    void quitRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildFixedRow();
    void flowFixedRow(const QList<QWidget*>& row, const QList<QWidget*>& underLast);
    void buildFrames(Automation* automation);
    void addShortcuts();
    void stepTab(int step);
    void versionChosen(int index);
    void onTopClicked(bool on);
    void restorePosition();

    AppState& m_state;
    TabSwitchGuard m_guard;
    Automation* m_automation = nullptr;
    bool m_quitting = false;
    QString m_helpDocument = helpDocumentPath();
    QString m_commandLineVersion;
    QPointer<AboutBox> m_about;

    QTabBar* m_tabStrip = nullptr;
    QPushButton* m_end = nullptr;
    QPushButton* m_help = nullptr;
    QComboBox* m_version = nullptr;
    QCheckBox* m_onTop = nullptr;
    QLabel* m_logo = nullptr;
    QLabel* m_homePage = nullptr;

    // The tools' frames in the order of the tabs, and in the order start-up
    // restores their settings.
    QList<ToolFrameWidget*> m_frames;
    QList<ToolFrameWidget*> m_restoreOrder;
};
