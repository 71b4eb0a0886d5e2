#pragma once

#include "shell/ui/ToolFrameWidget.h"

struct AppState;
class QLineEdit;

// The "Überlandleitung" tab: slopes and middle height of an overland line
// built from two telegraph-line models.
class OverlandTab : public ToolFrameWidget {
    Q_OBJECT
public:
    OverlandTab(AppState& state, QWidget* parent = nullptr);

    void tabShown() override;

    // Reads the three input boxes and fills the three result boxes.
    void ueberlandl_berechnen();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* addInput(const QString& name, const QRect& place, const QString& text, int maxLength);
    QLineEdit* addResult(const QString& name, const QRect& place);
    void addCaption(const QString& name, const QString& text, const QRect& place, Qt::Alignment alignment);

    AppState& m_state;
    QLineEdit* m_distance;
    QLineEdit* m_leftHeight;
    QLineEdit* m_rightHeight;
    QLineEdit* m_results[3];
};
