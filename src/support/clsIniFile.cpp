/*
 * Holds INI text in memory as sections with key lines, lets callers query and edit them, and
 * writes them back in a fixed layout. IniFileRead checks and loads a file and hands its bytes to
 * IniFileParse, which fills the section list. Queries and edits look names up in that list, and
 * IniFileWrite encodes the text that normalisedText builds from it. The raw text kept at loading
 * plays no part in writing, so lines the parser skipped are gone after a save. Edits that set
 * m_changed are saved by the destructor when auto-save is on.
 */
#include "support/clsIniFile.h"

#include "support/Cp1252.h"
#include "support/EepPath.h"
#include "support/FileBytes.h"
#include "support/INI_Dateien.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr qint32 kFileNotFound = 53;
constexpr qint32 kFileAccessError = 75;

// Blanks are the space character only: a line indented with a tab is not
// a header or comment.
QString trimBlanks(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == QLatin1Char(' '))
        ++start;
    // Stops at `start`, so a line of blanks only gives an empty text and not a negative length.
    qsizetype end = text.size();
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

QString trimLeadingBlanks(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start] == QLatin1Char(' '))
        ++start;
    return text.mid(start);
}

bool isBlank(const QString& line)
{
    return trimBlanks(line).isEmpty();
}

// Names are compared whole, blanks included: a section read from "[ Main ]" is found as " MAIN "
// but not as "Main".
bool sameName(const QString& a, const QString& b)
{
    return a.toUpper() == b.toUpper();
}

// "[]" passes and gives an empty name; "[Main] ;x" fails because text follows the bracket.
bool isHeader(const QString& line)
{
    const QString trimmed = trimBlanks(line);
    return trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'));
}

}  // namespace

clsIniFile::~clsIniFile()
{
    if (m_changed && m_autoSave) {
        qint32 number = 0;
        QString description;
        IniFileWrite(number, description);
        m_changed = false;
    }
}

bool clsIniFile::ExistIniFile(const QString& path) const
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(EepPath::resolveCaseInsensitive(path));
    return info.isFile() && !info.isHidden();
}

bool clsIniFile::IniFileRead(const QString& path, qint32& ErrNumber, QString& ErrDescription)
{
    // The name is taken and the old contents dropped before the checks, so after a failed read the
    // object is empty but a later IniFileWrite goes to the new path.
    m_fileName = path;
    m_sections.clear();
    m_sectionsCount = 0;
    m_fileComments.clear();
    m_fileString.clear();
    if (!ExistIniFile(path)) {
        ErrNumber = kFileNotFound;
        ErrDescription = QStringLiteral("Datei nicht gefunden");
        return false;
    }
    QFile file(EepPath::resolveCaseInsensitive(path));
    if (!file.open(QIODevice::ReadOnly)) {
        ErrNumber = kFileAccessError;
        ErrDescription = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    // readAll cannot report an error itself and may return only part of the file, so the state is
    // checked before anything is parsed.
    if (file.error() != QFileDevice::NoError) {
        ErrNumber = kFileAccessError;
        ErrDescription = file.errorString();
        return false;
    }
    IniFileParse(bytes);
    return true;
}

void clsIniFile::IniFileParse(const QByteArray& bytes)
{
    // Cleared here as well, because callers may load bytes directly without going through
    // IniFileRead.
    m_sections.clear();
    m_sectionsCount = 0;
    m_fileComments.clear();
    m_fileString = Cp1252::decode(bytes);
    if (m_fileString.isEmpty())
        return;
    // Only CR LF ends a line; a single LF stays inside the line's text.
    const QStringList lines = m_fileString.split(kCrLf);

    // The file's comments are the marked lines before the first other text. Blank lines between
    // them are dropped, and an indented marker ends the block because the line is tested
    // untrimmed.
    for (const QString& line : lines) {
        if (isBlank(line))
            continue;
        if (!line.startsWith(m_commentChar))
            break;
        m_fileComments += line + kCrLf;
    }

    // The inner loop reads a section's lines without moving `i`; the outer loop then passes over
    // them, as they are not headers. Key lines before the first header belong to no section and
    // are skipped.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!isHeader(lines[i]))
            continue;
        const QString header = trimBlanks(lines[i]);
        Section section;
        section.Name = header.mid(1, header.size() - 2);
        QStringList comments;
        for (qsizetype j = i + 1; j < lines.size(); ++j) {
            const QString line = trimLeadingBlanks(lines[j]);
            // An opening bracket is enough to end the section. After an incomplete header such as
            // "[Main", the lines up to the next full header are dropped.
            if (line.startsWith(QLatin1Char('[')))
                break;
            if (line.isEmpty())
                continue;
            // Comment lines are gathered from the whole section, so those standing between keys
            // move up below the header when the text is written.
            if (line.startsWith(m_commentChar)) {
                comments.append(line);
                continue;
            }
            // The first equals sign divides the line: "a=b=c" gives the key "a" and the value
            // "b=c". A line without one is dropped.
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (equals < 0)
                continue;
            Profile profile;
            profile.Key = line.left(equals);
            TrimIniValue(profile.Key);
            profile.Value = line.mid(equals + 1);
            TrimIniValue(profile.Value);
            // "Key=12 ; note" is stored as the value "12 " and the comment " note". The blanks
            // next to the marker are kept, so writing gives "12 ; note" again.
            const qsizetype marker = profile.Value.indexOf(m_commentChar);
            if (marker >= 0) {
                profile.Comment = profile.Value.mid(marker + m_commentChar.size());
                profile.Value.truncate(marker);
            }
            section.Profiles.append(profile);
        }
        section.Comments = comments.join(kCrLf);
        m_sections.append(section);
        ++m_sectionsCount;
    }
}

