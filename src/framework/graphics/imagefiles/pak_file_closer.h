// Closes an archive file handle when its owner goes out of scope; for the image readers.
#pragma once

#include "framework/services/pak.h"

#include <memory>

namespace ImageLib {

struct PakFileCloser {
    void operator()(PakFileHandle* file) const {
        if (file)
            pak_fclose(file);
    }
};

using PakFilePtr = std::unique_ptr<PakFileHandle, PakFileCloser>;

} // namespace ImageLib
