/*
 * Checks the track connection tab as a user meets it: typed coordinates, directions, lengths and
 * curve angles have to yield the straights, the radius and the angle of a curve joining two
 * tracks. Most calculations start from typeRightAngleTrack2(), with track 1 left at its initial
 * values, and are compared by expectResults() or expectFailureDisplay(), which also check the text
 * colour. The number of curve pieces comes from a scroll bar and is kept in the settings. Other
 * tests cover the layout, the options, the clipboard, the cursor and the keyboard.
 */
#include "GeometryTabFixture.h"
#include "geometry/ui/TrackConnectionTab.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

const QString kErg1 = QStringLiteral("Text_Gleisverb_Radius_Erg1");
const QString kErg2 = QStringLiteral("Text_Gleisverb_Radius_Erg2");
const QString kRadius = QStringLiteral("Text_Gleisverb_Radius_r");
const QString kPieceAngle = QStringLiteral("Text_Gleisverb_Radius_winkel");
const QString kFailed = QStringLiteral("Berechnung nicht möglich");

class TrackConnectionTabTest : public GeometryTabFixture<TrackConnectionTab> {
protected:
    QColor foreColour(const QString& name) { return find(name)->palette().color(QPalette::Text); }

    void clickOption(const QString& name)
    {
        auto* option = find<QRadioButton>(name);
        // Clicks near the left edge, where the round indicator sits, and not into the middle of a
        // widget that may be wider than its caption.
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    }

    int picture() { return find<QLabel>(QStringLiteral("Picture_Gleisverb_Radius"))->property("picture").toInt(); }

    // Track 2 as in the right-angle example: ends at (100, 60) heading south.
    void typeRightAngleTrack2()
    {
        type(QStringLiteral("Text_Gleisverb_Radius_x4"), QStringLiteral("100"));
        type(QStringLiteral("Text_Gleisverb_Radius_y4"), QStringLiteral("120"));
        type(QStringLiteral("Text_Gleisverb_Radius_beta"), QStringLiteral("270"));
    }

    void expectResults(const char* track1, const char* track2, const char* radius, const char* pieceAngle)
    {
        EXPECT_EQ(text(kErg1), QString::fromUtf8(track1));
        EXPECT_EQ(text(kErg2), QString::fromUtf8(track2));
        EXPECT_EQ(text(kRadius), QString::fromUtf8(radius));
        EXPECT_EQ(text(kPieceAngle), QString::fromUtf8(pieceAngle));
        // The colour is checked with the text because the red of an earlier failure has to be
        // taken back.
        for (const QString& name : {kErg1, kErg2, kRadius})
            EXPECT_EQ(foreColour(name), QColor(Qt::black)) << qPrintable(name);
    }

    void expectFailureDisplay()
    {
        for (const QString& name : {kErg1, kErg2, kRadius}) {
            EXPECT_EQ(text(name), kFailed) << qPrintable(name);
            EXPECT_EQ(foreColour(name), QColor(255, 0, 0)) << qPrintable(name);
        }
        // The piece angle box is emptied and does not carry the message.
        EXPECT_EQ(text(kPieceAngle), QString());
    }
};

