/*
 * Lays out a window with a 3D preview, three scroll bars and their captions, and passes the bar
 * values on to the preview. Positions are reckoned in twips, 15 to a pixel, and turned into pixels
 * at the end. resizeEvent() does the real layout: it enforces the minimum size, places everything
 * from the current size and applies all three bars. Zeigen() loads a model only after the mesh
 * check, then has showNotice() name the meshes that could not be read.
 */
#include "modeldb/ui/Form_Modellvorschau.h"

#include "preview/ModelMeshCheck.h"
#include "preview/ui/ModelPreviewWidget.h"
#include "shell/AppState.h"
#include "shell/Twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <cmath>

namespace {

// Twips computed with fractions (halves of widths) to whole pixels.
int pixels(double twipValue)
{
    // Rounds down, also below zero: 2902.5 twips give 193 pixels, and -10 give -1 where a plain
    // cast would give 0.
    return int(std::floor(twipValue / 15.0));
}

// The smallest pixel count that covers `twipValue`.
int pixelsCovering(int twipValue)
{
    // 4890 twips give exactly 326 pixels; 3800 give 254, since 253 would cover only 3795.
    return (twipValue + 14) / 15;
}

// Letters one per line, as the narrow captions beside the vertical bars show them.
QString letterUnderLetter(const QString& word)
{
    // "Zoom" becomes four lines, with no line break after the last letter.
    QStringList letters;
    for (const QChar letter : word)
        letters.append(QString(letter));
    return letters.join(QStringLiteral("\r\n"));
}

QScrollBar* scrollBar(Qt::Orientation orientation, const QString& name, int maximum, int value, QWidget* parent)
{
    auto* bar = new QScrollBar(orientation, parent);
    bar->setObjectName(name);
    // The range comes before the value: with the default maximum of 99, a start value of 260 would
    // be cut to 99.
    bar->setRange(0, maximum);
    bar->setSingleStep(1);
    bar->setPageStep(10);
    bar->setValue(value);
    return bar;
}

// A scroll bar's thickness in twips, as the window was designed.
constexpr int kBarThickness = 255;

}  // namespace

