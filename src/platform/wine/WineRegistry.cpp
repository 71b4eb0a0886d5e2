#include "platform/wine/WineRegistry.h"

#include "support/EepPath.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QtEndian>
#include <cstring>
#include <limits>

namespace {

const QString kClasses = QStringLiteral("Software\\Classes");

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Reads a string written by Wine's escaping, from `pos` up to the unescaped
// `end` character. Wine escapes "\\", the delimiter, C escapes (\n, \t, ...),
// \xHHHH for characters above 127 and octal for other control characters.
bool parseEscaped(const QString& line, qsizetype& pos, QChar end, QString& out)
{
    out.clear();
    while (pos < line.size()) {
        const QChar c = line[pos++];
        if (c == end)
            return true;
        if (c != QLatin1Char('\\')) {
            out.append(c);
            continue;
        }
        if (pos >= line.size())
            return false;
        const QChar e = line[pos++];
        switch (e.unicode()) {
        case u'a': out.append(QChar(7)); break;
        case u'b': out.append(QChar(8)); break;
        case u'e': out.append(QChar(27)); break;
        case u'f': out.append(QChar(12)); break;
        case u'n': out.append(QChar(10)); break;
        case u'r': out.append(QChar(13)); break;
        case u't': out.append(QChar(9)); break;
        case u'v': out.append(QChar(11)); break;
        case u'x': {
            char16_t value = 0;
            int digits = 0;
            while (digits < 4 && pos < line.size() && hexDigit(line[pos]) >= 0) {
                value = static_cast<char16_t>(value * 16 + hexDigit(line[pos++]));
                ++digits;
            }
            if (digits == 0)
                out.append(QLatin1Char('x'));
            else
                out.append(QChar(value));
            break;
        }
        default:
            if (e >= QLatin1Char('0') && e <= QLatin1Char('7')) {
                char16_t value = static_cast<char16_t>(e.unicode() - u'0');
                int digits = 1;
                while (digits < 3 && pos < line.size() && line[pos] >= QLatin1Char('0') &&
                       line[pos] <= QLatin1Char('7')) {
                    value = static_cast<char16_t>(value * 8 + (line[pos++].unicode() - u'0'));
                    ++digits;
                }
                out.append(QChar(value));
            } else {
                out.append(e);
            }
        }
    }
    return false;
}

bool parseHexBytes(const QString& text, QByteArray& out)
{
    out.clear();
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& raw : parts) {
        const QString part = raw.trimmed();
        if (part.isEmpty())
            continue;
        bool ok = false;
        const uint value = part.toUInt(&ok, 16);
        if (!ok || value > 0xFF)
            return false;
        out.append(static_cast<char>(value));
    }
    return true;
}

// Parses the data part of a value line (after "="), Wine's forms:
// "text", str(N):"text", dword:XXXXXXXX, hex:.., hex(N):..
bool parseData(const QString& text, RegData& data)
{
    if (text.startsWith(QLatin1Char('"')) || text.startsWith(QLatin1String("str("))) {
        quint32 type = Reg::REG_SZ;
        qsizetype pos = 0;
        if (text.startsWith(QLatin1String("str("))) {
            const qsizetype close = text.indexOf(QLatin1String("):\""));
            if (close < 0)
                return false;
            bool ok = false;
            type = text.mid(4, close - 4).toUInt(&ok, 16);
            if (!ok)
                return false;
            pos = close + 3;
        } else {
            pos = 1;
        }
        QString value;
        if (!parseEscaped(text, pos, QLatin1Char('"'), value))
            return false;
        data = RegData::string(value, type);
        return true;
    }
    if (text.startsWith(QLatin1String("dword:"))) {
        bool ok = false;
        const uint value = text.mid(6).trimmed().toUInt(&ok, 16);
        if (!ok)
            return false;
        data = RegData::dword(static_cast<qint32>(value));
        return true;
    }
    if (text.startsWith(QLatin1String("hex"))) {
        quint32 type = Reg::REG_BINARY;
        qsizetype colon = text.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return false;
        if (text.startsWith(QLatin1String("hex("))) {
            bool ok = false;
            type = text.mid(4, colon - 5).toUInt(&ok, 16);
            if (!ok || text[colon - 1] != QLatin1Char(')'))
                return false;
        } else if (colon != 3) {
            return false;
        }
        data.type = type;
        return parseHexBytes(text.mid(colon + 1), data.bytes);
    }
    return false;
}