TEST_F(TrackConnectionTabTest, ControlsStartAsDesigned)
{
    struct Box {
        const char* name;
        const char* text;
        QRect geometry;
    };
    // Positions are relative to the parent frame, which is why x1 and x4 have the same rectangle;
    // their different parents are checked below.
    const Box boxes[] = {
        {"Text_Gleisverb_Radius_x1", "0", QRect(64, 16, 73, 19)},
        {"Text_Gleisverb_Radius_y1", "0", QRect(64, 40, 73, 19)},
        {"Text_Gleisverb_Radius_winkel1", "0", QRect(64, 64, 73, 19)},
        {"Text_Gleisverb_Radius_l1", "60", QRect(200, 16, 73, 19)},
        {"Text_Gleisverb_Radius_alpha", "0", QRect(200, 40, 73, 19)},
        // The disabled radius reaches to the frame's edge, room for its 15 digits.
        {"Text_Gleisverb_Radius_radius1", "0", QRect(200, 64, 137, 19)},
        {"Text_Gleisverb_Radius_Erg1", "", QRect(168, 96, 129, 19)},
        {"Text_Gleisverb_Radius_x4", "0", QRect(64, 16, 73, 19)},
        {"Text_Gleisverb_Radius_l3", "60", QRect(200, 16, 73, 19)},
        {"Text_Gleisverb_Radius_beta", "0", QRect(200, 40, 73, 19)},
        {"Text_Gleisverb_Radius_Erg2", "", QRect(168, 88, 129, 19)},
        {"Text_Gleisverb_Radius_winkel", "", QRect(144, 264, 97, 19)},
        {"Text_Gleisverb_Radius_r", "", QRect(112, 288, 129, 19)},
    };
    for (const Box& box : boxes) {
        QLineEdit* edit = find(QString::fromLatin1(box.name));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QString::fromUtf8(box.text)) << box.name;
        EXPECT_EQ(edit->geometry(), box.geometry) << box.name;
        EXPECT_EQ(tab->textBox(QString::fromLatin1(box.name)), edit) << box.name;
    }
    EXPECT_EQ(tab->textBox(QStringLiteral("Text_Unknown")), nullptr);
    EXPECT_FALSE(find(QStringLiteral("Text_Gleisverb_Radius_radius1"))->isEnabled());
    EXPECT_FALSE(find(QStringLiteral("Text_Gleisverb_Radius_radius2"))->isEnabled());
    for (const QString& result : {kErg1, kErg2, kRadius, kPieceAngle})
        EXPECT_TRUE(find(result)->isReadOnly()) << qPrintable(result);
    EXPECT_EQ(find(QStringLiteral("Text_Gleisverb_Radius_x1"))->parentWidget()->objectName(),
              QStringLiteral("Frame_Gleisverbindung_Radius_Gleis1"));
    EXPECT_EQ(find(QStringLiteral("Text_Gleisverb_Radius_x4"))->parentWidget()->objectName(),
              QStringLiteral("Frame_Gleisverbindung_Radius_Gleis2"));

    EXPECT_TRUE(find<QRadioButton>(QStringLiteral("Option_Gleisverb_Radius_G1e"))->isChecked());
    EXPECT_TRUE(find<QRadioButton>(QStringLiteral("Option_Gleisverb_Radius_G2e"))->isChecked());
    EXPECT_EQ(find<QRadioButton>(QStringLiteral("Option_Gleisverb_Radius_G1a"))->text(), QStringLiteral("Anfang"));
    EXPECT_EQ(find<QRadioButton>(QStringLiteral("Option_Gleisverb_Radius_G2e"))->text(), QStringLiteral("Ende"));
    // The picture shows which ends are joined: 101 for end and end, 102 for start and start, 103
    // for the end of track 1 with the start of track 2, 104 for the reverse.
    EXPECT_EQ(picture(), 101);
    EXPECT_EQ(tab->pictureNumber(), 101);
    EXPECT_EQ(find<QLabel>(QStringLiteral("Picture_Gleisverb_Radius"))->pixmap().size(), QSize(150, 150));
    EXPECT_EQ(find<QLabel>(QStringLiteral("Label_Gleisverb_Radius_r(0)"))->text(), QStringLiteral("Kurvenradius(m):"));

    // The buttons of the exchange with EEP are in place, with nothing behind them here.
    for (int index = 0; index < 3; ++index) {
        const QString name = QStringLiteral("Command_Gleisverb_Radius_zu_EEP(%1)").arg(index);
        auto* button = find<QPushButton>(name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QStringLiteral("->EEP"));
        EXPECT_EQ(tab->toEepButton(index), button);
    }
    // Valid indexes are 0 to 2; past them the result is nullptr and has to be checked before use.
    EXPECT_EQ(tab->toEepButton(3), nullptr);
    auto* takeOver = find<QPushButton>(QStringLiteral("Command_Gleisverb_Radius_Uebernehmen"));
    EXPECT_EQ(takeOver->text(), QStringLiteral("Daten aus EEP übernehmen"));
    EXPECT_EQ(takeOver->geometry(), QRect(360, 216, 89, 37));
    EXPECT_EQ(tab->takeOverButton(), takeOver);
}

TEST_F(TrackConnectionTabTest, TypingComputesTheConnection)
{
    tab->tabShown();
    // Both tracks start out on top of each other, in the same direction.
    expectFailureDisplay();

    typeRightAngleTrack2();
    // Track 1 ends at (60, 0), and the two lines cross at (100, 0), 40 from track 1 and 60 from
    // track 2. The curve takes the shorter distance as its radius and starts right at track 1;
    // track 2 is extended by 60 - 40 = 20.
    expectResults("Kurve hier dran", "20", "40", "90");

    type(QStringLiteral("Text_Gleisverb_Radius_y4"), QStringLiteral("100"));
    // Track 2 now ends at (100, 40). Both ends are 40 from the crossing, so the curve joins them
    // without a straight.
    expectResults("Kurve hier dran", "Kurve hier dran", "40", "90");

    type(QStringLiteral("Text_Gleisverb_Radius_x4"), QStringLiteral("300"));
    expectFailureDisplay();

    // The next change computes again, in black.
    type(QStringLiteral("Text_Gleisverb_Radius_x4"), QStringLiteral("100"));
    expectResults("Kurve hier dran", "Kurve hier dran", "40", "90");
}

