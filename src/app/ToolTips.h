#pragma once

#include <QString>

class QWidget;

// The German tooltips of the controls whose meaning their caption does not
// make plain, by objectName, and the result boxes that show their whole text
// as a tooltip (a long number does not fit the box).
namespace ToolTips {

// Gives every control of `window` its tooltip.
void apply(QWidget* window);

// The tooltip of the control `objectName`, empty for none.
QString forControl(const QString& objectName);

}  // namespace ToolTips
