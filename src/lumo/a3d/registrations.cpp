// Built as an object of its own, linked into every program that links the library: a static
// library's member that nothing names would be dropped with its factories.
#include "lumo/a3d/Camera.h"
#include "lumo/a3d/Map.h"
#include "lumo/a3d/Material.h"
#include "lumo/a3d/MeshMorph.h"
#include "lumo/a3d/g/Interpolator.h"
#include "lumo/a3d/g/VisibilityController.h"
#include "lumo/a3d/linear_controllers.h"
#include "lumo/a3d/textures/TextureAnimation.h"
#include "lumo/a3d/textures/TextureAnimationController.h"
#include "lumo/a3d/textures/TextureTransformationController.h"
#include "zorva/factory/Factory.h"

namespace zorva::lumo::a3d {

namespace {

// Constructed in this order, destroyed in the reverse.
Factory<MaterialAlphaController, 3> g_material_alpha_controller;
Factory<Material, 3> g_material;
Factory<g::LinearFloatInterpolator, 3> g_linear_float_interpolator;
Factory<MeshMorph, 3> g_mesh_morph;
Factory<MorphTimeController, 3> g_morph_time_controller;
Factory<TextureTransformationController, 3> g_texture_transformation_controller;
Factory<TextureAnimationController, 3> g_texture_animation_controller;
Factory<TextureSequence, 3> g_texture_sequence;
Factory<TextureSwitcher, 3> g_texture_switcher;
Factory<g::LinearVectorInterpolator, 3> g_linear_vector_interpolator;
Factory<g::LinearQuaternionInterpolator, 3> g_linear_quaternion_interpolator;
Factory<DiscreteTextureTransformationController, 3> g_discrete_texture_transformation_controller;
Factory<g::DiscreteVectorInterpolator, 3> g_discrete_vector_interpolator;
Factory<g::DiscreteQuaternionInterpolator, 3> g_discrete_quaternion_interpolator;
Factory<g::LinearColorInterpolator, 3> g_linear_color_interpolator;
Factory<DiffuseColorController, 3> g_diffuse_color_controller;
Factory<g::VisibilityController, 3> g_visibility_controller;
Factory<g::LinearFloatKeyInterpolator, 3> g_linear_float_key_interpolator;
Factory<Map, 3> g_map;
Factory<FovController, 3> g_fov_controller;
Factory<g::DiscreteStringInterpolator, 3> g_discrete_string_interpolator;
Factory<Camera, 3> g_camera;

} // namespace

} // namespace zorva::lumo::a3d