TEST_F(TrackConnectionTabTest, ThePieceCountSplitsTheCurve)
{
    typeRightAngleTrack2();
    QScrollBar* pieces = find<QScrollBar>(QStringLiteral("VScroll_Gleisverb_Radius_winkel"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("Label_Gleisverb_Radius_winkel"))->text(),
              QStringLiteral("Kurvenwinkel 1x(°):"));
    // The upper arrow raises the count.
    QTest::mouseClick(pieces, Qt::LeftButton, {}, QPoint(pieces->width() / 2, 2));
    // The count goes from 1 to 3, and 90 / 3 = 30. A plain vertical QScrollBar lowers its value at
    // the upper arrow, so this one has to work the other way round.
    QTest::mouseClick(pieces, Qt::LeftButton, {}, QPoint(pieces->width() / 2, 2));
    EXPECT_EQ(pieces->value(), 3);
    EXPECT_EQ(tab->curvePieceCount(), 3);
    EXPECT_EQ(text(kPieceAngle), QStringLiteral("30"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("Label_Gleisverb_Radius_winkel"))->text(),
              QStringLiteral("Kurvenwinkel 3x:"));
    // The count is stored as soon as it changes, without closing the tab.
    EXPECT_EQ(settings.SettingRead(QStringLiteral("Gleisverb"), QStringLiteral("Anzahl_Winkel"), QString()),
              QStringLiteral("3"));
    // The lower arrow lowers it, as do the wheel rolled down and the down key.
    QTest::mouseClick(pieces, Qt::LeftButton, {}, QPoint(pieces->width() / 2, pieces->height() - 2));
    EXPECT_EQ(pieces->value(), 2);
    // Qt counts wheel turns in eighths of a degree; -120 is one usual notch of 15 degrees, rolled
    // towards the user.
    QWheelEvent wheelDown(QPointF(5, 5), pieces->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pieces, &wheelDown);
    EXPECT_EQ(pieces->value(), 1);
    QTest::keyClick(pieces, Qt::Key_Up);
    EXPECT_EQ(pieces->value(), 2);
    QTest::keyClick(pieces, Qt::Key_Down);
    EXPECT_EQ(pieces->value(), 1);
    // The count stays within 1 to 10.
    QTest::mouseClick(pieces, Qt::LeftButton, {}, QPoint(pieces->width() / 2, pieces->height() - 2));
    EXPECT_EQ(pieces->value(), 1);
    pieces->setValue(10);
    // A value set from code recomputes as a click does: 90 / 10 = 9.
    EXPECT_EQ(text(kPieceAngle), QStringLiteral("9"));
    QTest::mouseClick(pieces, Qt::LeftButton, {}, QPoint(pieces->width() / 2, 2));
    EXPECT_EQ(pieces->value(), 10);
}

TEST_F(TrackConnectionTabTest, OptionsChangePictureAndDirection)
{
    // Track 2 starts at (100, 60) heading north.
    type(QStringLiteral("Text_Gleisverb_Radius_x4"), QStringLiteral("100"));
    type(QStringLiteral("Text_Gleisverb_Radius_y4"), QStringLiteral("60"));
    type(QStringLiteral("Text_Gleisverb_Radius_beta"), QStringLiteral("90"));
    // Track 2 is joined at its end, (100, 120), which is 120 from the crossing at (100, 0). With
    // the radius 40 from track 1 that leaves 120 - 40 = 80, and the curve angle comes out
    // negative.
    expectResults("Kurve hier dran", "80", "40", "-90");

    // Joining at the start moves the point that counts to (100, 60), so the straight shrinks to 60
    // - 40 = 20.
    clickOption(QStringLiteral("Option_Gleisverb_Radius_G2a"));
    EXPECT_EQ(picture(), 103);
    EXPECT_TRUE(tab->connectsAtStart(2));
    EXPECT_FALSE(find<QRadioButton>(QStringLiteral("Option_Gleisverb_Radius_G2e"))->isChecked());
    // Connected at its start, its outward direction is south.
    expectResults("Kurve hier dran", "20", "40", "90");

    clickOption(QStringLiteral("Option_Gleisverb_Radius_G1a"));
    EXPECT_EQ(picture(), 102);
    // The two pairs of options are independent: choosing for track 1 leaves the choice for track 2
    // alone.
    EXPECT_TRUE(find<QRadioButton>(QStringLiteral("Option_Gleisverb_Radius_G2a"))->isChecked());
    clickOption(QStringLiteral("Option_Gleisverb_Radius_G2e"));
    EXPECT_EQ(picture(), 104);
    clickOption(QStringLiteral("Option_Gleisverb_Radius_G1e"));
    EXPECT_EQ(picture(), 101);
    EXPECT_FALSE(tab->connectsAtStart(1));
}

