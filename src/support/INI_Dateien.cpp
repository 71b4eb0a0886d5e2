/*
 * Reads and edits INI text directly in its Windows-1252 bytes. Each call parses the bytes anew
 * into lines with offsets, takes the first section and the first key that match without regard to
 * case, and then returns the value or splices the bytes at those offsets. Comments, blank lines
 * and unknown text elsewhere therefore survive an edit unchanged. The offsets fit only the bytes
 * they were parsed from, so an edit function changes them once and returns. The functions that
 * take a file name wrap these edits in one load, edit and save sequence, which skips the save when
 * nothing changed.
 */
#include "support/INI_Dateien.h"

#include "support/Cp1252.h"
#include "support/EepPath.h"
#include "support/FileBytes.h"

#include <QFileInfo>
#include <QList>
#include <optional>

namespace {

// The system functions hand back at most 254 characters (255 with the NUL).
constexpr qsizetype kValueLimit = 254;

// A line feed is not in this set: splitLines cuts there, so no line text contains one.
bool isProfileSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\v') || c == QLatin1Char('\f');
}

QString trimProfileSpace(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && isProfileSpace(text[start]))
        ++start;
    qsizetype end = text.size();
    while (end > start && isProfileSpace(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// One line of the file: where its text lies in the bytes and where its line
// break ends, so that edits can keep every other byte.
struct Line {
    qsizetype start = 0;
    qsizetype end = 0;               // end of the text, before "\r\n" or "\n"
    qsizetype next = 0;              // start of the following line
    QString text;                    // trimmed, decoded
    // Unset and empty differ: "[]" is a header with an empty name and still ends the section
    // before it.
    std::optional<QString> section;  // the name when this is a section header
    QString key;                     // the key name of a key line
    // Unset for a line without "=", while "key=" has an empty value.
    std::optional<QString> value;    // the raw value of a key line
};

// The lines cover the bytes without gaps, each `next` being the following `start`. "a=1\r\nb"
// gives start 0, end 3, next 5 and then start 5, end 6, next 6. Empty input gives no lines, and a
// final line break adds no empty one.
QList<Line> splitLines(const QByteArray& bytes)
{
    QList<Line> lines;
    lines.reserve(bytes.count('\n') + 1);
    qsizetype start = 0;
    while (start < bytes.size()) {
        Line line;
        line.start = start;
        qsizetype newline = bytes.indexOf('\n', start);
        line.next = newline < 0 ? bytes.size() : newline + 1;
        line.end = newline < 0 ? bytes.size() : newline;
        if (line.end > start && bytes[line.end - 1] == '\r')
            --line.end;
        line.text = trimProfileSpace(Cp1252::decode(QByteArrayView(bytes).sliced(start, line.end - start)));
        if (line.text.startsWith(QLatin1Char('['))) {
            // The last "]" closes the name, so "[a]b] x" names the section "a]b" and the rest is
            // ignored. Without a "]" the line falls through and is parsed as a key line.
            const qsizetype close = line.text.lastIndexOf(QLatin1Char(']'));
            if (close > 0)
                line.section = trimProfileSpace(line.text.mid(1, close - 1));
        }
        if (!line.section && !line.text.isEmpty() && !line.text.startsWith(QLatin1Char(';'))) {
            // Only the first "=" separates: "a=b=c" has the key "a" and the value "b=c".
            const qsizetype equals = line.text.indexOf(QLatin1Char('='));
            if (equals < 0) {
                line.key = line.text;
            } else {
                line.key = trimProfileSpace(line.text.left(equals));
                line.value = trimProfileSpace(line.text.mid(equals + 1));
            }
        }
        start = line.next;
        lines.append(std::move(line));
    }
    return lines;
}

// The first section of that name: the index of its header and the index
// after its last line.
struct SectionRange {
    qsizetype header = -1;
    qsizetype end = -1;
};

// A later section of the same name is not looked at, for reading or for editing. When nothing
// matches, the header stays -1, which callers test before using the range.
SectionRange findSection(const QList<Line>& lines, const QString& name)
{
    const QString wanted = trimProfileSpace(name);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].section || !sameName(*lines[i].section, wanted))
            continue;
        qsizetype end = i + 1;
        while (end < lines.size() && !lines[end].section)
            ++end;
        return {i, end};
    }
    return {};
}

