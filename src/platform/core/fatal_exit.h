// The system's fatal exit paths (a missing library after its message box, a bad command line):
// the process ends at once with the given code. Tests watch it as a death test.
#pragma once

namespace plat {

// Flushes the C and C++ standard streams, then ends the process without running static
// destructors or exit handlers: other threads may still be using the objects they would destroy,
// as when Windows ends a process.
[[noreturn]] void fatal_exit(int code);

} // namespace plat
