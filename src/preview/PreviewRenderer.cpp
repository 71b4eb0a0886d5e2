#include "preview/PreviewRenderer.h"

#include "preview/PreviewPixels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// The loops over the samples of a span, where the drawing spends its time,
// get a copy for AVX2 that takes eight samples at once where the processor
// has it. The copy does the same operations in the same order (AVX2 has no
// fused multiply-add), so the pixels are the same on every processor.
// Not under ThreadSanitizer: the copy is chosen by a resolver the loader
// runs before the sanitizer's runtime is set up, and the instrumented
// resolver crashes the program at start.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) && \
    !defined(__SANITIZE_THREAD__)
#define TRASSOMAT_SPAN_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define TRASSOMAT_SPAN_LOOP
#endif

namespace {

using PreviewPixels::average;
using PreviewPixels::background;
using PreviewPixels::kSamples;
using PreviewPixels::pixelBackground;
using PreviewPixels::shade;

// The camera stands this many bounding radii from the model's centre: a
// moderate perspective, and every vertex (and every point of the fitting
// prism, at most 1.42 radii out) stays well in front of it.
constexpr double kDistance = 3.2;
// Share of the picture's width or height the fitted model spans at zoom 6.
constexpr double kFill = 0.92;
constexpr int kFitSides = 32;

// The light comes from the viewer's front left and above, fixed to the
// viewer's side of the model, so that the faces turned to the viewer are lit
// at every rotation and the shadow falls behind the model to the right, about
// as long as the model is high.
struct Light {
    double x, y, z;
};
const Light kLight = [] {
    const double x = -0.45, y = -0.55, z = 0.85;
    const double length = std::sqrt(x * x + y * y + z * z);
    return Light{x / length, y / length, z / length};
}();

constexpr double kShadowShade = 0.72;

// ceil and floor of values well inside the range of int, without a call.
int ceilToInt(double value)
{
    const int truncated = int(value);
    return truncated + (double(truncated) < value ? 1 : 0);
}

int floorToInt(double value)
{
    const int truncated = int(value);
    return truncated - (double(truncated) > value ? 1 : 0);
}

// The model's turn and the viewer's position as one matrix from model
// coordinates (relative to the centre) to the camera's: x to the right, y
// up, z along the line of sight.
struct Camera {
    double m[3][3];
    double distance;

    Camera(double rotation, double tilt, double radius)
    {
        const double cr = std::cos(rotation), sr = std::sin(rotation);
        const double ct = std::cos(tilt), st = std::sin(tilt);
        // Turned about z: (cr x - sr y, sr x + cr y, z); then seen from the
        // direction (0, -sin tilt, cos tilt).
        m[0][0] = cr, m[0][1] = -sr, m[0][2] = 0.0;
        m[1][0] = ct * sr, m[1][1] = ct * cr, m[1][2] = st;
        m[2][0] = -st * sr, m[2][1] = -st * cr, m[2][2] = ct;
        distance = kDistance * radius;
    }

    // Camera coordinates; z is the distance in front of the camera.
    void apply(double x, double y, double z, double& cx, double& cy, double& cz) const
    {
        cx = m[0][0] * x + m[0][1] * y;
        cy = m[1][0] * x + m[1][1] * y + m[1][2] * z;
        cz = distance - (m[2][0] * x + m[2][1] * y + m[2][2] * z);
    }
};

}  // namespace

double PreviewView::zoomFactor(double zoom)
{
    if (!std::isfinite(zoom))
        zoom = 6.0;
    return std::clamp(0.5 + zoom / 12.0, 0.05, 50.0);
}

// The view's projection onto the picture's samples. The fit: a prism around
// the model's vertical axis, its polygon circumscribing the circle every
// vertex stays in while the model turns, seen without turn. Its picture holds
// the model's at every rotation.
struct PreviewRenderer::Fit {
    double focal = 0.0;  // samples per unit of x / z and y / z
    double principalX = 0.0;
    double principalY = 0.0;

