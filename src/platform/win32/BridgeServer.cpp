/*
 * Carries out one request line on a win32::WindowAutomation and returns the answer line. The line
 * is split into fields, the first field selects the operation, and the matching branch reads its
 * arguments in order, calls the automation and wraps the result. A request that cannot be read is
 * thrown as a BadRequest from wherever that is noticed and becomes an error answer in serve. This
 * code keeps nothing between requests; lasting settings belong to the automation object passed in.
 */
#include "platform/win32/BridgeServer.h"

#include "platform/win32/BridgeProtocol.h"
#include "platform/win32/WindowAutomation.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace bridge {

namespace {

// A request that cannot be carried out; its text is the error answer.
struct BadRequest {
    std::string message;
};

// The arguments of one request, read in order.
class Arguments {
public:
    // Field 0 is the operation's name, so five arguments mean six fields. The reads below index
    // without a check and rely on this one: `expected` must equal the number of reads the branch
    // makes.
    Arguments(const std::vector<std::string>& fields, size_t expected) : m_fields(fields)
    {
        if (fields.size() != expected + 1)
            throw BadRequest{fields[0] + " takes " + std::to_string(expected) + " argument(s), not " +
                             std::to_string(fields.size() - 1)};
    }

    // Increments first, so the first read takes field 1 and skips the name.
    std::wstring text() { return wideFromUtf8(m_fields[++m_at]); }