// One value line of a key ("NAME"=DATA, @=DATA for the default value):
// its name and its data, no data for a deleted value ("NAME"=-). Returns
// the problem, or an empty text.
QString readValueLine(const QString& line, QString& name, std::optional<RegData>& data)
{
    qsizetype pos = 0;
    if (line.startsWith(QLatin1Char('@'))) {
        pos = 1;
    } else if (line.startsWith(QLatin1Char('"'))) {
        pos = 1;
        if (!parseEscaped(line, pos, QLatin1Char('"'), name))
            return QStringLiteral("unterminated value name");
    } else {
        return QStringLiteral("unexpected text");
    }
    if (pos >= line.size() || line[pos] != QLatin1Char('='))
        return QStringLiteral("missing '=' after the value name");
    const QString dataText = line.mid(pos + 1).trimmed();
    if (dataText == QLatin1String("-"))
        return QString();
    RegData read;
    if (!parseData(dataText, read))
        return QStringLiteral("unreadable value data");
    data = read;
    return QString();
}

// The damaged lines of one parse: the first few by their line, the rest counted.
class Problems {
public:
    void add(qsizetype line, const QString& what)
    {
        if (m_named.size() < kNamed)
            m_named.append(QStringLiteral("line %1: %2").arg(line).arg(what));
        else
            ++m_more;
    }
    bool isEmpty() const { return m_named.isEmpty(); }
    QString text() const
    {
        QString joined = m_named.join(QLatin1String("; "));
        if (m_more > 0)
            joined += QStringLiteral(" and %1 more").arg(m_more);
        return joined;
    }

private:
    static constexpr int kNamed = 3;
    QStringList m_named;
    int m_more = 0;
};

// A key path as the hives compare it: lower case, empty components dropped.
QString comparedPath(const QString& path)
{
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\')).toLower();
}

bool isAtOrBelow(const QString& key, const QString& top)
{
    return top.isEmpty() || key == top ||
           (key.size() > top.size() && key.startsWith(top) && key[top.size()] == QLatin1Char('\\'));
}

// `key` (compared form) as Wine writes it in a key header: plain ASCII with
// every backslash doubled; empty when Wine would escape any other character,
// and headers are then told apart by decoding them.
QByteArray headerForm(const QString& key)
{
    QByteArray form;
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        if (u == u'\\') {
            form += "\\\\";
        } else if (u > 0x20 && u < 0x7F && u != u'[' && u != u']') {
            form += static_cast<char>(u);
        } else if (u == u' ') {
            form += ' ';
        } else {
            return QByteArray();
        }
    }
    return form;
}

char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the key header `line` ("[NAME] TIME") may name the key whose
// header form is `form`, or a key below it, told from the bytes alone so that
// the other headers of a large file are never decoded. Plain ASCII and doubled
// backslashes are the only spelling Wine has for such a name: any other escape
// or byte is left to the decoder.
bool headerMayName(QByteArrayView line, QByteArrayView form)
{
    if (form.isEmpty())
        return true;
    qsizetype at = 1;
    for (qsizetype i = 0; i < form.size();) {
        if (at >= line.size())
            return false;
        const char c = line[at];
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
        if (c == '\\') {
            if (at + 1 >= line.size() || line[at + 1] != '\\')
                return true;
            if (form[i] != '\\')
                return false;
            at += 2;
            i += 2;
            continue;
        }
        if (asciiLower(c) != form[i])
            return false;
        ++at;
        ++i;
    }
    if (at >= line.size() || line[at] == ']')
        return true;
    return at + 1 < line.size() && line[at] == '\\' && line[at + 1] == '\\';
}

// The lines of a .reg text, one at a time, without their line ends;
// `number` counts them from 1 as an editor does.
class RegLines {
public:
    explicit RegLines(QByteArrayView text) : m_next(text.constData()), m_end(m_next + text.size()) {}

    bool read()
    {
        if (m_next >= m_end && number > 0)
            return false;
        const auto* newline = static_cast<const char*>(std::memchr(m_next, '\n', static_cast<size_t>(m_end - m_next)));
        const char* lineEnd = newline ? newline : m_end;
        line = QByteArrayView(m_next, lineEnd - m_next);
        if (line.endsWith('\r'))
            line.chop(1);
        m_next = newline ? newline + 1 : m_end;
        ++number;
        return true;
    }

    QByteArrayView line;
    qsizetype number = 0;

private:
    const char* m_next;
    const char* const m_end;
};

enum class Section { None, Key, Passed, Damaged };

// The section a key's header line begins: the key made in `store` when it is
// `wanted` or below it (or all are wanted), passed over otherwise.
Section enterKey(const RegLines& lines, const QByteArray& form, quint32 root, const QString& wanted,
                 MemoryRegistry& store, Problems& problems, QString& currentKey)
{
    if (!headerMayName(lines.line, form))
        return Section::Passed;
    const QString header = QString::fromUtf8(lines.line);
    qsizetype pos = 1;
    if (!parseEscaped(header, pos, QLatin1Char(']'), currentKey)) {
        problems.add(lines.number, QStringLiteral("unterminated key name"));
        // Its values cannot be placed; they go with it.
        return Section::Damaged;
    }
    if (!wanted.isEmpty() && !isAtOrBelow(comparedPath(currentKey), wanted))
        return Section::Passed;
    store.createKey(root, currentKey);
    return Section::Key;
}

