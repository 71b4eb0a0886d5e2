#include "geometry/ConnectionPictures.h"

#include <gtest/gtest.h>
#include <QColor>
#include <QImage>
#include <functional>

namespace {

// The quarter of a picture that holds track 1 (upper right) or track 2 (lower left).
QImage trackQuarter(const QImage& picture, int track)
{
    return track == 1 ? picture.copy(75, 0, 75, 75) : picture.copy(0, 75, 75, 75);
}

int countPixels(const QImage& image, const std::function<bool(QColor)>& matches)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += matches(image.pixelColor(x, y)) ? 1 : 0;
    }
    return count;
}

bool isWhite(QColor c)
{
    return c.red() == 255 && c.green() == 255 && c.blue() == 255;
}
bool isMarkGreen(QColor c)
{
    return c.green() > 180 && c.red() < 40 && c.blue() < 40;
}
bool isArrowRed(QColor c)
{
    return c.red() > 200 && c.green() < 40 && c.blue() < 40;
}

TEST(ConnectionPictures, FourPicturesOf150PixelsWith24Bits)
{
    for (int number = 101; number <= 104; ++number) {
        const QImage picture = ConnectionPictures::picture(number);
        EXPECT_EQ(picture.size(), QSize(150, 150)) << number;
        EXPECT_EQ(picture.format(), QImage::Format_RGB888) << number;
        EXPECT_EQ(picture.depth(), 24) << number;
        EXPECT_GT(countPixels(picture, isWhite), 100) << "dashed frames in " << number;
        EXPECT_GT(countPixels(picture, isMarkGreen), 40) << "marks in " << number;
        EXPECT_GT(countPixels(picture, isArrowRed), 100) << "arrows in " << number;
    }
    EXPECT_TRUE(ConnectionPictures::picture(100).isNull());
    EXPECT_TRUE(ConnectionPictures::picture(105).isNull());
}

TEST(ConnectionPictures, EachTracksMarkShowsWhichEndIsConnected)
{
    // 101 Ende/Ende, 102 Anfang/Anfang, 103 Ende/Anfang, 104 Anfang/Ende: a
    // track drawn the same way wherever its option is the same, differently
    // where it is not.
    const QImage p101 = ConnectionPictures::picture(101);
    const QImage p102 = ConnectionPictures::picture(102);
    const QImage p103 = ConnectionPictures::picture(103);
    const QImage p104 = ConnectionPictures::picture(104);
    EXPECT_EQ(trackQuarter(p101, 1), trackQuarter(p103, 1));
    EXPECT_EQ(trackQuarter(p102, 1), trackQuarter(p104, 1));
    EXPECT_NE(trackQuarter(p101, 1), trackQuarter(p102, 1));
    EXPECT_EQ(trackQuarter(p101, 2), trackQuarter(p104, 2));
    EXPECT_EQ(trackQuarter(p102, 2), trackQuarter(p103, 2));
    EXPECT_NE(trackQuarter(p101, 2), trackQuarter(p102, 2));

    // A dot is as wide across the track as it is long; the triangle at a
    // start is wider across than the dot and reaches further into the track.
    const auto greenExtent = [](const QImage& quarter) {
        QRect box;
        for (int y = 0; y < quarter.height(); ++y) {
            for (int x = 0; x < quarter.width(); ++x) {
                if (isMarkGreen(quarter.pixelColor(x, y)))
                    box |= QRect(x, y, 1, 1);
            }
        }
        return box;
    };
    const QRect dot = greenExtent(trackQuarter(p101, 1));
    const QRect triangle = greenExtent(trackQuarter(p102, 1));
    EXPECT_LE(std::abs(dot.width() - dot.height()), 1);
    EXPECT_GT(triangle.height(), dot.height());
    EXPECT_GT(triangle.right(), dot.right());
}

}  // namespace
