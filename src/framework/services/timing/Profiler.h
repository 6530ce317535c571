// The framework profiler over the profiling sections: the developer key starts it and shows its
// text when stopped. The nesting counter marks the drawing pass, which raises it on entry and
// lowers it on every exit. Main thread only.
#pragma once

#include <string>

namespace Lumo {

class Profiler {
public:
    static bool is_running();
    // Clears the samples of any earlier run and takes the start stamp.
    static void start();
    // Ends the run and answers its result text.
    static std::string stop();
    // false raises the counter, true lowers it (never below 0).
    static void nest(bool leaving);
    static int nesting();

    // Raises the counter for its lifetime, so that every exit of the enclosing scope lowers it.
    class Nesting {
    public:
        Nesting() { nest(false); }
        ~Nesting() { nest(true); }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
    };
};

} // namespace Lumo
