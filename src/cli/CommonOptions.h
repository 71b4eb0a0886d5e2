#pragma once

#include "platform/SystemEnvironment.h"
#include "support/CliArguments.h"
#include "support/CliSyntax.h"

// The options every command takes, wherever they stand on the line (before
// the "--" that ends the options).
namespace CommonOptions {

const CliSyntax& syntax();

// The common options and the "--" that ends them, for the help texts.
QString describe();

// What the syntax cannot see: an EEP version or plugin the version list does
// not offer (EepVersionOption), --plugin without --eep, a folder option that
// names no existing folder. Empty when all is well.
QString check(const CliArguments& arguments);

// The choices for SystemEnvironment::resolve.
SystemEnvironment::Options environmentOptions(const CliArguments& arguments);

}  // namespace CommonOptions
