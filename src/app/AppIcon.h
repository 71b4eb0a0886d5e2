#pragma once

#include <QIcon>
#include <QImage>

// The program's icon: a curved track on the maker's green, drawn at any size,
// so that the window, the desktop's menu and the package share one picture
// without an image file to keep in step.
namespace AppIcon {

// The icon as a square picture of `size` pixels, transparent outside its
// rounded corners.
QImage draw(int size);

// The icon in whatever size a desktop asks for, each drawn for its size (not
// scaled) when it is first asked for.
QIcon icon();

}  // namespace AppIcon
