#pragma once

#include <QFrame>

// The frame of one tool on the main window's tab strip.
class ToolFrameWidget : public QFrame {
    Q_OBJECT
public:
    ToolFrameWidget(const QString& objectName, QWidget* parent = nullptr);

    // The tool's start-up work when its tab comes into view.
    virtual void tabShown() {}
};
