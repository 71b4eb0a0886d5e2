/*
 * Writes the catalogue's files through a single QFile, so that at most one is open at a time.
 * create() and append() both end in write(), which switches files when needed, and a recorded
 * failure makes later writes return false at once.
 */
#include "catalogue/CataloguePageFiles.h"

#include "catalogue/CatalogueTarget.h"
#include "support/FileBytes.h"

#include <cerrno>

bool CataloguePageFiles::create(const QString& path, const QByteArray& bytes)
{
    if (m_failure.failed())
        return false;
    const Failure recorded = m_target.record(path);
    if (recorded.failed()) {
        m_failure = recorded;
        return false;
    }
    return write(path, bytes, QIODevice::Truncate);
}

bool CataloguePageFiles::close()
{
    if (!m_file.isOpen())
        return !m_failure.failed();
    // Buffered bytes may reach the disk only here, so a full disk can first show at this point.
    // The error is recorded before close() can change errno or the file's state.
    if (!m_file.flush())
        record(errno);
    m_file.close();
    m_path.clear();
    return !m_failure.failed();
}

bool CataloguePageFiles::write(const QString& path, const QByteArray& bytes, QIODevice::OpenModeFlag mode)
{
    if (m_failure.failed())
        return false;
    // Truncate always opens the file anew, even when it is the one already open.
    if (mode == QIODevice::Truncate || !isOpen(path)) {
        close();
        m_file.setFileName(path);
        m_path = path;
        if (!m_file.open(QIODevice::WriteOnly | mode)) {
            record(errno);
            return false;
        }
    }
    if (!FileBytes::writeAll(m_file, bytes.constData(), bytes.size())) {
        record(errno);
        m_file.close();
        return false;
    }
    return true;
}

void CataloguePageFiles::record(int error)
{
    const Failure::Reason why = FileBytes::reasonAfter(m_file, error);
    m_failure = Failure(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2.")
                            .arg(Failure::quoted(m_file.fileName()), why.german),
                        QStringLiteral("cannot write %1: %2").arg(Failure::plain(m_file.fileName()), why.english));
}
