#pragma once

#include <QWidget>

struct AppState;
class ModelPreviewWidget;
class QLabel;
class QScrollBar;

// "Modellvorschau": a small window that shows a model of the query results
// in 3D, with bars to turn, tilt and zoom the view. Before it hands a model
// to its preview it makes sure that every mesh the model needs exists; a
// model that fails stays unshown and the previous one stays in view. A mesh
// that exists but cannot be read leaves its part out of the picture, and the
// window says which one it is.
//
// Closing the window by its title bar deletes it; opening it again starts
// from the designed values. While it is open, the bars keep their values
// from model to model.
class Form_Modellvorschau : public QWidget {
    Q_OBJECT
public:
    explicit Form_Modellvorschau(AppState& state, QWidget* owner = nullptr);

    // Opening the window: a new one, shown, not modal, above `owner`.
    static Form_Modellvorschau* open(AppState& state, QWidget* owner = nullptr);

    // Shows the model file `gsbfile` (a full path) when it can be read and
    // every mesh it names is usable (ModelMeshCheck, below the main window's
    // resource folder); otherwise nothing changes.
    void Zeigen(const QString& gsbfile);

    ModelPreviewWidget* preview() const { return m_preview; }

    // What the window says when meshes of a shown model cannot be read.
    static QString unreadableText(const QStringList& meshes);

    // The designed outer size in twips; the window never becomes smaller
    // than kMinimumWidth wide and kMinimumHeight plus its title bar high.
    static constexpr int kDesignWidth = 4770;
    static constexpr int kDesignHeight = 3810;
    static constexpr int kMinimumWidth = 4890;
    static constexpr int kMinimumHeight = 3800;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showNotice();
    void placeNotice();
    void applyRotation();
    void applyTilt();
    void applyZoom();

    AppState& m_state;
    ModelPreviewWidget* m_preview = nullptr;
    QScrollBar* m_rotation = nullptr;
    QScrollBar* m_tilt = nullptr;
    QScrollBar* m_zoom = nullptr;
    QLabel* m_rotationLabel = nullptr;
    QLabel* m_tiltLabel = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QLabel* m_notice = nullptr;
};
