// The four method-linear controllers of the scene objects, named for their stream names (which
// hold commas).
#pragma once

#include "lumo/a3d/Camera.h"
#include "lumo/a3d/Material.h"
#include "lumo/a3d/MeshMorph.h"
#include "lumo/a3d/g/MethodLinearController.h"
#include "lumo/a3d/g/RgbaF.h"
#include "zorva/factory/StreamName.h"

namespace zorva::lumo::a3d {

using MaterialAlphaController = g::MethodLinearController<Material, float, &Material::set_alpha>;
using MorphTimeController = g::MethodLinearController<MeshMorph, float, &MeshMorph::set_morph_time>;
using DiffuseColorController =
    g::MethodLinearController<Material, g::RgbaF, &Material::set_diffuse_color>;
using FovController = g::MethodLinearController<Camera, float, &Camera::set_fov>;

} // namespace zorva::lumo::a3d

// The alias keeps the template's commas out of the macro call, where the preprocessor would split
// them into extra arguments. The literal is independent of the C++ names, so renaming set_alpha
// leaves the stream name unchanged.
ZORVA_STREAM_NAME(zorva::lumo::a3d::MaterialAlphaController,
                  "class zorva::g::MethodLinearController<class zorva::lumo::a3d::Material,float,"
                  "{public: void __thiscall zorva::lumo::a3d::Material::set_alpha(float),0}>");
// Same value type as the alpha controller; the class and setter in the text keep the two names
// distinct.
ZORVA_STREAM_NAME(
    zorva::lumo::a3d::MorphTimeController,
    "class zorva::g::MethodLinearController<class zorva::lumo::a3d::MeshMorph,float,"
    "{public: void __thiscall zorva::lumo::a3d::MeshMorph::set_morph_time(float),0}>");
// Adjacent literals join without a separator, so the space after "struct" and the one after
// "__thiscall" belong to the name and must survive rewrapping.
ZORVA_STREAM_NAME(zorva::lumo::a3d::DiffuseColorController,
                  "class zorva::g::MethodLinearController<class zorva::lumo::a3d::Material,struct "
                  "zorva::g::RgbaF,{public: void __thiscall "
                  "zorva::lumo::a3d::Material::set_diffuse_color(struct zorva::g::RgbaF),0}>");
// Float again, told apart by Camera and set_fov.
ZORVA_STREAM_NAME(zorva::lumo::a3d::FovController,
                  "class zorva::g::MethodLinearController<class zorva::lumo::a3d::Camera,float,"
                  "{public: void __thiscall zorva::lumo::a3d::Camera::set_fov(float),0}>");
