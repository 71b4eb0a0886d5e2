/*
 * Turns errno values into a German and an English reason, and paths into the spelling the two
 * languages use. systemReason joins the two lookups, each with its own fallback for a number it
 * doesn't know, so neither text comes back empty. The results carry no file name or full stop,
 * because callers set them into longer sentences.
 */
#include "support/Failure.h"

#include <QDir>
#include <cerrno>
#include <cstring>

namespace {

// The German texts follow the messages Windows gives for the same failures.
const char* germanFor(int error)
{
    switch (error) {
        case ENOENT:
            return "Datei oder Ordner nicht vorhanden";
        case EACCES:
            return "Zugriff verweigert";
        case EPERM:
            return "Vorgang nicht zulässig";
        case ENOTDIR:
            return "Ein Teil des Pfades ist kein Ordner";
        case EISDIR:
            return "Das ist ein Ordner";
        case ELOOP:
            return "Zu viele symbolische Verknüpfungen";
        case ENAMETOOLONG:
            return "Der Dateiname ist zu lang";
        case ENOSPC:
            return "Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden";
#ifdef EDQUOT
        case EDQUOT:
            return "Das Speicherkontingent auf dem Datenträger ist erschöpft";
#endif
        case EFBIG:
            return "Die Datei ist zu groß";
        case EROFS:
            return "Der Datenträger ist schreibgeschützt";
        case EIO:
            return "E/A-Gerätefehler";
        // The limit of one process and that of the whole system share one text.
        case EMFILE:
        case ENFILE:
            return "Zu viele geöffnete Dateien";
        case EBUSY:
        case ETXTBSY:
            return "Die Datei wird von einem anderen Prozess verwendet";
        case EEXIST:
            return "Die Datei ist bereits vorhanden";
        case EXDEV:
            return "Die Datei kann nicht auf einen anderen Datenträger verschoben werden";
        case ENOTEMPTY:
            return "Der Ordner ist nicht leer";
        case ENOMEM:
            return "Nicht genügend Arbeitsspeicher";
        case ENXIO:
        case ENODEV:
            return "Das Gerät ist nicht vorhanden";
        // Null tells systemReason to build a text from the number instead.
        default:
            return nullptr;
    }
}

QString englishFor(int error)
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
    // strerror follows LC_MESSAGES; the command line speaks English.
    if (const char* text = strerrordesc_np(error))
        return QString::fromLatin1(text);
    // strerrordesc_np gives null for a number it doesn't know, so 9999 becomes "error 9999".
    return QStringLiteral("error %1").arg(error);
#else
    // strerror's bytes are in the locale's encoding, not necessarily UTF-8.
    return QString::fromLocal8Bit(std::strerror(error));
#endif
}

}  // namespace

Failure::Reason Failure::systemReason(int error)
{
    // The languages fall back separately: an errno without a case above gives "Systemfehler" with
    // its number in German, beside the C library's full description in English.
    const char* german = germanFor(error);
    return {german ? QString::fromUtf8(german) : QStringLiteral("Systemfehler %1").arg(error), englishFor(error)};
}

QString Failure::quoted(const QString& path)
{
    return QStringLiteral("„") + QDir::toNativeSeparators(path) + QStringLiteral("“");
}

QString Failure::plain(const QString& path)
{
    return QDir::toNativeSeparators(path);
}
