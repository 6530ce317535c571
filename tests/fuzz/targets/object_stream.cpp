// The object stream reader: the header, object records with their class identities and frames,
// strings, raw records and the records of shared references (handles, shared and weak pointers),
// read with the exception masks the callers use.
#include "fuzz_target.h"

#include "zorva/errors/Exception.h"
#include "zorva/factory/Factory.h"
#include "zorva/factory/StreamName.h"
#include "zorva/io/streams/IStream.h"
#include "zorva/io/streams/MemBuf.h"
#include "zorva/io/streams/OStream.h"
#include "zorva/io/streams/ref_streams.h"

#include <memory>
#include <string>
#include <vector>

namespace fuzz_objects {

// The body carries no field marks: read must take number, text and wide in the order write puts
// them.
struct Leaf : zorva::io::Object {
    std::int32_t number = 0;
    std::string text;
    std::wstring wide;

    void write(zorva::io::OStream& stream) const override {
        stream << number;
        stream.write_string(text);
        stream.write_wstring(wide);
    }
    void read(zorva::io::IStream& stream) override {
        stream >> number;
        stream.read_string(text);
        stream.read_wstring(wide);
    }
};

// Its body is a list of operations, each an int saying what follows; a child object read here
// for the first time belongs to it.
struct Holder : zorva::io::Object {
    // The values go into the stream as they are, from 0 for handle to 6 for end, so reordering
    // them changes what existing seeds mean.
    enum Op : std::int32_t { handle, shared, weak, child, text, wide, end };
    // This bounds read only. The end mark takes a turn too, so a body that is to be read whole
    // holds at most 15 operations before it.
    static constexpr int k_max_ops = 16;

    // This drives write alone. read fills the lists below but not ops, so a Holder that was read
    // writes out just the end mark.
    std::vector<std::int32_t> ops;
    std::vector<zorva::RefHandle<Leaf>> handles;
    std::vector<std::shared_ptr<Leaf>> shareds;
    std::vector<std::weak_ptr<Leaf>> weaks;
    // These are not owned: the children must live until write is done. One pointer may stand here
    // several times.
    std::vector<const Holder*> written_children; // what write puts out for each child op
    std::vector<std::shared_ptr<zorva::io::Object>> children; // the ones read here first
    std::vector<std::string> texts;
    std::vector<std::wstring> wides;

    void write(zorva::io::OStream& stream) const override {
        // Each kind has its own cursor, so the n-th operation of a kind takes the n-th entry of
        // its list: handle, shared, handle writes handles[0], shareds[0], handles[1]. A list needs
        // at least as many entries as ops names.
        std::size_t h = 0, s = 0, w = 0, c = 0, t = 0, u = 0;
        for (std::int32_t op : ops) {
            stream << op;
            switch (op) {
            case handle:
                stream << handles[h++];
                break;
            case shared:
                stream << shareds[s++];
                break;
            case weak:
                stream << weaks[w++];
                break;
            case child:
                stream.write_object(written_children[c++]);
                break;
            case text:
                stream.write_string(texts[t++]);
                break;
            case wide:
                stream.write_wstring(wides[u++]);
                break;
            // A number without a body of its own is written alone; read stops when it meets it.
            default:
                break;
            }
        }
        stream << std::int32_t(end);
    }
    void read(zorva::io::IStream& stream) override {
        for (int i = 0; i < k_max_ops && stream.good(); ++i) {
            // Starting at end gives op a defined value even if the extraction stores nothing.
            std::int32_t op = end;
            stream >> op;
            if (!stream.good() || op == end)
                return;
            if (op == handle) {
                // The slot is added before it is filled, so a read that fails still leaves an
                // entry in the list. The other lists filled in place behave alike.
                stream >> handles.emplace_back();
            } else if (op == shared) {
                stream >> shareds.emplace_back();
            } else if (op == weak) {
                stream >> weaks.emplace_back();
            } else if (op == child) {
                bool fresh = false;
                zorva::io::Object* object = stream.read_object<zorva::io::Object>(fresh);
                // An object that is not fresh was met earlier in the stream and has its owner
                // already; taking it again would delete it twice.
                if (fresh)
                    children.emplace_back(object);
            } else if (op == text) {
                stream.read_string(texts.emplace_back());
            } else if (op == wide) {
                stream.read_wstring(wides.emplace_back());
            } else {
                // Nothing tells how long an unknown operation's body is, so reading stops here
                // without marking the stream as failed.
                return;
            }
        }
    }
};

} // namespace fuzz_objects

