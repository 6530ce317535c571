// The task list of the by-image play: each element is a picture of a presentation, and taking an
// object that shows that presentation completes the shown element. The list matches taken
// objects itself; its elements have no records and no managers.
#pragma once

#include "logic/tasks/lists/TaskListWithoutRecords.h"
#include "zorva/factory/StreamName.h"

#include <vector>

namespace zorva::game::logic {

// How the element's picture is shown.
struct ImageRepresentation {
    BasicStrDup presentation_id; // whose picture it is and whose objects complete it
    float angle = 0.0f;
    bool reflected_ver = false;
    bool reflected_hor = false;
};

class TasksListImages : public TaskListWithoutRecords {
public:
    TasksListImages();

    // Version 0: the base record, then the pictures.
    void write(zorva::io::OStream& stream) const override;
    void read(zorva::io::IStream& stream) override;

    std::uint32_t num_elements() const override;
    std::uint32_t element_remaining(std::uint32_t element_index) const override;
    // The shown elements with the object's current presentation, the bonus group first.
    std::vector<std::uint32_t> element_indexes(const MaterialObj& obj) const override;
    std::int32_t element_index_of_taken(const MaterialObj& obj) override;

    // The new element takes the next index.
    void add_image(const ImageRepresentation& image) { m_images.push_back(image); }
    const std::vector<ImageRepresentation>& images() const { return m_images; }

private:
    std::vector<ImageRepresentation> m_images;
};

} // namespace zorva::game::logic

ZORVA_STREAM_NAME(zorva::game::logic::TasksListImages, "class zorva::game::logic::TasksListImages");
