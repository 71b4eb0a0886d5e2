#pragma once

#include "support/Failure.h"

#include <QFile>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class QFileInfo;

// The folder a catalogue is written into, which is often one the user keeps
// other things in (the home folder, a desktop with its "Bilder"). The
// catalogue replaces only what it wrote itself: it keeps a record of every
// file it writes there (".trassomat-katalog", one path a line), made before
// the file itself, so that a run that was killed leaves a record of all it
// wrote. A run refuses a folder whose "Kata1", "Kata2" or "Bilder", or whose
// files under the catalogue's names, hold anything the catalogue did not
// write. Links there are removed, never followed.
//
// A catalogue written before the record existed counts as the catalogue's
// where its files are what a catalogue writes: pages that carry the
// catalogue's generator mark, its GIF pictures, its log, the search's data
// file with its first line, and pictures named after the models of the
// database.
class CatalogueTarget {
public:
    // The models of the database, each the path of its file below the
    // resource folder without its last four characters, "/" between folders
    // and case-folded ("immobilien/häuser alt/stall").
    using ModelNames = std::function<QSet<QString>()>;

    explicit CatalogueTarget(const QString& folder);
    ~CatalogueTarget();
    CatalogueTarget(const CatalogueTarget&) = delete;
    CatalogueTarget& operator=(const CatalogueTarget&) = delete;

    // Symbolic links and, on Windows, junctions: removed, never entered.
    static bool isLink(const QFileInfo& info);
    // Removes a file or a link, read-only ones too; true when it is gone.
    static bool removeFile(const QString& path);

    // The record's name in the target folder.
    static const QString& recordName();
    // The names the catalogue writes into the target folder itself, and its
    // three folders there; both compared without regard to case.
    static const QStringList& ownFiles();
    static const QStringList& ownFolders();

    // Looks at everything under the catalogue's names. A failure names the
    // folder or the file that holds what the catalogue did not write;
    // `models` is asked only when a picture is not in the record.
    Failure check(const ModelNames& models);

    // After check: removes the catalogue's folders and files (links as
    // links). False when something could not be removed.
    bool removeOutputs();
    // After check: removes every link under the catalogue's names, so that
    // nothing the run writes goes through one (an update, which keeps the
    // pictures).
    void removeLinks();
    // Before an update: removes every ".html" file below "Kata1" and "Kata2"
    // (depth first, read-only ones too) and the catalogue's own pages in the
    // folder itself, so that the run writes the pages anew and keeps the
    // pictures. A link there is removed, not entered. Errors are ignored.
    // `yield` is called in every folder; once `cancelled`, no further
    // folder is entered.
    void removePages(const std::function<void()>& yield, const std::function<bool()>& cancelled);

    // Begins the record anew, with the files check accepted that are still
    // there (the pictures an update keeps). It replaces the old record on
    // disk with the first file recorded.
    void startRecord();
    // Adds `path`, a file below the folder, to the record before it is
    // written; the folder is made when it is missing.
    Failure record(const QString& path);

private:
    Failure readRecord();
    QString key(const QString& relative) const;
    bool isOwn(const QString& relative, const QFileInfo& info);
    bool isOwnPicture(const QString& relative);
    QString foreignBelow(const QString& folder, const QString& relative);
    Failure recordFailure(int error) const;
    Failure writeRecord();

    QString m_folder;
    QSet<QString> m_recorded;  // keys of the record's entries
    QStringList m_accepted;    // relative paths of the files check found to be the catalogue's
    ModelNames m_modelSource;
    QSet<QString> m_models;
    bool m_modelsRead = false;
    QStringList m_kept;  // what the new record begins with
    bool m_started = false;
    QFile m_record;
};