    Fit(const PreviewScene& scene, double tilt, double zoom, double samplesWide, double samplesHigh)
    {
        double lowX = 1e300, highX = -1e300, lowY = 1e300, highY = -1e300;
        const double rim = scene.horizontalRadius() / std::cos(std::numbers::pi / kFitSides);
        const Camera upright(0.0, tilt, scene.radius());
        for (int k = 0; k < kFitSides; ++k) {
            const double angle = 2.0 * std::numbers::pi * k / kFitSides;
            for (const double z : {scene.bottom(), scene.top()}) {
                double cx, cy, cz;
                upright.apply(rim * std::cos(angle), rim * std::sin(angle), z, cx, cy, cz);
                lowX = std::min(lowX, cx / cz), highX = std::max(highX, cx / cz);
                lowY = std::min(lowY, cy / cz), highY = std::max(highY, cy / cz);
            }
        }
        const double minimumSpan = 1e-9;
        const double halfX = std::max((highX - lowX) / 2.0, minimumSpan);
        const double halfY = std::max((highY - lowY) / 2.0, minimumSpan);
        focal = std::min(kFill * samplesWide / 2.0 / halfX, kFill * samplesHigh / 2.0 / halfY) *
                PreviewView::zoomFactor(zoom);
        principalX = samplesWide / 2.0 - focal * (lowX + highX) / 2.0;
        principalY = samplesHigh / 2.0 + focal * (lowY + highY) / 2.0;
    }

    double x(double cx, double cz) const { return principalX + focal * cx / cz; }
    double y(double cy, double cz) const { return principalY - focal * cy / cz; }
};

// The model's turn, the viewer and the light, as the faces and the shadow need them.
struct PreviewRenderer::Turn {
    Camera camera;
    Camera upright;  // the same viewer without the model's turn
    double cr, sr;   // cosine and sine of the turn
    // The light in the model's own frame, before its turn.
    double lightX, lightY;
    // The ground is seen from above only; from below it would hide the model.
    bool shadows;
    double ground;

    Turn(const PreviewScene& scene, double rotation, double tilt)
        : camera(rotation, tilt, scene.radius()),
          upright(0.0, tilt, scene.radius()),
          cr(std::cos(rotation)),
          sr(std::sin(rotation)),
          lightX(cr * kLight.x + sr * kLight.y),
          lightY(-sr * kLight.x + cr * kLight.y),
          shadows(std::cos(tilt) > 0.02),
          ground(scene.bottom())
    {
    }

    // Where a vertex (relative to the centre) falls along the light onto the
    // ground, in the turned model's frame; false when that lies behind the viewer.
    bool drop(double x, double y, double z, const Fit& fit, Projected& shadow) const
    {
        const double tx = cr * x - sr * y, ty = sr * x + cr * y;
        const double along = (z - ground) / kLight.z;
        const double gx = tx - kLight.x * along, gy = ty - kLight.y * along;
        double sx, sy, sz;
        upright.apply(gx, gy, ground, sx, sy, sz);
        if (!(sz > 1e-6 * camera.distance))
            return false;
        shadow = {float(fit.x(sx, sz)), float(fit.y(sy, sz)), 1.0f};
        return true;
    }
};

// The pixels that may show the model or its shadow: [column0, column1) x [row0, row1).
struct PreviewRenderer::Area {
    int column0, column1, row0, row1;

    bool isEmpty() const { return column0 >= column1 || row0 >= row1; }
};

namespace {

// The bounds of the samples drawn on, grown point by point.
struct Bounds {
    double lowX = 1e300, highX = -1e300, lowY = 1e300, highY = -1e300;

