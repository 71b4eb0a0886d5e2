#pragma once

// Byte-exact height map fixtures built in code, and small helpers the
// landscape tests share.

#include "landscape/HeightMap.h"
#include "landscape/TerrainRandom.h"
#include "support/JobContext.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <deque>
#include <functional>
#include <stdexcept>

namespace fixtures {

// How a fixture bitmap is laid out; the defaults give the file EEP writes.
struct BmpLayout {
    bool topDown = false;
    int infoHeaderSize = 40;  // 12 gives the old core header
    int bitsPerPixel = 24;
    quint32 compression = 0;
    bool unpaddedImageSizeField = true;  // EEP writes W × 3 × H there
    bool dropLastRowPadding = false;
    int extraGapBeforePixels = 0;  // bytes between the headers and the pixels
};

inline void put16(QByteArray& bytes, int at, quint16 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

inline void put32(QByteArray& bytes, int at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

inline QByteArray bmpBytes(const HeightMap& map, const BmpLayout& layout = {})
{
    const int rowData = map.width * 3;
    const int rowSize = (rowData + 3) / 4 * 4;
    const int offset = 14 + layout.infoHeaderSize + layout.extraGapBeforePixels;
    QByteArray pixels;
    for (int row = 0; row < map.height; ++row) {
        const int y = layout.topDown ? row : map.height - 1 - row;
        QByteArray line(rowSize, '\0');
        for (int x = 0; x < map.width; ++x) {
            const quint32 v = map.at(x, y);
            line[3 * x] = char((v >> 16) & 0xFF);  // blue
            line[3 * x + 1] = char((v >> 8) & 0xFF);
            line[3 * x + 2] = char(v & 0xFF);  // red
        }
        if (layout.dropLastRowPadding && row == map.height - 1)
            line.truncate(rowData);
        pixels += line;
    }
    QByteArray bytes(offset, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(bytes, 2, quint32(offset + pixels.size()));
    put32(bytes, 10, quint32(offset));
    put32(bytes, 14, quint32(layout.infoHeaderSize));
    if (layout.infoHeaderSize == 12) {
        put16(bytes, 18, quint16(map.width));
        put16(bytes, 20, quint16(map.height));
        put16(bytes, 22, 1);
        put16(bytes, 24, quint16(layout.bitsPerPixel));
    } else {
        put32(bytes, 18, quint32(map.width));
        put32(bytes, 22, quint32(layout.topDown ? -map.height : map.height));
        put16(bytes, 26, 1);
        put16(bytes, 28, quint16(layout.bitsPerPixel));
        put32(bytes, 30, layout.compression);
        put32(bytes, 34,
              quint32(layout.unpaddedImageSizeField ? rowData * map.height : rowSize * map.height));
    }
    return bytes + pixels;
}

// A map whose every pixel differs, with values across the whole 24-bit range.
inline HeightMap patternMap(int width, int height)
{
    HeightMap map(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            map.set(x, y, quint32((x * 2654435761u + y * 40503u + 7u) & 0xFFFFFF));
    }
    return map;
}

// A gentle terrain around height 0, as real layouts have.
inline HeightMap terrainMap(int width, int height)
{
    HeightMap map(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            map.set(x, y, quint32(9000 + (x * 37 + y * 91) % 2500));
    }
    return map;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A layout "<name>.anl3" with its height map "<name>H.bmp" in `folder`; returns the layout's path.
inline QString makeLayout(const QString& folder, const QString& name, const HeightMap& map,
                          const BmpLayout& layout = {})
{
    const QString anl3 = QDir(folder).filePath(name + QStringLiteral(".anl3"));
    writeFile(anl3, QByteArrayLiteral("<sutrackp/>"));
    writeFile(QDir(folder).filePath(name + QStringLiteral("H.bmp")), bmpBytes(map, layout));
    return anl3;
}

// Random numbers from a script: RandomInt(low, high) with r = value(v, low, high) gives v.
class ScriptedRandom : public RandomSource {
public:
    static double value(int v, int low, int high) { return (v - low + 0.5) / (high - low + 1.0); }

    // The next draw of RandomInt(low, high) gives v.
    ScriptedRandom& then(int v, int low, int high)
    {
        m_values.push_back(value(v, low, high));
        return *this;
    }
    ScriptedRandom& thenRaw(double r)
    {
        m_values.push_back(r);
        return *this;
    }
    // What every draw after the script gives.
    double afterwards = 0.5;
    int draws = 0;

    double next() override
    {
        ++draws;
        if (m_values.empty())
            return afterwards;
        const double r = m_values.front();
        m_values.pop_front();
        return r;
    }
    bool scriptUsedUp() const { return m_values.empty(); }

private:
    std::deque<double> m_values;
};

// Counts the draws of another source.
class CountingRandom : public RandomSource {
public:
    explicit CountingRandom(RandomSource& inner) : m_inner(inner) {}
    double next() override
    {
        ++draws;
        return m_inner.next();
    }
    qint64 draws = 0;

private:
    RandomSource& m_inner;
};

// A job that records what it is told, and can cancel or act at chosen moments.
class RecordingJob : public JobContext {
public:
    QStringList phases;
    QStringList englishPhases;  // the same phases as the command line shows them
    // (phase, count) at every yield
    QList<QPair<QString, qint64>> yields;
    // Called at every yield, e.g. to request a cancel or move a setting.
    std::function<void(RecordingJob&)> onYield;
    // Called whenever the phase text changes.
    std::function<void(RecordingJob&, const QString&)> onPhase;
    // Called at every progress report, also between yields.
    std::function<void(RecordingJob&)> onProgress;

    void yield() override
    {
        yields.append({status(), count()});
        if (onYield)
            onYield(*this);
    }

protected:
    void showProgress(int) override
    {
        if (onProgress)
            onProgress(*this);
    }
    void showStatus(const QString& text) override
    {
        phases.append(text);
        englishPhases.append(englishStatus());
        if (onPhase)
            onPhase(*this, text);
    }
};

}  // namespace fixtures