Form_Modellvorschau::Form_Modellvorschau(AppState& state, QWidget* owner) : QWidget(owner, Qt::Window), m_state(state)
{
    setObjectName(QStringLiteral("Form_Modellvorschau"));
    setWindowTitle(QStringLiteral("Modellvorschau"));
    // Whoever keeps a pointer to the window must notice its deletion; DatabaseTab holds it in a
    // QPointer.
    setAttribute(Qt::WA_DeleteOnClose);

    m_preview = new ModelPreviewWidget(this);
    m_preview->setObjectName(QStringLiteral("Vorschau31"));
    m_preview->setGeometry(twipRect(960, 120, 2895, 2895));

    // Which parts the picture lacks, over the picture's top edge; hidden
    // while every mesh of the model could be read.
    m_notice = new QLabel(m_preview);
    m_notice->setObjectName(QStringLiteral("Label_Modellvorschau_Hinweis"));
    // Mesh names come from model data and are shown as they are, not read as markup.
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setWordWrap(true);
    m_notice->setAutoFillBackground(true);
    m_notice->setMargin(3);
    QPalette noticePalette = m_notice->palette();
    noticePalette.setColor(QPalette::Window, QColor(255, 255, 255, 220));
    noticePalette.setColor(QPalette::WindowText, QColor(0xb0, 0, 0));
    m_notice->setPalette(noticePalette);
    m_notice->hide();

    // Bars hold whole numbers, so the apply methods divide them: rotation 260 becomes 2.6, tilt
    // 120 becomes 1.2 and zoom 60 becomes 6.0. The values are set before the signals are
    // connected; the preview first gets them from resizeEvent().
    m_rotation = scrollBar(Qt::Horizontal, QStringLiteral("HScroll_Drehen"), 650, 260, this);
    m_rotation->setGeometry(twipRect(960, 3120, 2895, kBarThickness));
    m_tilt = scrollBar(Qt::Vertical, QStringLiteral("VScroll_Kippen"), 300, 120, this);
    m_tilt->setGeometry(twipRect(3960, 120, kBarThickness, 2895));
    m_zoom = scrollBar(Qt::Vertical, QStringLiteral("VScroll_Zoom"), 200, 60, this);
    m_zoom->setGeometry(twipRect(600, 120, kBarThickness, 2895));
    // valueChanged comes while a bar is dragged and after every change.
    connect(m_rotation, &QScrollBar::valueChanged, this, &Form_Modellvorschau::applyRotation);
    connect(m_tilt, &QScrollBar::valueChanged, this, &Form_Modellvorschau::applyTilt);
    connect(m_zoom, &QScrollBar::valueChanged, this, &Form_Modellvorschau::applyZoom);

    m_rotationLabel = new QLabel(QStringLiteral("Drehen"), this);
    m_rotationLabel->setObjectName(QStringLiteral("Label_Drehen"));
    m_rotationLabel->setGeometry(twipRect(1920, 3480, 615, 255));
    m_tiltLabel = new QLabel(QStringLiteral("Kippen"), this);
    m_tiltLabel->setObjectName(QStringLiteral("Label_Kippen"));
    m_tiltLabel->setGeometry(twipRect(4440, 840, 135, 1215));
    m_zoomLabel = new QLabel(QStringLiteral("Zoom"), this);
    m_zoomLabel->setObjectName(QStringLiteral("Label_Zoom"));
    m_zoomLabel->setGeometry(twipRect(120, 1080, 255, 855));

    // Loading the window.
    m_zoomLabel->setText(letterUnderLetter(QStringLiteral("Zoom")));
    m_tiltLabel->setText(letterUnderLetter(QStringLiteral("Kippen")));
    // The designed width of 4770 twips is below the minimum of 4890, so the first resizeEvent()
    // widens the window unless its frame makes up the difference.
    resize(twips(kDesignWidth), twips(kDesignHeight));
}

Form_Modellvorschau* Form_Modellvorschau::open(AppState& state, QWidget* owner)
{
    auto* window = new Form_Modellvorschau(state, owner);
    window->show();
    return window;
}

void Form_Modellvorschau::Zeigen(const QString& gsbfile)
{
    if (!ModelMeshCheck::check(gsbfile, m_state.respfad).usable())
        return;
    m_preview->setResourceFolder(m_state.respfad);
    // The notice is updated after this call, since it asks the preview which meshes of the new
    // model were unreadable.
    m_preview->setPreviewFile(gsbfile);
    showNotice();
}

// Expects at least one mesh, which showNotice() makes sure of. One name gives the singular
// sentence; two or more are quoted and joined with commas in the plural one.
QString Form_Modellvorschau::unreadableText(const QStringList& meshes)
{
    QStringList quoted;
    for (const QString& mesh : meshes)
        quoted.append(QStringLiteral("„%1“").arg(mesh));
    if (meshes.size() == 1)
        return QStringLiteral(
                   "Das Mesh %1 konnte nicht gelesen werden; die Vorschau zeigt das Modell ohne diesen Teil.")
            .arg(quoted.first());
    return QStringLiteral("Die Meshes %1 konnten nicht gelesen werden; die Vorschau zeigt das Modell ohne diese Teile.")
        .arg(quoted.join(QStringLiteral(", ")));
}

void Form_Modellvorschau::showNotice()
{
    const QStringList unreadable = m_preview->preview().unreadableMeshes();
    if (unreadable.isEmpty()) {
        m_notice->hide();
        return;
    }
    // Mesh paths are long words: they may break after a folder or an underscore.
    QString text = unreadableText(unreadable);
    // Puts a zero-width space after each backslash and underscore, where the label may then wrap.
    // Done here so that unreadableText() itself returns the plain names.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\u200b")).replace(QLatin1Char('_'), QStringLiteral("_\u200b"));
    m_notice->setText(text);
    // Placed after the text is set, because the height depends on it, and before the label is
    // shown.
    placeNotice();
    m_notice->show();
}

