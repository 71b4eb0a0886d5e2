/*
 * Lets the user describe two tracks and shows the pieces that join them, with a picture of the
 * chosen ends and buttons that exchange data with EEP. The widgets themselves hold the input: each
 * computation reads the texts, options and piece count afresh and writes its results back as text.
 * Edits, option changes and new piece counts all end in gleisverb_berechnen. Data taken over from
 * EEP is written into the same input boxes and so follows the same path, while the send buttons
 * pass on the results as displayed. Signals are connected only once the widgets their slots need
 * exist or cannot yet be triggered.
 */
#include "geometry/ui/TrackConnectionTab.h"

#include "eep/EepCommandContext.h"
#include "geometry/ConnectionPictures.h"
#include "geometry/TrackConnection.h"
#include "geometry/TrackDataExchange.h"
#include "geometry/ui/FittedCaptionGui.h"
#include "shell/AppState.h"
#include "shell/SettingKeys.h"
#include "shell/Twips.h"
#include "shell/ui/SelectTextboxGui.h"
#include "shell/ui/TextFit.h"
#include "shell/ui/WrappingButton.h"
#include "support/SettingValue.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QWheelEvent>

TrackConnectionTab::TrackConnectionTab(AppState& state, Automation* automation, QWidget* parent)
    : ToolFrameWidget(QStringLiteral("Frame_Gleisverbindung_Radius"), QStringLiteral("Gleisverbindung"), parent),
      m_state(state),
      m_automation(automation)
{
    m_track1 = new QGroupBox(QStringLiteral("Gleis1"), this);
    m_track1->setObjectName(QStringLiteral("Frame_Gleisverbindung_Radius_Gleis1"));
    m_track1->setGeometry(twipRect(120, 240, 5175, 1815));
    m_track2 = new QGroupBox(QStringLiteral("Gleis2"), this);
    m_track2->setObjectName(QStringLiteral("Frame_Gleisverbindung_Radius_Gleis2"));
    m_track2->setGeometry(twipRect(120, 2160, 5175, 1695));

    m_gleis1 =
        buildTrack(m_track1,
                   {QStringLiteral("Text_Gleisverb_Radius_x1"), QStringLiteral("Text_Gleisverb_Radius_y1"),
                    QStringLiteral("Text_Gleisverb_Radius_winkel1"), QStringLiteral("Text_Gleisverb_Radius_l1"),
                    QStringLiteral("Text_Gleisverb_Radius_alpha"), QStringLiteral("Text_Gleisverb_Radius_radius1"),
                    QStringLiteral("Option_Gleisverb_Radius_G1a"), QStringLiteral("Option_Gleisverb_Radius_G1e"),
                    QStringLiteral("Text_Gleisverb_Radius_Erg1")},
                   1440, 0);
    m_gleis2 =
        buildTrack(m_track2,
                   {QStringLiteral("Text_Gleisverb_Radius_x4"), QStringLiteral("Text_Gleisverb_Radius_y4"),
                    QStringLiteral("Text_Gleisverb_Radius_winkel2"), QStringLiteral("Text_Gleisverb_Radius_l3"),
                    QStringLiteral("Text_Gleisverb_Radius_beta"), QStringLiteral("Text_Gleisverb_Radius_radius2"),
                    QStringLiteral("Option_Gleisverb_Radius_G2a"), QStringLiteral("Option_Gleisverb_Radius_G2e"),
                    QStringLiteral("Text_Gleisverb_Radius_Erg2")},
                   1320, 1);

    m_curvePieces = new QScrollBar(Qt::Vertical, this);
    m_curvePieces->setObjectName(QStringLiteral("VScroll_Gleisverb_Radius_winkel"));
    m_curvePieces->setGeometry(twipRect(240, 3960, 375, 255));
    m_curvePieces->setRange(TrackConnection::kMinPieces, TrackConnection::kMaxPieces);
    // Set before valueChanged is connected below: curvePiecesChanged would otherwise use a label
    // that does not exist yet and overwrite the stored number with this starting value.
    m_curvePieces->setValue(1);
    // Reachable with Tab and worked with the arrow keys like the other controls.
    m_curvePieces->setFocusPolicy(Qt::StrongFocus);
    // The upper arrow raises the number of pieces: the largest number sits at
    // the top, the keys follow the arrows, and so does the wheel (below).
    m_curvePieces->setInvertedControls(true);
    m_curvePieces->setInvertedAppearance(true);
    // Sends the bar's events through eventFilter first, which takes over the wheel.
    m_curvePieces->installEventFilter(this);
    // actionTriggered comes before the bar adopts its new position as its value, which lets
    // curvePiecesStepped still replace that position.
    connect(m_curvePieces, &QAbstractSlider::actionTriggered, this, &TrackConnectionTab::curvePiecesStepped);

    m_curvePiecesLabel = new QLabel(QStringLiteral("Kurvenwinkel 1x(°):"), this);
    m_curvePiecesLabel->setObjectName(QStringLiteral("Label_Gleisverb_Radius_winkel"));
    m_curvePiecesLabel->setGeometry(twipRect(480, 3960, 1575, 255));
    m_curvePiecesLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label reaches under the scroll bar; its text must stay clear of it.
    m_curvePieces->raise();
    // Needs the geometry of both the label and the scroll bar, so it comes after both are placed.
    fitCurvePiecesLabel();

    m_pieceAngle = addResult(this, QStringLiteral("Text_Gleisverb_Radius_winkel"), twipRect(2160, 3960, 1455, 285));
    // Buttons 0 and 1 were stored by buildTrack. This third one completes the array that
    // connectEepButtons walks through.
    m_toEep[2] = addToEepButton(this, 2, twipRect(3840, 4150, 615, 255));

    auto* radiusCaption = new QLabel(QStringLiteral("Kurvenradius(m):"), this);
    radiusCaption->setObjectName(QStringLiteral("Label_Gleisverb_Radius_r(0)"));
    radiusCaption->setGeometry(twipRect(240, 4320, 1215, 255));
    radiusCaption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fitCaption(radiusCaption);
    m_radius = addResult(this, QStringLiteral("Text_Gleisverb_Radius_r"), twipRect(1680, 4320, 1935, 285));

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Picture_Gleisverb_Radius"));
    m_picture->setGeometry(twipRect(5400, 720, 2310, 2310));
    m_picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_picture->setLineWidth(2);
    m_picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_takeOver = new WrappingButton(QStringLiteral("Daten aus EEP übernehmen"), this);
    m_takeOver->setObjectName(QStringLiteral("Command_Gleisverb_Radius_Uebernehmen"));
    m_takeOver->setGeometry(twipRect(5400, 3240, 1335, 555));

    for (QLineEdit* result : {m_gleis1.result, m_gleis2.result, m_pieceAngle, m_radius})
        selectTextboxOnFocus(result, true);
    // Results and the computed radii cannot be scrolled by the user (the
    // radius boxes are disabled): their whole text must show.
    for (QLineEdit* result :
         {m_gleis1.result, m_gleis2.result, m_pieceAngle, m_radius, m_gleis1.radius, m_gleis2.radius})
        TextFit::keepFitting(result);

    // From here on a changed number is also stored in the settings.
    connect(m_curvePieces, &QScrollBar::valueChanged, this, &TrackConnectionTab::curvePiecesChanged);
    // Comes after the take-over button and all three send buttons exist, since it connects each of
    // them.
    connectEepButtons();
    // The options were preset before their signals were connected, so the first picture has to be
    // asked for here. The results stay empty until something computes, at the latest tabShown.
    gleisverb_bild();
    // "Anfang" and "Ende" take the room to their frame's edge before their font gets smaller.
    TextFit::fitAll(m_track1);
    TextFit::fitAll(m_track2);
}

