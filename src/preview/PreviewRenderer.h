#pragma once

#include "preview/PreviewScene.h"

#include <QImage>
#include <QString>
#include <vector>

// How a model is looked at; the values of the preview's properties.
struct PreviewView {
    double rotation = 0.0;  // turn of the model about its vertical axis, radians
    double tilt = 0.0;      // angle of the line of sight from straight down, radians; pi/2 looks level
    double zoom = 6.0;      // larger shows the model bigger; 6 fits it with a small margin

    // The picture's scale against the fitted one: 0.5 + zoom / 12, so that 6
    // gives 1, 0 half the size and 20 a little over twice. Values that are
    // not finite count as 6.
    static double zoomFactor(double zoom);
};

// Draws a scene into an image of any size with its own rasterizer:
// perspective, a depth buffer, flat shading from one light (faces lit from
// whichever side the viewer sees), each texture ID in its colour, the
// model's shadow on the ground below it, and edges smoothed by four samples
// per pixel. The view is fitted to the model's bounds so that a lamp post
// and a bridge fill the picture alike, and the fit does not change while the
// model turns.
//
// Pictures of RGB888 are drawn as they are, so that a picture for the JPEG
// encoder needs no conversion; other formats than 32-bit ones are replaced
// by a 32-bit picture of the same size.
//
// One renderer keeps its working buffers from picture to picture; their size
// is bounded, a large picture is drawn in bands.
class PreviewRenderer {
public:
    void render(const PreviewScene& scene, const PreviewView& view, QImage& image);

    // The picture for a model without anything to draw: a framed box with
    // the model's file name.
    static void renderPlaceholder(QImage& image, const QString& name);
    // The background alone, for a preview without a model.
    static void renderEmpty(QImage& image);

    // At most this many samples are held at once (four per pixel).
    static constexpr qint64 kBandSamples = qint64(1) << 20;

private:
    struct Projected {
        float x = 0;
        float y = 0;
        float depth = 0;  // 1 / distance along the line of sight: larger is nearer
    };
    struct Clip {
        int x0, x1;  // sample columns [x0, x1)
        int y0, y1;  // sample rows [y0, y1)
    };
    struct Fit;
    struct Turn;
    struct Area;

    Area project(const PreviewScene& scene, const Turn& turn, const Fit& fit, int width, int height);
    void prepareBackground(int height);
    void plainRows(QImage& image, int from, int to) const;
    void drawBands(const PreviewScene& scene, const Turn& turn, const Area& area, QImage& image);
    void drawFaces(const PreviewScene& scene, const Turn& turn, const Clip& clip);
    void drawShadow(const PreviewScene& scene, const Turn& turn, const Clip& clip);
    template <typename Visit>
    static void forEachTriangleInBand(const PreviewScene& scene, const std::vector<Projected>& points, const Clip& clip,
                                      Visit visit);

    template <bool kShadow>
    void rasterize(Projected a, Projected b, Projected c, quint32 colour, const Clip& clip);
    template <bool kPacked>
    void resolveBand(QImage& image, int pixelRow0, int pixelRow1, int pixelColumn0, int pixelColumn1);
    void releaseExcess();

    std::vector<Projected> m_projected;  // every vertex of the scene
    std::vector<Projected> m_shadow;     // the same, dropped onto the ground
    std::vector<float> m_depth;          // the current band's samples
    std::vector<quint32> m_colour;
    std::vector<quint32> m_sampleBackground;  // per sample row of the picture
    std::vector<quint32> m_sampleShadow;
    std::vector<quint32> m_pixelBackground;  // per pixel row
    std::vector<quint32> m_resolved;         // one row of pixels, before it is packed into RGB888
    int m_stride = 0;                        // samples per band row
    int m_bandColumn = 0;                    // first sample column of the band buffers
    int m_bandRow = 0;                       // first sample row of the band buffers
    bool m_packed = false;                   // the picture is RGB888, as the JPEG encoder takes it
};
