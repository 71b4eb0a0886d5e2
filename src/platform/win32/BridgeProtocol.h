#pragma once

// The line protocol between the program on Linux and trassomat-bridge.exe,
// which runs the window automation under Wine. Plain C++ so that both sides
// (and the test EEP) share it.
//
// One request, one answer, each a single line of UTF-8 ended by "\n". A line
// is a list of fields separated by tabs; inside a field a backslash, a tab, a
// line feed and a carriage return are written as "\\", "\t", "\n" and "\r",
// everything else as it is. Numbers are decimal.
//
//   greeting  trassomat-bridge <TAB> 1          once, when the bridge is ready
//   request   OPERATION <TAB> ARG <TAB> ...      an operation of the Automation
//                                                 interface with its arguments
//   answer    ok <TAB> RESULT                    RESULT empty for operations
//                                                 without a result
//             error <TAB> MESSAGE                a request the bridge cannot read
//
// The bridge ends at the end of its input.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bridge {

inline constexpr std::string_view kGreetingName = "trassomat-bridge";
inline constexpr std::string_view kProtocolVersion = "1";
inline constexpr std::string_view kOk = "ok";
inline constexpr std::string_view kError = "error";

std::string escape(std::string_view field);
// nullopt for a backslash followed by anything but one of the four letters
// above, or at the end of the field.
std::optional<std::string> unescape(std::string_view field);

// The fields joined into one line (without the line feed).
std::string joinFields(const std::vector<std::string>& fields);
// A line (its line feed, and a carriage return before it, already removed)
// split into its fields; nullopt when a field is not escaped correctly.
std::optional<std::vector<std::string>> splitFields(std::string_view line);

// UTF-8 and the platform's wide strings (UTF-16 on Windows, UTF-32
// elsewhere). Invalid sequences and lone surrogates become U+FFFD.
std::wstring wideFromUtf8(std::string_view text);
std::string utf8FromWide(std::wstring_view text);

}  // namespace bridge