// The value line at `lines`, with the lines that continue it: Wine continues
// long hex values with a trailing backslash; strings escape their own
// backslashes.
QString valueLineAt(RegLines& lines)
{
    QString valueLine = QString::fromUtf8(lines.line);
    while (valueLine.endsWith(QLatin1Char('\\'))) {
        const qsizetype eq = valueLine.indexOf(QLatin1Char('='));
        if (eq <= 0 || !QStringView(valueLine).mid(eq + 1).startsWith(QLatin1String("hex")))
            break;
        valueLine.chop(1);
        if (!lines.read())
            break;
        valueLine += QString::fromUtf8(lines.line).trimmed();
    }
    return valueLine;
}

// Parses the keys of a .reg text into `store` under `root`: all of them when
// `wanted` is empty, else the key `wanted` (compared form) and those below it.
// Only the headers of the other keys are looked at, mostly by their first
// bytes, and their values are passed over line by line.
void parseKeys(QByteArrayView text, quint32 root, const QString& wanted, MemoryRegistry& store, Problems& problems)
{
    const QByteArray form = headerForm(wanted);
    RegLines lines(text);
    lines.read();
    if (!lines.line.startsWith("WINE REGISTRY Version")) {
        problems.add(1, QStringLiteral("not a Wine registry file"));
        return;
    }
    QString currentKey;
    Section section = Section::None;
    while (lines.read()) {
        const QByteArrayView line = lines.line;
        if (line.isEmpty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            section = enterKey(lines, form, root, wanted, store, problems, currentKey);
            continue;
        }
        if (section == Section::Passed || section == Section::Damaged)
            continue;
        const qsizetype number = lines.number;
        if (section == Section::None) {
            problems.add(number, QStringLiteral("value outside a key"));
            continue;
        }
        QString name;
        std::optional<RegData> data;
        const QString problem = readValueLine(valueLineAt(lines), name, data);
        if (!problem.isEmpty())
            problems.add(number, problem);
        else if (data)
            store.putValue(root, currentKey, name, *data);
    }
}

// Hands the text of the file at `path` to `use`. The file is mapped rather
// than read: a prefix's system.reg is megabytes, of which a scan looks at
// little more than the line starts, and the mapping lasts only for the scan
// (Wine replaces the file with a new one rather than rewrite it in place).
template <typename Use>
Failure withFileText(const QString& path, Use use)
{
    QFile file;
    Failure::Reason why;
    const FileBytes::Opened opened = FileBytes::openForReading(path, file, why);
    if (opened != FileBytes::Opened::Yes)
        return FileBytes::openFailure(path, opened, why);
    const qint64 size = file.size();
    if (size > 0) {
        if (uchar* mapped = file.map(0, size)) {
            use(QByteArrayView(reinterpret_cast<const char*>(mapped), size));
            file.unmap(mapped);
            return Failure();
        }
    }
    QByteArray bytes;
    if (!FileBytes::readUpTo(file, std::numeric_limits<qint64>::max(), bytes, why))
        return FileBytes::readFailure(path, why);
    use(QByteArrayView(bytes));
    return Failure();
}

}  // namespace

WineRegistry::WineRegistry() : m_hives(false) {}

bool WineRegistry::parse(const QByteArray& fileText, quint32 root, QString* error)
{
    // A damaged line costs that line, not the file: Wine itself reads on.
    Problems problems;
    parseKeys(fileText, root, QString(), m_hives, problems);
    if (problems.isEmpty())
        return true;
    if (error)
        *error = problems.text();
    return false;
}

bool WineRegistry::load(const QString& prefixFolder, QString* error)
{
    const struct {
        const char* file;
        Hive& hive;
    } hives[] = {{"system.reg", m_machine}, {"user.reg", m_user}};
    QStringList problems;
    for (const auto& [file, hive] : hives) {
        hive = Hive{};
        const QString path = QDir(prefixFolder).filePath(QString::fromLatin1(file));
        // A link that leads nowhere readable is reported, not taken for a missing file.
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            continue;
        // One hive that cannot be read leaves the other.
        bool isRegistry = false;
        const Failure unreadable =
            withFileText(path, [&](QByteArrayView text) { isRegistry = text.startsWith("WINE REGISTRY Version"); });
        if (unreadable.failed()) {
            problems.append(unreadable.english());
        } else if (!isRegistry) {
            problems.append(QStringLiteral("%1: line 1: not a Wine registry file").arg(path));
        } else {
            hive.file = path;
            hive.unread = true;
        }
    }
    if (problems.isEmpty())
        return true;
    if (error)
        *error = problems.join(QLatin1String("; "));
    return false;
}