void TrackConnectionTab::connectEepButtons()
{
    // The context is built on each click, not when connecting, so it carries the EEP version and
    // the topmost setting of that moment.
    connect(m_takeOver, &QPushButton::clicked, this, [this] {
        // Each track's boxes are filled the moment it is read; every box
        // written computes the connection again.
        TrackDataExchange::importFromEep(eepCommand(), [this](int track, const TrackDataExchange::TrackTexts& texts) {
            // Tracks are counted from 0 here, while connectsAtStart counts them from 1.
            const TrackControls& boxes = track == 0 ? m_gleis1 : m_gleis2;
            setBoxText(boxes.x, texts.x);
            setBoxText(boxes.y, texts.y);
            // The two angles are easy to mix up: winkel belongs in the box captioned "Winkel(Z)",
            // winkelA in the one captioned "Winkel(a)". While the boxes are filled one by one, the
            // results in between mix new and old values; the last change settles them.
            setBoxText(boxes.direction, texts.winkel);
            setBoxText(boxes.length, texts.laenge);
            setBoxText(boxes.curveAngle, texts.winkelA);
        });
    });
    for (int index = 0; index < 3; ++index) {
        // The index is captured by value because the loop variable is gone by the time of a click.
        connect(m_toEep[index], &QPushButton::clicked, this, [this, index] {
            TrackDataExchange::SendInput input;
            // Each button sends the full set of results; the index tells sendToEep which button
            // was pressed.
            input.index = index;
            input.erg1 = m_gleis1.result->text();
            input.erg2 = m_gleis2.result->text();
            input.winkel = m_pieceAngle->text();
            input.radius = m_radius->text();
            input.pieces = curvePieceCount();
            TrackDataExchange::sendToEep(eepCommand(), input);
        });
    }
}

