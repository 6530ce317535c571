// The debugger: whether one is attached, its output window, and the breakpoint trap.
#pragma once

#include "platform/core/types.h"

#include <functional>
#include <string>
#include <string_view>

namespace win {

// True when a tracer is attached to the process (TracerPid in /proc/self/status).
BOOL IsDebuggerPresent();
// Sends the text to the debugger's output sink; without a debugger it is dropped.
void OutputDebugStringA(LPCSTR text);
void OutputDebugStringW(LPCWSTR text);
// Stops at a breakpoint and goes on when the debugger continues; without a debugger the
// process ends on the trap signal.
void DebugBreak();

using DebugOutputSink = std::function<void(std::string_view)>;
// Replaces where debugger output goes (stderr while a debugger is attached, by default); an empty
// sink restores the default. Answers the previous sink.
DebugOutputSink set_debug_output_sink(DebugOutputSink sink);
// Makes IsDebuggerPresent answer as told (tests), or read the process state again (-1).
void override_debugger_present(int present);

// The readable form of a compiler's type or symbol name ("N5zorva3FooE" → "zorva::Foo"); the name
// itself when it is not a mangled one.
std::string demangled_name(const char* mangled);

} // namespace win