    void extend(double x, double y)
    {
        lowX = std::min(lowX, x), highX = std::max(highX, x);
        lowY = std::min(lowY, y), highY = std::max(highY, y);
    }
};

// The colour of a face, lit from the side the viewer sees (side 1 for the
// side its normal points to, -1 for the other) in the model's turn.
quint32 litColour(const PreviewMesh::Triangle& triangle, double side, double cr, double sr)
{
    const double nx = side * (cr * triangle.normal[0] - sr * triangle.normal[1]);
    const double ny = side * (sr * triangle.normal[0] + cr * triangle.normal[1]);
    const double nz = side * triangle.normal[2];
    const double diffuse = std::max(0.0, nx * kLight.x + ny * kLight.y + nz * kLight.z);
    const double sky = 0.5 + 0.5 * nz;
    const double light = 0.24 + 0.58 * diffuse + 0.2 * sky;
    return shade(triangle.colour, light);
}

// Inside a triangle: each edge function (q - p) x (sample - p) is at least 0,
// which bounds a row from the left or from the right, at the edge's x on that
// row. A level edge bounds only rows beyond the triangle's.
class TriangleEdges {
public:
    // The corners in the order that gives a positive area on the picture.
    TriangleEdges(float ax, float ay, float bx, float by, float cx, float cy)
    {
        add(ax, ay, bx, by);
        add(bx, by, cx, cy);
        add(cx, cy, ax, ay);
    }

    // The sample columns [first, last) of the row at height y that lie inside,
    // within [columnLow, columnHigh); false when there are none.
    bool samples(double y, double columnLow, double columnHigh, int& first, int& last) const
    {
        double left = columnLow, right = columnHigh;
        for (int i = 0; i < m_leftCount; ++i)
            left = std::max(left, m_lefts[i].x + (y - m_lefts[i].y) * m_lefts[i].step);
        for (int i = 0; i < m_rightCount; ++i)
            right = std::min(right, m_rights[i].x + (y - m_rights[i].y) * m_rights[i].step);
        // Samples lie at the middle of their columns.
        if (!(left <= right))
            return false;
        first = ceilToInt(std::min(left, columnHigh) - 0.5);
        last = floorToInt(std::max(right, columnLow) - 0.5) + 1;
        return first < last;
    }

private:
    struct Edge {
        double x, y, step;  // the edge passes (x, y) and moves `step` to the right per row
    };

    void add(float px, float py, float qx, float qy)
    {
        const double rise = double(qy) - py;
        if (rise == 0.0)
            return;
        const Edge edge{px, py, (double(qx) - px) / rise};
        if (rise < 0.0)
            m_lefts[m_leftCount++] = edge;
        else
            m_rights[m_rightCount++] = edge;
    }

    Edge m_lefts[2], m_rights[2];
    int m_leftCount = 0, m_rightCount = 0;
};

// The samples of a span take the colour where their depth is nearer than
// what they hold. Written without branches, so that the compiler can take
// several samples at once.
TRASSOMAT_SPAN_LOOP void fillNearer(float* depth, quint32* colours, int begin, int end, float start, float step,
                                    quint32 colour)
{
    for (int x = begin; x < end; ++x) {
        const float d = start + step * float(x - begin);
        const float old = depth[x];
        const quint32 nearer = quint32(0) - quint32(d > old);
        depth[x] = std::max(old, d);
        colours[x] = (colour & nearer) | (colours[x] & ~nearer);
    }
}

// Each pixel the mean of its four samples from two sample rows: where all
// four are alike that is their colour. Without branches, as above.
TRASSOMAT_SPAN_LOOP void averageRows(const quint32* upper, const quint32* lower, quint32* pixels, int count)
{
    for (int p = 0; p < count; ++p)
        pixels[p] = average(upper[2 * p], upper[2 * p + 1], lower[2 * p], lower[2 * p + 1]);
}

// The ground's samples of a span (those no face covers) turn to shadow.
TRASSOMAT_SPAN_LOOP void fillShadow(const float* depth, quint32* colours, int begin, int end, quint32 shadow)
{
    for (int x = begin; x < end; ++x)
        colours[x] = depth[x] == 0.0f ? shadow : colours[x];
}

}  // namespace

