#pragma once

#include "shell/ResourceScan.h"
#include "shell/ui/ToolFrameWidget.h"
#include "signals/SignalInventory.h"
#include "support/Failure.h"

#include <QList>
#include <QStringList>

struct AppState;
class MeshCache;
class ModelPreviewWidget;
class PercentProgressWidget;
class QLabel;
class QLineEdit;
class QDialog;
class QListWidget;
class QPushButton;
class QTreeWidget;

// The "Signaltauscher" tab: the installed signals under their German names
// with a 3D preview, and the replacement of one numbered signal of a layout
// file by the chosen one; beside them, a layout's signals to choose the
// number from.
class SignalTab : public ToolFrameWidget {
    Q_OBJECT
public:
    // `cache` keeps the preview's meshes; nullptr takes the program's shared one.
    SignalTab(AppState& state, QWidget* parent = nullptr, MeshCache* cache = nullptr);

    // Fills the signal list when it is still empty.
    void tabShown() override;

    // The signal files found by the last fill and the name each is listed under.
    const QList<FileEntry>& signalFiles() const { return m_files.entries; }
    const QStringList& displayNames() const { return m_names; }

private:
    void fill();
    void showSelected();
    void replace();
    void setRunning(bool running);
    void showLayoutSignals();
    // Reads the signals of `layout` into `found` with the tab's bar running.
    Failure readLayoutSignals(const QString& layout, QList<SignalInventory::Entry>& found);
    void listLayoutSignals(const QString& layout, const QList<SignalInventory::Entry>& found);
    void takeLayoutSignal();

    AppState& m_state;
    // The signal file list; the list box shows their names in the same order.
    FileCollection m_files;
    QStringList m_names;
    bool m_filling = false;
    bool m_replacing = false;
    // The layout chosen last on this tab; the next file dialog starts beside it.
    QString m_lastLayout;

    QLabel* m_caption;
    QLineEdit* m_number;
    QPushButton* m_replace;
    QLabel* m_info;
    PercentProgressWidget* m_progress;
    QListWidget* m_list;
    ModelPreviewWidget* m_preview;
    QPushButton* m_layoutSignals;
    // The signals of the layout shown last, in a window of their own: the
    // tab has no room for a second list.
    QDialog* m_layoutDialog = nullptr;
    QTreeWidget* m_layoutList = nullptr;
};
