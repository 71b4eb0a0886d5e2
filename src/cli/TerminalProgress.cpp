#include "TerminalProgress.h"

#include "PrintableText.h"

#include <algorithm>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#define TRASSOMAT_ISATTY(fd) _isatty(fd)
#define TRASSOMAT_FILENO(f) _fileno(f)
#else
#include <sys/ioctl.h>
#include <unistd.h>
#define TRASSOMAT_ISATTY(fd) isatty(fd)
#define TRASSOMAT_FILENO(f) fileno(f)
#endif

namespace {

constexpr int kStatusWidth = 30;
constexpr int kBarWidth = 30;
constexpr int kNarrowestBar = 10;
// " [" and "] " around the bar, and "100%".
constexpr int kBarFrame = 4;
constexpr int kPercentWidth = 4;
constexpr int kFallbackColumns = 80;

// The width of the terminal on standard error as it is now (it may have
// been resized since the last line); where the system does not tell, $COLUMNS
// or 80.
int terminalColumns()
{
#ifdef Q_OS_WIN
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) {
        const int columns = info.srWindow.Right - info.srWindow.Left + 1;
        if (columns > 0)
            return columns;
    }
#else
    winsize size{};
    if (::ioctl(TRASSOMAT_FILENO(stderr), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
#endif
    bool ok = false;
    const int columns = qEnvironmentVariableIntValue("COLUMNS", &ok);
    return ok && columns > 0 ? columns : kFallbackColumns;
}

QString cut(const QString& text, int width)
{
    if (text.size() <= width)
        return text;
    if (width < 4)
        return text.left(width);
    return text.left(width - 3) + QStringLiteral("...");
}

}  // namespace

QString TerminalProgress::line(const QString& status, int percent, int columns)
{
    const int room = std::max(columns - 1, 0);
    const QString number = QString::number(std::clamp(percent, 0, 100)).rightJustified(3) + QLatin1Char('%');
    // The bar gives way to the status first, down to its narrowest; below
    // that the bar goes and the status has what the percentage leaves.
    int bar = std::clamp(room - kBarFrame - kPercentWidth - kStatusWidth, kNarrowestBar, kBarWidth);
    int statusRoom = room - kBarFrame - kPercentWidth - bar;
    if (statusRoom < kNarrowestBar) {
        bar = -1;
        statusRoom = room - 1 - kPercentWidth;
    }
    if (statusRoom <= 0)
        return number.left(room);
    // Padded, so that the bar stands in the same place for every short status.
    const QString text = cut(status, statusRoom).leftJustified(std::min(kStatusWidth, statusRoom));
    if (bar < 0)
        return text + QLatin1Char(' ') + number;
    const int filled = std::clamp(percent, 0, 100) * bar / 100;
    return text + QStringLiteral(" [") + QString(filled, QLatin1Char('#')) + QString(bar - filled, QLatin1Char(' ')) +
           QStringLiteral("] ") + number;
}

TerminalProgress::TerminalProgress(QTextStream& stream)
    : m_stream(stream), m_enabled(TRASSOMAT_ISATTY(TRASSOMAT_FILENO(stderr)))
{
}

TerminalProgress::~TerminalProgress()
{
    finishLine();
}

void TerminalProgress::finishLine()
{
    if (m_enabled && m_drawn) {
        m_stream << "\n";
        m_stream.flush();
        m_drawn = false;
        m_shown.clear();
    }
}

void TerminalProgress::showProgress(int percent)
{
    if (percent != m_percent) {
        m_percent = percent;
        draw();
    }
}

void TerminalProgress::showStatus(const QString&)
{
    draw();
}

void TerminalProgress::draw()
{
    if (!m_enabled)
        return;
    // Texts from the job may carry names from EEP's files: no control character reaches the terminal.
    const QString text = printableText(englishStatus());
    const int columns = terminalColumns();
    const QString shown = line(text, m_percent, columns);
    if (m_drawn && shown == m_shown)
        return;
    m_shown = shown;
#ifdef Q_OS_WIN
    // The console may not understand escape sequences: blanks cover what a longer line left.
    m_stream << "\r" << shown.leftJustified(std::max(columns - 1, 0));
#else
    // Back to the line's start, the new line, and away with what a longer one left.
    m_stream << "\r" << shown << "\x1b[K";
#endif
    m_stream.flush();
    m_drawn = true;
}
