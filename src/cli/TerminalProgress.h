#pragma once

#include "support/JobContext.h"

#include <QString>
#include <QTextStream>

// The progress of a long job on the command line (terrain, the database
// build, the catalogue, the signal commands): on a terminal, one line on
// standard error with the status text and a bar, redrawn in place when either
// changes and fitted to the terminal's width, so that it never wraps. When
// standard error is not a terminal it draws nothing, so that logs and pipes
// stay clean.
class TerminalProgress : public JobContext {
public:
    // `stream` writes to standard error; the bar shows the English text of
    // the job's status.
    explicit TerminalProgress(QTextStream& stream);
    ~TerminalProgress() override;

    // Whether standard error is a terminal, so the bar is drawn.
    bool drawing() const { return m_enabled; }
    // Ends the bar's line, so that what follows starts on a line of its own.
    void finishLine();

    // The line for `status` at `percent` on a terminal `columns` wide, without
    // the return and the erasing around it: at most columns - 1 characters
    // (a character in the last column would make some terminals wrap), the
    // status cut where it does not fit, the bar narrowed before that.
    static QString line(const QString& status, int percent, int columns);

protected:
    void showProgress(int percent) override;
    void showStatus(const QString& text) override;

private:
    void draw();

    QTextStream& m_stream;
    bool m_enabled;
    bool m_drawn = false;
    int m_percent = -1;
    QString m_shown;
};