// The result points into m_sections and must not be used after a section has been added or
// removed.
clsIniFile::Section* clsIniFile::findSection(const QString& name)
{
    for (Section& section : m_sections) {
        if (sameName(section.Name, name))
            return &section;
    }
    return nullptr;
}

const clsIniFile::Section* clsIniFile::findSection(const QString& name) const
{
    for (const Section& section : m_sections) {
        if (sameName(section.Name, name))
            return &section;
    }
    return nullptr;
}

// The result points into the section's list, so it is good only until that list or m_sections
// changes.
clsIniFile::Profile* clsIniFile::findProfile(Section& section, const QString& key)
{
    for (Profile& profile : section.Profiles) {
        if (sameName(profile.Key, key))
            return &profile;
    }
    return nullptr;
}

const clsIniFile::Profile* clsIniFile::findProfile(const Section& section, const QString& key)
{
    for (const Profile& profile : section.Profiles) {
        if (sameName(profile.Key, key))
            return &profile;
    }
    return nullptr;
}

bool clsIniFile::ExistSection(const QString& SectionName) const
{
    return findSection(SectionName) != nullptr;
}

QStringList clsIniFile::GetSectionsNames() const
{
    QStringList names;
    // The count can be set from outside independently of the list, hence the index check below:
    // two sections and a count of 3 give two names and one empty entry.
    const qint32 entries = m_sectionsCount > 0 ? m_sectionsCount : 1;
    for (qint32 k = 0; k < entries; ++k)
        names.append(k < m_sections.size() ? m_sections[k].Name : QString());
    return names;
}

QString clsIniFile::GetSectionComments(const QString& SectionName) const
{
    const Section* section = findSection(SectionName);
    return section ? section->Comments : QString();
}

QStringList clsIniFile::GetSectionProfileKeys(const QString& SectionName) const
{
    QStringList keys;
    if (const Section* section = findSection(SectionName)) {
        for (const Profile& profile : section->Profiles)
            keys.append(profile.Key);
    }
    if (keys.isEmpty())
        keys.append(QString());
    return keys;
}

bool clsIniFile::RenameSection(const QString& OldName, const QString& NewName)
{
    Section* section = findSection(OldName);
    if (!section)
        return false;
    // The new name is not compared with the others; if it is already present, lookups reach
    // whichever section comes first.
    section->Name = NewName;
    m_changed = true;
    return true;
}

bool clsIniFile::RemoveSection(const QString& SectionName)
{
    // Removal needs the position, so findSection is not used. Returning at once leaves later
    // sections of the same name in place.
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        if (sameName(m_sections[i].Name, SectionName)) {
            m_sections.removeAt(i);
            --m_sectionsCount;
            m_changed = true;
            return true;
        }
    }
    return false;
}

bool clsIniFile::ExistProfile(const QString& SectionName, const QString& Key) const
{
    const Section* section = findSection(SectionName);
    return section && findProfile(*section, Key);
}

QString clsIniFile::GetProfile(const QString& SectionName, const QString& Key, QString& Comment,
                               const QString& Default) const
{
    const Section* section = findSection(SectionName);
    const Profile* profile = section ? findProfile(*section, Key) : nullptr;
    if (!profile)
        return Default;
    Comment = profile->Comment;
    // Works on a copy, leaving the stored value as it is. Trimming is needed again here: parsing
    // trimmed before the comment was cut off, and WriteProfile stores values untrimmed.
    QString value = profile->Value;
    return TrimIniValue(value);
}

// Keeps the count in step with the list. Appending may move the sections, so pointers fetched
// earlier must be fetched again.
void clsIniFile::appendSection(const QString& name, const QString& comments)
{
    m_sections.append(Section{name, comments, {}});
    ++m_sectionsCount;
    m_changed = true;
}

