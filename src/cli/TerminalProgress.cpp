#include "TerminalProgress.h"

#include <algorithm>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#define TRASSOMAT_ISATTY(fd) _isatty(fd)
#define TRASSOMAT_FILENO(f) _fileno(f)
#else
#include <unistd.h>
#define TRASSOMAT_ISATTY(fd) isatty(fd)
#define TRASSOMAT_FILENO(f) fileno(f)
#endif

namespace {
constexpr int kStatusWidth = 30;
constexpr int kBarWidth = 30;
}  // namespace

TerminalProgress::TerminalProgress(QTextStream& stream, StatusText statusText)
    : m_stream(stream), m_statusText(std::move(statusText)), m_enabled(TRASSOMAT_ISATTY(TRASSOMAT_FILENO(stderr)))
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
    const int percent = std::max(m_percent, 0);
    const int filled = percent * kBarWidth / 100;
    const QString text = m_statusText ? m_statusText(status()) : status();
    // Padded, so that a shorter text covers a longer one drawn before it.
    m_stream << "\r" << text.leftJustified(kStatusWidth) << " [" << QString(filled, QLatin1Char('#'))
             << QString(kBarWidth - filled, QLatin1Char(' ')) << "] " << QString::number(percent).rightJustified(3)
             << "%";
    m_stream.flush();
    m_drawn = true;
}
