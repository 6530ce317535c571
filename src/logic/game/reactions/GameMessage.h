// A designer's note that the level shows on its message screen: a text of the language skin with
// a picture, an image file or the picture of one of the level's objects. Task elements carry one
// for their completion and message reactions one each; both send it as k_show_message.
#pragma once

#include "zorva/factory/StreamName.h"
#include "zorva/io/streams/Object.h"
#include "zorva/math/Point2.h"
#include "zorva/text/BasicStrDup.h"

#include <string>

namespace zorva::lumo::xml {
struct Node;
}

namespace zorva::game::logic {

class GameMessage : public zorva::io::Object {
public:
    // Version byte 0, the two picture sources, the shift and the text path.
    void write(zorva::io::OStream& stream) const override;
    // Any version byte.
    void read(zorva::io::IStream& stream) override;

    // Every field from the node's attributes; a message without a picture is reported and kept.
    void read_xml(const lumo::xml::Node& node);
    // Not supported: reported, nothing written.
    void write_xml(lumo::xml::Node& node) const;

    // Field by field.
    bool operator==(const GameMessage& other) const;

    BasicStrDup obj_for_image_id;  // the level object whose picture is shown; may be empty
    std::string image_file_path;   // the picture shown; wins over the object
    math::Point2<int> image_shift; // from the screen's picture position
    std::string text_skin_path;    // the text in the language skin
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::GameMessage, "class zorva::game::logic::GameMessage");
