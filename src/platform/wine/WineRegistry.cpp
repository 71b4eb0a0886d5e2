#include "platform/wine/WineRegistry.h"

#include "support/EepPath.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QtEndian>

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

// Joins lines that Wine continued with a trailing backslash (long hex values).
QStringList logicalLines(const QByteArray& fileText)
{
    const QStringList physical = QString::fromUtf8(fileText).split(QLatin1Char('\n'));
    QStringList lines;
    QString pending;
    bool continuing = false;
    for (QString line : physical) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (continuing)
            line = line.trimmed();
        pending += line;
        if (pending.endsWith(QLatin1Char('\\')) && !pending.startsWith(QLatin1Char('['))) {
            // Only hex data lines are continued this way; strings escape their own backslashes.
            const qsizetype eq = pending.indexOf(QLatin1Char('='));
            if (eq > 0 && pending.mid(eq + 1).startsWith(QLatin1String("hex"))) {
                pending.chop(1);
                continuing = true;
                continue;
            }
        }
        lines.append(pending);
        pending.clear();
        continuing = false;
    }
    if (!pending.isEmpty())
        lines.append(pending);
    return lines;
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

}  // namespace

WineRegistry::WineRegistry() : m_hives(false) {}

bool WineRegistry::parse(const QByteArray& fileText, quint32 root, QString* error)
{
    // A damaged line costs that line, not the file: Wine itself reads on.
    constexpr int kReported = 3;
    QStringList problems;
    int unreported = 0;
    const QStringList lines = logicalLines(fileText);
    QString currentKey;
    enum class Section { None, Key, Damaged } section = Section::None;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines[n];
        const auto fail = [&](const QString& what) {
            if (problems.size() < kReported)
                problems.append(QStringLiteral("line %1: %2").arg(n + 1).arg(what));
            else
                ++unreported;
        };
        if (n == 0) {
            if (!line.startsWith(QLatin1String("WINE REGISTRY Version"))) {
                fail(QStringLiteral("not a Wine registry file"));
                break;
            }
            continue;
        }
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            qsizetype pos = 1;
            if (!parseEscaped(line, pos, QLatin1Char(']'), currentKey)) {
                fail(QStringLiteral("unterminated key name"));
                // Its values cannot be placed; they go with it.
                section = Section::Damaged;
                continue;
            }
            m_hives.createKey(root, currentKey);
            section = Section::Key;
            continue;
        }
        if (section == Section::Damaged)
            continue;
        if (section == Section::None) {
            fail(QStringLiteral("value outside a key"));
            continue;
        }
        QString name;
        std::optional<RegData> data;
        const QString problem = readValueLine(line, name, data);
        if (!problem.isEmpty())
            fail(problem);
        else if (data)
            m_hives.putValue(root, currentKey, name, *data);
    }
    if (problems.isEmpty())
        return true;
    if (error) {
        *error = problems.join(QLatin1String("; "));
        if (unreported > 0)
            *error += QStringLiteral(" and %1 more").arg(unreported);
    }
    return false;
}

bool WineRegistry::load(const QString& prefixFolder, QString* error)
{
    const struct {
        const char* file;
        quint32 root;
    } hives[] = {{"system.reg", Reg::HKEY_LOCAL_MACHINE}, {"user.reg", Reg::HKEY_CURRENT_USER}};
    QStringList problems;
    for (const auto& hive : hives) {
        const QString path = QDir(prefixFolder).filePath(QString::fromLatin1(hive.file));
        // A link that leads nowhere readable is reported, not taken for a missing file.
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            continue;
        // One hive that cannot be read leaves the other, and a damaged line
        // the rest of its file.
        QByteArray bytes;
        const Failure unreadable = FileBytes::read(path, bytes);
        if (unreadable.failed()) {
            problems.append(unreadable.english());
            continue;
        }
        QString parseError;
        if (!parse(bytes, hive.root, &parseError))
            problems.append(QStringLiteral("%1: %2").arg(path, parseError));
    }
    if (problems.isEmpty())
        return true;
    if (error)
        *error = problems.join(QLatin1String("; "));
    return false;
}

bool WineRegistry::keyExists(quint32 root, const QString& path, bool forWriting) const
{
    if (forWriting)
        return false;
    if (root == Reg::HKEY_CLASSES_ROOT) {
        const QString classesPath = kClasses + QLatin1Char('\\') + path;
        return m_hives.keyExists(Reg::HKEY_CURRENT_USER, classesPath, false) ||
               m_hives.keyExists(Reg::HKEY_LOCAL_MACHINE, classesPath, false);
    }
    return m_hives.keyExists(root, path, false);
}

std::optional<RegData> WineRegistry::queryValue(quint32 root, const QString& path, const QString& name) const
{
    if (root == Reg::HKEY_CLASSES_ROOT) {
        const QString classesPath = kClasses + QLatin1Char('\\') + path;
        if (auto user = m_hives.queryValue(Reg::HKEY_CURRENT_USER, classesPath, name))
            return user;
        return m_hives.queryValue(Reg::HKEY_LOCAL_MACHINE, classesPath, name);
    }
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
