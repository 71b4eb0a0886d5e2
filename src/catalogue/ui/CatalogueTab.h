#pragma once

#include "shell/ui/ToolFrameWidget.h"

struct AppState;
struct SettingKey;
class Form_Vorschau;
class PercentProgressWidget;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

// The "Modellkatalog" tab: writes the HTML model catalogue into a folder the
// user chooses. Its button starts a run and, while one goes on, cancels it.
class CatalogueTab : public ToolFrameWidget {
    Q_OBJECT
public:
    CatalogueTab(AppState& state, QWidget* parent = nullptr);

    // Checks the database, unless a run goes on (its button must stay usable to cancel it).
    void tabShown() override;
    // Start-up: quality, then the check boxes in the order of the settings table.
    void restoreSettings() override;

    bool running() const { return m_run != nullptr; }

private:
    QCheckBox* addCheck(const QString& name, const QString& caption, int top, int width, const SettingKey& key);
    void stackChecks(const QList<QWidget*>& below);
    void commandClicked();
    void runCatalogue(const QString& target);

    AppState& m_state;
    QCheckBox* m_axes;
    QCheckBox* m_update;
    QCheckBox* m_lights;
    QCheckBox* m_pictures;
    QCheckBox* m_byFolder;
    QCheckBox* m_byCategory;
    QLabel* m_qualityLabel;
    QSlider* m_quality;
    QPushButton* m_command;
    QLabel* m_info;
    PercentProgressWidget* m_progress;
    Form_Vorschau* m_run = nullptr;
};
