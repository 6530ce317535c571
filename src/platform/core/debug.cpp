/*
 * Detects a debugger and routes debug text. Wide text is narrowed to code page 1251 first, so both
 * output calls end at the same sink or at stderr. The sink and its replacement share a lock, while
 * the presence override is atomic and needs none.
 */
#include "platform/core/debug.h"

#include "platform/core/codepage.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <fstream>
#include <mutex>
#include <string>

namespace win {

namespace {

std::mutex g_sink_lock;
DebugOutputSink g_sink;
std::atomic<int> g_present_override{-1};

bool tracer_attached_() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The prefix is 10 characters long and stol skips the blank after it; a tracer id of 0 means
    // nobody is attached.
    while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0)
            return std::stol(line.substr(10)) != 0;
    return false;
}

} // namespace

BOOL IsDebuggerPresent() {
    int present = g_present_override.load();
    if (present >= 0)
        return present ? TRUE : FALSE;
    return tracer_attached_() ? TRUE : FALSE;
}

void OutputDebugStringA(LPCSTR text) {
    if (!text)
        return;
    std::lock_guard<std::mutex> guard(g_sink_lock);
    if (g_sink) {
        // Runs with the lock held, so a sink must not call the output functions or replace itself
        // from inside.
        g_sink(text);
        return;
    }
    if (IsDebuggerPresent()) {
        std::string utf8 = cp1251_to_utf8(text);
        std::fputs(utf8.c_str(), stderr);
    }
}

void OutputDebugStringW(LPCWSTR text) {
    if (text)
        OutputDebugStringA(wide_to_cp1251(text).c_str());
}

void DebugBreak() {
#if defined(__x86_64__) || defined(__i386__)
    __asm__ volatile("int3");
#else
    std::raise(SIGTRAP);
#endif
}

DebugOutputSink set_debug_output_sink(DebugOutputSink sink) {
    std::lock_guard<std::mutex> guard(g_sink_lock);
    DebugOutputSink previous = std::move(g_sink);
    g_sink = std::move(sink);
    return previous;
}

void override_debugger_present(int present) {
    g_present_override = present;
}

std::string demangled_name(const char* mangled) {
    if (!mangled)
        return {};
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : mangled;
    // The demangler allocates its result with malloc, so it is freed here, after the copy into
    // name.
    std::free(readable);
    return name;
}

} // namespace win