    // Reads the next argument as a decimal number between the two limits, both included.
    std::int64_t number(std::int64_t lowest, std::int64_t highest)
    {
        const std::string& field = m_fields[++m_at];
        std::int64_t value = 0;
        const char* end = field.data() + field.size();
        // Accepts a leading minus but no plus sign or blank. "12x" stops at the "x", short of the
        // end, and is refused; a value too large for 64 bits comes back as an error.
        const auto [stop, error] = std::from_chars(field.data(), end, value);
        if (field.empty() || error != std::errc() || stop != end || value < lowest || value > highest)
            throw BadRequest{"argument " + std::to_string(m_at) + " of " + m_fields[0] +
                             " is not a number in range: " + field};
        return value;
    }
    // The limits make the narrowing cast lossless.
    int integer() { return static_cast<int>(number(std::numeric_limits<int>::min(), std::numeric_limits<int>::max())); }
    std::int64_t wide()
    {
        return number(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
    }
    // A control's handle, in the 32 bits SendControlMessage and UpdateControl take.
    std::int32_t handle()
    {
        // The range is signed, so a handle with its top bit set has to arrive as a negative
        // number: -1 is accepted, 4294967295 is not.
        return static_cast<std::int32_t>(
            number(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    }

private:
    // Only a reference, so the fields must outlive this object.
    const std::vector<std::string>& m_fields;
    size_t m_at = 0;
};

// Joining escapes the result, so a text with line breaks or tabs still makes one line of two
// fields.
std::string ok(const std::string& result)
{
    return joinFields({std::string(kOk), result});
}

// The int results of the operations arrive here too, by conversion.
std::string ok(std::int64_t result)
{
    return ok(std::to_string(result));
}

std::string ok(const std::wstring& result)
{
    return ok(utf8FromWide(result));
}

std::string error(const std::string& message)
{
    return joinFields({std::string(kError), message});
}

// The operations on whole windows and the automation's options; none for
// another operation.
std::optional<std::string> carryOutOnWindow(win32::WindowAutomation& a, const std::vector<std::string>& fields)
{
    const std::string& op = fields[0];
    if (op == "WinActivate") {
        Arguments in(fields, 2);
        // Arguments are read into variables first because C++ does not fix the order in which a
        // call's arguments are evaluated: two reads inside one call could swap title and text.
        // Only the last read may stand in the call itself, here and in the other branches.
        const std::wstring title = in.text();
        a.WinActivate(title, in.text());
        return ok(std::string());
    }
    if (op == "WinWaitActive") {
        Arguments in(fields, 3);
        const std::wstring title = in.text();
        const std::wstring text = in.text();
        // The answer is not formed until the wait returns, so the request can take as long as its
        // timeout.
        return ok(a.WinWaitActive(title, text, in.integer()));
    }
    if (op == "WinGetTitle") {
        Arguments in(fields, 2);
        const std::wstring title = in.text();
        return ok(a.WinGetTitle(title, in.text()));
    }
    if (op == "WinExists") {
        Arguments in(fields, 2);
        const std::wstring title = in.text();
        return ok(a.WinExists(title, in.text()));
    }
    if (op == "BlockInput") {
        Arguments in(fields, 1);
        a.BlockInput(in.integer());
        // An operation without a result still answers with two fields, the second one empty.
        return ok(std::string());
    }
    if (op == "Opt") {
        Arguments in(fields, 2);
        const std::wstring option = in.text();
        return ok(a.Opt(option, in.integer()));
    }
    // Means only that the name is not one of these; a wrong argument throws instead.
    return std::nullopt;
}

// The operations on the controls of a window, found by title and text or
// by handle; none for another operation.
std::optional<std::string> carryOutOnControl(win32::WindowAutomation& a, const std::vector<std::string>& fields)
{
    const std::string& op = fields[0];
    if (op == "ControlClick") {
        Arguments in(fields, 5);
        const std::wstring title = in.text();
        const std::wstring text = in.text();
        const std::wstring control = in.text();
        const std::wstring button = in.text();
        return ok(a.ControlClick(title, text, control, button, in.integer()));
    }
    if (op == "ControlCommand") {
        Arguments in(fields, 5);
        const std::wstring title = in.text();
        const std::wstring text = in.text();
        const std::wstring control = in.text();
        const std::wstring command = in.text();
        return ok(a.ControlCommand(title, text, control, command, in.text()));
    }
    if (op == "ControlGetText") {
        Arguments in(fields, 3);
        const std::wstring title = in.text();
        const std::wstring text = in.text();
        return ok(a.ControlGetText(title, text, in.text()));
    }
    if (op == "ControlSetText") {
        Arguments in(fields, 4);
        const std::wstring title = in.text();
        const std::wstring text = in.text();
        const std::wstring control = in.text();
        return ok(a.ControlSetText(title, text, control, in.text()));
    }
    if (op == "ControlGetHandle") {
        Arguments in(fields, 3);
        const std::wstring title = in.text();
        const std::wstring text = in.text();
        return ok(a.ControlGetHandle(title, text, in.text()));
    }
    if (op == "SendControlMessage") {
        Arguments in(fields, 4);
        const std::int32_t handle = in.handle();
        // Unsigned, unlike the handle: 0 to 4294967295, which the 64-bit reader can hold.
        const auto message = static_cast<std::uint32_t>(in.number(0, std::numeric_limits<std::uint32_t>::max()));
        const std::int64_t wParam = in.wide();
        return ok(a.SendControlMessage(handle, message, wParam, in.wide()));
    }
    if (op == "UpdateControl") {
        Arguments in(fields, 1);
        a.UpdateControl(in.handle());
        return ok(std::string());
    }
    return std::nullopt;
}

// Tries the two groups in turn. No name occurs in both, so the order does not affect the answer.
// Names must match exactly, including case.
std::string carryOut(win32::WindowAutomation& a, const std::vector<std::string>& fields)
{
    if (std::optional<std::string> answer = carryOutOnWindow(a, fields))
        return *answer;
    if (std::optional<std::string> answer = carryOutOnControl(a, fields))
        return *answer;
    throw BadRequest{"unknown operation: " + fields[0]};
}

}  // namespace

// Gives the name and the version separated by a tab, without a line feed.
std::string greeting()
{
    return joinFields({std::string(kGreetingName), std::string(kProtocolVersion)});
}

// Takes the line without its line feed and returns the answer without one as well.
std::string serve(win32::WindowAutomation& automation, std::string_view request)
{
    const std::optional<std::vector<std::string>> fields = splitFields(request);
    // Past this check there is at least one field, so reading the name from field 0 is valid. An
    // empty request ends as an unknown operation.
    if (!fields)
        return error("a field is not escaped correctly");
    // Only BadRequest becomes an answer; other exceptions pass on to the caller.
    try {
        return carryOut(automation, *fields);
    } catch (const BadRequest& bad) {
        return error(bad.message);
    }
}

}  // namespace bridge
