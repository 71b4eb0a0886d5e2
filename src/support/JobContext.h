#pragma once

#include <QString>
#include <utility>

// A job's status, told in both of the program's languages from the same
// facts, as Failure tells an error: the window shows the German text, the
// command line the English one.
class JobStatus {
public:
    JobStatus() = default;
    JobStatus(QString german, QString english) : m_german(std::move(german)), m_english(std::move(english)) {}

    const QString& german() const { return m_german; }
    const QString& english() const { return m_english; }

private:
    QString m_german;
    QString m_english;
};

// What a long job (scan, database build, terrain, catalogue, signal replacement)
// reports through: a progress maximum and count, a status text, a chance for
// pending events to run, and the cancel request of whoever started it.
class JobContext {
public:
    virtual ~JobContext() = default;

    // The maximum may be set again later, also to a larger value.
    void setMaximum(qint64 maximum);
    qint64 maximum() const { return m_maximum; }
    // Shows `count` as a percentage of the maximum.
    void progress(qint64 count);
    qint64 count() const { return m_count; }
    int percent() const;

    void setStatus(const JobStatus& status);
    // The German text of the status, as the window shows it.
    QString status() const { return m_status.german(); }
    QString englishStatus() const { return m_status.english(); }

    // Lets pending window events run (the GUI), or does nothing (command line).
    virtual void yield() {}

    virtual bool cancelRequested() const { return m_cancel; }
    virtual void requestCancel() { m_cancel = true; }
    virtual void clearCancel() { m_cancel = false; }

protected:
    virtual void showProgress(int /*percent*/) {}
    // Called with the German text; englishStatus() holds the English one.
    virtual void showStatus(const QString& /*german*/) {}

private:
    qint64 m_maximum = 0;
    qint64 m_count = 0;
    JobStatus m_status;
    bool m_cancel = false;
};

// Percentage of `count` in `maximum`, 0 to 100; 0 when there is no maximum.
int percentOf(qint64 count, qint64 maximum);