TEST_F(TrackConnectionTabTest, RadiusBoxesFollowTheCurveAngleAndStayOnFailure)
{
    typeRightAngleTrack2();
    type(QStringLiteral("Text_Gleisverb_Radius_winkel1"), QStringLiteral("15"));
    // The radius follows from length and angle: 60 * 180 / (15 * pi) = 229.183.
    EXPECT_EQ(text(QStringLiteral("Text_Gleisverb_Radius_radius1")), QStringLiteral("229,18311805233"));

    type(QStringLiteral("Text_Gleisverb_Radius_winkel1"), QString());
    expectFailureDisplay();
    // An empty angle is no number, so the calculation fails; the radius box then keeps its last
    // value and does not turn to 0 or to the message.
    EXPECT_EQ(text(QStringLiteral("Text_Gleisverb_Radius_radius1")), QStringLiteral("229,18311805233"));

    type(QStringLiteral("Text_Gleisverb_Radius_winkel1"), QStringLiteral("0"));
    // An angle of 0 means a straight track, shown with the radius 0 where a division by the angle
    // would have no result.
    EXPECT_EQ(text(QStringLiteral("Text_Gleisverb_Radius_radius1")), QStringLiteral("0"));
    expectResults("Kurve hier dran", "20", "40", "90");
}

TEST_F(TrackConnectionTabTest, NumbersFollowTheUsersLocale)
{
    useLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    typeRightAngleTrack2();
    type(QStringLiteral("Text_Gleisverb_Radius_winkel2"), QStringLiteral("15"));
    EXPECT_EQ(text(QStringLiteral("Text_Gleisverb_Radius_radius2")), QStringLiteral("229.18311805233"));
    // Track 2 has to be straight again for the figures below. The crossing then lies at (100.5,
    // 0), so the radius is 100.5 - 60 = 40.5 and track 2 needs 60 - 40.5 = 19.5. The comma is
    // understood although the locale writes a point.
    type(QStringLiteral("Text_Gleisverb_Radius_winkel2"), QStringLiteral("0"));
    type(QStringLiteral("Text_Gleisverb_Radius_x4"), QStringLiteral("100,5"));
    expectResults("Kurve hier dran", "19.5", "40.5", "90");
}

TEST_F(TrackConnectionTabTest, FocusSelectsInputsAndCopiesResults)
{
    typeRightAngleTrack2();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // Typing left the focus in the direction box, so this click really moves it.
    clickInto(QStringLiteral("Text_Gleisverb_Radius_l3"));
    EXPECT_EQ(find(QStringLiteral("Text_Gleisverb_Radius_l3"))->selectedText(), QStringLiteral("60"));
    EXPECT_EQ(clipboardText(), QStringLiteral("before"));

    for (const char* result : {"Text_Gleisverb_Radius_Erg2", "Text_Gleisverb_Radius_r", "Text_Gleisverb_Radius_winkel",
                               "Text_Gleisverb_Radius_Erg1"}) {
        const QString name = QString::fromLatin1(result);
        clickInto(name);
        EXPECT_EQ(find(name)->selectedText(), text(name)) << result;
        EXPECT_EQ(clipboardText(), text(name)) << result;
    }
    // Erg1 comes last in the loop, which shows that a text is copied just like a number.
    EXPECT_EQ(clipboardText(), QStringLiteral("Kurve hier dran"));
}

TEST_F(TrackConnectionTabTest, RestoredPieceCountIsUsed)
{
    settings.SettingWrite(QStringLiteral("Gleisverb"), QStringLiteral("Anzahl_Winkel"), QStringLiteral("4"));
    // The tab was built before the setting was written, so the count can reach it through this
    // call. The 90 degrees then split into 90 / 4 = 22.5.
    tab->restoreSettings();
    typeRightAngleTrack2();
    EXPECT_EQ(text(kPieceAngle), QStringLiteral("22,5"));
}