ZORVA_STREAM_NAME(fuzz_objects::Leaf, "struct fuzz_objects::Leaf");
ZORVA_STREAM_NAME(fuzz_objects::Holder, "struct fuzz_objects::Holder");

namespace {

using fuzz_objects::Holder;
using fuzz_objects::Leaf;

// The top level reads at most this many records.
constexpr int k_max_records = 64;

zorva::Factory<Leaf, 3> g_leaf_factory;
zorva::Factory<Holder, 3> g_holder_factory;

// Reads one input as the seeds are laid out: header, version number, then object records. The
// version is read only to move past it.
void read_all_(std::string_view bytes, std::uint32_t mask) {
    zorva::io::MemBuf buffer;
    buffer.sputn(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Declared before the stream and outside the try, so objects read before a raise are kept, and
    // they are freed after the stream is gone.
    std::vector<std::unique_ptr<zorva::io::Object>> owned;
    zorva::io::IStream in(&buffer);
    // Raising one of the two caught types is an accepted answer to bad input; any other exception
    // passes on to the caller.
    try {
        in.exceptions(mask);
        in.read_header();
        std::int32_t version = 0;
        in >> version;
        for (int i = 0; i < k_max_records && in.good(); ++i) {
            bool fresh = false;
            zorva::io::Object* object = in.read_object<zorva::io::Object>(fresh);
            // Only first-time objects are taken. Children first read inside a Holder belong to
            // that Holder, and a later record may refer back to them.
            if (fresh)
                owned.emplace_back(object);
        }
    } catch (const zorva::io::Failure&) {
    } catch (const zorva::Exception&) {
    }
}

std::vector<std::string> object_stream_seeds_() {
    auto leaf = [](std::int32_t number, std::string text, std::wstring wide) {
        auto made = std::make_shared<Leaf>();
        made->number = number;
        made->text = std::move(text);
        made->wide = std::move(wide);
        return made;
    };
    std::shared_ptr<Leaf> a = leaf(7, "abc", L"\u0416\u00E9");
    // The 300 characters give a length that does not fit in one byte, and the wide string is
    // empty.
    std::shared_ptr<Leaf> b = leaf(-1, std::string(300, 'x'), L"");
    zorva::RefHandle<Leaf> handled(new Leaf);
    Holder inner;
    inner.ops = {Holder::text, Holder::shared};
    inner.texts = {"inner"};
    inner.shareds = {a};
    Holder outer;
    // Written in turn: handled twice, a, b, inner (which refers to a again), the wide text, inner
    // again. Repeated references thus occur within one record and across the nested one.
    outer.ops = {Holder::handle, Holder::handle, Holder::shared, Holder::weak,
                 Holder::child,  Holder::wide,   Holder::child};
    outer.handles = {handled, handled};
    outer.shareds = {a};
    // The local b keeps this Leaf alive while the weak pointer to it is written.
    outer.weaks = {b};
    outer.written_children = {&inner, &inner};
    outer.wides = {L"wide text"};

    std::vector<std::string> seeds;
    // Form 0 holds one record; form 1 adds repeated objects and a handle record, which read_all_
    // meets with read_object like the rest.
    for (int form = 0; form < 2; ++form) {
        zorva::io::MemBuf buffer;
        {
            // The inner block ends the output stream before the buffer's bytes are taken.
            zorva::io::OStream out(&buffer);
            out.write_header();
            out << std::int32_t(3);
            out.write_object(&outer);
            if (form == 1) {
                out.write_object(&outer); // a back-reference
                out.write_object(a.get());
                out << handled;
            }
        }
        // The size is passed along because the bytes contain zeros.
        seeds.emplace_back(buffer.block(), buffer.data_size());
    }
    return seeds;
}

} // namespace

// Each pass builds its own buffer, stream and objects, so the same bytes are read from the start
// under every mask. The state is reset once, after the third pass.
LUMO_FUZZ_TARGET(object_stream, object_stream_seeds_) {
    // As the savers read (13), without raising on lost objects (5), and without raising at all.
    for (std::uint32_t mask : {13u, 5u, 0u})
        read_all_(input, mask);
    lumo_fuzz::reset_process_state();
}