// Gathers the context anew from m_state at each call. The automation pointer may be null, as the
// constructor allows, and is passed on as it is.
EepCommandContext TrackConnectionTab::eepCommand() const
{
    return EepCommandContext{m_automation, m_state.dialogs, m_state.eepVersion, m_state.topmost};
}

// Creates one track's controls inside its frame, which owns them as their Qt parent; the returned
// struct only points to them. Both tracks share the layout except for the result row. Its top
// differs because the frames differ in height: 1815 - 1440 and 1695 - 1320 both leave 375 twips
// from the top of the row to the frame's lower edge. The button goes straight into m_toEep, the
// other controls come back to the caller.
TrackConnectionTab::TrackControls TrackConnectionTab::buildTrack(QGroupBox* frame, const TrackNames& names,
                                                                 int resultTop, int buttonIndex)
{
    TrackControls track{};
    track.x = addBox(frame, names.x, twipRect(960, 240, 1095, 285), QStringLiteral("0"));
    track.y = addBox(frame, names.y, twipRect(960, 600, 1095, 285), QStringLiteral("0"));
    track.curveAngle = addBox(frame, names.curveAngle, twipRect(960, 960, 1095, 285), QStringLiteral("0"));
    track.length = addBox(frame, names.length, twipRect(3000, 240, 1095, 285), QStringLiteral("60"));
    track.direction = addBox(frame, names.direction, twipRect(3000, 600, 1095, 285), QStringLiteral("0"));
    // The radius is written with up to 15 digits; nothing stands to its right,
    // so it reaches to the frame's edge.
    track.radius = addBox(frame, names.radius, twipRect(3000, 960, 2055, 285), QStringLiteral("0"));
    // The radius is an output, written by gleisverb_berechnen, so the user cannot edit it.
    track.radius->setEnabled(false);
    addCaption(frame, QStringLiteral("x"), twipRect(120, 255, 780, 255));
    addCaption(frame, QStringLiteral("y"), twipRect(120, 615, 780, 255));
    addCaption(frame, QStringLiteral("Winkel(a)"), twipRect(120, 975, 780, 255));
    addCaption(frame, QStringLiteral("Länge"), twipRect(2070, 255, 885, 255));
    addCaption(frame, QStringLiteral("Winkel(Z)"), twipRect(2070, 615, 885, 255));
    addCaption(frame, QStringLiteral("K-Radius(r)"), twipRect(2070, 975, 885, 255));

    // Radio buttons with the same parent exclude each other, so each frame has an independent pair
    // and the choice for one track leaves the other alone.
    track.atStart = new QRadioButton(QStringLiteral("Anfang"), frame);
    track.atStart->setObjectName(names.atStart);
    track.atStart->setGeometry(twipRect(4080, 240, 855, 255));
    track.atEnd = new QRadioButton(QStringLiteral("Ende"), frame);
    track.atEnd->setObjectName(names.atEnd);
    track.atEnd->setGeometry(twipRect(4080, 600, 735, 255));
    // Must be done before toggled is connected below: m_gleis1 and m_gleis2 are assigned only when
    // this method returns, and optionClicked would read their null pointers.
    track.atEnd->setChecked(true);

    addCaption(frame, QStringLiteral("Länge zu verbindendes Gleis(m):"), twipRect(120, resultTop + 15, 2340, 255));
    track.result = addResult(frame, names.result, twipRect(2520, resultTop, 1935, 285));
    m_toEep[buttonIndex] = addToEepButton(frame, buttonIndex, twipRect(4480, resultTop, 615, 255));

    // The radius is left out because the computation writes it; connected, it would start the
    // computation again from within itself.
    for (QLineEdit* input : {track.x, track.y, track.curveAngle, track.length, track.direction}) {
        connect(input, &QLineEdit::textChanged, this, &TrackConnectionTab::gleisverb_berechnen);
        selectTextboxOnFocus(input, false);
    }
    selectTextboxOnFocus(track.radius, false);
    for (QRadioButton* option : {track.atStart, track.atEnd})
        connect(option, &QRadioButton::toggled, this, &TrackConnectionTab::optionClicked);
    return track;
}

