/*
 * Drives the overland line tab through its widgets: a change of the distance or of a height has to
 * recompute both slopes and the middle height, written in the user's decimal notation. The fixture
 * shows the tab alone under a German locale, and the tests reach its boxes by object name. Results
 * appear after tabShown() or after typing; until then the boxes hold a placeholder. Selection,
 * copying to the clipboard and the tab inside the main window are covered as well.
 */
#include "GeometryTabFixture.h"
#include "app/MainWindow.h"
#include "geometry/ui/OverlandTab.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {

using OverlandTabTest = GeometryTabFixture<OverlandTab>;

const QString kLeft = QStringLiteral("Text_Ergebnis_Ueberlandl(0)");
const QString kRight = QStringLiteral("Text_Ergebnis_Ueberlandl(1)");
const QString kMiddle = QStringLiteral("Text_Ergebnis_Ueberlandl(2)");
const QString kDistance = QStringLiteral("Text_Abstand_Ueberlandl");
const QString kLeftHeight = QStringLiteral("Text_Hoehe_Ueberlandl");
const QString kRightHeight = QStringLiteral("Text_Hoehe1_Ueberlandl");

TEST_F(OverlandTabTest, ControlsStartAsDesigned)
{
    EXPECT_EQ(tab->objectName(), QStringLiteral("Frame_Ueberlandl"));
    EXPECT_EQ(text(kDistance), QStringLiteral("180"));
    EXPECT_EQ(text(kLeftHeight), QStringLiteral("8"));
    EXPECT_EQ(text(kRightHeight), QStringLiteral("8"));
    EXPECT_EQ(find(kLeftHeight)->maxLength(), 3);
    EXPECT_EQ(find(kRightHeight)->maxLength(), 3);
    // The placeholder is still there although SetUp has shown the widget: showing it alone
    // computes nothing, that takes tabShown() or an input.
    for (const QString& result : {kLeft, kRight, kMiddle}) {
        EXPECT_EQ(text(result), QStringLiteral("9,9999")) << qPrintable(result);
        EXPECT_TRUE(find(result)->isReadOnly()) << qPrintable(result);
    }
    EXPECT_EQ(find(kDistance)->geometry(), QRect(176, 16, 41, 19));
    EXPECT_EQ(find(kMiddle)->geometry(), QRect(176, 88, 49, 19));
    auto* description = find<QPlainTextEdit>(QStringLiteral("Text_Ueberlandl_Beschreibung"));
    EXPECT_TRUE(description->isReadOnly());
    EXPECT_EQ(description->toPlainText(),
              QStringLiteral("Mit diesem feature berechnet man den Steigungswinkel einer Telegrafenleitung, wenn man "
                             "eine lange Überlandleitung aus zwei Telegrafenleitungen zusammenbauen will.\n"));
    QStringList captions;
    for (QLabel* label : tab->findChildren<QLabel*>())
        captions << label->text();
    for (const char* caption : {"Abstand zwischen Masten / a (m):", "Höhe Leitungsende(m):",
                                "Steigungswinkel / s (Grad):", "Höhe Leitungsmitte h(m):"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(caption))) << caption;
}

TEST_F(OverlandTabTest, ShowingTheTabComputesAndTypingComputesAgain)
{
    tab->tabShown();
    EXPECT_EQ(text(kLeft), QStringLiteral("1,8032"));
    EXPECT_EQ(text(kRight), QStringLiteral("1,8032"));
    EXPECT_EQ(text(kMiddle), QStringLiteral("5,1681"));

    type(kRightHeight, QStringLiteral("10"));
    EXPECT_EQ(text(kLeft), QStringLiteral("1,1666"));
    EXPECT_EQ(text(kRight), QStringLiteral("2,4398"));
    EXPECT_EQ(text(kMiddle), QStringLiteral("6,1681"));

    // The heights pass through 10 and 10 before they end as 10 and 8. The slopes then swap, while
    // the middle stays because the mean height is 9 both times.
    type(kLeftHeight, QStringLiteral("10"));
    type(kRightHeight, QStringLiteral("8"));
    EXPECT_EQ(text(kLeft), QStringLiteral("2,4398"));
    EXPECT_EQ(text(kRight), QStringLiteral("1,1666"));
    EXPECT_EQ(text(kMiddle), QStringLiteral("6,1681"));

    type(kLeftHeight, QStringLiteral("8"));
    type(kDistance, QStringLiteral("100"));
    EXPECT_EQ(text(kLeft), QStringLiteral("3,2433"));
    EXPECT_EQ(text(kMiddle), QStringLiteral("5,1712"));

    // An empty distance counts as 0, so the slopes are 0 and the middle is the mean of the
    // heights, (8 + 8) / 2 = 8.
    type(kDistance, QString());
    EXPECT_EQ(text(kLeft), QStringLiteral("0"));
    EXPECT_EQ(text(kRight), QStringLiteral("0"));
    EXPECT_EQ(text(kMiddle), QStringLiteral("8"));
}

