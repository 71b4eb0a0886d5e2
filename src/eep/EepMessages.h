#pragma once

#include "shell/EepInstallation.h"
#include "support/Failure.h"

// Failures that several EEP commands share: the German text is the message
// the user sees, the English one says the same for logs and the command line.
namespace EepMessages {

// No dialog became active in EEP while the command waited for one.
inline Failure waitedTooLong(int seconds)
{
    return Failure(QStringLiteral("Sie haben zu lange gewartet!"),
                   QStringLiteral("no EEP property dialog became active within %1 seconds").arg(seconds));
}

// A placed object's dialog that is not a track's: track objects cannot be handled.
inline Failure trackObjectsNotSupported()
{
    return Failure(QStringLiteral("Sorry, Gleisobjekte werden nicht unterstützt!\nSehen Sie bitte ins Handbuch, wie "
                                  "Sie Gleisobjekte nutzen"),
                   QStringLiteral("the open property dialog is a track object's, not a track's; track objects are "
                                  "not supported"));
}

// The command has no dialog layout for `version`.
inline Failure unsupportedVersion(const EepVersion& version)
{
    return Failure(EepInstallation::refusalMessage(),
                   QStringLiteral("EEP version %1 (plugin %2) was not detected or is not supported by this command")
                       .arg(version.version)
                       .arg(version.plugin));
}

}  // namespace EepMessages