void PreviewRenderer::render(const PreviewScene& scene, const PreviewView& view, QImage& image)
{
    if (image.isNull())
        return;
    if (!scene.drawable() || !(scene.radius() > 0.0)) {
        renderPlaceholder(image, QString());
        return;
    }
    m_packed = image.format() == QImage::Format_RGB888;
    if (!m_packed)
        PreviewPixels::prepare(image);
    const int width = image.width();
    const int height = image.height();
    const double rotation = std::isfinite(view.rotation) ? view.rotation : 0.0;
    const double tilt = std::isfinite(view.tilt) ? view.tilt : 0.0;
    const Fit fit(scene, tilt, view.zoom, double(width) * kSamples, double(height) * kSamples);
    const Turn turn(scene, rotation, tilt);

    const Area area = project(scene, turn, fit, width, height);
    prepareBackground(height);
    if (area.isEmpty()) {
        plainRows(image, 0, height);
        return;
    }
    plainRows(image, 0, area.row0);
    plainRows(image, area.row1, height);
    drawBands(scene, turn, area, image);
    releaseExcess();
}

// Every vertex projected once, and its shadow where the ground is seen; the
// pixels outside what is drawn get the background without sampling.
PreviewRenderer::Area PreviewRenderer::project(const PreviewScene& scene, const Turn& turn, const Fit& fit, int width,
                                               int height)
{
    m_projected.resize(size_t(scene.vertexCount()));
    m_shadow.resize(turn.shadows ? size_t(scene.vertexCount()) : 0);
    Bounds drawn;
    size_t next = 0;
    for (const auto& mesh : scene.meshes()) {
        for (const auto& vertex : mesh->vertices) {
            const double x = vertex[0] - scene.centre()[0];
            const double y = vertex[1] - scene.centre()[1];
            const double z = vertex[2] - scene.centre()[2];
            double cx, cy, cz;
            turn.camera.apply(x, y, z, cx, cy, cz);
            const double sx = fit.x(cx, cz);
            const double sy = fit.y(cy, cz);
            m_projected[next] = {float(sx), float(sy), float(1.0 / cz)};
            drawn.extend(sx, sy);
            if (turn.shadows) {
                Projected& shadow = m_shadow[next];
                if (turn.drop(x, y, z, fit, shadow))
                    drawn.extend(shadow.x, shadow.y);
                else
                    shadow = {0.0f, 0.0f, 0.0f};  // behind the viewer: this vertex casts no shadow
            }
            ++next;
        }
    }
    const auto clampPixel = [](double value, int limit) { return int(std::clamp(value, 0.0, double(limit))); };
    return {clampPixel(std::floor(drawn.lowX / kSamples) - 1.0, width),
            clampPixel(std::ceil(drawn.highX / kSamples) + 1.0, width),
            clampPixel(std::floor(drawn.lowY / kSamples) - 1.0, height),
            clampPixel(std::ceil(drawn.highY / kSamples) + 1.0, height)};
}

// The background of every row, kept while pictures keep their height.
void PreviewRenderer::prepareBackground(int height)
{
    if (m_pixelBackground.size() == size_t(height))
        return;
    const double samplesHigh = double(height) * kSamples;
    m_sampleBackground.resize(size_t(height) * kSamples);
    m_sampleShadow.resize(m_sampleBackground.size());
    for (size_t r = 0; r < m_sampleBackground.size(); ++r) {
        m_sampleBackground[r] = background((double(r) + 0.5) / samplesHigh);
        m_sampleShadow[r] = shade(m_sampleBackground[r], kShadowShade);
    }
    m_pixelBackground.resize(size_t(height));
    for (int r = 0; r < height; ++r)
        m_pixelBackground[size_t(r)] = pixelBackground(r, height);
}

void PreviewRenderer::plainRows(QImage& image, int from, int to) const
{
    for (int y = from; y < to; ++y) {
        if (m_packed) {
            PreviewPixels::fillPacked(image.scanLine(y), 0, image.width(), m_pixelBackground[size_t(y)]);
            continue;
        }
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        std::fill(line, line + image.width(), m_pixelBackground[size_t(y)]);
    }
}