bool clsIniFile::WriteSection(const QString& SectionName, const QString& Comments, bool /*UpdateIfExist*/)
{
    // Each line that is neither blank nor marked gets the marker, so that it reads back as a
    // comment: "a" and ";b" become ";a" and ";b". An empty text stays empty.
    QStringList lines = Comments.split(kCrLf);
    for (QString& line : lines) {
        if (!isBlank(line) && !trimLeadingBlanks(line).startsWith(m_commentChar))
            line.prepend(m_commentChar);
    }
    const QString marked = lines.join(kCrLf);
    // An existing section only takes the new comments, whatever UpdateIfExist
    // says; this path has never counted as a change.
    if (Section* section = findSection(SectionName)) {
        section->Comments = marked;
        return true;
    }
    appendSection(SectionName, marked);
    return true;
}

// -1 means the section is missing, 0 that it has no keys.
qint32 clsIniFile::GetProfileCount(const QString& SectionName) const
{
    const Section* section = findSection(SectionName);
    return section ? qint32(section->Profiles.size()) : -1;
}

bool clsIniFile::WriteProfile(const QString& SectionName, const QString& Key, const QString& Value,
                              const QString& Comment, bool AddSectionIfMissing, bool AddProfileIfMissing)
{
    Section* section = findSection(SectionName);
    if (!section) {
        if (!AddSectionIfMissing)
            return false;
        appendSection(SectionName, QString());
        section = &m_sections.last();
    }
    Profile* profile = findProfile(*section, Key);
    if (!profile) {
        if (!AddProfileIfMissing)
            return false;
        section->Profiles.append(Profile());
        profile = &section->Profiles.last();
    }
    // The key is stored again too, so an existing entry takes on the caller's spelling. An empty
    // `Comment` removes the old one.
    profile->Key = Key;
    profile->Value = Value;
    profile->Comment = Comment;
    m_changed = true;
    return true;
}

bool clsIniFile::RenameProfile(const QString& SectionName, const QString& OldKey, const QString& NewKey)
{
    Section* section = findSection(SectionName);
    Profile* profile = section ? findProfile(*section, OldKey) : nullptr;
    if (!profile)
        return false;
    // Value, comment and position in the section stay the same.
    profile->Key = NewKey;
    m_changed = true;
    return true;
}

bool clsIniFile::RemoveProfile(const QString& SectionName, const QString& Key)
{
    Section* section = findSection(SectionName);
    if (!section)
        return false;
    for (qsizetype i = 0; i < section->Profiles.size(); ++i) {
        if (sameName(section->Profiles[i].Key, Key)) {
            section->Profiles.removeAt(i);
            m_changed = true;
            return true;
        }
    }
    return false;
}

QString clsIniFile::normalisedText() const
{
    // File comments already end in CR LF, so the extra one leaves a blank line below them.
    // Sections are separated by a blank line, with none after the last.
    QString text;
    if (!m_fileComments.isEmpty())
        text += m_fileComments + kCrLf;
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        const Section& section = m_sections[i];
        text += QLatin1Char('[') + section.Name + QLatin1Char(']') + kCrLf;
        if (!section.Comments.isEmpty())
            text += section.Comments + kCrLf;
        for (const Profile& profile : section.Profiles) {
            text += profile.Key + QLatin1Char('=') + profile.Value;
            if (!profile.Comment.isEmpty())
                text += m_commentChar + profile.Comment;
            text += kCrLf;
        }
        if (i + 1 < m_sections.size())
            text += kCrLf;
    }
    return text;
}

bool clsIniFile::IniFileWrite(qint32& ErrNumber, QString& ErrDescription, Failure* failure)
{
    // Fills every error output and returns false, so each failing exit is a single return. On
    // success ErrNumber and ErrDescription are not touched; callers must go by the result.
    const auto fail = [&](qint32 number, const Failure& why) {
        ErrNumber = number;
        ErrDescription = why.german();
        if (failure)
            *failure = why;
        return false;
    };
    // IniFileParse sets no name, so an object filled only from bytes ends here.
    if (m_fileName.isEmpty()) {
        return fail(kFileNotFound,
                    Failure(QStringLiteral("Die INI-Datei lässt sich nicht speichern: Kein Dateiname angegeben."),
                            QStringLiteral("cannot write the INI file: no file name given")));
    }
    // Written to a temporary file and then swapped in, so a failed write
    // never leaves the user's file half written.
    const Failure written =
        FileBytes::write(EepPath::resolveCaseInsensitive(m_fileName), Cp1252::encode(normalisedText()));
    if (written.failed())
        return fail(kFileAccessError, written);
    if (failure)
        *failure = Failure();
    // Cleared only after a successful write, so a failed save stays pending and the destructor
    // tries again under auto-save.
    m_changed = false;
    return true;
}
