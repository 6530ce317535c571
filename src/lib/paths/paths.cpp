#include "lib/paths/paths.h"

#include "framework/services/archive/pak.h"
#include "zorva/io/DirectoryScan.h"
#include "zorva/profile/ProfileScope.h"

namespace zorva::game::lib {

bool file_with_any_ext_exists(const std::string& path) {
    ProfileScope scope("file_with_any_ext_exists()");
    if (pak_any_ext_exists(path))
        return true;
    std::string::size_type dot = path.rfind('.');
    std::string::size_type separator = path.find_last_of("/\\");
    bool has_extension =
        dot != std::string::npos && (separator == std::string::npos || dot > separator);
    DirectoryScan scan(has_extension ? path : path + ".*", DirectoryScan::k_other);
    return scan.begin() != scan.end();
}

} // namespace zorva::game::lib