void PreviewRenderer::drawBands(const PreviewScene& scene, const Turn& turn, const Area& area, QImage& image)
{
    m_stride = (area.column1 - area.column0) * kSamples;
    m_bandColumn = area.column0 * kSamples;
    const int bandPixelRows = int(std::max<qint64>(1, kBandSamples / (qint64(m_stride) * kSamples)));
    for (int bandTop = area.row0; bandTop < area.row1; bandTop += bandPixelRows) {
        const int bandBottom = std::min(area.row1, bandTop + bandPixelRows);
        const Clip clip{m_bandColumn, area.column1 * kSamples, bandTop * kSamples, bandBottom * kSamples};
        m_bandRow = clip.y0;
        const size_t samples = size_t(m_stride) * size_t(clip.y1 - clip.y0);
        m_depth.assign(samples, 0.0f);
        m_colour.resize(samples);
        for (int r = clip.y0; r < clip.y1; ++r) {
            auto* line = m_colour.data() + size_t(r - clip.y0) * size_t(m_stride);
            std::fill(line, line + m_stride, m_sampleBackground[size_t(r)]);
        }
        drawFaces(scene, turn, clip);
        if (turn.shadows)
            drawShadow(scene, turn, clip);
        if (m_packed)
            resolveBand<true>(image, bandTop, bandBottom, area.column0, area.column1);
        else
            resolveBand<false>(image, bandTop, bandBottom, area.column0, area.column1);
    }
}

// Calls visit(triangle, a, b, c) for each triangle of the scene with its
// projected corners taken from `points`, leaving out those wholly above or
// below the band.
template <typename Visit>
void PreviewRenderer::forEachTriangleInBand(const PreviewScene& scene, const std::vector<Projected>& points,
                                            const Clip& clip, Visit visit)
{
    size_t base = 0;
    for (const auto& mesh : scene.meshes()) {
        const Projected* corners = points.data() + base;
        for (const PreviewMesh::Triangle& triangle : mesh->triangles) {
            const Projected& a = corners[triangle.a];
            const Projected& b = corners[triangle.b];
            const Projected& c = corners[triangle.c];
            if (std::max({a.y, b.y, c.y}) < float(clip.y0) || std::min({a.y, b.y, c.y}) > float(clip.y1))
                continue;
            visit(triangle, a, b, c);
        }
        base += mesh->vertices.size();
    }
}

void PreviewRenderer::drawFaces(const PreviewScene& scene, const Turn& turn, const Clip& clip)
{
    const auto face = [&](const PreviewMesh::Triangle& triangle, const Projected& a, const Projected& b,
                          const Projected& c) {
        // The winding on the picture (y down) tells which side of the face
        // the viewer sees: the one its normal points to when the area comes
        // out negative. A closed surface hides its faces that turn away; the
        // others are lit from the side the viewer sees.
        const double area = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
        if ((triangle.facing == PreviewMesh::Facing::Outward && area >= 0.0) ||
            (triangle.facing == PreviewMesh::Facing::Inward && area <= 0.0))
            return;
        const double side = area < 0.0 ? 1.0 : -1.0;
        rasterize<false>(a, b, c, litColour(triangle, side, turn.cr, turn.sr), clip);
    };
    forEachTriangleInBand(scene, m_projected, clip, face);
}

void PreviewRenderer::drawShadow(const PreviewScene& scene, const Turn& turn, const Clip& clip)
{
    const auto shadow = [&](const PreviewMesh::Triangle& triangle, const Projected& a, const Projected& b,
                            const Projected& c) {
        if (a.depth == 0.0f || b.depth == 0.0f || c.depth == 0.0f)
            return;
        // Of a closed surface, the faces turned to the light cast its whole shadow.
        const double towardsLight =
            triangle.normal[0] * turn.lightX + triangle.normal[1] * turn.lightY + triangle.normal[2] * kLight.z;
        if ((triangle.facing == PreviewMesh::Facing::Outward && towardsLight < 0.0) ||
            (triangle.facing == PreviewMesh::Facing::Inward && towardsLight > 0.0))
            return;
        rasterize<true>(a, b, c, 0, clip);
    };
    forEachTriangleInBand(scene, m_shadow, clip, shadow);
}

