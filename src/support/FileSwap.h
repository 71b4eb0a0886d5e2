#pragma once

#include "support/Failure.h"

#include <QFile>
#include <QString>
#include <memory>

class QLockFile;

// Replaces one file safely: the new content is written completely into a
// file beside it, the old file becomes the backup (where one is kept), and
// the new file takes its place. Whatever fails on the way is undone, so
// that the file is the old one or the new one, never half of either, and an
// older backup is kept until the new file stands. A swap that does not reach
// commit() removes the new file it made.
//
// The swap tells what happened and where the files are; its callers word it.
class FileSwap {
public:
    struct Plan {
        QString target;
        // The new file's name while it is written; empty for a fresh one
        // beside the target (FileBytes::temporarySuffix). A file of this
        // name left by an earlier run is removed first.
        QString temporary;
        // Where the previous file goes; empty to keep none.
        QString backup;
        // A lock that keeps two runs from swapping the same file at once;
        // empty for none.
        QString lock;
        // Forces the new file to the disk before it takes the target's place.
        bool sync = false;
    };

    // The step a swap failed at.
    enum class Step { None, Locked, InTheWay, Create, Write, OldBackup, Backup, PutInPlace };

    struct Report {
        Step failedAt = Step::None;
        Failure::Reason why;
        // The errno value behind `why` where a step tells it (Create), else 0.
        int error = 0;
        // Whether a file stood at the target when the renames began.
        bool hadTarget = false;
        // After a failed PutInPlace: false when the previous file could not
        // be put back either; it is then the backup, and the new one stays
        // as the temporary file.
        bool putBack = true;
        Failure::Reason putBackWhy;
        // Where the older backup lies when it could not return to its name.
        QString parkedBackup;

        bool failed() const { return failedAt != Step::None; }
    };

    explicit FileSwap(Plan plan);
    ~FileSwap();
    FileSwap(const FileSwap&) = delete;
    FileSwap& operator=(const FileSwap&) = delete;

    // Takes the plan's lock. False only when another run holds it; where no
    // lock can be made (a folder without write access) the steps after it
    // fail with the system's reason.
    bool lock();

    // Makes the new file, exclusively and without following a link at its
    // name, after removing what an earlier run left under a fixed name.
    bool create();
    // The new file, open for writing (unbuffered) after create().
    QFile& file() { return m_file; }
    // The name of the new file: the plan's or the fresh one create() chose.
    const QString& temporary() const { return m_temporary; }

    // Gives up the new file: it is removed, nothing else changes.
    void discard();

    // Closes the new file (or takes the plan's temporary file as written by
    // someone else, when create() was not called), gives it the target's
    // permissions, and puts it in place: the older backup waits beside its
    // name, the target becomes the backup, the new file the target, and
    // the older backup goes. A step that fails undoes the ones before it.
    bool commit();

    const Report& report() const { return m_report; }

private:
    bool fail(Step step, const Failure::Reason& why);
    bool finishWriting();
    bool parkOldBackup(QString& parked);
    void restoreBackup(const QString& parked);
    bool backUpTarget(const QString& parked);
    bool putInPlace(const QString& parked, bool backedUp);
    void removeTemporary();

    Plan m_plan;
    QString m_temporary;
    QFile m_file;
    std::unique_ptr<QLockFile> m_lock;
    bool m_created = false;  // this swap made the temporary file and removes it unless committed
    Report m_report;
};