// Also enters the box in m_boxes, which textBox searches. The object name is the key, so it must
// be unique in the tab: a second box of the same name would take the first one's place.
QLineEdit* TrackConnectionTab::addBox(QWidget* parent, const QString& name, const QRect& place, const QString& text)
{
    auto* box = new QLineEdit(text, parent);
    box->setObjectName(name);
    box->setGeometry(place);
    m_boxes.insert(name, box);
    return box;
}

QLineEdit* TrackConnectionTab::addResult(QWidget* parent, const QString& name, const QRect& place)
{
    // Going through addBox makes results as easy to find by name as inputs.
    QLineEdit* box = addBox(parent, name, place, QString());
    box->setReadOnly(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    box->setPalette(palette);
    return box;
}

void TrackConnectionTab::addCaption(QWidget* parent, const QString& text, const QRect& place)
{
    auto* caption = new QLabel(text, parent);
    caption->setGeometry(place);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    fitCaption(caption);
}

// The index only becomes part of the object name, such as "Command_Gleisverb_Radius_zu_EEP(2)".
// Storing the button in m_toEep is up to the caller.
QPushButton* TrackConnectionTab::addToEepButton(QWidget* parent, int index, const QRect& place)
{
    auto* button = new QPushButton(QStringLiteral("->EEP"), parent);
    button->setObjectName(QStringLiteral("Command_Gleisverb_Radius_zu_EEP(%1)").arg(index));
    button->setGeometry(place);
    return button;
}

// Computes on each showing, which also fills the results the first time the tab is seen.
void TrackConnectionTab::tabShown()
{
    m_track1->show();
    m_track2->show();
    recompute();
}

void TrackConnectionTab::restoreSettings()
{
    // setValue keeps the number within the bar's range and signals only a real change. A stored 4
    // runs curvePiecesChanged, which updates the label, stores the 4 again and computes; a stored
    // 1 equals the starting value, so nothing happens and the label keeps its first text.
    m_curvePieces->setValue(SettingKeys::readInt(m_state.settings, SettingKeys::AnzahlWinkel, 1, 10));
}

int TrackConnectionTab::curvePieceCount() const
{
    return m_curvePieces->value();
}

QLineEdit* TrackConnectionTab::textBox(const QString& objectName) const
{
    return m_boxes.value(objectName, nullptr);
}

QPushButton* TrackConnectionTab::toEepButton(int index) const
{
    return index >= 0 && index < 3 ? m_toEep[index] : nullptr;
}

// Tracks are counted from 1; a number other than 1 is answered for track 2.
bool TrackConnectionTab::connectsAtStart(int track) const
{
    return (track == 1 ? m_gleis1 : m_gleis2).atStart->isChecked();
}

void TrackConnectionTab::optionClicked(bool checked)
{
    // Switching within a pair unchecks one option and checks the other; one
    // computation for the option that became selected is enough.
    if (!checked)
        return;
    // The connected ends decide both picture and result. The other inputs affect the result alone,
    // so they go directly to the computation.
    gleisverb_bild();
    gleisverb_berechnen();
}

void TrackConnectionTab::curvePiecesStepped(int action)
{
    // Qt's scroll bar steps down with its upper arrow (and the page above the
    // handle); this one counts the other way. The keys arrive here already
    // inverted, so they come out as the arrows do.
    const int value = m_curvePieces->value();
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            m_curvePieces->setSliderPosition(value - m_curvePieces->singleStep());
            break;
        case QAbstractSlider::SliderSingleStepSub:
            m_curvePieces->setSliderPosition(value + m_curvePieces->singleStep());
            break;
        case QAbstractSlider::SliderPageStepAdd:
            m_curvePieces->setSliderPosition(value - m_curvePieces->pageStep());
            break;
        case QAbstractSlider::SliderPageStepSub:
            m_curvePieces->setSliderPosition(value + m_curvePieces->pageStep());
            break;
        // Other actions, such as dragging the handle or jumping to an end, keep the position Qt
        // gave them.
        default:
            break;
    }
}

