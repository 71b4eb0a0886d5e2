#pragma once

#include "shell/ui/ToolFrameWidget.h"

struct AppState;
class PercentProgressWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The "Datenbankabfrage" tab: the model database and its queries.
class DatabaseTab : public ToolFrameWidget {
    Q_OBJECT
public:
    DatabaseTab(AppState& state, QWidget* parent = nullptr);

    void tabShown() override;
    // Start-up: "Abfrage", then "Update".
    void restoreSettings();

private:
    AppState& m_state;
    QRadioButton* m_options[2];
    QComboBox* m_textureIds;
    QCheckBox* m_update;
    QPushButton* m_query;
    QLabel* m_info;
    PercentProgressWidget* m_progress;
};
