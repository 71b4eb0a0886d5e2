// The program's icon as the window system and the desktop get it.

#include "app/AppIcon.h"

#include <gtest/gtest.h>
#include <QPixmap>

namespace {

// Every size is drawn for itself, also those between the usual ones, so no
// size is a blurred copy of another.
TEST(AppIcon, EverySizeIsDrawnForItself)
{
    const QIcon icon = AppIcon::icon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 20, 32, 48, 100, 256}) {
        const QImage shown = icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(shown.size(), QSize(size, size)) << size;
        EXPECT_TRUE(shown == AppIcon::draw(size)) << size;
    }
    // Asked again, the same picture.
    EXPECT_TRUE(icon.pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
                AppIcon::draw(48));
    // The corners stay transparent, the middle is the green tile.
    const QImage picture = AppIcon::draw(64);
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(40, 40)), 255);
}

TEST(AppIcon, ADisabledIconLooksDifferent)
{
    const QIcon icon = AppIcon::icon();
    const QImage normal = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage disabled =
        icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(disabled.size(), QSize(32, 32));
    EXPECT_FALSE(disabled == normal);
}

}  // namespace