TEST_F(TrackConnectionTabTest, CaptionsAreNotCutOff)
{
    for (QLabel* label : tab->findChildren<QLabel*>()) {
        if (label->wordWrap() || label->text().isEmpty())
            continue;
        EXPECT_LE(label->sizeHint().width(), label->width()) << qPrintable(label->text());
    }
    for (QRadioButton* option : tab->findChildren<QRadioButton*>())
        EXPECT_LE(option->sizeHint().width(), option->width()) << qPrintable(option->objectName());
    // The caption of the piece count stays clear of the scroll bar beside it.
    auto* pieces = find<QScrollBar>(QStringLiteral("VScroll_Gleisverb_Radius_winkel"));
    auto* caption = find<QLabel>(QStringLiteral("Label_Gleisverb_Radius_winkel"));
    // The label reaches behind the scroll bar. The difference of the two right edges is the room
    // left beside the bar, and the caption has to fit into that.
    EXPECT_LE(caption->sizeHint().width(), caption->geometry().right() - pieces->geometry().right());
}

}  // namespace

// A text the program writes shows from its first character, however the user
// left the cursor in the box.
TEST_F(TrackConnectionTabTest, LongResultsShowFromTheirStart)
{
    typeRightAngleTrack2();
    const QString radius1 = QStringLiteral("Text_Gleisverb_Radius_radius1");
    clickInto(radius1);
    QTest::keyClick(find(radius1), Qt::Key_End);
    type(QStringLiteral("Text_Gleisverb_Radius_winkel1"), QStringLiteral("15"));
    ASSERT_EQ(text(radius1), QStringLiteral("229,18311805233"));
    // QLineEdit::setText() leaves the cursor at the end, which would scroll a long text to its
    // tail, so the tab has to move the cursor back to 0.
    EXPECT_EQ(find(radius1)->cursorPosition(), 0);

    type(QStringLiteral("Text_Gleisverb_Radius_winkel1"), QString());
    expectFailureDisplay();
    for (const QString& name : {kErg1, kErg2, kRadius})
        EXPECT_EQ(find(name)->cursorPosition(), 0) << qPrintable(name);
}

// Returning to the window from another program, the clipboard holds what that
// program put there, and an input box keeps the cursor where the user left it.
TEST_F(TrackConnectionTabTest, ComingBackToTheWindowKeepsTheClipboardAndTheCursor)
{
    typeRightAngleTrack2();
    clickInto(kErg2);
    ASSERT_EQ(clipboardText(), QStringLiteral("20"));
    QApplication::clipboard()->setText(QStringLiteral("OTHER"));
    // An ASSERT in here leaves the lambda and not the test. Both waits are needed because windows
    // become active asynchronously, and the events processed at the end give a deferred selection
    // the chance to run before the checks.
    const auto leaveAndReturn = [this] {
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        tab->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(tab.get()));
        QCoreApplication::processEvents();
    };
    leaveAndReturn();
    // Qt hands the focus back to the same box when its window becomes active again. That is a
    // focus event too, and it must not copy the result a second time.
    EXPECT_TRUE(find(kErg2)->hasFocus());
    EXPECT_EQ(clipboardText(), QStringLiteral("OTHER"));

    const QString length = QStringLiteral("Text_Gleisverb_Radius_l3");
    clickInto(length);
    QTest::keyClick(find(length), Qt::Key_Home);
    // Home and Right drop the selection made by the click and put the cursor behind the first
    // digit, a place that selecting all would change.
    QTest::keyClick(find(length), Qt::Key_Right);
    leaveAndReturn();
    EXPECT_EQ(find(length)->cursorPosition(), 1);
    EXPECT_FALSE(find(length)->hasSelectedText());
    EXPECT_EQ(clipboardText(), QStringLiteral("OTHER"));
}

TEST_F(TrackConnectionTabTest, TheCurvePieceScrollBarIsReachedWithTabAndWorkedWithTheKeys)
{
    auto* pieces = find<QScrollBar>(QStringLiteral("VScroll_Gleisverb_Radius_winkel"));
    clickInto(QStringLiteral("Text_Gleisverb_Radius_x1"));
    // Each key goes to the widget that has the focus at that moment. The limit of 40 ends the loop
    // if the scroll bar is never reached, and the ASSERT below then reports it.
    for (int i = 0; i < 40 && !pieces->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(pieces->hasFocus());
    QTest::keyClick(pieces, Qt::Key_Up);
    QTest::keyClick(pieces, Qt::Key_Up);
    EXPECT_EQ(pieces->value(), 3);
    QTest::keyClick(pieces, Qt::Key_Down);
    EXPECT_EQ(pieces->value(), 2);
    // Changes made with the keys are stored in the settings like those made with the mouse.
    EXPECT_EQ(settings.SettingRead(QStringLiteral("Gleisverb"), QStringLiteral("Anzahl_Winkel"), QString()),
              QStringLiteral("2"));
}