bool WineRegistry::readKey(quint32 root, const QString& path, QString* error)
{
    QStringList problems;
    if (root == Reg::HKEY_CLASSES_ROOT) {
        require(Reg::HKEY_LOCAL_MACHINE, kClasses + QLatin1Char('\\') + path, &problems);
        require(Reg::HKEY_CURRENT_USER, kClasses + QLatin1Char('\\') + path, &problems);
    } else {
        require(root, path, &problems);
    }
    if (problems.isEmpty())
        return true;
    if (error)
        *error = problems.join(QLatin1String("; "));
    return false;
}

WineRegistry::Hive* WineRegistry::hive(quint32 root) const
{
    if (root == Reg::HKEY_LOCAL_MACHINE)
        return &m_machine;
    if (root == Reg::HKEY_CURRENT_USER)
        return &m_user;
    return nullptr;
}

void WineRegistry::require(quint32 root, const QString& path, QStringList* problems) const
{
    Hive* const loaded = hive(root);
    if (!loaded || !loaded->unread)
        return;
    const QString key = comparedPath(path);
    for (const QString& read : loaded->readKeys) {
        if (isAtOrBelow(key, read))
            return;
    }
    Problems found;
    const Failure unreadable =
        withFileText(loaded->file, [&](QByteArrayView text) { parseKeys(text, root, key, m_hives, found); });
    // Asked again, a key that could not be read then is not read now: the
    // answers of one run do not change.
    loaded->readKeys.append(key);
    if (key.isEmpty())
        loaded->unread = false;
    if (!problems)
        return;
    if (unreadable.failed())
        problems->append(unreadable.english());
    else if (!found.isEmpty())
        problems->append(QStringLiteral("%1: %2").arg(loaded->file, found.text()));
}

bool WineRegistry::keyExists(quint32 root, const QString& path, bool forWriting) const
{
    if (forWriting)
        return false;
    if (root == Reg::HKEY_CLASSES_ROOT) {
        const QString classesPath = kClasses + QLatin1Char('\\') + path;
        require(Reg::HKEY_CURRENT_USER, classesPath);
        require(Reg::HKEY_LOCAL_MACHINE, classesPath);
        return m_hives.keyExists(Reg::HKEY_CURRENT_USER, classesPath, false) ||
               m_hives.keyExists(Reg::HKEY_LOCAL_MACHINE, classesPath, false);
    }
    require(root, path);
    return m_hives.keyExists(root, path, false);
}

std::optional<RegData> WineRegistry::queryValue(quint32 root, const QString& path, const QString& name) const
{
    if (root == Reg::HKEY_CLASSES_ROOT) {
        const QString classesPath = kClasses + QLatin1Char('\\') + path;
        require(Reg::HKEY_CURRENT_USER, classesPath);
        if (auto user = m_hives.queryValue(Reg::HKEY_CURRENT_USER, classesPath, name))
            return user;
        require(Reg::HKEY_LOCAL_MACHINE, classesPath);
        return m_hives.queryValue(Reg::HKEY_LOCAL_MACHINE, classesPath, name);
    }
    require(root, path);
    return m_hives.queryValue(root, path, name);
}

bool WineRegistry::setValue(quint32, const QString&, const QString&, const RegData&)
{
    return false;
}

QString winePrefixFolder()
{
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    if (!prefix.isEmpty())
        return prefix;
    return QDir::home().filePath(QStringLiteral(".wine"));
}

QString wineNativePath(const QString& prefixFolder, const QString& windowsPath)
{
    if (windowsPath.size() < 2 || windowsPath[1] != QLatin1Char(':') || !windowsPath[0].isLetter())
        return QString();
    const QString drive = QDir(prefixFolder).filePath(QStringLiteral("dosdevices/") + windowsPath[0].toLower() +
                                                      QLatin1Char(':'));
    const QFileInfo driveInfo(drive);
    if (!driveInfo.exists() || !driveInfo.isDir())
        return QString();
    // "." and ".." are taken as Windows takes them: ".." never climbs above
    // the drive's root, so no path leads out of the drive's folder.
    QStringList components;
    for (const QString& component : windowsPath.mid(2).split(QRegularExpression(QStringLiteral("[\\\\/]")))) {
        if (component.isEmpty() || component == QLatin1String("."))
            continue;
        if (component == QLatin1String("..")) {
            if (!components.isEmpty())
                components.removeLast();
            continue;
        }
        components.append(component);
    }
    QString native = EepPath::toNative(driveInfo.canonicalFilePath(), components.join(QLatin1Char('\\')));
    while (native.size() > 1 && native.endsWith(QLatin1Char('/')))
        native.chop(1);
    return native;
}
