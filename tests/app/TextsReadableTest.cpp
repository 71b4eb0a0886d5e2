#include "ManualClock.h"
#include "RecordingDialogs.h"
#include "WindowFixture.h"
#include "app/MainWindow.h"
#include "shell/AppState.h"
#include "support/MemoryRegistry.h"
#include "support/SettingsStore.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <climits>
#include <memory>

// Every text of every tab must be readable at once, also with a font wider
// than the one the window's twips were measured with: the tests measure each
// visible text with its control's own font against the room the control
// gives it, as the user meets the tabs (clicked one after the other).
namespace {

QString describe(const QWidget* control, const QString& text)
{
    return QStringLiteral("%1 \"%2\" (%3x%4, %5 pt)")
        .arg(control->objectName(), text)
        .arg(control->width())
        .arg(control->height())
        .arg(control->font().pointSizeF());
}

// Empty when the control shows its whole text; else what is cut.
QString cutText(const QWidget* control)
{
    const QFontMetrics metrics = control->fontMetrics();
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        const QString text = label->text();
        if (text.isEmpty())
            return {};
        const QRect room = label->contentsRect();
        if (label->wordWrap()) {
            const QRect needed = metrics.boundingRect(QRect(0, 0, room.width(), INT_MAX), Qt::TextWordWrap, text);
            if (needed.width() > room.width() || needed.height() > room.height())
                return describe(control, text);
        } else if (metrics.horizontalAdvance(text) > room.width() || metrics.height() > room.height() + 1) {
            return describe(control, text);
        }
        return {};
    }
    if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control)) {
        const auto* button = static_cast<const QAbstractButton*>(control);
        if (button->sizeHint().width() > button->width() || metrics.height() > button->height())
            return describe(control, button->text());
        return {};
    }
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        if (button->text().isEmpty())
            return {};
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const bool wraps = button->metaObject()->className() != QByteArray("QPushButton");
        const QRect needed =
            metrics.boundingRect(room, Qt::AlignCenter | (wraps ? Qt::TextWordWrap : 0), button->text());
        if (needed.width() > room.width() || needed.height() > room.height())
            return describe(control, button->text());
        return {};
    }
    if (const auto* box = qobject_cast<const QLineEdit*>(control)) {
        // Boxes the user cannot scroll: results (read-only) and disabled ones.
        if (!box->isReadOnly() && box->isEnabled())
            return {};
        const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
        if (metrics.horizontalAdvance(box->text()) > box->width() - 2 * frame - 5)
            return describe(control, box->text());
        return {};
    }
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(control)) {
        if (text->verticalScrollBar()->maximum() > 0 || text->horizontalScrollBar()->maximum() > 0)
            return describe(control, text->toPlainText());
    }
    return {};
}

QStringList cutTexts(QWidget* window)
{
    QStringList cut;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!control->isVisible() || qobject_cast<QTabBar*>(control->parentWidget()))
            continue;
        const QString what = cutText(control);
        if (!what.isEmpty())
            cut.append(what);
        // A check box grown for its text must not reach into its neighbours.
        if (qobject_cast<QCheckBox*>(control)) {
            for (QWidget* sibling : control->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (sibling != control && sibling->isVisible() && sibling->geometry().intersects(control->geometry()))
                    cut.append(control->objectName() + QStringLiteral(" overlaps ") + sibling->objectName());
            }
        }
    }
    return cut;
}

struct FontCase {
    const char* name;
    QFont font;
};

class TextsReadableTest : public WindowFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        settings.SettingsDeleteAll();
        state.commonAppData = commonAppData.path();
        original = QApplication::font();
    }
    void TearDown() override
    {
        WindowFixture::TearDown();
        QApplication::setFont(original);
    }

    static QList<FontCase> fonts()
    {
        const QFont base = QApplication::font();
        QFont larger = base;
        larger.setPointSizeF(base.pointSizeF() + 2);
        QFont wide = base;
        // A wide face, as Windows' and Wine's fonts are wider than the dialog font.
        if (QFontDatabase::families().contains(QStringLiteral("URW Gothic")))
            wide.setFamily(QStringLiteral("URW Gothic"));
        wide.setPointSizeF(base.pointSizeF() + 1);
        return {{"the default font", base}, {"two points larger", larger}, {"a wide face", wide}};
    }

    void clickTabAndWait(int index)
    {
        clickTab(index);
        QApplication::processEvents();
    }

    // Replaces the text of a box as the user does: a click, all selected, typed.
    void type(const QString& box, const QString& text)
    {
        auto* edit = window->findChild<QLineEdit*>(box);
        ASSERT_NE(edit, nullptr) << qPrintable(box);
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }

    QTemporaryDir commonAppData;
    QFont original;
};

TEST_P(TextsReadableTest, EveryTextOfEveryTabShowsWhole)
{
    const FontCase font = fonts().at(GetParam());
    QApplication::setFont(font.font);
    ASSERT_NO_FATAL_FAILURE(startActive());

    // The first tab is shown at the start; the user then goes through the
    // others from left to right, and back to the connection, where a curve
    // angle makes the radius a number of many digits.
    for (int tab = 0; tab < 7; ++tab) {
        clock.advance(2.0);
        if (tab > 0)
            clickTabAndWait(tab);
        EXPECT_EQ(cutTexts(window.get()), QStringList()) << font.name << ", tab " << tab + 1;
        // TRASSOMAT_TEXT_PICTURES=FOLDER keeps a picture of each tab, to look at.
        const QString pictures = qEnvironmentVariable("TRASSOMAT_TEXT_PICTURES");
        if (!pictures.isEmpty())
            window->grab().save(QStringLiteral("%1/font%2-tab%3.png").arg(pictures).arg(GetParam()).arg(tab + 1));
    }
    // Sliders at their largest values give the longest captions.
    clock.advance(2.0);
    clickTabAndWait(3);
    for (QSlider* slider : window->findChildren<QSlider*>()) {
        if (!slider->isVisible())
            continue;
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(2, slider->height() / 2));
        QTest::keyClick(slider, Qt::Key_End);
    }
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Label_Landschaft_Berggroesse"))->text(),
              QStringLiteral("Berggroesse bis: 200"));
    EXPECT_EQ(cutTexts(window.get()), QStringList()) << font.name << ", sliders at their ends";

    clock.advance(2.0);
    clickTabAndWait(1);
    type(QStringLiteral("Text_Gleisverb_Radius_winkel1"), QStringLiteral("7"));
    ASSERT_EQ(window->findChild<QLineEdit*>(QStringLiteral("Text_Gleisverb_Radius_radius1"))->text().size(), 16);
    EXPECT_EQ(cutTexts(window.get()), QStringList()) << font.name << ", a long radius";
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextsReadableTest, ::testing::Range(0, 3));

}  // namespace
