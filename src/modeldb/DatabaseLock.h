#pragma once

#include <QLockFile>
#include <QString>

// One job at a time that writes the model database: a build, or a catalogue
// (which writes its description cache while it reads the models), also
// between the window and the command line. Two builds at once would trade
// the file between them; a catalogue during a build would read a database
// that is being replaced and write its cache into the one that goes.
// The lock is a file beside the database ("Trassomat.mdb.lock"); a lock left
// by a run that died is taken over.
class DatabaseLock {
public:
    explicit DatabaseLock(const QString& databaseFolder);
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    // False only when another run holds the lock. Where no lock can be made
    // (a write-protected or missing folder), the job goes on and meets the
    // system's refusal itself.
    bool take();

    QString fileName() const { return m_lock.fileName(); }

    // What a build or a catalogue says when another run holds the lock.
    static QString buildRefusedGerman(const QString& database);
    static QString buildRefusedEnglish(const QString& database, const QString& lock);
    static QString catalogueRefusedGerman(const QString& database);
    static QString catalogueRefusedEnglish(const QString& database, const QString& lock);

private:
    QLockFile m_lock;
};
