/*
 * Builds the overland line tab from boxes and captions at fixed places and keeps its three results
 * in step with its three inputs. The constructor fills the inputs first and connects them last, so
 * nothing is computed while the widgets are still being created. From then on a changed input, or
 * the tab being shown, sends the input texts to OverlandLine, and the texts that come back go into
 * the result boxes. The sketch is painted separately and takes nothing from the inputs.
 */
#include "geometry/ui/OverlandTab.h"

#include "geometry/OverlandLine.h"
#include "geometry/OverlandSketch.h"
#include "geometry/ui/FittedCaptionGui.h"
#include "shell/AppState.h"
#include "shell/Twips.h"
#include "shell/ui/SelectTextboxGui.h"
#include "shell/ui/TextFit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>

namespace {

const QString kDescription = QStringLiteral(
    "Mit diesem feature berechnet man den Steigungswinkel einer Telegrafenleitung, wenn man eine lange "
    "Überlandleitung aus zwei Telegrafenleitungen zusammenbauen will.\n");

}  // namespace

OverlandTab::OverlandTab(AppState& state, QWidget* parent)
    : ToolFrameWidget(QStringLiteral("Frame_Ueberlandl"), QStringLiteral("Überlandleitung"), parent), m_state(state)
{
    // 32767 is QLineEdit's own default limit, so the distance is in effect unlimited, unlike the
    // heights below.
    m_distance = addInput(QStringLiteral("Text_Abstand_Ueberlandl"), twipRect(2640, 240, 615, 285),
                          QStringLiteral("180"), 32767);
    addCaption(QStringLiteral("Label_Abstand_Ueberlandl"), QStringLiteral("Abstand zwischen Masten / a (m):"),
               twipRect(0, 255, 2580, 255), Qt::AlignRight | Qt::AlignVCenter);
    // Three characters leave room for "7,5" or "120", but not for "12,5".
    m_leftHeight =
        addInput(QStringLiteral("Text_Hoehe_Ueberlandl"), twipRect(240, 3720, 615, 285), QStringLiteral("8"), 3);
    m_rightHeight =
        addInput(QStringLiteral("Text_Hoehe1_Ueberlandl"), twipRect(3840, 3720, 735, 285), QStringLiteral("8"), 3);
    addCaption(QStringLiteral("Label_Hoehe_Ueberlandl"), QStringLiteral("Höhe Leitungsende(m):"),
               twipRect(960, 3735, 2775, 255), Qt::AlignCenter);

    // The index is what ueberlandl_berechnen relies on: 0 is the left slope, 1 the right slope and
    // 2 the height in the middle.
    m_results[0] = addResult(QStringLiteral("Text_Ergebnis_Ueberlandl(0)"), twipRect(960, 2280, 735, 285));
    m_results[1] = addResult(QStringLiteral("Text_Ergebnis_Ueberlandl(1)"), twipRect(3120, 2280, 735, 285));
    addCaption(QStringLiteral("Label_Steigung_Ueberlandl"), QStringLiteral("Steigungswinkel / s (Grad):"),
               twipRect(1740, 1905, 1335, 450), Qt::AlignCenter);
    m_results[2] = addResult(QStringLiteral("Text_Ergebnis_Ueberlandl(2)"), twipRect(2640, 1320, 735, 285));
    addCaption(QStringLiteral("Label_Mitte_Ueberlandl"), QStringLiteral("Höhe Leitungsmitte h(m):"),
               twipRect(600, 1335, 1980, 255), Qt::AlignRight | Qt::AlignVCenter);

    auto* description = new QPlainTextEdit(kDescription, this);
    description->setObjectName(QStringLiteral("Text_Ueberlandl_Beschreibung"));
    description->setGeometry(twipRect(5040, 840, 1935, 1695));
    description->setReadOnly(true);
    description->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette descriptionPalette = description->palette();
    // Base is the colour behind the text; with the button colour there, the box does not look like
    // one to type in.
    descriptionPalette.setColor(QPalette::Base, descriptionPalette.color(QPalette::Button));
    description->setPalette(descriptionPalette);
    // The explanation is read, never scrolled: it has the frame's right side
    // down to the height boxes' row.
    TextFit::showWhole(description, QRect(QPoint(twips(5040), twips(840)), QPoint(twips(7815), twips(3600))));

    // The right height box keeps the cursor where the user puts it.
    selectTextboxOnFocus(m_distance, false);
    selectTextboxOnFocus(m_leftHeight, false);
    for (QLineEdit* result : m_results) {
        selectTextboxOnFocus(result, true);
        TextFit::keepFitting(result);
    }

    // The boxes already hold their starting texts here, so those do not set off a computation. The
    // result boxes are not connected, so writing them cannot start another round.
    for (QLineEdit* input : {m_distance, m_leftHeight, m_rightHeight})
        connect(input, &QLineEdit::textChanged, this, &OverlandTab::ueberlandl_berechnen);
}

QLineEdit* OverlandTab::addInput(const QString& name, const QRect& place, const QString& text, int maxLength)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setGeometry(place);
    box->setMaxLength(maxLength);
    box->setText(text);
    return box;
}

// The starting text is only a filler: it stays until the first computation, at the latest when the
// tab is shown. Read-only stops typing, not setting the text from code.
QLineEdit* OverlandTab::addResult(const QString& name, const QRect& place)
{
    auto* box = new QLineEdit(QStringLiteral("9,9999"), this);
    box->setObjectName(name);
    box->setGeometry(place);
    box->setReadOnly(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    box->setPalette(palette);
    return box;
}

void OverlandTab::addCaption(const QString& name, const QString& text, const QRect& place, Qt::Alignment alignment)
{
    auto* caption = new QLabel(text, this);
    caption->setObjectName(name);
    caption->setGeometry(place);
    caption->setAlignment(alignment);
    // The height decides: a caption 450 twips tall wraps onto a second line, one 255 tall stays on
    // a single line and must have its font fitted to the width instead.
    caption->setWordWrap(place.height() > twips(300));
    if (!caption->wordWrap())
        fitCaption(caption);
}

void OverlandTab::tabShown()
{
    ueberlandl_berechnen();
}

// The texts are handed over unparsed, together with the default locale, so reading and formatting
// numbers is left to OverlandLine.
void OverlandTab::ueberlandl_berechnen()
{
    OverlandInput input;
    input.distance = m_distance->text();
    input.leftHeight = m_leftHeight->text();
    input.rightHeight = m_rightHeight->text();
    const OverlandResult result = OverlandLine::ueberlandl_berechnen(input, QLocale());
    setBoxText(m_results[0], result.leftSlope);
    setBoxText(m_results[1], result.rightSlope);
    setBoxText(m_results[2], result.middleHeight);
}

void OverlandTab::paintEvent(QPaintEvent* event)
{
    // The frame is painted first so that the sketch lies on top of it; child widgets are painted
    // after their parent and so cover the sketch.
    ToolFrameWidget::paintEvent(event);
    QPainter painter(this);
    OverlandSketch::draw(painter);
}
