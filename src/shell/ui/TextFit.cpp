#include "shell/ui/TextFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextDocument>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const char* const kBaseFont = "textFitBaseFont";

// QLineEdit keeps two pixels on either side of its text and one for the cursor.
constexpr int kLineEditMargin = 2;

int frameWidth(const QWidget* control)
{
    return control->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, control);
}

bool labelFits(const QLabel* label)
{
    if (label->text().isEmpty())
        return true;
    const QRect room = label->contentsRect();
    if (label->wordWrap())
        return label->heightForWidth(label->width()) <= label->height() &&
               label->fontMetrics()
                       .boundingRect(QRect(0, 0, room.width(), INT_MAX), Qt::TextWordWrap, label->text())
                       .width() <= room.width();
    const QSize needed = label->fontMetrics().size(0, label->text());
    return needed.width() <= room.width() && label->fontMetrics().height() <= room.height() + 1;
}

QRect buttonTextRoom(const QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
}

bool buttonFits(const QAbstractButton* button)
{
    if (button->text().isEmpty())
        return true;
    if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)) {
        // The height asked of the text is its line's; the indicator and the
        // focus frame's margin do not get smaller with the font.
        return button->sizeHint().width() <= button->width() && button->fontMetrics().height() <= button->height();
    }
    const QFontMetrics metrics = button->fontMetrics();
    const QRect room = buttonTextRoom(button);
    // Captions that break into lines (WrappingButton) are measured broken.
    const bool wraps = button->metaObject()->className() != QByteArray("QPushButton");
    const QRect needed = metrics.boundingRect(room, Qt::AlignCenter | (wraps ? Qt::TextWordWrap : 0), button->text());
    return needed.width() <= room.width() && needed.height() <= room.height();
}

bool lineEditFits(const QLineEdit* box)
{
    const int room = box->contentsRect().width() - 2 * frameWidth(box) - 2 * kLineEditMargin - 1;
    return box->fontMetrics().horizontalAdvance(box->displayText()) <= room;
}

void remember(QWidget* control)
{
    if (!control->property(kBaseFont).isValid())
        control->setProperty(kBaseFont, control->font());
}

bool shrink(QWidget* control)
{
    QFont font = control->font();
    const double points = font.pointSizeF();
    if (points <= TextFit::kSmallestPoints)
        return false;
    font.setPointSizeF(std::max(TextFit::kSmallestPoints, points - 0.5));
    control->setFont(font);
    return true;
}

// Left-aligned captions, check boxes and option buttons may take the free
// room to their right, up to a small gap before the next control on their
// line or the edge of their frame. True when the text then fits.
bool growIntoRoom(QWidget* control)
{
    const auto* label = qobject_cast<const QLabel*>(control);
    const bool growable = label ? !label->wordWrap() && (label->alignment() & Qt::AlignLeft)
                                : qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control);
    QWidget* parent = control->parentWidget();
    if (!growable || !parent)
        return false;
    const int needed = TextFit::neededWidth(control);
    const QRect place = control->geometry();
    if (needed <= place.width())
        return true;
    const int gap = 4;
    int limit = parent->contentsRect().right() - gap;
    for (const QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect other = sibling->geometry();
        if (sibling == control || sibling->isHidden() || other.left() <= place.left())
            continue;
        if (other.top() <= place.bottom() && other.bottom() >= place.top())
            limit = std::min(limit, other.left() - gap);
    }
    const int width = std::clamp(needed, place.width(), std::max(place.width(), limit - place.left() + 1));
    control->resize(width, place.height());
    return width >= needed;
}

}  // namespace

namespace TextFit {

int neededWidth(const QWidget* control)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        if (!qobject_cast<const QCheckBox*>(button) && !qobject_cast<const QRadioButton*>(button))
            return button->fontMetrics().horizontalAdvance(button->text()) + button->width() -
                   buttonTextRoom(button).width();
    }
    return control->sizeHint().width();
}

bool fits(const QWidget* control)
{
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return labelFits(label);
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return buttonFits(button);
    if (const auto* box = qobject_cast<const QLineEdit*>(control))
        return lineEditFits(box);
    return true;
}

void fit(QWidget* control)
{
    remember(control);
    control->setFont(control->property(kBaseFont).value<QFont>());
    while (!fits(control) && shrink(control)) {
    }
}

void fitAll(QWidget* root)
{
    for (QWidget* control : root->findChildren<QWidget*>()) {
        // The tab strip sizes itself; its scroll arrows carry no text.
        if (qobject_cast<QTabBar*>(control->parentWidget()))
            continue;
        const auto* box = qobject_cast<QLineEdit*>(control);
        if (box && !box->isReadOnly() && box->isEnabled())
            continue;
        if (qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control) || box) {
            if (!fits(control) && !(growIntoRoom(control) && fits(control)))
                fit(control);
        }
    }
}

void keepFitting(QLineEdit* box)
{
    remember(box);
    QObject::connect(box, &QLineEdit::textChanged, box, [box] { fit(box); });
    fit(box);
}

void showWhole(QPlainTextEdit* box, const QRect& room)
{
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Laid out as the box lays out its text: the document's margins, the
    // font's line spacing, breaking at the viewport's width.
    const auto needed = [box](int width) {
        const int frame = 2 * frameWidth(box);
        QTextDocument document;
        document.setDefaultFont(box->font());
        document.setDocumentMargin(box->document()->documentMargin());
        document.setPlainText(box->toPlainText());
        document.setTextWidth(width - frame);
        // The box scrolls by whole lines: a last line shown in part counts as hidden.
        return QSize(width, int(std::ceil(document.size().height())) + frame + box->fontMetrics().lineSpacing() / 2);
    };
    QRect place = box->geometry();
    if (needed(place.width()).height() > place.height())
        place.setHeight(std::min(room.bottom() - place.top() + 1, needed(place.width()).height()));
    while (needed(place.width()).height() > place.height() && place.right() < room.right())
        place.setRight(std::min(room.right(), place.right() + 8));
    box->setGeometry(place);
    while (needed(place.width()).height() > place.height() && shrink(box)) {
    }
}

}  // namespace TextFit
