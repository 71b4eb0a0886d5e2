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
    m_fatal = Failure();
    m_withoutTables = false;
    m_incomplete = false;
    m_database = DatabaseCheck::databaseFile(m_settings.databaseFolder);
    // The folder first, so that the first build in a new folder is locked as well.
    if (!m_settings.databaseFolder.isEmpty())
        QDir().mkpath(QDir::fromNativeSeparators(m_settings.databaseFolder));
    DatabaseLock lock(m_settings.databaseFolder);
    if (!lock.take()) {
        m_result.refused = true;
        m_fatal = Failure(DatabaseLock::buildRefusedGerman(m_database),
                          DatabaseLock::buildRefusedEnglish(m_database, lock.fileName()));
        return failureEnd();
    }
    if (!removeLeftovers() || !openDatabase() || !prepareTables())
        return failureEnd();
    m_gsbFiles.clear();
    m_mod2Files.clear();
    m_filesLoaded = !m_settings.update;
    if (!loadNextIds()) {
        fatal(Fault::Read, QStringLiteral("cannot read the entered files: %1").arg(databaseReason()));
        return failureEnd();
    }

    const PassEnd end = runPasses();
    if (end == PassEnd::Failed)
        return failureEnd();
    if (end == PassEnd::Cancelled) {
        m_result.cancelled = true;
        if (!commitBatch())
            return failureEnd();
        return closingSteps();
    }
    // The normal end; the error log follows once the database is in place.
    if (closing)
        closing();
    if (!writeStatusRows()) {
        fatal(Fault::Finish, QStringLiteral("cannot write the status rows: %1").arg(databaseReason()));
        return failureEnd();
    }
    return closingSteps();
}

bool DatabaseBuild::fatal(Fault fault, const QString& english, const QString& file)
{
    const QString database = Failure::quoted(m_database);
    QString german;
    switch (fault) {
        case Fault::Leftover:
            german = QStringLiteral(
                         "Die Datei %1, die eine abgebrochene Datenbankerstellung hinterlassen hat, lässt "
                         "sich nicht löschen.")
                         .arg(Failure::quoted(file));
            break;
        case Fault::Open:
            german = QStringLiteral("Die Datenbank %1 lässt sich nicht öffnen.").arg(database);
            break;
        case Fault::Create:
            german = QStringLiteral("Die neue Datenbank %1 lässt sich nicht anlegen.").arg(database);
            break;
        case Fault::Tables:
            german = QStringLiteral("Die Tabellen der Datenbank %1 lassen sich nicht anlegen.").arg(database);
            break;
        case Fault::NoTables:
            german = QStringLiteral(
                         "Die Datenbank %1 enthält keine Tabellen und lässt sich deshalb nicht "
                         "aktualisieren. Bitte erstellen Sie sie ohne „Update“.")
                         .arg(database);
            break;
        case Fault::Read:
            german = QStringLiteral("Die Datenbank %1 lässt sich nicht lesen.").arg(database);
            break;
        case Fault::Write:
            german = QStringLiteral("In die Datenbank %1 lässt sich nicht schreiben.").arg(database);
            break;
        case Fault::Enter:
            german = QStringLiteral("Die Dateien lassen sich nicht in die Datenbank %1 eintragen.").arg(database);
            break;
        case Fault::EnterFile:
            german = QStringLiteral("Die geänderte Datei %1 lässt sich nicht in die Datenbank %2 eintragen.")
                         .arg(Failure::quoted(file), database);
            break;
        case Fault::Lost:
            german = QStringLiteral("Die Datenbank %1 hat die Änderungen dieser Erstellung verworfen.").arg(database);
            break;
        case Fault::Finish:
            german = QStringLiteral("Die Datenbank %1 lässt sich nicht abschließen.").arg(database);
            break;
        case Fault::PutInPlace:
            german = QStringLiteral("Die neue Datenbank lässt sich nicht an die Stelle von %1 setzen.").arg(database);
            break;
    }
    m_fatal = Failure(german, english);
    return false;
}

bool DatabaseBuild::removeLeftovers()
{
    // What a full build left that was killed (the lock says none runs now)
    // must not be taken for the start of this one.
    const QString partial = m_database + QStringLiteral(".tmp");
    for (const QString& leftover :
         {partial, partial + QStringLiteral(".compacted"), partial + QStringLiteral(".neu")}) {
        if (!clsADO::deleteFile(leftover))
            return fatal(
                Fault::Leftover,
                QStringLiteral("cannot delete %1, left by an earlier build").arg(QDir::toNativeSeparators(leftover)),
                leftover);
    }
    return true;
}

