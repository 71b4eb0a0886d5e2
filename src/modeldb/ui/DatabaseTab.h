#pragma once

#include "modeldb/ui/Form_Modellvorschau.h"
#include "shell/ui/ToolFrameWidget.h"

#include <QPointer>

struct AppState;

class PercentProgressWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

// The "Datenbankabfrage" tab: builds and checks the model database, asks it
// which models use a texture or light ID, and hands a found model to the
// preview window.
class DatabaseTab : public ToolFrameWidget {
    Q_OBJECT
public:
    DatabaseTab(AppState& state, QWidget* parent = nullptr);

    // Empties the texture list, checks the database, then fills both lists.
    void tabShown() override;
    // Start-up: "Abfrage", then "Update".
    void restoreSettings() override;

    bool building() const { return m_building; }
    // The preview window while it is open, else nullptr.
    Form_Modellvorschau* previewWindow() const { return m_previewWindow; }

signals:
    // A click on a model of the result list (track styles have no preview):
    // the preview window shows `gsbfile`, the model's full path, if it is open.
    void modelClicked(const QString& gsbfile);
    // A double-click on the result list: the preview window opens. The click
    // on the same entry (modelClicked) follows.
    void previewRequested();
    // tabSwitchRequested() follows a new database folder and a build's end:
    // the switch checks the database again.

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillLists();
    void runQuery();
    void createClicked();
    void chooseFolder();
    void listClicked();
    QString databaseFolder() const;
    QString password() const;

    AppState& m_state;
    QPointer<Form_Modellvorschau> m_previewWindow;
    QRadioButton* m_options[2];
    QComboBox* m_textureIds;
    QComboBox* m_lights;
    QPushButton* m_query;
    QListWidget* m_list;
    QPushButton* m_folder;
    QCheckBox* m_update;
    QPushButton* m_create;
    QLabel* m_info;
    PercentProgressWidget* m_progress;
    bool m_building = false;
    bool m_keyInList = false;  // a key press is being handled by the result list
};
