#include "modeldb/DatabaseBuild.h"

#include "modeldb/DatabaseCheck.h"
#include "modeldb/DatabaseLock.h"
#include "support/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// The start and the end of a build; its passes are in DatabaseBuildPasses.cpp,
// the entering of each file in DatabaseBuildEntries.cpp.

DatabaseBuild::DatabaseBuild(DatabaseBuildSettings settings, JobContext& job)
    : m_settings(std::move(settings)), m_job(job), m_rows(m_db)
{
}

DatabaseBuild::~DatabaseBuild() = default;

JobStatus DatabaseBuild::closingStatus()
{
    return {QStringLiteral("Datenbank abschließen"), QStringLiteral("Finishing the database")};
}

QString DatabaseBuild::errorLogText(const QStringList& errors, const QDateTime& end)
{
    const QString newline = QStringLiteral("\r\n");
    QString text = QStringLiteral("Bei der Datenbankerstellung am ") +
                   end.toString(QStringLiteral("dd.MM.yyyy hh:mm")) +
                   QStringLiteral(" sind folgende Fehler aufgetreten:") + newline;
    text += QString(81, QLatin1Char('=')) + newline + newline;
    for (const QString& error : errors)
        text += error + newline + newline;
    return text;
}

DatabaseBuildResult DatabaseBuild::run()
{
    m_result = DatabaseBuildResult();
    m_partial.clear();
    m_fatal.clear();
    m_database = DatabaseCheck::databaseFile(m_settings.databaseFolder);
    // The folder first, so that the first build in a new folder is locked as well.
    if (!m_settings.databaseFolder.isEmpty())
        QDir().mkpath(QDir::fromNativeSeparators(m_settings.databaseFolder));
    DatabaseLock lock(m_settings.databaseFolder);
    if (!lock.take()) {
        m_result.refusal = DatabaseLock::buildRefusedGerman(m_database);
        return failureEnd(DatabaseLock::buildRefusedEnglish(m_database, lock.fileName()));
    }
    if (!removeLeftovers() || !openDatabase() || !prepareTables())
        return failureEnd(m_fatal);
    m_gsbFiles.clear();
    m_mod2Files.clear();
    m_filesLoaded = !m_settings.update;
    if (!loadNextIds())
        return failureEnd(QStringLiteral("cannot read the entered files: %1").arg(m_db.lastError()));

    const PassEnd end = runPasses();
    if (end == PassEnd::Failed)
        return failureEnd(m_fatal);
    if (end == PassEnd::Cancelled) {
        m_result.cancelled = true;
        if (!commitBatch())
            return failureEnd(m_fatal);
        return closingSteps();
    }
    // The normal end; the error log follows once the database is in place.
    if (closing)
        closing();
    if (!writeStatusRows())
        return failureEnd(QStringLiteral("cannot write the status rows: %1").arg(m_db.lastError()));
    return closingSteps();
}

bool DatabaseBuild::removeLeftovers()
{
    // What a full build left that was killed (the lock says none runs now)
    // must not be taken for the start of this one.
    const QString partial = m_database + QStringLiteral(".tmp");
    for (const QString& leftover :
         {partial, partial + QStringLiteral(".compacted"), partial + QStringLiteral(".neu")}) {
        if (!clsADO::deleteFile(leftover)) {
            m_fatal =
                QStringLiteral("cannot delete %1, left by an earlier build").arg(QDir::toNativeSeparators(leftover));
            return false;
        }
    }
    return true;
}

bool DatabaseBuild::openDatabase()
{
    const QString partial = m_database + QStringLiteral(".tmp");
    if (!m_settings.update)
        m_partial = partial;
    m_db.file = m_settings.update ? m_database : m_partial;
    if (!m_db.openDB(m_settings.password)) {
        m_fatal = m_db.lastError();
        return false;
    }
    // Tables of another layout (an older version's, without the case keys)
    // cannot be brought up to date file by file: the update becomes a full
    // build, which replaces them only once it is complete.
    if (m_settings.update && DatabaseSchema::hasTables(m_db) && DatabaseSchema::hasCurrentLayout(m_db) == false) {
        m_db.closeDB();
        m_settings.update = false;
        m_partial = partial;
        m_db.file = m_partial;
        m_result.warning = QStringLiteral("the database had the layout of another version and was built anew");
        if (!m_db.openDB(m_settings.password)) {
            m_fatal = m_db.lastError();
            return false;
        }
    }
    return true;
}

