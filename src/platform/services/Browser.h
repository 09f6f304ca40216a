// Opening a web address in the system's browser, and escaping a text for an address.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace pebble {
class Engine;
}

namespace pebble::Browser {

// Starts `xdg-open ADDRESS` as a program with its own argument vector (no shell sees the address), logs the address
// and traces it as "url". Without an xdg-open on PATH: one warning for the run, nothing opened. The headless backend
// has no desktop to open it on, so there it is only logged and traced.
void OpenURL(Engine& pEngine, const std::string& pAddress);

// Starts pProgram with the one argument pAddress, no shell between; the child's id, or -1 (and a warning).
pid_t StartOpener(const std::string& pProgram, const std::string& pAddress);

// Query escaping: UTF-8 bytes; a space becomes '+'; bytes below 32 or above 126 and the reserved characters
// @&;:<>=?"'/\!#%+$,{}|^[]` become '%' and two lower-case hex digits; everything else stays.
std::string EscapeURL(std::string_view pText);

// Tests: receives every address instead of the opener.
void SetOpenerForTests(std::function<void(const std::string&)> pOpener);
void ForgetWarningForTests();  // the missing-opener warning is said once per run

}  // namespace pebble::Browser