template <bool kShadow>
void PreviewRenderer::rasterize(Projected a, Projected b, Projected c, quint32 colour, const Clip& clip)
{
    double area = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
    if (!(std::fabs(area) > 1e-9))
        return;
    if (area < 0.0) {
        std::swap(b, c);
        area = -area;
    }
    const double top = std::min({a.y, b.y, c.y});
    const double bottom = std::max({a.y, b.y, c.y});
    const int row0 = int(std::clamp(std::ceil(top - 0.5), double(clip.y0), double(clip.y1)));
    const int row1 = int(std::clamp(std::floor(bottom - 0.5) + 1.0, double(clip.y0), double(clip.y1)));
    if (row0 >= row1)
        return;

    // Depth is linear on the picture; its gradient across the triangle.
    const double d0 = a.depth;
    const double gradientX =
        ((double(b.depth) - d0) * (double(c.y) - a.y) - (double(c.depth) - d0) * (double(b.y) - a.y)) / area;
    const double gradientY =
        ((double(c.depth) - d0) * (double(b.x) - a.x) - (double(b.depth) - d0) * (double(c.x) - a.x)) / area;

    const TriangleEdges edges(a.x, a.y, b.x, b.y, c.x, c.y);
    for (int row = row0; row < row1; ++row) {
        const double y = row + 0.5;
        int first = 0, last = 0;
        if (!edges.samples(y, clip.x0, clip.x1, first, last))
            continue;
        const size_t line = size_t(row - m_bandRow) * size_t(m_stride);
        float* depth = m_depth.data() + line;
        quint32* colours = m_colour.data() + line;
        const int begin = first - m_bandColumn;
        const int end = last - m_bandColumn;
        if constexpr (kShadow) {
            fillShadow(depth, colours, begin, end, m_sampleShadow[size_t(row)]);
        } else {
            const float start = float(d0 + gradientX * (first + 0.5 - a.x) + gradientY * (y - a.y));
            fillNearer(depth, colours, begin, end, start, float(gradientX), colour);
        }
    }
}

template <bool kPacked>
void PreviewRenderer::resolveBand(QImage& image, int pixelRow0, int pixelRow1, int pixelColumn0, int pixelColumn1)
{
    for (int py = pixelRow0; py < pixelRow1; ++py) {
        uchar* bytes = image.scanLine(py);
        auto* line = reinterpret_cast<quint32*>(bytes);
        const quint32 plain = m_pixelBackground[size_t(py)];
        if constexpr (kPacked) {
            PreviewPixels::fillPacked(bytes, 0, pixelColumn0, plain);
            PreviewPixels::fillPacked(bytes, pixelColumn1, image.width(), plain);
        } else {
            std::fill(line, line + pixelColumn0, plain);
            std::fill(line + pixelColumn1, line + image.width(), plain);
        }
        const quint32* upper = m_colour.data() + size_t(py * kSamples - m_bandRow) * size_t(m_stride);
        const quint32* lower = upper + m_stride;
        const int pixels = pixelColumn1 - pixelColumn0;
        if constexpr (kPacked) {
            m_resolved.resize(size_t(pixels));
            averageRows(upper, lower, m_resolved.data(), pixels);
            for (int p = 0; p < pixels; ++p)
                PreviewPixels::storePacked(bytes + 3 * (pixelColumn0 + p), m_resolved[size_t(p)]);
        } else {
            averageRows(upper, lower, line + pixelColumn0, pixels);
        }
    }
}

void PreviewRenderer::releaseExcess()
{
    // A huge model once drawn must not keep its buffers for the rest of the run.
    constexpr size_t kKeep = size_t(1) << 20;
    if (m_projected.capacity() > kKeep && m_projected.capacity() > 2 * m_projected.size()) {
        m_projected.shrink_to_fit();
        m_shadow.shrink_to_fit();
    }
}
