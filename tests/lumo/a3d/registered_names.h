// The stream names of the a3d classes, in the order they are registered, as stored files spell
// them.
#pragma once

namespace a3d_test {

// Full type names used as lookup keys: the registration tests pass each entry to the factory
// lookup, write a fresh object under it and read that object back. Because the whole string is the
// key, the class and struct prefixes, the calling convention, the commas and the spaces in "> >"
// are all part of it. A long name is split into adjacent literals which the compiler joins, so
// only a comma ends an entry. Dropping one would fuse two names into one and leave 21 entries
// instead of 22. LinearKey<float> and LinearFloatKey give two separate interpolator entries, so
// neither stands in for the other.
inline constexpr const char* k_registered_names[] = {
    "class zorva::g::MethodLinearController<class zorva::lumo::a3d::Material,float,{public: void "
    "__thiscall zorva::lumo::a3d::Material::set_alpha(float),0}>",
    "class zorva::lumo::a3d::Material",
    "class zorva::g::LinearInterpolator<struct zorva::g::LinearKey<float> >",
    "class zorva::lumo::a3d::MeshMorph",
    "class zorva::g::MethodLinearController<class zorva::lumo::a3d::MeshMorph,float,{public: void "
    "__thiscall zorva::lumo::a3d::MeshMorph::set_morph_time(float),0}>",
    "class zorva::lumo::a3d::TextureTransformationController",
    "class zorva::lumo::a3d::TextureAnimationController",
    "class zorva::lumo::a3d::TextureSequence",
    "class zorva::lumo::a3d::TextureSwitcher",
    "class zorva::g::LinearInterpolator<struct zorva::g::LinearKey<class "
    "zorva::math::Vector3<float> > >",
    "class zorva::g::LinearInterpolator<struct zorva::g::LinearKey<class "
    "zorva::math::Quaternion<float> > >",
    "class zorva::lumo::a3d::DiscreteTextureTransformationController",
    "class zorva::g::DiscreteInterpolator<struct zorva::g::DiscreteKey<class "
    "zorva::math::Vector3<float> > >",
    "class zorva::g::DiscreteInterpolator<struct zorva::g::DiscreteKey<class "
    "zorva::math::Quaternion<float> > >",
    "class zorva::g::LinearInterpolator<struct zorva::g::LinearKey<struct zorva::g::RgbaF> >",
    "class zorva::g::MethodLinearController<class zorva::lumo::a3d::Material,struct "
    "zorva::g::RgbaF,{public: void __thiscall zorva::lumo::a3d::Material::set_diffuse_color(struct "
    "zorva::g::RgbaF),0}>",
    "class zorva::g::VisibilityController",
    "class zorva::g::LinearInterpolator<struct zorva::g::LinearFloatKey>",
    "class zorva::lumo::a3d::Map",
    "class zorva::g::MethodLinearController<class zorva::lumo::a3d::Camera,float,{public: void "
    "__thiscall zorva::lumo::a3d::Camera::set_fov(float),0}>",
    "class zorva::g::DiscreteInterpolator<struct zorva::g::DiscreteKey<class "
    "std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> > > >",
    "class zorva::lumo::a3d::Camera",
};

} // namespace a3d_test
