/*
 * Keeps the pictures in a vector whose positions are the element indexes. An object matches by its
 * current presentation id alone; the angle and the reflections are stored and streamed but play no
 * part in it. There is no count to lower: one take completes one element, so what remains of each
 * is 1 until the base class calls it expired.
 */
#include "logic/tasks/lists/TasksListImages.h"

#include "logic/objects/material/MaterialObj.h"
#include "logic/tasks/lists/task_list_type.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/str_dup_stream.h"
#include "zorva/io/streams/string_vector.h"

namespace zorva::game::logic {

namespace {

constexpr std::uint8_t k_images_version = 0;
constexpr std::uint8_t k_image_version = 0;

} // namespace

TasksListImages::TasksListImages() : TaskListWithoutRecords(task_list_type_images) {}

void TasksListImages::write(io::OStream& stream) const {
    stream << k_images_version;
    TaskListWithoutRecords::write(stream);
    stream << static_cast<std::int32_t>(m_images.size());
    for (const ImageRepresentation& image : m_images) {
        stream << k_image_version;
        io::write_str_dup(stream, image.presentation_id);
        stream << image.angle << image.reflected_ver << image.reflected_hor;
    }
}

void TasksListImages::read(io::IStream& stream) {
    std::uint8_t version = 0;
    stream >> version;
    TaskListWithoutRecords::read(stream);
    m_images.clear();
    std::int32_t count = 0;
    if (io::read_vector_count(stream, count)) {
        for (std::int32_t i = 0; i < count; ++i) {
            std::uint8_t image_version = 0;
            ImageRepresentation image;
            // The layout does not depend on this byte, but it must be consumed to keep the fields
            // after it aligned with write.
            stream >> image_version;
            io::read_str_dup(stream, image.presentation_id);
            stream >> image.angle >> image.reflected_ver >> image.reflected_hor;
            // A picture cut short is dropped and ends the loop; those already read stay.
            if (!stream.good())
                break;
            m_images.push_back(std::move(image));
        }
    }
    // Waits until the pictures are in, because the base part's indexes are checked against their
    // number.
    drop_indexes_out_of_range();
}

std::uint32_t TasksListImages::num_elements() const {
    return static_cast<std::uint32_t>(m_images.size());
}

std::uint32_t TasksListImages::element_remaining(std::uint32_t element_index) const {
    return is_expired(element_index) ? 0 : 1;
}

std::vector<std::uint32_t> TasksListImages::element_indexes(const MaterialObj& obj) const {
    std::vector<std::uint32_t> indexes;
    const BasicStrDup presentation = obj.presentation_curr_name();
    // Several elements may show the same presentation, and each shown one is listed: if 0 is in
    // output group 0 and 3 in group 1, the result is 3, 0.
    for (std::uint32_t group_index : {1u, 0u})
        for (std::uint32_t index : output_group(group_index))
            if (index < m_images.size() && m_images[index].presentation_id == presentation)
                indexes.push_back(index);
    return indexes;
}

std::int32_t TasksListImages::element_index_of_taken(const MaterialObj& obj) {
    const std::int32_t index = find_output_element(obj);
    // Turns any negative answer into the one invalid id that callers compare with.
    return index < 0 ? task_element_id_invalid() : index;
}
} // namespace zorva::game::logic
