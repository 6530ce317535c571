#include "lib/random/choose_k_of_n.h"

#include "platform/crt/stdlib.h"
#include "zorva/log/LogChannel.h"

namespace zorva::game::lib {

std::vector<unsigned> choose_k_of_n(unsigned n, unsigned k) {
    std::vector<unsigned> chosen;
    ZORVA_EXPECT(k <= n);
    if (n < k)
        return chosen;
    chosen.reserve(k);
    // Each index is taken with the chance (still wanted) / (still available).
    while (k > 0) {
        if (static_cast<unsigned>(win::rand()) % n < k) {
            chosen.push_back(n - 1);
            --k;
        }
        --n;
    }
    return chosen;
}

} // namespace zorva::game::lib
