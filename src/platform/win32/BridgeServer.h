#pragma once

#include <string>
#include <string_view>

namespace win32 {
class WindowAutomation;
}

// The bridge's side of the line protocol (BridgeProtocol.h): requests carried
// out on a window automation. Plain C++; trassomat-bridge.exe runs it on the
// Win32 automation under Wine.
namespace bridge {

// The line the bridge writes once it is ready.
std::string greeting();

// Carries out one request line (without its line feed) and returns the
// answer line (without one). A request that cannot be read (an unknown
// operation, a wrong number of arguments, a number that is none) gets an
// error answer and changes nothing.
std::string serve(win32::WindowAutomation& automation, std::string_view request);

}  // namespace bridge
