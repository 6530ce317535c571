// The base of the kinds that ask the game for nothing but its object data and whose XML form is
// only read: by image, pairs, by keys and differences. It answers the game's calls through the
// kind's own forms over the object data, frames the record (the base values, the kind's version
// byte 0, then the kind's own data) and writes and reads the kinds' counted lists alike.
#pragma once

#include "logic/marking/NecessaryObjects.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/string_vector.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zorva::lumo::xml {
struct Node;
}

namespace zorva::game::logic {

class NecessaryObjectsKind : public NecessaryObjects {
public:
    // The base, version byte 0, then the kind's own data; the byte read is not tested. A
    // negative num reads as 0 (reported) where num counts the kind's objects.
    void write(zorva::io::OStream& stream) const final;
    void read(zorva::io::IStream& stream) final;

    // The forms over the game ask it only for its object data; without any (reported) the
    // marking is refused and nothing is filled. place_objs_taken is not used by these kinds.
    bool check_marking(Game& game, const std::vector<Place>& places) const override;
    void generate_objs(GeneratedLevelObjs& result, Game& game, const std::vector<Place>& places,
                       const lib::IndexedFlags& place_objs_taken, float random_filling_percentage,
                       float not_everpresent_objects_percentage) const override;
    virtual bool check_marking(const ObjsDataManager& manager,
                               const std::vector<Place>& places) const = 0;
    virtual void generate_objs(GeneratedLevelObjs& result, const ObjsDataManager& manager,
                               const std::vector<Place>& places, float random_filling_percentage,
                               float not_everpresent_objects_percentage) const = 0;
    // Always true for a kind without data of its own.
    bool is_data_correct(const ObjsDataManager& objs_data_manager) const override;
    // Raises "NOT IMPLEMENTED": the form is only read.
    void write_xml(lumo::xml::XmlNodeReader& document, const std::string& path) const final;
    // The base attributes (a negative num read as for the record), then the kind's own from the
    // node at the path.
    void read_xml(const lumo::xml::XmlNodeReader& document, const std::string& path) final;

protected:
    // The count, then each item by write_item(stream, item) while the stream is good.
    template <class Item, class WriteItem>
    static void write_list_(zorva::io::OStream& stream, const std::vector<Item>& list,
                            WriteItem write_item);
    // Replaces the list by the count (the marker -2 accepted) and the items that
    // read_item(stream, item) reads one by one, up to the first it refuses: a damaged list keeps
    // the items read before it, and a damaged count claims no more than the data holds.
    template <class Item, class ReadItem>
    static void read_list_(zorva::io::IStream& stream, std::vector<Item>& list, ReadItem read_item);

private:
    // Whether num is the number of the kind's objects, which a damaged file or description
    // may make negative.
    virtual bool num_is_count_() const { return true; }
    // The kind's own data after the version byte; none here.
    virtual void write_own_(zorva::io::OStream&) const {}
    virtual void read_own_(zorva::io::IStream&) {}
    // The kind's own data from its node; null when the description has no node at the path.
    virtual void read_own_xml_(const lumo::xml::Node*) {}
};

template <class Item, class WriteItem>
void NecessaryObjectsKind::write_list_(zorva::io::OStream& stream, const std::vector<Item>& list,
                                       WriteItem write_item) {
    stream << static_cast<std::int32_t>(list.size());
    for (const Item& item : list) {
        if (!stream.good())
            return;
        write_item(stream, item);
    }
}

template <class Item, class ReadItem>
void NecessaryObjectsKind::read_list_(zorva::io::IStream& stream, std::vector<Item>& list,
                                      ReadItem read_item) {
    list.clear();
    std::int32_t count = 0;
    if (!zorva::io::read_vector_count(stream, count))
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        Item item;
        if (!read_item(stream, item))
            return;
        list.push_back(std::move(item));
    }
}

} // namespace zorva::game::logic
