// trassomat-bridge.exe: the Win32 window automation served over standard
// input and output, so that the program on Linux reaches EEP's dialogs under
// Wine (platform/wine/WineBridgeAutomation). One request line in, one answer
// line out (BridgeProtocol.h); it ends at the end of its input.

#ifndef UNICODE
#define UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include "platform/win32/BridgeServer.h"
#include "platform/win32/WindowAutomation.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

namespace {

// One line without its line feed (and a carriage return before it); false at
// the end of the input.
bool readLine(std::FILE* in, std::string& line)
{
    line.clear();
    int c = 0;
    while ((c = std::fgetc(in)) != EOF) {
        if (c == '\n')
            break;
        line += static_cast<char>(c);
    }
    if (c == EOF && line.empty())
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

// Unbuffered by hand: every answer leaves at once, or the other side waits.
bool writeLine(const std::string& line)
{
    const std::string out = line + "\n";
    return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() && std::fflush(stdout) == 0;
}

}  // namespace

int main()
{
    // Text mode would turn "\n" into "\r\n" and swallow bytes of UTF-8.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);

    std::unique_ptr<win32::WindowAutomation> automation = win32::createWindowAutomation();
    if (!writeLine(bridge::greeting()))
        return 1;
    std::string request;
    while (readLine(stdin, request)) {
        if (!writeLine(bridge::serve(*automation, request)))
            return 1;
    }
    // Input released should the other side have ended in the middle of a command.
    automation->BlockInput(0);
    return 0;
}
