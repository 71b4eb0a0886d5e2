#pragma once

#include "shell/ui/ToolFrameWidget.h"

struct AppState;
class Automation;
class QPushButton;
class QRadioButton;

// The "Objekte Duplizieren" tab: copies one EEP object's dialog into another's.
class DuplicateTab : public ToolFrameWidget {
    Q_OBJECT
public:
    // `automation` reaches EEP's windows; nullptr where they cannot be reached.
    DuplicateTab(AppState& state, Automation* automation, QWidget* parent = nullptr);

    // Start-up: the two "Kopieren" keys, option 0 first.
    void restoreSettings() override;

    QRadioButton* option(int index) const { return m_options[index]; }

private:
    void optionSelected(int index);
    void duplicate();

    AppState& m_state;
    Automation* m_automation;
    QRadioButton* m_options[2];
    QPushButton* m_start;
};
