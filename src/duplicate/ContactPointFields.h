#pragma once

#include "shell/EepInstallation.h"

#include <QString>
#include <QStringList>

class AutoITCopyPaste;

// EEP's contact-point dialogs: the seven head rows every type shares, and a
// tail chosen by the type (the dialog's title up to its first colon) and the
// layout class of the EepVersion.

// The types that have a tail of their own, in the order they are listed.
const QStringList& contactPointTypesWithTail();

// Appends head and tail to an empty table; a type without a tail (or a
// version class without a column) gives the head alone. False, appending
// nothing, for a version other than 4, 5 or 6.
bool AddContactPointFields(AutoITCopyPaste& table, const QString& type, const EepVersion& version);
