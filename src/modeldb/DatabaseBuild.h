#pragma once

#include "modeldb/BufferedInserts.h"
#include "modeldb/BuildFileReader.h"
#include "modeldb/DatabaseSchema.h"
#include "modeldb/clsADO.h"
#include "support/Failure.h"
#include "support/JobContext.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

// What a build starts from.
struct DatabaseBuildSettings {
    QString resourceFolder;  // EEP's resource folder (respfad); empty when there is none
    QString databaseFolder;
    QString password;
    bool update = false;  // keep the database and enter only new and changed files
    // Read and digest the files on a second thread while the database works.
    bool prefetch = true;
};

struct DatabaseBuildResult {
    // Why the build ended with "Fehler": in German for the window, precisely
    // in English for the command line. No failure when it ended with "Fertig".
    Failure failure;
    // It did not start, as another run holds the database, which is unchanged.
    bool refused = false;
    bool cancelled = false;  // ended with "Fertig" after a cancel request
    QStringList errors;      // the log lines, in the order they occurred
    QString errorLog;        // the written "db_fehler.txt", when there were errors
    QString warning;         // a problem that did not stop it (compaction), in English

    bool failed() const { return failure.failed(); }
};

// The model database build: three passes over EEP's resource folder (models
// ".gsb", meshes ".mod2", track styles ".def"), each file entered completely
// or not at all, then the error log, the six status rows and compaction.
// Progress, the phase texts (German and English) and the cancel request go
// through the job.
//
// What is entered, with which IDs, in which order, and what is logged is the
// same as entering the files one by one, each in a transaction of its own.
// The work is arranged otherwise, for speed:
// - each file is read once, on a second thread while the scan still runs:
//   its digest and its contents come from the same bytes;
// - which files the database holds, with digest and ID, is kept in memory,
//   so an unchanged file costs no query;
// - a file is checked against what the tables take before anything of it is
//   written, so it goes in completely or not at all without a savepoint;
// - rows are written many to a statement, in transactions committed about
//   once a second, so the disk is synced a few times a run, not once a file;
// - the indexes are kept up to date as the rows go in (by ascending ID, the
//   paths in the scan's order), which costs less than making them at the
//   end and leaves no single-threaded step after the last file.
// A full build makes its database beside the one in place, under the name
// of the database followed by ".tmp", and puts it in the database's place
// only when it is complete (status rows written, compacted): a full build
// that fails, is cancelled or is killed leaves the database as it was. (A
// cancelled build where there was none leaves what it entered, which the
// check reports as faulty and an update can complete.) An update changes the
// database in place: its status rows are deleted and committed before
// anything else changes, and written with the last rows in one transaction,
// so an interrupted update leaves a database that opens and that the check
// reports as faulty.
//
// One build at a time per database, and none while a catalogue reads it
// (DatabaseLock): a second is refused before it changes anything.
class DatabaseBuild {
public:
    DatabaseBuild(DatabaseBuildSettings settings, JobContext& job);
    ~DatabaseBuild();

    // Called when the passes are through and the status rows are written next
    // (the button then reads "Datenbank abschließen").
    std::function<void()> closing;

    DatabaseBuildResult run();

    // The status while the passes are through and the build is finishing;
    // `closing` is called before it is shown, for whoever shows it.
    static JobStatus closingStatus();
    // The contents of "db_fehler.txt" for `errors`, at the end time `end`.
    static QString errorLogText(const QStringList& errors, const QDateTime& end);

    static QString finishedText() { return QStringLiteral("Fertig"); }
    static QString failedText() { return QStringLiteral("Fehler"); }

private:
    enum class PassEnd { Done, Cancelled, Failed };
    struct Pass;
    struct FoundFiles;
    struct ScanAhead;
    using Table = DatabaseSchema::Table;

