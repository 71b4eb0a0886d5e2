#pragma once

#include <QtGlobal>
#include <cstddef>
#include <vector>

// A layout's height map in memory: W × H pixels, x from the left edge, y from
// the top edge. Each pixel holds one height as the 24-bit number
// v = red + 256 × green + 65536 × blue; height = v / 100 − 100. The values
// are added, averaged and compared as integers, never as colour channels.
struct HeightMap {
    static constexpr quint32 kMaxValue = 0xFFFFFF;
    // Height 0.
    static constexpr quint32 kSeaLevel = 10000;

    int width = 0;
    int height = 0;
    // Row by row from the top, `width` values per row.
    std::vector<quint32> values;

    HeightMap() = default;
    HeightMap(int w, int h, quint32 fill = kSeaLevel)
        : width(w), height(h), values(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill)
    {}

    bool isEmpty() const { return width <= 0 || height <= 0; }
    std::size_t index(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }
    quint32 at(int x, int y) const { return values[index(x, y)]; }
    void set(int x, int y, quint32 value) { values[index(x, y)] = value; }

    bool operator==(const HeightMap& other) const = default;
};

// What a pixel can hold: values below 0 become 0, values above 16777215 become 16777215.
inline quint32 clampPixelValue(qint64 value)
{
    if (value < 0)
        return 0;
    if (value > static_cast<qint64>(HeightMap::kMaxValue))
        return HeightMap::kMaxValue;
    return static_cast<quint32>(value);
}
