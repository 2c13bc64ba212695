#pragma once
// The program's own name: its windows' instance name and the first word of what it says on stderr.

#include <string>
#include <string_view>

namespace platform {

// Set once at the start of main, before any window or helper thread.
void SetProgramName(std::string_view name);
// The name set, else the file name the program runs from.
const std::string& ProgramName();
// The name set, or empty: a window then keeps its class name as its instance name too.
const std::string& WindowInstanceName();

// One line on standard error, as error(3) writes it: "program: what: reason".
void PrintError(std::string_view what, std::string_view reason);

}  // namespace platform