void Form_Modellvorschau::placeNotice()
{
    const int width = m_preview->width();
    // The label is a child of the preview, so 0, 0 is the picture's corner. A narrower picture
    // wraps the text into more lines, hence the call from resizeEvent(); the height stops at that
    // of the picture.
    m_notice->setGeometry(0, 0, width, std::min(m_preview->height(), m_notice->heightForWidth(width)));
}

void Form_Modellvorschau::applyRotation()
{
    m_preview->setPreviewRotation(m_rotation->value() / 100.0);
}

void Form_Modellvorschau::applyTilt()
{
    m_preview->setPreviewTilt(m_tilt->value() / 100.0);
}

void Form_Modellvorschau::applyZoom()
{
    m_preview->setPreviewZoom(m_zoom->value() / 10.0);
}

void Form_Modellvorschau::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // W and H are the outer size, B the title bar and frame, all in twips.
    const QRect outer = frameGeometry();
    // resize() sets the inner size while the minimum width is an outer one, so the frame's share
    // has to come off.
    const int frameWidth = outer.width() - width();
    double W = outer.width() * 15.0;
    double H = outer.height() * 15.0;
    const double B = (outer.height() - height()) * 15.0;
    QSize corrected = size();
    if (W < kMinimumWidth) {
        // W is raised along with the corrected size, so that the layout below already reckons with
        // the width the window is about to have.
        W = kMinimumWidth;
        corrected.setWidth(pixelsCovering(kMinimumWidth) - frameWidth);
    }
    // The minimum height applies to the inner area, so B is added for the comparison but not to
    // the corrected height.
    if (H < kMinimumHeight + B) {
        H = kMinimumHeight + B;
        corrected.setHeight(pixelsCovering(kMinimumHeight));
    }
    // The system then keeps the window from getting smaller in the first place.
    setMinimumSize(pixelsCovering(kMinimumWidth) - frameWidth, pixelsCovering(kMinimumHeight));
    // A resize here can bring another resizeEvent(). It does not go on for ever, because the
    // corrected size passes both tests: 326 pixels are 4890 twips, and 254 are 3810.
    if (corrected != size())
        resize(corrected);

    // What the fixed margins leave. At W = 4890 the picture is 2895 twips wide, the tilt bar
    // stands at 3960 and its caption at 4440, the same places as in the constructor.
    const double previewWidth = W - 1995;
    const double previewHeight = H - B - 915;
    m_preview->setGeometry(twips(960), twips(120), pixels(previewWidth), pixels(previewHeight));
    placeNotice();
    m_rotationLabel->move(m_rotationLabel->x(), pixels(H - B - 330));
    m_rotation->move(m_rotation->x(), pixels(H - B - 690));
    m_tilt->move(pixels(W - 930), m_tilt->y());
    m_tiltLabel->move(pixels(W - 450), m_tiltLabel->y());
    m_zoom->resize(m_zoom->width(), pixels(previewHeight));
    m_tilt->resize(m_tilt->width(), pixels(previewHeight));
    m_rotation->resize(pixels(previewWidth), m_rotation->height());
    // Centred on the window's whole width, not on the picture; the label's width is turned into
    // twips first.
    m_rotationLabel->move(pixels(W / 2 - m_rotationLabel->width() * 15.0 / 2), m_rotationLabel->y());
    m_zoomLabel->move(m_zoomLabel->x(), pixels(H / 2 - B - m_zoomLabel->height() * 15.0 / 2));
    m_tiltLabel->move(m_tiltLabel->x(), pixels(H / 2 - B - m_tiltLabel->height() * 15.0 / 2));
    // Sends the current bar values even if no bar has moved, which is how the preview gets the
    // starting view.
    applyZoom();
    applyRotation();
    applyTilt();

    // As the window always did: the preview takes the focus and gets the Insert key.
    m_preview->setFocus();
    // sendEvent() delivers before it returns, so the events may live on the stack.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Insert, Qt::NoModifier);
    QApplication::sendEvent(m_preview, &press);
    QApplication::sendEvent(m_preview, &release);
}
