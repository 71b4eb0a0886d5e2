#pragma once

#include <QString>

// Messages that several EEP commands share.
namespace EepMessages {

inline QString waitedTooLong()
{
    return QStringLiteral("Sie haben zu lange gewartet!");
}

// A placed object's dialog that is not a track's: track objects cannot be handled.
inline QString trackObjectsNotSupported()
{
    return QStringLiteral(
        "Sorry, Gleisobjekte werden nicht unterstützt!\nSehen Sie bitte ins Handbuch, wie Sie Gleisobjekte "
        "nutzen");
}

}  // namespace EepMessages
