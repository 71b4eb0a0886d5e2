/*
 * Starts a program under Wine and talks to it over its standard input and output, one line for
 * each request and one for its answer. The constructor waits for the greeting; after that open,
 * state and values go through request, which encodes the fields and checks the answer. Confirmed
 * values take another way: open names a result file for each dialog, and confirmedValues reads
 * that file without asking the process.
 */
#include "FakeEep.h"

#include "SimWindow.h"
#include "WineSession.h"
#include "platform/win32/BridgeProtocol.h"

#include <QDeadlineTimer>
#include <QFile>

namespace {

// Allowed once for the start and again for the greeting, so the constructor can wait up to two
// minutes.
constexpr int kStartMs = 60000;
constexpr int kAnswerMs = 15000;

// The word that tells the program which control to make. Push buttons are split by role, since
// confirming and cancelling need buttons of their own; a kind or role without a case gives a null
// string.
QString kindOf(const SimControl& control)
{
    switch (control.kind) {
        case SimControl::Kind::Label:
            return QStringLiteral("label");
        case SimControl::Kind::Edit:
            return QStringLiteral("edit");
        case SimControl::Kind::ComboBox:
            return QStringLiteral("combo");
        case SimControl::Kind::CheckBox:
            return QStringLiteral("check");
        case SimControl::Kind::ThreeState:
            return QStringLiteral("three");
        case SimControl::Kind::TrackBar:
            return QStringLiteral("trackbar");
        case SimControl::Kind::PushButton:
            switch (control.role) {
                case SimControl::Role::Confirm:
                    return QStringLiteral("ok");
                case SimControl::Role::Cancel:
                    return QStringLiteral("cancel");
                case SimControl::Role::None:
                    return QStringLiteral("button");
            }
    }
    return QString();
}

// The number sent beside the text. Kinds without one send "0", so that every control takes the
// same count of fields.
QString valueOf(const SimControl& control)
{
    switch (control.kind) {
        case SimControl::Kind::ComboBox:
            return QString::number(control.selection);
        case SimControl::Kind::CheckBox:
        case SimControl::Kind::ThreeState:
            return QString::number(control.check);
        case SimControl::Kind::TrackBar:
            return QString::number(control.position);
        default:
            return QStringLiteral("0");
    }
}

QString encode(const QStringList& fields)
{
    std::vector<std::string> parts;
    for (const QString& field : fields)
        parts.push_back(field.toStdString());
    return QString::fromStdString(bridge::joinFields(parts));
}

std::optional<QStringList> decode(const QString& line)
{
    const auto parts = bridge::splitFields(line.toStdString());
    if (!parts)
        return std::nullopt;
    QStringList fields;
    for (const std::string& part : *parts)
        fields.append(QString::fromStdString(part));
    return fields;
}

QMap<QString, QString> pairs(const QStringList& fields)
{
    QMap<QString, QString> values;
    // Stops before a last name without a value: five fields give two entries. Of two equal names
    // the later value stays.
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2)
        values.insert(fields[i], fields[i + 1]);
    return values;
}

}  // namespace

FakeEep::FakeEep(const WineSession& session)
{
    m_process.setProcessEnvironment(session.environment);
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.start(session.wine, {session.fakeEepExe});
    if (!m_process.waitForStarted(kStartMs)) {
        m_error = QStringLiteral("wine does not start: ") + m_process.errorString();
        return;
    }
    const std::optional<QString> greeting = readLine(kStartMs);
    // Compared as a raw line, before any decoding. A missing greeting is an empty optional, which
    // is unequal too, so a timeout also sets the error.
    if (greeting != QStringLiteral("fake-eep\tready"))
        m_error = QStringLiteral("fake-eep.exe did not greet: ") + greeting.value_or(QStringLiteral("(nothing)"));
}

FakeEep::~FakeEep()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks the program to end and closes its input, then waits five seconds before killing it, so
    // that no process outlives the object unnoticed.
    m_process.write("quit\n");
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

std::optional<QString> FakeEep::readLine(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // waitForReadyRead may return with only part of a line, so the loop goes on until a whole one
    // is there, the process ends or the time is up.
    while (!m_process.canReadLine()) {
        if (m_process.state() != QProcess::Running || deadline.hasExpired())
            return std::nullopt;
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    QByteArray line = m_process.readLine();
    // Takes off just the "\n"; a "\r" before it would stay and spoil the comparison with the
    // greeting.
    line.chop(1);
    return QString::fromUtf8(line);
}

std::optional<QStringList> FakeEep::request(const QStringList& fields)
{
    m_process.write((encode(fields) + QLatin1Char('\n')).toUtf8());
    const std::optional<QString> line = readLine(kAnswerMs);
    if (!line)
        return std::nullopt;
    std::optional<QStringList> answer = decode(*line);
    // A timeout, an unreadable line and an answer other than "ok" all look the same to the caller.
    // Of an answer with the fields "ok" and "1", only "1" is handed on.
    if (!answer || answer->value(0) != QLatin1String("ok"))
        return std::nullopt;
    answer->removeFirst();
    return answer;
}

bool FakeEep::open(SimWindow& dialog)
{
    // Numbered by the files noted so far: the first dialog gets dialog1.txt, a second with another
    // title dialog2.txt.
    const QString resultFile = m_results.filePath(QStringLiteral("dialog%1.txt").arg(m_resultFiles.size() + 1));
    m_resultFiles.insert(dialog.title, resultFile);
    QStringList fields{QStringLiteral("open"), dialog.title, WineSession::windowsPath(resultFile)};
    for (const QString& name : dialog.controlNames()) {
        const SimControl& control = *dialog.control(name);
        // Six fields for each control, in the order the program reads them: kind, text, value,
        // minimum, maximum and the items, joined by line breaks into one field.
        fields << kindOf(control) << control.text << valueOf(control) << QString::number(control.minimum)
               << QString::number(control.maximum) << control.items.join(QLatin1Char('\n'));
    }
    const std::optional<QStringList> answer = request(fields);
    return answer && answer->value(0) == QLatin1String("1");
}

QString FakeEep::state(const QString& title)
{
    // An empty string when the request failed, which differs from states such as "open" or
    // "confirmed".
    return request({QStringLiteral("state"), title}).value_or(QStringList()).value(0);
}

QMap<QString, QString> FakeEep::values(const QString& title)
{
    return pairs(request({QStringLiteral("values"), title}).value_or(QStringList()));
}

QMap<QString, QString> FakeEep::confirmedValues(const QString& title) const
{
    QFile file(m_resultFiles.value(title));
    // A title never opened, or a dialog whose file was not written, gives an empty map.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, QString> values;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Only lines of exactly two fields count, which passes over the empty piece that split
        // leaves after a final line break.
        if (const std::optional<QStringList> fields = decode(QString::fromUtf8(line)); fields && fields->size() == 2)
            values.insert(fields->at(0), fields->at(1));
    }
    return values;
}
