// The signal replacement on arbitrary layout bytes: never a crash, and the
// same tags changed and the same bytes written as the plain reference gives.

#include "SignalReplacementReference.h"
#include "signals/SignalReplacement.h"
#include "support/JobContext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QByteArray layout(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString path = dir.filePath(QStringLiteral("Anlage.anl3"));
    QFile::remove(path + QStringLiteral(".bak"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(layout) != layout.size())
        std::abort();
    file.close();

    // A name without letters outside ASCII is the same in either encoding.
    const QString name = QStringLiteral("Hauptsignal \"A\" & <Hp1>");
    JobContext job;
    const SignalReplacement::Outcome outcome = SignalReplacement::replace(path, QStringLiteral("7"), name, job);
    const SignalReplacementReference::Result expected =
        SignalReplacementReference::copy(layout, QStringLiteral("7"), name);
    if (outcome.kind == SignalReplacement::Outcome::Kind::Failed || outcome.changedTags != expected.changedTags)
        std::abort();
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly))
        std::abort();
    if (written.readAll() != (expected.changedTags > 0 ? expected.output : layout))
        std::abort();
    if (QFile::exists(path + QStringLiteral(".tmp")))
        std::abort();
    return 0;
}
