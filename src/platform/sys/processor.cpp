#include "platform/sys/processor.h"

#include "platform/backend/backend.h"

#include <sys/prctl.h>

#if defined(__x86_64__)
#include <cpuid.h>
#include <x86intrin.h>
#endif

namespace win {

namespace {

#if defined(__x86_64__)
constexpr unsigned long k_alignment_check_flag = 1ul << 18;
constexpr unsigned long k_identification_flag = 1ul << 21;

// Flips one bit of the flags register and reads it back, restoring the flags afterwards. The
// pushes step over the red zone, which the compiler may be using below the stack pointer.
bool flag_toggles_(unsigned long bit) {
    unsigned long before = 0;
    unsigned long after = 0;
    asm volatile("subq $128, %%rsp\n\t"
                 "pushfq\n\t"
                 "pushfq\n\t"
                 "popq %0\n\t"
                 "movq %0, %1\n\t"
                 "xorq %2, %1\n\t"
                 "pushq %1\n\t"
                 "popfq\n\t"
                 "pushfq\n\t"
                 "popq %1\n\t"
                 "popfq\n\t"
                 "addq $128, %%rsp\n\t"
                 : "=&r"(before), "=&r"(after)
                 : "r"(bit)
                 : "cc", "memory");
    return ((before ^ after) & bit) != 0;
}

bool counter_allowed_() {
    static const bool allowed = [] {
        int mode = PR_TSC_ENABLE;
        if (prctl(PR_GET_TSC, &mode, 0, 0, 0) != 0)
            return true; // the system keeps no such switch
        return mode != PR_TSC_SIGSEGV;
    }();
    return allowed;
}
#endif

} // namespace

bool cpuid_available() {
#if defined(__x86_64__)
    return flag_toggles_(k_alignment_check_flag) && flag_toggles_(k_identification_flag);
#else
    return false;
#endif
}

void cpuid(DWORD leaf, DWORD registers[4]) {
#if defined(__x86_64__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    __cpuid(leaf, a, b, c, d);
    registers[0] = a;
    registers[1] = b;
    registers[2] = c;
    registers[3] = d;
#else
    (void)leaf;
    registers[0] = registers[1] = registers[2] = registers[3] = 0;
#endif
}

bool read_time_stamp_counter(ULONGLONG* value) {
#if defined(__x86_64__)
    // The cycle counter runs with real time: beside a virtual clock it would measure nothing.
    if (!value || !backend_real_time() || !counter_allowed_())
        return false;
    *value = __rdtsc();
    return true;
#else
    (void)value;
    return false;
#endif
}

} // namespace win
