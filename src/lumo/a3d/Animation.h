// An a3d animation: meshes (static or morphing) with their materials, named transformation
// nodes, cameras with a track that switches between them, and the sounds started at given
// times. The loader makes one, reads it from its a3d file, resolves its textures and attaches
// its sound list; the skins' cache shares it, the playback instances draw it.
// Neither an animation nor a mesh is ever copied: the current camera points into the
// animation's own map, the sounds would be released twice, and a copy of a controlled object
// holds its controllers in the reverse order.
#pragma once

#include "framework/graphics/geometry/TexVertex.h"
#include "lumo/a3d/Camera.h"
#include "lumo/a3d/Material.h"
#include "lumo/a3d/MeshMorph.h"
#include "lumo/a3d/Vertex.h"
#include "lumo/a3d/g/DiscreteTransformationController.h"
#include "lumo/a3d/g/Interpolator.h"
#include "lumo/a3d/g/TransformationController.h"
#include "lumo/a3d/g/VisibilityController.h"
#include "zorva/math/Box2.h"
#include "zorva/math/Matrix4.h"
#include "zorva/math/Point2.h"
#include "zorva/math/Vector3.h"
#include "zorva/refs/RefHandle.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Graphics;
}

namespace zorva::lumo::a3d {

class Animation {
public:
    // Static triangles: every three indices select the vertices of one triangle.
    struct MeshGeometry {
        std::vector<Vertex> vertices;
        std::vector<std::int32_t> indices;
        math::Vector3<float> centre; // the sort depth of untransformed chunks

        // Versions 0 and 1; the writer writes 1. Version 0 computes the centre.
        void write(io::OStream& stream) const;
        void read(io::IStream& stream);
    };

    // One drawable mesh, drawn from its geometry when that has indices, else from its morph.
    struct Mesh {
        Mesh() = default;
        Mesh(const Mesh&) = delete;
        Mesh& operator=(const Mesh&) = delete;

        // Versions 0 to 3; the writer writes 3. Triangles with an index outside their vertices
        // are dropped after reading.
        void write(io::OStream& stream) const;
        void read(io::IStream& stream);

        g::TransformationController transformation;
        g::DiscreteTransformationController discrete_transformation; // when use_discrete
        Material material;
        MeshGeometry geometry;
        MeshMorph morph;
        bool use_discrete = false;                     // the discrete transformation goes in front
        RefHandle<g::VisibilityController> visibility; // may be empty; 0 hides the mesh
        std::int32_t sort_offset = 0;                  // added to untransformed sort depths
        std::string pivot_name;                        // node giving untransformed sort depth
    };

    // One entry of the sound list.
    struct SoundInfo {
        std::string name;                    // without folder and extension
        std::vector<std::int32_t> sound_ids; // loaded variants; released with the animation
        bool fade_in = false;
        bool looped = false;
        float start_time = 0;
        float stop_time = 0; // a playing instance stops there; 0 means never

        bool operator==(const SoundInfo&) const = default;
        // Versions 0 to 3; the writer writes 3.
        void write(io::OStream& stream) const;
        bool read(io::IStream& stream);
    };

    // Handed to the drawing context as it is.
    using RenderVertex = Lumo::TexVertex;

    // One visible mesh projected to the screen: three vertices per triangle.
    struct RenderChunk {
        std::vector<RenderVertex> vertices;
        const Material* material = nullptr; // the mesh's own
        float depth = -1000000.0f;          // the greater is drawn first
        float alpha = 0;                    // material alpha times the visibility
    };
    // One visible mesh in model space with the matrices that project it.
    struct RenderChunkUT {
        std::vector<RenderVertex> vertices;
        const Material* material = nullptr;
        math::Matrix4 world; // the mesh's model transformation
        math::Matrix4 texture_matrix;
        math::Matrix4 second_texture_matrix;
        float depth = 0;
        float alpha = 0;
    };
    // Only the last slot may be empty: a mesh wholly behind the camera leaves it so.
    using RenderChunks = std::vector<std::shared_ptr<RenderChunk>>;
    using RenderChunksUT = std::vector<std::shared_ptr<RenderChunkUT>>;

    using Cameras = std::map<std::string, RefHandle<Camera>>;
    using CameraTrack = g::DiscreteStringInterpolator;
    using Nodes = std::map<std::string, g::TransformationController>;

    Animation() = default;
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;
    // Releases every sound id of the sound list.
    ~Animation();

    // Versions 0 to 4, a higher one read as 4.
    void read(io::IStream& stream);
    // Version 4.
    void write(io::OStream& stream) const;

