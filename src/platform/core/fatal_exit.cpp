/*
 * Flushes buffered output by hand, since _Exit need not, then ends the process.
 */
#include "platform/core/fatal_exit.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace plat {

void fatal_exit(int code) {
    std::cout.flush();
    std::cerr.flush();
    std::clog.flush();
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace plat
