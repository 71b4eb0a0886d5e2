#pragma once

#include <QFrame>
#include <QString>

// The frame of one tool on the main window's tab strip. The tool brings
// what the window needs of it: the caption of its tab, its start-up work,
// and the settings it restores at start-up (and writes when its controls
// change), so the window knows no tool by name.
class ToolFrameWidget : public QFrame {
    Q_OBJECT
public:
    ToolFrameWidget(const QString& objectName, const QString& caption, QWidget* parent = nullptr);

    // The text on the tool's tab.
    QString caption() const { return m_caption; }

    // The tool's start-up work when its tab comes into view.
    virtual void tabShown() {}
    // Start-up: the tool's stored settings into its controls, each with its
    // default, in the order of the settings table.
    virtual void restoreSettings() {}
    // Whether the tool opens the file `path` when it is dropped onto the window.
    virtual bool takesFile(const QString& path) const
    {
        Q_UNUSED(path);
        return false;
    }
    // Opens `path` as the tool's own open command opens a chosen file; nothing
    // while that command is not available.
    virtual void openFile(const QString& path) { Q_UNUSED(path); }

signals:
    // Something the start-up work depends on changed (a new database folder,
    // a build's end): the window runs its tab switch at once, past the
    // one-second guard that is meant for a click and the focus it brings.
    void tabSwitchRequested();

private:
    QString m_caption;
};
