#pragma once

#include "shell/ui/ToolFrameWidget.h"

#include <QMap>

struct AppState;
class Automation;
struct EepCommandContext;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

// The "Gleisverbindung" tab: two tracks and the pieces that join them.
class TrackConnectionTab : public ToolFrameWidget {
    Q_OBJECT
public:
    // `automation` reaches EEP's windows; nullptr where they cannot be reached.
    TrackConnectionTab(AppState& state, Automation* automation, QWidget* parent = nullptr);

    void tabShown() override;
    // Start-up: the stored number of curve pieces.
    void restoreSettings() override;

    // Reads all inputs and writes all results.
    void gleisverb_berechnen();
    // Shows the picture that matches the four options.
    void gleisverb_bild();

    QScrollBar* curvePieces() const { return m_curvePieces; }
    // The number of equal curve pieces n.
    int curvePieceCount() const;

    // For the data exchange with EEP. A text box of the tab by its objectName
    // ("Text_Gleisverb_Radius_x1", "..._Erg1", "..._winkel", ...); writing an
    // input box computes again. nullptr for an unknown name.
    QLineEdit* textBox(const QString& objectName) const;
    // Command_Gleisverb_Radius_zu_EEP(index), index 0 to 2; nullptr otherwise.
    QPushButton* toEepButton(int index) const;
    QPushButton* takeOverButton() const { return m_takeOver; }
    // Whether track 1 or 2 is connected at "Anfang".
    bool connectsAtStart(int track) const;
    // The explanatory picture shown, 101 to 104.
    int pictureNumber() const { return m_pictureNumber; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TrackControls {
        QLineEdit* x;
        QLineEdit* y;
        QLineEdit* curveAngle;
        QLineEdit* length;
        QLineEdit* direction;
        QLineEdit* radius;
        QRadioButton* atStart;
        QRadioButton* atEnd;
        QLineEdit* result;
    };
    struct TrackNames {
        QString x, y, curveAngle, length, direction, radius, atStart, atEnd, result;
    };

    TrackControls buildTrack(QGroupBox* frame, const TrackNames& names, int resultTop, int buttonIndex);
    QLineEdit* addBox(QWidget* parent, const QString& name, const QRect& place, const QString& text);
    QLineEdit* addResult(QWidget* parent, const QString& name, const QRect& place);
    void addCaption(QWidget* parent, const QString& text, const QRect& place);
    QPushButton* addToEepButton(QWidget* parent, int index, const QRect& place);
    // "Daten aus EEP übernehmen" and the three "->EEP" buttons.
    void connectEepButtons();
    // What the EEP buttons give their command.
    EepCommandContext eepCommand() const;
    void optionClicked(bool checked);
    void curvePiecesStepped(int action);
    void curvePiecesChanged(int pieces);
    void fitCurvePiecesLabel();
    void recompute();

    AppState& m_state;
    Automation* m_automation;
    QGroupBox* m_track1;
    QGroupBox* m_track2;
    TrackControls m_gleis1{};
    TrackControls m_gleis2{};
    QScrollBar* m_curvePieces;
    QLabel* m_curvePiecesLabel;
    QLineEdit* m_pieceAngle;
    QLineEdit* m_radius;
    QLabel* m_picture;
    QPushButton* m_toEep[3]{};
    QPushButton* m_takeOver;
    QMap<QString, QLineEdit*> m_boxes;
    int m_pictureNumber = 0;
};
