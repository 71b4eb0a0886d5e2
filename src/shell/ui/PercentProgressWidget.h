#pragma once

#include <QProgressBar>

// The percent progress bar the tools share: a maximum that can be set and
// raised, and a progress call with the current count.
class PercentProgressWidget : public QProgressBar {
    Q_OBJECT
public:
    explicit PercentProgressWidget(const QString& objectName, QWidget* parent = nullptr);

    void setMax(qint64 maximum);
    qint64 max() const { return m_maximum; }
    void progress(qint64 count);

private:
    qint64 m_maximum = 0;
};
