// The model preview window offscreen: which models Zeigen shows, the bars and
// the preview's values, the captions, the layout on resizing, opening and
// closing.

#include "PreviewFixtures.h"
#include "RecordingDialogs.h"
#include "modeldb/ui/Form_Modellvorschau.h"
#include "preview/ModelMeshCheck.h"
#include "preview/ui/ModelPreviewWidget.h"
#include "shell/AppState.h"
#include "support/MemoryRegistry.h"
#include "support/SettingsStore.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

using namespace PreviewFixtures;

namespace {

// Each test gets its own window on its own empty resource folder, opened on a state the test also
// holds, so moved bars and shown models never carry over from one test to the next.
class ModelPreviewWindowTest : public ::testing::Test {
protected:
    // The resource path goes into the state before the window is opened with it. The wait matters
    // for the resize and focus tests, which need a window that is really on screen; if it never
    // appears, the assertion ends the test before its body runs.
    void SetUp() override
    {
        state.respfad = folder.path();
        window = Form_Modellvorschau::open(state);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    }
    // A window that has already deleted itself leaves the pointer null, and deleting null does
    // nothing, so this works whether or not the test closed it.
    void TearDown() override { delete window.data(); }

    // Looks a child up by type and object name together. A missing child is reported by name
    // before the null pointer is returned; ASSERT cannot be used here because it needs a function
    // returning void.
    template <typename T>
    T* find(const char* name)
    {
        T* widget = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    ModelPreviewWidget* preview() { return find<ModelPreviewWidget>("Vorschau31"); }
    QScrollBar* bar(const char* name) { return find<QScrollBar>(name); }

    // Writes a mesh of a single box, 2 by 2 at the base and `height` tall. The name is passed
    // without the ending that the file gets on disk.
    QString meshOf(const QString& name, float height = 3)
    {
        return folder.writeMesh(name, mesh({box({-1, -1, 0}, {1, 1, height}, 3)}));
    }

    // The state is built from the three objects above it, and members are initialised in the order
    // of declaration, so settings, dialogs and registry must stay before it.
    SettingsStore settings;
    RecordingDialogs dialogs;
    MemoryRegistry registry;
    AppState state{settings, dialogs, registry};
    ResourceFolder folder;
    // QPointer turns null as soon as the window is destroyed, which the closing test reads as its
    // proof.
    QPointer<Form_Modellvorschau> window;
};

}  // namespace

TEST_F(ModelPreviewWindowTest, OpensWithTheDesignedValues)
{
    EXPECT_EQ(window->windowTitle(), "Modellvorschau");
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(bar("HScroll_Drehen")->value(), 260);
    EXPECT_EQ(bar("VScroll_Kippen")->value(), 120);
    EXPECT_EQ(bar("VScroll_Zoom")->value(), 60);
    // The upper ends match a rotation of 6.5, a tilt of 3.0 and a zoom of 20.0 in the preview.
    EXPECT_EQ(bar("HScroll_Drehen")->maximum(), 650);
    EXPECT_EQ(bar("VScroll_Kippen")->maximum(), 300);
    EXPECT_EQ(bar("VScroll_Zoom")->maximum(), 200);
    for (const char* name : {"HScroll_Drehen", "VScroll_Kippen", "VScroll_Zoom"}) {
        EXPECT_EQ(bar(name)->minimum(), 0) << name;
        EXPECT_EQ(bar(name)->pageStep(), 10) << name;
    }
    EXPECT_EQ(bar("HScroll_Drehen")->orientation(), Qt::Horizontal);
    EXPECT_EQ(bar("VScroll_Kippen")->orientation(), Qt::Vertical);
    // The bars hold whole numbers, which are scaled for the preview: rotation and tilt by 100 (260
    // gives 2.6, 120 gives 1.2), zoom by 10 (60 gives 6.0).
    EXPECT_DOUBLE_EQ(preview()->previewRotation(), 2.6);
    EXPECT_DOUBLE_EQ(preview()->previewTilt(), 1.2);
    EXPECT_DOUBLE_EQ(preview()->previewZoom(), 6.0);
    EXPECT_TRUE(preview()->previewFile().isEmpty());
    EXPECT_EQ(find<QLabel>("Label_Drehen")->text(), "Drehen");
}

TEST_F(ModelPreviewWindowTest, TheNarrowCaptionsStandLetterUnderLetter)
{
    // The line breaks are CR LF and stand only between letters, so the last letter has none after
    // it.
    EXPECT_EQ(find<QLabel>("Label_Zoom")->text(), "Z\r\no\r\no\r\nm");
    EXPECT_EQ(find<QLabel>("Label_Kippen")->text(), "K\r\ni\r\np\r\np\r\ne\r\nn");
    // Each letter on a line of its own: the caption is much higher than wide.
    const QSize zoom = find<QLabel>("Label_Zoom")->sizeHint();
    EXPECT_GT(zoom.height(), 3 * zoom.width());
}

TEST_F(ModelPreviewWindowTest, TheBarsSetThePreviewAtOnce)
{
    struct Case {
        const char* bar;
        int value;
        double expected;
        // A pointer to the getter lets one loop read rotation, tilt or zoom, whichever the row's
        // bar drives.
        double (ModelPreviewWidget::*read)() const;
    };
    // Both ends of the rotation and tilt ranges are covered, and 333 and 15 show that the division
    // keeps its fraction: 3.33 and 1.5.
    const Case cases[] = {
        {"HScroll_Drehen", 650, 6.5, &ModelPreviewWidget::previewRotation},
        {"HScroll_Drehen", 0, 0.0, &ModelPreviewWidget::previewRotation},
        {"HScroll_Drehen", 333, 3.33, &ModelPreviewWidget::previewRotation},
        {"VScroll_Kippen", 0, 0.0, &ModelPreviewWidget::previewTilt},
        {"VScroll_Kippen", 300, 3.0, &ModelPreviewWidget::previewTilt},
        {"VScroll_Zoom", 200, 20.0, &ModelPreviewWidget::previewZoom},
        {"VScroll_Zoom", 15, 1.5, &ModelPreviewWidget::previewZoom},
    };
    for (const Case& c : cases) {
        bar(c.bar)->setValue(c.value);
        EXPECT_DOUBLE_EQ((preview()->*c.read)(), c.expected) << c.bar << " " << c.value;
    }
    // Dragging: every step on the way reaches the preview.
    QScrollBar* rotation = bar("HScroll_Drehen");
    // While the slider is held down, a scroll bar reports its position as a value only when
    // tracking is on. Without tracking the preview would stay at its old rotation until the
    // release.
    rotation->setSliderDown(true);
    rotation->setSliderPosition(100);
    EXPECT_DOUBLE_EQ(preview()->previewRotation(), 1.0);
    rotation->setSliderPosition(101);
    EXPECT_DOUBLE_EQ(preview()->previewRotation(), 1.01);
    rotation->setSliderDown(false);
    // The large step is 10.
    rotation->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // The page step starts from where the drag ended: 101 + 10 = 111, so 1.11.
    EXPECT_DOUBLE_EQ(preview()->previewRotation(), 1.11);
}

TEST_F(ModelPreviewWindowTest, ZeigenShowsAModelWhoseMeshesAllExist)
{
    // The meshes must be on disk before Zeigen, since the model is shown only if its meshes are
    // found.
    meshOf("Bahn\\Mast");
    meshOf("Bahn\\Schirm");
    const QString model = folder.writeModel("Signale\\Signal.gsb", {"Bahn\\Mast", "Bahn\\Schirm"});
    window->Zeigen(model);
    EXPECT_EQ(preview()->previewFile(), model);
    // The file name alone would not show that the meshes were loaded; the scene must also hold
    // something to draw.
    EXPECT_TRUE(preview()->preview().scene().drawable());
}

// The check of Zeigen: a model is shown only when every mesh name is usable.
TEST_F(ModelPreviewWindowTest, ZeigenChecksEveryMeshName)
{
    meshOf("Bahn\\Mast");
    meshOf("Bahn\\Gleis.MOD2");  // a file named "Gleis.MOD2.mod2"
    meshOf("Bahn\\Brod2");
    meshOf("Bahn\\Doppelt.mod2");  // "Doppelt.mod2.mod2"
    struct Case {
        const char* name;
        QStringList meshes;
        bool shown;
    };
    // The cut takes one ".mod2" off the name, and the file is then looked for with ".mod2" added.
    // "Bahn\\Gleis.MOD2" is left uncut and finds "Gleis.MOD2.mod2". "Bahn\\Brod2" is refused for
    // its last letters although its file exists. "Bahn\\Doppelt.mod2.mod2" becomes "Doppelt.mod2",
    // which still ends in .mod2 and is refused although that file exists too.
    const Case cases[] = {
        {"all there", {"Bahn\\Mast"}, true},
        {"no meshes at all", {}, true},
        {"without regard to case", {"BAHN\\mast"}, true},
        {"the .mod2 ending is cut, not doubled", {"Bahn\\Mast.mod2"}, true},
        {"only .mod2 in small letters is cut", {"Bahn\\Gleis.MOD2"}, true},
        {"one of two missing", {"Bahn\\Mast", "Bahn\\Fehlt"}, false},
        {"missing after the cut", {"Bahn\\Fehlt.mod2"}, false},
        {"a name ending in od2", {"Bahn\\Brod2"}, false},
        {"ending in .mod2 after the cut", {"Bahn\\Doppelt.mod2.mod2"}, false},
    };
    for (const Case& c : cases) {
        const QString model = folder.writeModel(QString("Test\\%1.gsb").arg(c.name), c.meshes);
        // The check is called directly as well as through the window, so a failure shows whether
        // the rule or its use in Zeigen has changed.
        EXPECT_EQ(ModelMeshCheck::check(model, folder.path()).usable(), c.shown) << c.name;
        // The window starts from another model each time.
        const QString before = folder.writeModel("Test\\Vorher.gsb", {"Bahn\\Mast"});
        // A refused model must leave the preview as it was. Showing a known good model first gives
        // the refused rows a definite file to expect.
        window->Zeigen(before);
        ASSERT_EQ(preview()->previewFile(), before);
        window->Zeigen(model);
        EXPECT_EQ(preview()->previewFile(), c.shown ? model : before) << c.name;
    }
}

TEST_F(ModelPreviewWindowTest, AModelThatCannotBeReadLeavesThePreviousOneInView)
{
    meshOf("Bahn\\Mast");
    const QString good = folder.writeModel("Test\\Gut.gsb", {"Bahn\\Mast"});
    window->Zeigen(good);
    // The picture is kept as well as the file name, since a failed load could empty the scene and
    // still leave the name in place.
    const QImage shown = preview()->picture();
    const QString damaged = folder.path() + "/Test/Kaputt.gsb";
    // The length 4 is passed because the bytes include zeros; without it the array would end at
    // the first zero.
    EepFileBuilders::writeFile(damaged, QByteArray("\x05\x00\x00\x00", 4) + "basis");
    // The second path is never written, so a missing file is tried as well as a damaged one.
    for (const QString& model : {damaged, folder.path() + "/Test/Fehlt.gsb"}) {
        window->Zeigen(model);
        EXPECT_EQ(preview()->previewFile(), good);
        EXPECT_EQ(preview()->picture(), shown);
    }
    // The check tells an unreadable model from one with missing meshes: modelRead is false and an
    // error text is given.
    const ModelMeshCheck::Result result = ModelMeshCheck::check(damaged, folder.path());
    EXPECT_FALSE(result.modelRead);
    EXPECT_FALSE(result.modelError.isEmpty());
}

TEST_F(ModelPreviewWindowTest, TheBarsKeepTheirValuesFromModelToModel)
{
    meshOf("Bahn\\Mast");
    // The bars move before any model is loaded, and two models follow, so both the first load and
    // the change to another model must leave the view alone.
    bar("HScroll_Drehen")->setValue(500);
    bar("VScroll_Kippen")->setValue(50);
    bar("VScroll_Zoom")->setValue(150);
    window->Zeigen(folder.writeModel("Test\\Eins.gsb", {"Bahn\\Mast"}));
    window->Zeigen(folder.writeModel("Test\\Zwei.gsb", {"Bahn\\Mast"}));
    EXPECT_DOUBLE_EQ(preview()->previewRotation(), 5.0);
    EXPECT_DOUBLE_EQ(preview()->previewTilt(), 0.5);
    EXPECT_DOUBLE_EQ(preview()->previewZoom(), 15.0);
}

// The layout follows the window's outer size in twips: W and H, and B, the
// height of the title bar and frame.
TEST_F(ModelPreviewWindowTest, ResizingLaysTheControlsOutAndKeepsTheView)
{
    // The values differ from the designed 260, 120 and 60, so a layout that reset the bars would
    // be noticed in the loop.
    bar("HScroll_Drehen")->setValue(100);
    bar("VScroll_Kippen")->setValue(40);
    bar("VScroll_Zoom")->setValue(170);
    // A pixel is 15 twips, and parts of a pixel are dropped: 4192.5 twips are 279.5 pixels and
    // give 279.
    const auto px = [](double twips) { return int(std::floor(twips / 15)); };
    // The outer size less the inner size. Qt resizes the inner area while the layout counts from
    // the outer edge, so the frame has to be added or taken off in between.
    const QSize frame = window->frameGeometry().size() - window->size();
    // The smallest window: 4890 twips wide outside, 3800 twips high inside (254 pixels cover them).
    const QSize smallest(326 - frame.width(), 254);
    struct Case {
        QSize asked;
        QSize got;
    };
    // One row is a single pixel above the least size in both directions. The last two fall below
    // it, first in both directions and then in width alone, where the height of 500 must still be
    // granted.
    const Case cases[] = {
        {{600, 400}, {600, 400}},
        {{smallest.width() + 1, 255}, {smallest.width() + 1, 255}},
        {{1000, 700}, {1000, 700}},
        {{200, 100}, smallest},
        {{100, 500}, {smallest.width(), 500}},
    };
    for (const Case& c : cases) {
        window->resize(c.asked);
        // The layout is done in the resize event, which has to be handled before any geometry is
        // read.
        QApplication::processEvents();
        ASSERT_EQ(window->size(), c.got) << c.asked.width() << "x" << c.asked.height();
        const double W = window->frameGeometry().width() * 15.0;
        const double H = window->frameGeometry().height() * 15.0;
        const double B = frame.height() * 15.0;
        const QRect control = preview()->geometry();
        // With no frame, a 600 by 400 window has W = 9000 and H = 6000, so the preview is (9000 -
        // 1995) / 15 = 467 wide and (6000 - 915) / 15 = 339 high.
        EXPECT_EQ(control, QRect(64, 8, px(W - 1995), px(H - B - 915))) << c.asked.width();
        const QWidget* rotation = bar("HScroll_Drehen");
        EXPECT_EQ(rotation->geometry(), QRect(64, px(H - B - 690), control.width(), 17));
        EXPECT_EQ(bar("VScroll_Zoom")->geometry(), QRect(40, 8, 17, control.height()));
        EXPECT_EQ(bar("VScroll_Kippen")->geometry(), QRect(px(W - 930), 8, 17, control.height()));
        // The caption is 615 twips (41 pixels) wide, and half of that is taken off the window's
        // middle to centre it. The two upright captions do the same with 855 and 1215 twips of
        // height.
        EXPECT_EQ(find<QLabel>("Label_Drehen")->geometry(), QRect(px(W / 2 - 615 / 2.0), px(H - B - 330), 41, 17));
        EXPECT_EQ(find<QLabel>("Label_Zoom")->geometry(), QRect(8, px(H / 2 - B - 855 / 2.0), 17, 57));
        EXPECT_EQ(find<QLabel>("Label_Kippen")->geometry(), QRect(px(W - 450), px(H / 2 - B - 1215 / 2.0), 9, 81));
        // The bars still match the preview's edges, and the view keeps the bars' values.
        EXPECT_EQ(rotation->geometry().left(), control.left());
        EXPECT_EQ(rotation->geometry().right(), control.right());
        EXPECT_DOUBLE_EQ(preview()->previewRotation(), 1.0);
        EXPECT_DOUBLE_EQ(preview()->previewTilt(), 0.4);
        EXPECT_DOUBLE_EQ(preview()->previewZoom(), 17.0);
    }
}

TEST_F(ModelPreviewWindowTest, StartsAtTheSmallestSizeItAllows)
{
    // The designed 4770 twips are below the least width of 4890.
    EXPECT_EQ(window->frameGeometry().width(), 326);
    EXPECT_EQ(window->height(), 254);
}

TEST_F(ModelPreviewWindowTest, AfterAResizeThePreviewHasTheFocusAndTakesTheInsertKey)
{
    meshOf("Bahn\\Mast");
    window->Zeigen(folder.writeModel("Test\\Eins.gsb", {"Bahn\\Mast"}));
    // The bar takes the focus first, so the preview can only have it afterwards because of the
    // resize.
    bar("HScroll_Drehen")->setFocus();
    window->resize(500, 400);
    QApplication::processEvents();
    EXPECT_TRUE(preview()->hasFocus());
    const QImage before = preview()->picture();
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    // sendEvent delivers at once and leaves the event with its caller, so it may live on the
    // stack.
    QApplication::sendEvent(preview(), &insert);
    // The key is taken by the preview, yet the picture and the rotation stay the same.
    EXPECT_TRUE(insert.isAccepted());
    EXPECT_EQ(preview()->picture(), before);
    EXPECT_DOUBLE_EQ(preview()->previewRotation(), 2.6);
}

TEST_F(ModelPreviewWindowTest, ThePreviewDrawsAnewOnChangesAndResizes)
{
    meshOf("Bahn\\Mast");
    window->Zeigen(folder.writeModel("Test\\Eins.gsb", {"Bahn\\Mast"}));
    const QImage first = preview()->picture();
    // The count is read after a picture was taken, so the render for the newly loaded model is
    // already in it.
    const int renders = preview()->renderCount();
    // Drawing again without a change does no work.
    preview()->picture();
    EXPECT_EQ(preview()->renderCount(), renders);
    bar("HScroll_Drehen")->setValue(400);
    EXPECT_NE(preview()->picture(), first);
    // One changed value costs exactly one render, however often the picture is asked for.
    EXPECT_EQ(preview()->renderCount(), renders + 1);
    window->resize(500, 450);
    QApplication::processEvents();
    // The picture is measured in device pixels, so on a scaled screen it is larger than the
    // widget.
    EXPECT_EQ(preview()->picture().size(), preview()->size() * preview()->devicePixelRatioF());
}

TEST_F(ModelPreviewWindowTest, ClosingUnloadsAndOpeningAgainStartsFromTheDesign)
{
    bar("HScroll_Drehen")->setValue(10);
    meshOf("Bahn\\Mast");
    window->Zeigen(folder.writeModel("Test\\Eins.gsb", {"Bahn\\Mast"}));
    window->close();
    // The window deletes itself through a deferred event, which waits for an event loop. Sending
    // it here makes the deletion happen before the pointer is read.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());

    // The new window goes into the same pointer, so TearDown deletes it. The bar was left at 10,
    // so 260 shows that nothing was carried over.
    window = Form_Modellvorschau::open(state);
    EXPECT_EQ(bar("HScroll_Drehen")->value(), 260);
    EXPECT_TRUE(preview()->previewFile().isEmpty());
}
