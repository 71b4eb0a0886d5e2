#include "app/WindowPlacement.h"

#include "shell/SettingKeys.h"
#include "support/SettingValue.h"
#include "support/SettingsStore.h"

#include <algorithm>
#include <cstdlib>

namespace WindowPlacement {

namespace {

// The part of the frame the user drags it by.
constexpr int kTitleHeight = 24;
constexpr int kGrip = 100;
constexpr qint32 kFar = 1 << 20;

}  // namespace

bool reachable(const QRect& frame, const QList<QRect>& available)
{
    const QRect title(frame.left(), frame.top(), frame.width(), kTitleHeight);
    for (const QRect& screen : available) {
        const QRect common = title & screen;
        // The title bar's top on the screen, and a grip of it: half its
        // height and a hand's width.
        if (screen.contains(QPoint(common.left(), title.top())) && common.height() >= kTitleHeight / 2 &&
            common.width() >= std::min(kGrip, frame.width()))
            return true;
    }
    return false;
}

std::optional<QPoint> stored(const SettingsStore& settings, const QSize& size, const QList<QRect>& available)
{
    const std::optional<qint32> left = SettingValue::toInt(SettingKeys::read(settings, SettingKeys::WindowLeft));
    const std::optional<qint32> top = SettingValue::toInt(SettingKeys::read(settings, SettingKeys::WindowTop));
    // Far beyond any screen, and no overflow in the rectangle.
    if (!left || !top || std::abs(*left) > kFar || std::abs(*top) > kFar)
        return std::nullopt;
    const QPoint position(*left, *top);
    if (!reachable(QRect(position, size), available))
        return std::nullopt;
    return position;
}

void store(SettingsStore& settings, const QPoint& position)
{
    SettingKeys::write(settings, SettingKeys::WindowLeft, SettingValue::fromInt(position.x()));
    SettingKeys::write(settings, SettingKeys::WindowTop, SettingValue::fromInt(position.y()));
}

}  // namespace WindowPlacement
