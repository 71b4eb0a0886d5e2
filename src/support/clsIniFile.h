#pragma once

#include "support/Failure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A whole INI-style file in memory: its leading comments, its sections (in
// file order, duplicates kept) with their comments and key lines. Lookups
// compare section and key names without regard to case; where a name occurs
// twice, the first is meant. Written back in a normalised layout.
//
// The list controls that the original filled directly are not taken here (no
// widgets in the core): callers put the returned lists into their controls.
class clsIniFile {
public:
    struct Profile {
        QString Key;
        QString Value;
        QString Comment;  // without the comment marker
    };
    struct Section {
        QString Name;
        QString Comments;  // comment lines joined by CR LF
        QList<Profile> Profiles;
    };

    clsIniFile() = default;
    // Writes the file when AutoSave and Changed are both set (errors ignored).
    ~clsIniFile();
    clsIniFile(const clsIniFile&) = delete;
    clsIniFile& operator=(const clsIniFile&) = delete;

    bool Changed() const { return m_changed; }
    QString IniFileString() const { return m_fileString; }
    QString IniFileComments() const { return m_fileComments; }
    void setIniFileComments(const QString& vData) { m_fileComments = vData; }
    qint32 SectionsCount() const { return m_sectionsCount; }
    void setSectionsCount(qint32 vData) { m_sectionsCount = vData; }
    QString IniFileName() const { return m_fileName; }
    bool AutoSave() const { return m_autoSave; }
    void setAutoSave(bool vData) { m_autoSave = vData; }
    QString CommentChar() const { return m_commentChar; }
    void setCommentChar(const QString& vData) { m_commentChar = vData; }

    // True for an existing file that is neither hidden nor a folder.
    bool ExistIniFile(const QString& path) const;
    // Loads the file. A missing file gives 53 and "Datei nicht gefunden"; a
    // file that cannot be read gives 75 and the system's message.
    bool IniFileRead(const QString& path, qint32& ErrNumber, QString& ErrDescription);
    // Loads `bytes` (Windows-1252) as IniFileRead loads a file's contents;
    // IniFileName is left as it is.
    void IniFileParse(const QByteArray& bytes);

    bool ExistSection(const QString& SectionName) const;
    // SectionsCount entries (at least one); entries without a section are "".
    QStringList GetSectionsNames() const;
    QString GetSectionComments(const QString& SectionName) const;
    // The section's keys in order; one "" entry when it is missing or has none.
    QStringList GetSectionProfileKeys(const QString& SectionName) const;
    bool RenameSection(const QString& OldName, const QString& NewName);
    bool RemoveSection(const QString& SectionName);

    bool ExistProfile(const QString& SectionName, const QString& Key) const;
    // The trimmed value, with `Comment` set; `Default` (and `Comment`
    // untouched) when the section or key is missing.
    QString GetProfile(const QString& SectionName, const QString& Key, QString& Comment,
                       const QString& Default) const;
    bool WriteSection(const QString& SectionName, const QString& Comments, bool UpdateIfExist);
    qint32 GetProfileCount(const QString& SectionName) const;
    bool WriteProfile(const QString& SectionName, const QString& Key, const QString& Value,
                      const QString& Comment, bool AddSectionIfMissing, bool AddProfileIfMissing);
    bool RenameProfile(const QString& SectionName, const QString& OldKey, const QString& NewKey);
    bool RemoveProfile(const QString& SectionName, const QString& Key);

    // Writes IniFileName in the normalised layout. On failure Changed stays
    // set, ErrNumber is 53 without a file name and 75 for an error of the
    // system, and ErrDescription the German text of the failure, which names
    // the file and the system's reason; `failure` (when given) receives the
    // failure whole, and is empty after a success.
    bool IniFileWrite(qint32& ErrNumber, QString& ErrDescription, Failure* failure = nullptr);

    // The text IniFileWrite would write.
    QString normalisedText() const;
    const QList<Section>& sections() const { return m_sections; }

private:
    Section* findSection(const QString& name);
    const Section* findSection(const QString& name) const;
    static Profile* findProfile(Section& section, const QString& key);
    static const Profile* findProfile(const Section& section, const QString& key);
    void appendSection(const QString& name, const QString& comments);

    QString m_fileName;
    QString m_fileString;
    QString m_fileComments;
    QString m_commentChar = QStringLiteral(";");
    qint32 m_sectionsCount = 0;
    bool m_autoSave = false;
    bool m_changed = false;
    QList<Section> m_sections;
};