TEST_F(OverlandTabTest, ResultsUseTheUsersDecimalSeparator)
{
    // The tab was built under the German locale, so it has to follow a locale that changes later.
    useLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    type(kDistance, QStringLiteral("12,5"));
    const QString withComma = text(kLeft);
    type(kDistance, QStringLiteral("12.5"));
    // Comma and point have to read as the same number here; taking 12,5 for 125 would give another
    // slope.
    EXPECT_EQ(text(kLeft), withComma);
    type(kDistance, QStringLiteral("180"));
    type(kRightHeight, QStringLiteral("10"));
    EXPECT_EQ(text(kLeft), QStringLiteral("1.1666"));
    EXPECT_EQ(text(kRight), QStringLiteral("2.4398"));
    EXPECT_EQ(text(kMiddle), QStringLiteral("6.1681"));
}

TEST_F(OverlandTabTest, HeightBoxesTakeThreeCharacters)
{
    type(kLeftHeight, QStringLiteral("12345"));
    EXPECT_EQ(text(kLeftHeight), QStringLiteral("123"));
}

TEST_F(OverlandTabTest, FocusSelectsInputsAndCopiesResults)
{
    tab->tabShown();
    // A known text shows whether clicks into the input boxes leave the clipboard alone.
    QApplication::clipboard()->setText(QStringLiteral("before"));

    // The focus must come from elsewhere.
    clickInto(kRightHeight);
    clickInto(kDistance);
    EXPECT_EQ(find(kDistance)->selectedText(), QStringLiteral("180"));
    clickInto(kLeftHeight);
    EXPECT_EQ(find(kLeftHeight)->selectedText(), QStringLiteral("8"));
    EXPECT_EQ(clipboardText(), QStringLiteral("before"));
    // The right height box keeps the cursor where the click put it.
    clickInto(kRightHeight);
    EXPECT_EQ(find(kRightHeight)->selectedText(), QString());

    clickInto(kMiddle);
    EXPECT_EQ(find(kMiddle)->selectedText(), QStringLiteral("5,1681"));
    EXPECT_EQ(clipboardText(), QStringLiteral("5,1681"));
    // By the keyboard as well.
    find(kLeft)->setFocus(Qt::TabFocusReason);
    // No events are processed in between: with a keyboard focus the copy has to be done by the
    // time setFocus() returns, while clickInto() first lets pending work run.
    EXPECT_EQ(clipboardText(), QStringLiteral("1,8032"));
    EXPECT_EQ(find(kLeft)->selectedText(), QStringLiteral("1,8032"));
}

// The program starts on this tab: its results stand there at once.
TEST_F(OverlandTabTest, TheMainWindowComputesWhenItShowsTheTab)
{
    showWindow();
    // The name exists twice, in the lone tab and in the main window. The qualified call is needed
    // because the fixture's own find() hides the inherited one and would search the lone tab,
    // where nothing has been computed.
    auto* left = WindowFixture::find<QLineEdit>(kLeft);
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(left->isVisible());
    EXPECT_EQ(left->text(), QStringLiteral("1,8032"));
}

TEST_F(OverlandTabTest, CaptionsAreNotCutOff)
{
    for (QLabel* label : tab->findChildren<QLabel*>()) {
        // A wrapping label may be narrower than its text on one line, and an empty one has nothing
        // to cut off.
        if (label->wordWrap() || label->text().isEmpty())
            continue;
        EXPECT_LE(label->sizeHint().width(), label->width()) << qPrintable(label->text());
    }
}

}  // namespace