bool DatabaseBuild::openDatabase()
{
    const QString partial = m_database + QStringLiteral(".tmp");
    if (!m_settings.update)
        m_partial = partial;
    m_db.file = m_settings.update ? m_database : m_partial;
    if (!m_db.openDB(m_settings.password))
        return fatal(m_settings.update ? Fault::Open : Fault::Create, databaseReason());
    if (!m_settings.update)
        return true;
    // Tables of another layout (an older version's, without the case keys),
    // or without a table or column of this one's, cannot be brought up to
    // date file by file: the update becomes a full build, which replaces
    // them only once it is complete. A file without any of the tables is
    // not taken for a database to update.
    m_withoutTables = !DatabaseSchema::hasTables(m_db);
    const std::optional<DatabaseSchema::LayoutFault> layout =
        m_withoutTables ? std::nullopt : DatabaseSchema::layoutFault(m_db);
    if (layout && !layout->english.isEmpty()) {
        m_db.closeDB();
        m_settings.update = false;
        m_partial = partial;
        m_db.file = m_partial;
        m_result.warning =
            layout->otherVersion
                ? QStringLiteral("the database had the layout of another version and was built anew")
                : QStringLiteral("the database was incomplete and was built anew: %1").arg(layout->english);
        if (!m_db.openDB(m_settings.password))
            return fatal(Fault::Create, databaseReason());
    }
    return true;
}

bool DatabaseBuild::prepareTables()
{
    // The tables and indexes of a new database, the emptied status table
    // and, in an update, the indexes a build of an earlier version may not
    // have made yet are committed together before any file is entered: from
    // here on the database counts as incomplete.
    if (!m_db.BeginTrans())
        return fatal(Fault::Write, databaseReason());
    if (!m_settings.update) {
        for (const QString& statement :
             DatabaseSchema::tableStatements() + QStringList{DatabaseSchema::layoutStatement()}) {
            if (!m_db.execute(statement))
                return fatal(Fault::Tables, QStringLiteral("cannot create the tables: %1").arg(databaseReason()));
        }
    }
    if (!DatabaseSchema::clearStatusRows(m_db))
        return fatal(m_withoutTables ? Fault::NoTables : Fault::Write,
                     QStringLiteral("cannot empty the status table: %1").arg(databaseReason()));
    // Kept up to date row by row: the rows go in by ascending ID and the
    // paths in the order of the scan, which costs less than making the
    // indexes afterwards, and leaves no step at the end that only one
    // processor core can do while the other waits.
    for (const QString& statement : DatabaseSchema::indexStatements()) {
        if (!m_db.execute(statement))
            return fatal(Fault::Tables, QStringLiteral("cannot create the indexes: %1").arg(databaseReason()));
    }
    if (!m_db.CommitTrans())
        return fatal(Fault::Write, databaseReason());
    m_incomplete = m_settings.update;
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

DatabaseBuildResult DatabaseBuild::failureEnd()
{
    m_db.closeDB();
    // The database in place stays as it was.
    if (!m_partial.isEmpty())
        clsADO::deleteFile(m_partial);
    m_job.clearCancel();
    m_job.setStatus(JobStatus(failedText(), QStringLiteral("Failed")));
    // The user learns what became of the database (a refusal says so itself).
    QString german = m_fatal.german();
    if (!m_result.refused && !m_settings.update && QFileInfo::exists(m_database))
        german += QStringLiteral(" Die vorhandene Datenbank ist unverändert.");
    else if (!m_result.refused && m_incomplete)
        german += QStringLiteral(" Sie gilt als fehlerhaft, bis eine Erstellung zu Ende läuft.");
    m_result.failure = Failure(german, m_fatal.english());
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
            warnings.append(QStringLiteral("cannot compact the database: %1").arg(databaseReason()));
        m_db.closeDB();
        if (!m_partial.isEmpty() && !putInPlace())
            return failureEnd();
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
    return fatal(Fault::PutInPlace,
                 QStringLiteral("cannot put the new database in the place of %1: %2; the database there is unchanged")
                     .arg(QDir::toNativeSeparators(m_database), error));
}