bool TrackConnectionTab::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel does not pass through the actions above: one piece per notch,
    // rolling up raises the number.
    if (watched == m_curvePieces && event->type() == QEvent::Wheel) {
        // Only the sign counts, so a delta of 240 moves by one piece just like 120. A purely
        // horizontal movement has a delta of 0 and changes nothing.
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (delta != 0)
            m_curvePieces->setValue(m_curvePieces->value() + (delta > 0 ? 1 : -1));
        // The event ends here even without a change; passed on, the bar would scroll by its own
        // rules on top of the step made above.
        return true;
    }
    return ToolFrameWidget::eventFilter(watched, event);
}

// Measures the part of the label that the scroll bar does not cover. The label ends at 480 + 1575
// = 2055 twips and the bar at 240 + 375 = 615, which leaves the right-aligned text about 1440
// twips.
void TrackConnectionTab::fitCurvePiecesLabel()
{
    const int besideScrollBar = m_curvePiecesLabel->geometry().right() - m_curvePieces->geometry().right();
    fitCaption(m_curvePiecesLabel, besideScrollBar);
}

// Runs for each new number, whether it came from the arrows, the wheel, a drag or the stored
// setting. The label is fitted after its text is set, because a number with more digits needs more
// room.
void TrackConnectionTab::curvePiecesChanged(int pieces)
{
    m_curvePiecesLabel->setText(QStringLiteral("Kurvenwinkel %1x:").arg(pieces));
    fitCurvePiecesLabel();
    SettingKeys::write(m_state.settings, SettingKeys::AnzahlWinkel, SettingValue::fromInt(pieces));
    recompute();
}

void TrackConnectionTab::recompute()
{
    gleisverb_berechnen();
}

// Reading "Anfang" alone is enough: the options of a pair exclude each other, so an unchecked
// "Anfang" stands for "Ende". Two such answers give the four pictures.
void TrackConnectionTab::gleisverb_bild()
{
    m_pictureNumber = TrackConnection::gleisverb_bild(m_gleis1.atStart->isChecked(), m_gleis2.atStart->isChecked());
    m_picture->setPixmap(QPixmap::fromImage(ConnectionPictures::picture(m_pictureNumber)));
    // Keeps the number on the label as a dynamic property too, since the pixmap does not tell
    // which picture it is.
    m_picture->setProperty("picture", m_pictureNumber);
}

// Takes one snapshot of all inputs, hands it to TrackConnection and spreads the answer over the
// boxes. The texts go over unparsed with the default locale. None of the boxes written here is
// connected to this method, so it does not call itself.
void TrackConnectionTab::gleisverb_berechnen()
{
    const auto trackInput = [](const TrackControls& track) {
        TrackInput input;
        input.x = track.x->text();
        input.y = track.y->text();
        input.curveAngle = track.curveAngle->text();
        input.length = track.length->text();
        input.direction = track.direction->text();
        input.atStart = track.atStart->isChecked();
        return input;
    };
    ConnectionInput input;
    input.track1 = trackInput(m_gleis1);
    input.track2 = trackInput(m_gleis2);
    input.pieces = m_curvePieces->value();

    const ConnectionResult result = TrackConnection::gleisverb_berechnen(input, QLocale());
    // A radius is optional in the result; when it is absent, the box keeps the text it had before.
    if (result.radius1)
        setBoxText(m_gleis1.radius, *result.radius1);
    if (result.radius2)
        setBoxText(m_gleis2.radius, *result.radius2);
    // The colour is set on each computation, so one left by an earlier result does not linger.
    const auto show = [&result](QLineEdit* box, const QString& text) {
        setBoxText(box, text);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Text, result.colour);
        box->setPalette(palette);
    };
    show(m_gleis1.result, result.track1);
    show(m_gleis2.result, result.track2);
    show(m_radius, result.radius);
    // The piece angle is written without the result's colour and keeps its normal text colour.
    setBoxText(m_pieceAngle, result.pieceAngle);
}
