// The one way a saved file is written: into a temporary file beside it, flushed to the disk, then
// renamed over the target and the folder flushed too, so that a crash, a power loss or a full disk
// leaves either the old file or the new one, never half of either. Every save goes through here:
// object files, XML documents, property and configuration files, the registry, the archive
// packer.
#pragma once

#include <functional>
#include <string>

namespace win {

// Replaces the file at a system path (code page 1251, "\" or "/" separating). `write` creates and
// fills the temporary file whose system path it is given (the path followed by ".tmp") and
// answers whether every byte went out; a stale temporary file is removed first. The target takes
// the new content only then. On any failure the temporary file is removed, the target stays as it
// was, the last error tells why and the answer is false.
[[nodiscard]] bool replace_file(const std::string& path,
                                const std::function<bool(const std::string& temporary)>& write);

// The same for a native path (UTF-8 on disk), for the layer's own files. `suffix` names the
// temporary file; a file that two processes may save at once gives each its own.
[[nodiscard]] bool
replace_native_file(const std::string& native_path,
                    const std::function<bool(const std::string& native_temporary)>& write,
                    const std::string& suffix = ".tmp");

} // namespace win