bool DatabaseBuild::prepareTables()
{
    // The tables and indexes of a new database, the emptied status table
    // and, in an update, the indexes a build of an earlier version may not
    // have made yet are committed together before any file is entered: from
    // here on the database counts as incomplete.
    const auto failed = [this](const QString& what) {
        m_fatal = what.isEmpty() ? m_db.lastError() : what.arg(m_db.lastError());
        return false;
    };
    if (!m_db.BeginTrans())
        return failed(QString());
    if (!m_settings.update) {
        for (const QString& statement :
             DatabaseSchema::tableStatements() + QStringList{DatabaseSchema::layoutStatement()}) {
            if (!m_db.execute(statement))
                return failed(QStringLiteral("cannot create the tables: %1"));
        }
    }
    if (!DatabaseSchema::clearStatusRows(m_db))
        return failed(QStringLiteral("cannot empty the status table: %1"));
    // Kept up to date row by row: the rows go in by ascending ID and the
    // paths in the order of the scan, which costs less than making the
    // indexes afterwards, and leaves no step at the end that only one
    // processor core can do while the other waits.
    for (const QString& statement : DatabaseSchema::indexStatements()) {
        if (!m_db.execute(statement))
            return failed(QStringLiteral("cannot create the indexes: %1"));
    }
    if (!m_db.CommitTrans())
        return failed(QString());
    return true;
}

bool DatabaseBuild::writeErrorLog()
{
    const QString folder = QDir::fromNativeSeparators(m_settings.databaseFolder);
    const QString path = QDir(folder).filePath(QStringLiteral("db_fehler.txt"));
    QFile::remove(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(Cp1252::encode(errorLogText(m_result.errors, QDateTime::currentDateTime())));
    if (!file.commit())
        return false;
    m_result.errorLog = path;
    return true;
}

bool DatabaseBuild::writeStatusRows()
{
    // The last files and all six status rows are committed together: a
    // build that stops before leaves no partial proof of completeness behind.
    if (batchLost() || !flushRows() || (!m_batchOpen && !m_db.BeginTrans()))
        return false;
    m_batchOpen = false;
    return DatabaseSchema::writeStatusRows(m_db) && m_db.CommitTrans();
}

DatabaseBuildResult DatabaseBuild::failureEnd(const QString& reason)
{
    m_db.closeDB();
    // The database in place stays as it was.
    if (!m_partial.isEmpty())
        clsADO::deleteFile(m_partial);
    m_job.clearCancel();
    m_job.setStatus(JobStatus(failedText(), QStringLiteral("Failed")));
    m_result.failed = true;
    m_result.failure = reason;
    return m_result;
}

DatabaseBuildResult DatabaseBuild::closingSteps()
{
    QStringList warnings;
    if (!m_result.warning.isEmpty())
        warnings.append(m_result.warning);
    if (!m_partial.isEmpty() && m_result.cancelled && QFileInfo::exists(m_database)) {
        // A cancelled full build leaves the database it would have replaced.
        m_db.closeDB();
        clsADO::deleteFile(m_partial);
    } else {
        if (!m_db.Compact())
            warnings.append(QStringLiteral("cannot compact the database: %1").arg(m_db.lastError()));
        m_db.closeDB();
        if (!m_partial.isEmpty() && !putInPlace())
            return failureEnd(m_fatal);
    }
    if (!m_result.cancelled && !m_result.errors.isEmpty() && !writeErrorLog())
        warnings.append(QStringLiteral("cannot write the error log %1")
                            .arg(QDir::toNativeSeparators(
                                QDir(m_settings.databaseFolder).filePath(QStringLiteral("db_fehler.txt")))));
    m_result.warning = warnings.join(QStringLiteral("; "));
    m_job.clearCancel();
    m_job.setStatus(JobStatus(finishedText(), QStringLiteral("Done")));
    return m_result;
}

bool DatabaseBuild::putInPlace()
{
    QString error;
    if (clsADO::replaceFile(m_partial, m_database, &error))
        return true;
    m_fatal = QStringLiteral("cannot put the new database in the place of %1: %2; the database there is unchanged")
                  .arg(QDir::toNativeSeparators(m_database), error);
    return false;
}
