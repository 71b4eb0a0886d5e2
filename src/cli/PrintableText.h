#pragma once

#include <QString>

// A text read from one of EEP's files, made safe to print as one field of one
// line: control characters (line breaks, tabs, escape, NUL, DEL and the C1
// controls) become \xHH, so that a damaged or crafted file can neither forge
// output lines nor send escape sequences to the terminal. Everything else,
// backslashes in EEP's paths included, stays as it is.
QString printableText(const QString& text);