    // What a fault that ends the build kept it from doing; each is told to
    // the user in a German text of its own.
    enum class Fault {
        Leftover,    // deleting what a killed build left (`file`)
        Open,        // opening the database for an update
        Create,      // making the new database of a full build
        Tables,      // creating the tables
        NoTables,    // an update of a file without the tables
        Read,        // reading what the database holds
        Write,       // writing to the database
        Enter,       // entering the files' rows
        EnterFile,   // replacing the rows of a changed file (`file`)
        Lost,        // SQLite gave up the open changes
        Finish,      // writing the status rows
        PutInPlace,  // putting a full build's database in the place of the old one
    };
    // Records the fault that ends the build, `english` saying precisely why;
    // false, for the caller to return.
    bool fatal(Fault fault, const QString& english, const QString& file = QString());
    // SQLite's reason for the last operation that failed, in English.
    QString databaseReason() const { return m_db.failure().english(); }

    // The start: the lock taken, the database open and its tables ready. Each
    // returns false with m_fatal set.
    bool removeLeftovers();
    bool openDatabase();
    bool prepareTables();

    // The three passes, each ended by the first that does not end Done.
    PassEnd runPasses();
    PassEnd runPass(const Pass& pass, const Pass* next, ScanAhead& ahead);
    // Finds the files of a pass and starts reading them.
    void collect(const Pass& pass, FoundFiles& found, JobContext& job);
    PassEnd enterFiles(const Pass& pass, FoundFiles& found);
    bool enterFile(BuildFileKind kind, const QString& path, const QString& key, const QString& nativePath,
                   BuildFileData& data);
    // Each returns false only for a fault that ends the whole build. `key`
    // is the case key of `path` (TextCompare::caseKey).
    bool processModel(const QString& path, const QString& key, const QString& nativePath, BuildFileData& data);
    bool processMesh(const QString& path, const QString& key, const QString& nativePath, BuildFileData& data);
    bool processTrackStyle(const QString& path, const QString& key, const QString& nativePath, BuildFileData& data);

    // The files entered before (in an update), by their path as the tables compare it.
    bool loadFileRows();
    bool openBatch();
    bool commitBatch();
    bool batchLost() const;
    // The data of a changed file, read again when the read-ahead thought it unchanged.
    void ensureParsed(BuildFileData& data, const QString& nativePath, BuildFileKind kind);
    // The IDs the next files get.
    bool loadNextIds();
    // Deletes a file of `fileTable` with its rows; a failure ends the build (`path` names the file).
    bool deleteFile(Table fileTable, qint64 id, const QString& path);
    bool queue(Table table, std::initializer_list<QVariant> values);
    bool flushRows();

    bool writeErrorLog();
    bool writeStatusRows();
    DatabaseBuildResult failureEnd();
    DatabaseBuildResult closingSteps();
    // Puts the finished database of a full build in its place; false with m_fatal set.
    bool putInPlace();

    DatabaseBuildSettings m_settings;
    JobContext& m_job;
    clsADO m_db;
    QString m_database;  // the file the build is for
    QString m_partial;   // the file a full build writes, until it is complete
    DatabaseBuildResult m_result;
    // Mirrors of gsbfiles and mod2files, so that a file is looked up without
    // a query: the digest and ID under the path's case key, as the tables
    // keep them unique.
    struct FileRow {
        QString hash;
        qint64 id = 0;
    };
    QHash<QString, FileRow> m_gsbFiles;
    QHash<QString, FileRow> m_mod2Files;
    bool m_filesLoaded = false;  // the mirrors hold what the database held at the start
    BufferedInserts m_rows;
    qint64 m_nextGsbFileId = 1;
    qint64 m_nextMod2FileId = 1;
    bool m_batchOpen = false;
    QElapsedTimer m_batchTimer;
    // The file held none of the tables when an update opened it.
    bool m_withoutTables = false;
    // The status rows of an update are deleted: until it ends, the database is incomplete.
    bool m_incomplete = false;
    Failure m_fatal;
};
