/*
 * Keeps a build and a catalogue off the same model database at the same time, by a QLockFile named
 * after the database file with ".lock" added, so that jobs given the same folder meet at the same
 * lock. The constructor only prepares the lock and take tries once to get it. The destructor of
 * QLockFile releases it, so the object must live as long as the job.
 */
#include "modeldb/DatabaseLock.h"

#include "modeldb/DatabaseCheck.h"
#include "support/Failure.h"

#include <QDir>

DatabaseLock::DatabaseLock(const QString& databaseFolder)
    : m_lock(DatabaseCheck::databaseFile(databaseFolder) + QStringLiteral(".lock"))
{
    // Only a lock whose process is gone is stale: a build may run for hours.
    m_lock.setStaleLockTime(0);
}

bool DatabaseLock::take()
{
    // The timeout of 0 gives the answer at once instead of waiting. Any error but LockFailedError
    // lets the job go on, so true does not prove that the lock is held.
    return m_lock.tryLock(0) || m_lock.error() != QLockFile::LockFailedError;
}

QString DatabaseLock::buildRefusedGerman(const QString& database)
{
    return QStringLiteral(
               "Die Datenbank %1 wird gerade von einem anderen Vorgang erstellt oder für einen "
               "Modellkatalog gelesen. Sie ist unverändert; bitte erstellen Sie sie später noch einmal.")
        .arg(Failure::quoted(database));
}

QString DatabaseLock::buildRefusedEnglish(const QString& database, const QString& lock)
{
    return QStringLiteral(
               "cannot build the database %1: another run is building it or writing a catalogue from it "
               "right now (%2); the database is unchanged, try again later")
        .arg(Failure::plain(database), Failure::plain(lock));
}

QString DatabaseLock::catalogueRefusedGerman(const QString& database)
{
    return QStringLiteral(
               "Die Datenbank %1 wird gerade von einem anderen Vorgang erstellt oder für einen "
               "Modellkatalog gelesen. Bitte erstellen Sie den Katalog später noch einmal.")
        .arg(Failure::quoted(database));
}

QString DatabaseLock::catalogueRefusedEnglish(const QString& database, const QString& lock)
{
    return QStringLiteral(
               "cannot write the catalogue: the database %1 is being built or read for another catalogue "
               "right now (%2); try again later")
        .arg(Failure::plain(database), Failure::plain(lock));
}
