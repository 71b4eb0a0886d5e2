#pragma once

// Small helpers the signal tests share: files written and read back whole,
// the names in a folder, and a JobContext that records what a job reported.

#include "support/JobContext.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace signalfixtures {

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<missing>");
    return file.readAll();
}

// Every entry of `folder`, files and folders, sorted.
inline QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Records the progress, the status texts and how often events could run; an
// optional action runs at every yield, so a test can change the files while
// the job is at work.
class RecordingJob : public JobContext {
public:
    QList<qint64> counts;
    QStringList statuses;
    int yields = 0;
    std::function<void()> atYield;

    void yield() override
    {
        ++yields;
        if (atYield)
            atYield();
    }

protected:
    void showProgress(int) override { counts.append(count()); }
    void showStatus(const QString& text) override { statuses.append(text); }
};

}  // namespace signalfixtures