    // Appends the entries of a sound list (versions 0 to 3) one by one as each is read whole,
    // then sets cyclic.
    void read_sound_list(io::IStream& stream);
    // Version 3.
    void write_sound_list(io::OStream& stream) const;

    // Every mesh's material in order; true when any matched.
    bool set_texture(const std::string& name, const Map::Image& image);
    // Every mesh's material resolves its maps in the folder.
    void resolve_textures(Skin* skin, const std::string& folder, std::int32_t error_mode);

    // Applies every controller at the time; nothing when it is the time applied last. A hidden,
    // transparent or untextured mesh keeps its earlier transformation.
    void set_time(float time);
    // Built once per time, back to front.
    const RenderChunks& get_render_chunks(float time);
    const RenderChunksUT& get_render_chunks_ut(float time);
    // Draws the animation placed by the matrix, modulated by the colour. A draw mode of -1 keeps
    // each material's; a filter other than -1 draws only the materials of that draw mode.
    void render(Lumo::Graphics& graphics, const math::Matrix4& matrix, float time, int r, int g,
                int b, int a, int draw_mode, int filter);
    // From projected chunks, merged into few calls.
    void render_t(Lumo::Graphics& graphics, const math::Matrix4& matrix, float time, int r, int g,
                  int b, int a, int draw_mode, int filter);
    // From model-space chunks through the renderer's matrices; without the hardware renderer
    // through render_t first.
    void render_ut(Lumo::Graphics& graphics, const math::Matrix4& matrix, float time, int r, int g,
                   int b, int a, int draw_mode, int filter);
    // Scaled about the origin, then moved to (x, y); every chunk.
    void render_at(Lumo::Graphics& graphics, float x, float y, float time, float scale, int r,
                   int g, int b, int a, int draw_mode);

    // The 0xAARRGGBB colour drawn at the point of the animation's own coordinates; 0 outside
    // what it draws.
    std::uint32_t get_pixel(math::Point2<float> point, float time);
    // The box of the projected vertices; (0, 0, 0, 0) when no mesh shows.
    math::Box2<float> dimensions(float time);
    // The end of the last controller with a time range; 0 when none has one.
    float duration() const;
    // Whether some controller repeats (a mode other than clamping).
    bool is_animated() const;
    // The named node's matrix at the time with the y axis flipped; the identity for an unknown
    // name.
    math::Matrix4 object_transformation(const std::string& name, float time);
    bool has_node(const std::string& name) const { return m_nodes.count(name) != 0; }

    Camera* current_camera() const { return m_current_camera; }
    const Cameras& cameras() const { return m_cameras; }
    const RefHandle<CameraTrack>& camera_track() const { return m_camera_track; }
    const std::deque<Mesh>& meshes() const { return m_meshes; }
    std::deque<Mesh>& meshes() { return m_meshes; }
    const Nodes& nodes() const { return m_nodes; }
    Nodes& nodes() { return m_nodes; }
    Cameras& cameras() { return m_cameras; }
    void set_camera_track(RefHandle<CameraTrack> track) { m_camera_track = std::move(track); }
    bool untransformed() const { return m_untransformed; }
    void set_untransformed(bool untransformed) { m_untransformed = untransformed; }
    float chunk_time() const { return m_chunk_time; }
    float untransformed_chunk_time() const { return m_untransformed_chunk_time; }
    float applied_time() const { return m_applied_time; }
    const std::vector<std::shared_ptr<SoundInfo>>& sounds() const { return m_sounds; }
    std::vector<std::shared_ptr<SoundInfo>>& sounds() { return m_sounds; }
    bool cyclic() const { return m_cyclic; }
    void set_cyclic(bool cyclic) { m_cyclic = cyclic; }

private:
    Camera* m_current_camera =
        nullptr;       // chosen by the track at the last applied time; in m_cameras
    Cameras m_cameras; // by name
    RefHandle<CameraTrack> m_camera_track; // the active camera's name over time
    std::string m_current_camera_name;     // selected the current camera
    std::deque<Mesh> m_meshes;             // in file order; never moved once read
    Nodes m_nodes;                         // named transformation nodes
    float m_chunk_time = -1;               // transformed chunks built for it
    float m_untransformed_chunk_time = -1; // untransformed chunks built for it
    float m_applied_time = -1;             // of the last set_time
    RenderChunks m_chunks;
    RenderChunksUT m_untransformed_chunks;
    bool m_untransformed = false; // selects the untransformed render path
    std::vector<std::shared_ptr<SoundInfo>> m_sounds;
    bool m_cyclic = false; // the sounds are scheduled cyclically; set by the sound list
};

} // namespace zorva::lumo::a3d
