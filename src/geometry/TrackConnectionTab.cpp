/*
 * Lays out the two track groups and the scroll bar for the number of curve pieces, and keeps that
 * number in the settings. A move of the bar runs through curvePiecesChanged, which rewrites the
 * label and stores the value; restoreSettings puts the stored number back through the same bar.
 */
#include "geometry/TrackConnectionTab.h"

#include "shell/AppState.h"
#include "shell/SettingKeys.h"
#include "shell/Twips.h"
#include "support/SettingValue.h"

#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>

TrackConnectionTab::TrackConnectionTab(AppState& state, QWidget* parent)
    : ToolFrameWidget(QStringLiteral("Frame_Gleisverbindung_Radius"), parent), m_state(state)
{
    m_track1 = new QGroupBox(QStringLiteral("Gleis1"), this);
    m_track1->setObjectName(QStringLiteral("Frame_Gleisverbindung_Radius_Gleis1"));
    m_track1->setGeometry(twipRect(120, 240, 5175, 1815));
    m_track2 = new QGroupBox(QStringLiteral("Gleis2"), this);
    m_track2->setObjectName(QStringLiteral("Frame_Gleisverbindung_Radius_Gleis2"));
    m_track2->setGeometry(twipRect(120, 2160, 5175, 1695));

    m_curvePieces = new QScrollBar(Qt::Vertical, this);
    m_curvePieces->setObjectName(QStringLiteral("VScroll_Gleisverb_Radius_winkel"));
    m_curvePieces->setGeometry(twipRect(240, 3960, 375, 255));
    // The same limits as TrackConnection::kMinPieces and kMaxPieces, written out again here;
    // change both together.
    m_curvePieces->setRange(1, 10);
    m_curvePieces->setValue(1);
    // The upper arrow raises the number of pieces.
    m_curvePieces->setInvertedControls(true);
    m_curvePieces->setInvertedAppearance(true);

    m_curvePiecesLabel = new QLabel(QStringLiteral("Kurvenwinkel 1x(°):"), this);
    m_curvePiecesLabel->setObjectName(QStringLiteral("Label_Gleisverb_Radius_winkel"));
    m_curvePiecesLabel->setGeometry(twipRect(480, 3960, 1575, 255));
    m_curvePiecesLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // Connected only after range and value are set, so building the tab does not overwrite the
    // stored number.
    connect(m_curvePieces, &QScrollBar::valueChanged, this, &TrackConnectionTab::curvePiecesChanged);
}

void TrackConnectionTab::tabShown()
{
    m_track1->show();
    m_track2->show();
    recompute();
}

void TrackConnectionTab::restoreSettings()
{
    // The bar stands at 1 after construction, so a stored 1 sends no signal; a stored 4 does, and
    // curvePiecesChanged updates the label and writes the 4 back.
    m_curvePieces->setValue(SettingKeys::readInt(m_state.settings, SettingKeys::AnzahlWinkel, 1, 10));
}

void TrackConnectionTab::curvePiecesChanged(int pieces)
{
    m_curvePiecesLabel->setText(QStringLiteral("Kurvenwinkel %1x:").arg(pieces));
    SettingKeys::write(m_state.settings, SettingKeys::AnzahlWinkel, SettingValue::fromInt(pieces));
    recompute();
}

void TrackConnectionTab::recompute()
{
    // The connection geometry joins this tab in its own change; until then
    // there is nothing to compute.
}