qsizetype findKey(const QList<Line>& lines, const SectionRange& range, const QString& key)
{
    const QString wanted = trimProfileSpace(key);
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        // Blank lines, comments and lines such as "=x" have an empty key and must not match an
        // empty name.
        if (!lines[i].key.isEmpty() && sameName(lines[i].key, wanted))
            return i;
    }
    return -1;
}

// Starts a new line at the end of `bytes` when the last one has no line break.
void endLastLine(QByteArray& bytes)
{
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        bytes.append("\r\n");
}

}  // namespace

// Changes the caller's string and returns a reference to it. Any run of quotes, blanks and control
// characters goes from both ends, paired or not; quotes inside stay.
QString& TrimIniValue(QString& text)
{
    const auto trimmed = [](QChar c) { return c.unicode() <= 32 || c == QLatin1Char('"'); };
    qsizetype start = 0;
    while (start < text.size() && trimmed(text[start]))
        ++start;
    qsizetype end = text.size();
    while (end > start && trimmed(text[end - 1]))
        --end;
    text = text.mid(start, end - start);
    return text;
}

// A missing section, a missing key, a key without "=" and an empty value all give an empty string,
// so callers cannot tell them apart.
QString ReadIniValueFromBytes(const QByteArray& bytes, const QString& section, const QString& key)
{
    const QList<Line> lines = splitLines(bytes);
    const SectionRange range = findSection(lines, section);
    if (range.header < 0)
        return QString();
    const qsizetype at = findKey(lines, range, key);
    if (at < 0 || !lines[at].value)
        return QString();
    // One matching outer pair goes before the cut, so its quotes do not count towards the limit.
    // This is also the only step that removes single quotes: 'abc ' becomes "abc " here and "abc"
    // after the final trim.
    QString value = *lines[at].value;
    if (value.size() > 1 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    value.truncate(kValueLimit);
    return TrimIniValue(value);
}

QString ReadIniValue(const QString& fileName, const QString& section, const QString& key)
{
    QByteArray bytes;
    if (FileBytes::read(fileName, bytes).failed())
        return QString();
    return ReadIniValueFromBytes(bytes, section, key);
}

namespace IniBytes {

// Three cases: a missing section is appended with its key, an existing key line is rewritten, and
// a missing key is inserted into the section.
QByteArray writeValue(QByteArray bytes, const QString& section, const QString& key, const QString& value)
{
    const QList<Line> lines = splitLines(bytes);
    const SectionRange range = findSection(lines, section);
    const QString keyName = trimProfileSpace(key);
    if (range.header < 0) {
        endLastLine(bytes);
        bytes += Cp1252::encode(QLatin1Char('[') + trimProfileSpace(section) + QStringLiteral("]\r\n") +
                                keyName + QLatin1Char('=') + value + QStringLiteral("\r\n"));
        return bytes;
    }
    const qsizetype at = findKey(lines, range, key);
    if (at >= 0) {
        // The line keeps its indentation and its line break.
        const Line& line = lines[at];
        // The name keeps the file's spelling, but blanks around "=" and at the end go: "  Key = 1"
        // set to 2 becomes "  Key=2".
        qsizetype from = line.start;
        while (from < line.end && isProfileSpace(QLatin1Char(bytes[from])))
            ++from;
        bytes.replace(from, line.end - from, Cp1252::encode(line.key + QLatin1Char('=') + value));
        return bytes;
    }
    // After the section's last non-blank line, so blank lines before the next
    // section stay where they are.
    qsizetype last = range.end - 1;
    // Comments count as text, so the new key goes below a trailing comment. In a section of blank
    // lines the loop stops at the header.
    while (last > range.header && lines[last].text.isEmpty())
        --last;
    const Line& after = lines[last];
    QByteArray insertion;
    // Only the file's last line can lack one: "[s]" becomes "[s]\r\nk=v\r\n".
    if (bytes[after.next - 1] != '\n')  // the line has no line break of its own
        insertion += "\r\n";
    insertion += Cp1252::encode(keyName + QLatin1Char('=') + value + QStringLiteral("\r\n"));
    bytes.insert(after.next, insertion);
    return bytes;
}

// Removes the whole line with its break, so no blank line remains. Without a match the bytes come
// back unchanged, which editFile takes as nothing to save.
QByteArray deleteKey(QByteArray bytes, const QString& section, const QString& key)
{
    const QList<Line> lines = splitLines(bytes);
    const SectionRange range = findSection(lines, section);
    const qsizetype at = range.header < 0 ? -1 : findKey(lines, range, key);
    if (at >= 0)
        bytes.remove(lines[at].start, lines[at].next - lines[at].start);
    return bytes;
}

QByteArray deleteSection(QByteArray bytes, const QString& section)
{
    const QList<Line> lines = splitLines(bytes);
    const SectionRange range = findSection(lines, section);
    if (range.header >= 0) {
        // Everything up to the next header goes, including comments placed just above that header.
        // An empty section works too, since its last line is the header itself.
        const qsizetype from = lines[range.header].start;
        bytes.remove(from, lines[range.end - 1].next - from);
    }
    return bytes;
}

}  // namespace IniBytes

namespace {

// Loads the file (a missing one reads as empty), edits it and saves it when
// the edit changed something.
template <typename Edit>
qint32 editFile(const QString& fileName, bool createMissing, Failure* failure, Edit edit)
{
    const auto fail = [failure](const Failure& why) {
        if (failure)
            *failure = why;
        return 0;
    };
    // Cleared first, so that a failure from an earlier call does not outlast a success.
    if (failure)
        *failure = Failure();
    if (fileName.isEmpty()) {
        return fail(Failure(QStringLiteral("Die INI-Datei lässt sich nicht ändern: Kein Dateiname angegeben."),
                            QStringLiteral("cannot change the INI file: no file name given")));
    }
    const QString path = EepPath::resolveCaseInsensitive(fileName);
    const bool exists = QFileInfo::exists(path);
    // Deleting from a missing file counts as done.
    if (!createMissing && !exists)
        return 1;
    QByteArray bytes;
    if (exists) {
        // An existing file that cannot be read must stop here: editing the empty bytes instead
        // would replace its whole content.
        const Failure unreadable = FileBytes::read(path, bytes);
        if (unreadable.failed())
            return fail(unreadable);
    }
    const QByteArray edited = edit(bytes);
    // Setting a value that already stands as "k=1" leaves the file untouched, whereas "k = 1" is
    // rewritten without the blanks.
    if (edited == bytes && exists)
        return 1;
    const Failure unwritten = FileBytes::write(path, edited);
    if (unwritten.failed())
        return fail(unwritten);
    return 1;
}

}  // namespace

qint32 WriteIniValue(const QString& fileName, const QString& section, const QString& key, const QString& value,
                     Failure* failure)
{
    return editFile(fileName, true, failure,
                    [&](const QByteArray& bytes) { return IniBytes::writeValue(bytes, section, key, value); });
}

qint32 DeleteIniKey(const QString& fileName, const QString& section, const QString& key, Failure* failure)
{
    // A key that is not there also returns 1; 0 means that the file could not be named, read or
    // written.
    return editFile(fileName, false, failure,
                    [&](const QByteArray& bytes) { return IniBytes::deleteKey(bytes, section, key); });
}

qint32 DeleteIniSection(const QString& fileName, const QString& section, Failure* failure)
{
    return editFile(fileName, false, failure,
                    [&](const QByteArray& bytes) { return IniBytes::deleteSection(bytes, section); });
}
