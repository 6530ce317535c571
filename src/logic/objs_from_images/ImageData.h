// The files the editor writes into the objects images folder when it makes objects of pictures:
// a picture cut down to its visible pixels, or the chosen files of a 3-D animation. Each saves
// itself, asking the designer before it replaces a file there.
#pragma once

#include "framework/graphics/imagefiles/Image.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"

#include <memory>
#include <string>
#include <vector>

// In the game library's namespace although the builder lies in library logic: it makes the
// object-data records, which the game library below cannot include.
namespace zorva::game::lib::objs_from_images {

struct ImageData {
    virtual ~ImageData() = default;
    // True when every file was written. A target outside the objects images folder is refused.
    [[nodiscard]] virtual bool save() = 0;
};

struct ImageTruncatedData : ImageData {
    // Written as a new file renamed over the target, so a failed write keeps the old picture.
    [[nodiscard]] bool save() override;

    std::shared_ptr<ImageLib::Image> image; // the kept pixels
    std::string path; // below the objects images folder, without extension: folder text/stem
    math::Dimensions2<int> source_size; // of the source picture
    math::Point2<int> offset;           // the kept box's corner in the source picture
};

struct Animation3DImageData : ImageData {
    // Every file is tried; an existing one stays unless the designer lets it be replaced.
    [[nodiscard]] bool save() override;

    std::vector<std::string> files; // full paths: the ".a3d" file and all the others
    std::string folder;             // the destination below the objects images folder
};

// The picture through the image reader with its alpha companion; null (logged) when it does not
// load or has no visible pixel.
std::shared_ptr<ImageData> load_truncated_image(const std::string& file_path,
                                                const std::string& image_path);
// The picture's box of pixels with non-zero alpha; null (logged) when there is none.
std::shared_ptr<ImageData> truncate_image(const ImageLib::Image& picture,
                                          const std::string& image_path);

} // namespace zorva::game::lib::objs_from_images
