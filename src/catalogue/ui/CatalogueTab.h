#pragma once

#include "shell/ui/ToolFrameWidget.h"

struct AppState;
struct SettingKey;
class PercentProgressWidget;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

// The "Modellkatalog" tab: options of the HTML model catalogue.
class CatalogueTab : public ToolFrameWidget {
    Q_OBJECT
public:
    CatalogueTab(AppState& state, QWidget* parent = nullptr);

    void tabShown() override;
    // Start-up: quality, then the check boxes in the order of the settings table.
    void restoreSettings();

private:
    QCheckBox* addCheck(const QString& name, const QString& caption, int top, int width, const SettingKey& key);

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
};
