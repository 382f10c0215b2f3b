// The render texture sub-object and its four shaders: their classes and attributes with their
// places in the texture description, reading and writing them, the decal image of a logo-decal
// pattern, creating texture entities and finding textures by name.
#include <kora/cfi.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/obj_names.h>
#include <kora/rm_records.h>
#include <kora/rm_type_chains.h>
#include <kora/sm.h>
#include <kora/update_log.h>

#include <cstddef>
#include <cstring>
#include <iterator>

#include "materials/mattex_fields.h"
#include "materials/mattex_internal.h"

namespace Kora {

// Nothing here assigns these after the 0 they start with. Their addresses go into the class
// registrations and the attribute tables, while NewShader and the texture factory read the values
// when they create an object. An object can therefore be created only once its class has been
// registered.
OM::ClassIdentifier MATTEX_lwks_shaderClassId = 0, MATTEX_textureClassId = 0, MATTEX_transparency_shaderClassId = 0,
                    MATTEX_displacement_shaderClassId = 0, MATTEX_texturespace_shaderClassId = 0,
                    MATTEX_pattern_shaderClassId = 0;

// The base shader's three ids are defined by hand. The ids of the other five classes come from the
// lists below.
OM::AttributeId MATTEX_lwks_shader::typeAttId, MATTEX_lwks_shader::qk_shader_numberAttId,
    MATTEX_lwks_shader::arg_privacy_codeAttId;
// Turns one list entry into the definition of a static member: X(MATTEX_texture, name) becomes
// OM::AttributeId MATTEX_texture::nameAttId. The declarations belong to the classes, so a new
// attribute needs both a declaration there and an entry in a list here.
#define MATTEX_DEFINE_ID(cls, member) OM::AttributeId cls::member##AttId;
// Each list names the attributes of one class and takes the macro to apply as its argument. An
// attribute in a descriptor table below but not in its list would leave its id declared and
// undefined, which shows up as a link error.
#define T_IDS(X)                                                                                                   \
  X(MATTEX_transparency_shader, t_scale)                                                                           \
  X(MATTEX_transparency_shader, color) X(MATTEX_transparency_shader, coverage) X(MATTEX_transparency_shader, fuzz) \
      X(MATTEX_transparency_shader, width) X(MATTEX_transparency_shader, height)                                   \
          X(MATTEX_transparency_shader, grid_size) X(MATTEX_transparency_shader, transparency)                     \
              X(MATTEX_transparency_shader, t_real_data1) X(MATTEX_transparency_shader, t_real_data2)              \
                  X(MATTEX_transparency_shader, t_real_data3) X(MATTEX_transparency_shader, t_real_data4)          \
                      X(MATTEX_transparency_shader, file_name) X(MATTEX_transparency_shader, t_int_data1)          \
                          X(MATTEX_transparency_shader, t_int_data2)
#define D_IDS(X)                                                                                                 \
  X(MATTEX_displacement_shader, d_scale)                                                                         \
  X(MATTEX_displacement_shader, d_scale1) X(MATTEX_displacement_shader, amplitude1)                              \
      X(MATTEX_displacement_shader, amplitude2) X(MATTEX_displacement_shader, threshold)                         \
          X(MATTEX_displacement_shader, separation) X(MATTEX_displacement_shader, blend)                         \
              X(MATTEX_displacement_shader, center_depth) X(MATTEX_displacement_shader, radius)                  \
                  X(MATTEX_displacement_shader, d_real_data1) X(MATTEX_displacement_shader, d_real_data2)        \
                      X(MATTEX_displacement_shader, d_real_data3) X(MATTEX_displacement_shader, d_real_data4)    \
                          X(MATTEX_displacement_shader, d_real_data5) X(MATTEX_displacement_shader, d_file_name) \
                              X(MATTEX_displacement_shader, detail) X(MATTEX_displacement_shader, sharpness)     \
                                  X(MATTEX_displacement_shader, d_int_data1)                                     \
                                      X(MATTEX_displacement_shader, d_int_data2)                                 \
                                          X(MATTEX_displacement_shader, d_int_data3)
#define S_IDS(X)                                                                               \
  X(MATTEX_texturespace_shader, ts_scale)                                                      \
  X(MATTEX_texturespace_shader, ts_scale1) X(MATTEX_texturespace_shader, aspect_ratio)         \
      X(MATTEX_texturespace_shader, origin) X(MATTEX_texturespace_shader, normal_vector)       \
          X(MATTEX_texturespace_shader, up_vector) X(MATTEX_texturespace_shader, center_point) \
              X(MATTEX_texturespace_shader, rotation) X(MATTEX_texturespace_shader, translation)
#define P_IDS(X)                                                                                                       \
  X(MATTEX_pattern_shader, c_size)                                                                                     \
  X(MATTEX_pattern_shader, color1) X(MATTEX_pattern_shader, c_scale) X(MATTEX_pattern_shader, c_separation) X(         \
      MATTEX_pattern_shader, c_radius) X(MATTEX_pattern_shader, c_edge_softness) X(MATTEX_pattern_shader, c_width)     \
      X(MATTEX_pattern_shader, c_height) X(MATTEX_pattern_shader, c_fuzz) X(MATTEX_pattern_shader, c_grid_size)        \
          X(MATTEX_pattern_shader, color2) X(MATTEX_pattern_shader, c_expand_r1) X(MATTEX_pattern_shader, c_expand_r2) \
              X(MATTEX_pattern_shader, c_expand_r3) X(MATTEX_pattern_shader, c_expand_r4)                              \
                  X(MATTEX_pattern_shader, c_expand_r5) X(MATTEX_pattern_shader, c_expand_r6)                          \
                      X(MATTEX_pattern_shader, c_expand_r7) X(MATTEX_pattern_shader, c_expand_r8)                      \
                          X(MATTEX_pattern_shader, c_expand_r9) X(MATTEX_pattern_shader, color3)                       \
                              X(MATTEX_pattern_shader, normal_vector) X(MATTEX_pattern_shader, center)                 \
                                  X(MATTEX_pattern_shader, color4) X(MATTEX_pattern_shader, color5)                    \
                                      X(MATTEX_pattern_shader, c_file_name) X(MATTEX_pattern_shader, c_detail)         \
                                          X(MATTEX_pattern_shader, c_image_mode) X(MATTEX_pattern_shader, subtype)     \
                                              X(MATTEX_pattern_shader, new_int_data)
#define X_IDS(X)                                                                                                     \
  X(MATTEX_texture, name)                                                                                            \
  X(MATTEX_texture, extra_file_name) X(MATTEX_texture, transparency_shader) X(MATTEX_texture, displacement_shader)   \
      X(MATTEX_texture, texturespace_shader) X(MATTEX_texture, pattern_shader) X(MATTEX_texture, m_patternImageData) \
          X(MATTEX_texture, texture_type) X(MATTEX_texture, part_default)
T_IDS(MATTEX_DEFINE_ID)
D_IDS(MATTEX_DEFINE_ID)
S_IDS(MATTEX_DEFINE_ID)
P_IDS(MATTEX_DEFINE_ID)
X_IDS(MATTEX_DEFINE_ID)
#undef MATTEX_DEFINE_ID

namespace {

// One descriptor row. The class id and the attribute id go in by address, because both are still
// unset when the tables are built. The member's own name becomes the attribute's name, so renaming
// a member also renames the attribute. The count is 0 for a single value and 3 for a vector, and
// the text flag follows from the kind.
#define ATT(cls, member, number, kind, count)                                            \
  {                                                                                      \
    &cls##ClassId, &cls::member##AttId, #member, nullptr, nullptr, number, kind, count,  \
        (kind) == OM_ATT_TEXT ? OM_ATT_FLAG_TEXT : 0u, 0, OM::AccessMember<&cls::member> \
  }

// The one-letter macros fix the class and the kind for the table that follows and are undefined
// after it, so that the next table can define the same letters for another class.
#define L(member, number) ATT(MATTEX_lwks_shader, member, number, OM_ATT_INT, 0)
const OM::AttributeDescriptor kShaderAttributes[] = {L(type, 2001), L(qk_shader_number, 2002),
                                                     L(arg_privacy_code, 2003)};
#undef L

#define R(member, number) ATT(MATTEX_transparency_shader, member, number, OM_ATT_REAL, 0)
#define I(member, number) ATT(MATTEX_transparency_shader, member, number, OM_ATT_INT, 0)
// Rows follow the order of the id list rather than of the numbers: the file name has the first
// number, 4001, but stands after the reals. Each row carries its own number, so a new row needs
// one that no other row uses.
const OM::AttributeDescriptor kTransparencyAttributes[] = {
    R(t_scale, 4002),
    ATT(MATTEX_transparency_shader, color, 4003, OM_ATT_REAL, 3),
    R(coverage, 4004),
    R(fuzz, 4005),
    R(width, 4006),
    R(height, 4007),
    R(grid_size, 4008),
    R(transparency, 4009),
    R(t_real_data1, 4012),
    R(t_real_data2, 4013),
    R(t_real_data3, 4014),
    R(t_real_data4, 4015),
    ATT(MATTEX_transparency_shader, file_name, 4001, OM_ATT_TEXT, 0),
    I(t_int_data1, 4010),
    I(t_int_data2, 4011),
};
#undef R
#undef I
#define R(member, number) ATT(MATTEX_displacement_shader, member, number, OM_ATT_REAL, 0)
#define I(member, number) ATT(MATTEX_displacement_shader, member, number, OM_ATT_INT, 0)
// Twenty rows with the numbers 5001 to 5020, each used once. The numbers do not follow the order
// of the rows, so the last row is no guide to the next free number.
const OM::AttributeDescriptor kDisplacementAttributes[] = {
    R(d_scale, 5003),      R(d_scale1, 5004),     R(amplitude1, 5005),
    R(amplitude2, 5006),   R(threshold, 5007),    R(separation, 5008),
    R(blend, 5009),        R(center_depth, 5010), R(radius, 5011),
    R(d_real_data1, 5016), R(d_real_data2, 5017), R(d_real_data3, 5018),
    R(d_real_data4, 5019), R(d_real_data5, 5020), ATT(MATTEX_displacement_shader, d_file_name, 5012, OM_ATT_TEXT, 0),
    I(detail, 5001),       I(sharpness, 5002),    I(d_int_data1, 5013),
    I(d_int_data2, 5014),  I(d_int_data3, 5015),
};
#undef R
#undef I
#define R(member, number) ATT(MATTEX_texturespace_shader, member, number, OM_ATT_REAL, 0)
#define V(member, number) ATT(MATTEX_texturespace_shader, member, number, OM_ATT_REAL, 3)
// The only shader table without a text attribute, which is why its layout entry below has a null
// file and why reading and writing test for that.
const OM::AttributeDescriptor kTexturespaceAttributes[] = {
    R(ts_scale, 6001),  R(ts_scale1, 6002),    R(aspect_ratio, 6003), V(origin, 6004),      V(normal_vector, 6005),
    V(up_vector, 6006), V(center_point, 6007), V(rotation, 6008),     V(translation, 6009),
};
#undef R
#undef V
#define R(member, number) ATT(MATTEX_pattern_shader, member, number, OM_ATT_REAL, 0)
#define V(member, number) ATT(MATTEX_pattern_shader, member, number, OM_ATT_REAL, 3)
#define I(member, number) ATT(MATTEX_pattern_shader, member, number, OM_ATT_INT, 0)
// Thirty rows with the numbers 7001 to 7030, each used once. Five colors and two further vectors
// are stored as three reals each; the file name is the only text.
const OM::AttributeDescriptor kPatternAttributes[] = {
    R(c_size, 7004),      V(color1, 7005),
    R(c_scale, 7006),     R(c_separation, 7007),
    R(c_radius, 7008),    R(c_edge_softness, 7009),
    R(c_width, 7010),     R(c_height, 7011),
    R(c_fuzz, 7012),      R(c_grid_size, 7013),
    V(color2, 7014),      R(c_expand_r1, 7015),
    R(c_expand_r2, 7016), R(c_expand_r3, 7017),
    R(c_expand_r4, 7018), R(c_expand_r5, 7019),
    R(c_expand_r6, 7020), R(c_expand_r7, 7021),
    R(c_expand_r8, 7022), R(c_expand_r9, 7023),
    V(color3, 7025),      V(normal_vector, 7026),
    V(center, 7027),      V(color4, 7029),
    V(color5, 7030),      ATT(MATTEX_pattern_shader, c_file_name, 7001, OM_ATT_TEXT, 0),
    I(c_detail, 7002),    I(c_image_mode, 7003),
    I(subtype, 7024),     I(new_int_data, 7028),
};
#undef R
#undef V
#undef I

// Besides being the superclass name of the four shaders, this variable has its address stored in
// the OWNED rows, so it has to be an object of static lifetime and not a plain literal.
const char* const kShaderClass = "Kora::MATTEX_lwks_shader";
const char* const kImageClass = "Kora::Display::ImageData";
// A reference to one shader that the texture owns. The class given is the shader base, not the
// concrete class, so the descriptor does not tell the four apart; SetShader's callers put the
// right kind under each attribute.
#define OWNED(member, number)                                                                                          \
  {                                                                                                                    \
    &MATTEX_textureClassId, &MATTEX_texture::member##AttId, #member, nullptr, &kShaderClass, number, OM_ATT_REFERENCE, \
        OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED, 0, OM::AccessMember<&MATTEX_texture::member>                               \
  }
// The four shaders carry the owned flag and the pattern image does not. The image can come from
// the image table, where it exists apart from this texture.
const OM::AttributeDescriptor kTextureAttributes[] = {
    ATT(MATTEX_texture, name, 3001, OM_ATT_TEXT, 0),
    ATT(MATTEX_texture, extra_file_name, 3004, OM_ATT_TEXT, 0),
    OWNED(transparency_shader, 3005),
    OWNED(displacement_shader, 3006),
    OWNED(texturespace_shader, 3007),
    OWNED(pattern_shader, 3008),
    {&MATTEX_textureClassId, &MATTEX_texture::m_patternImageDataAttId, "m_patternImageData", nullptr, &kImageClass,
     3009, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&MATTEX_texture::m_patternImageData>},
    ATT(MATTEX_texture, texture_type, 3002, OM_ATT_INT, 0),
    ATT(MATTEX_texture, part_default, 3003, OM_ATT_INT, 0),
};
#undef OWNED
#undef ATT

// The row count is deduced from the array, so a table can grow without a count to keep in step. T
// has to be the concrete class that belongs to the name and the id, since the construct and size
// functions are instantiated from it.
template <class T, size_t N>
OM::ClassRegistration Registration(const char* name, const char* const* alias, OM::ClassIdentifier* id,
                                   const char* superclass, const OM::AttributeDescriptor (&attributes)[N]) {
  // The id goes in as a pointer, for the registration to fill the variable that the factories read
  // later.
  return OM::ModuleClassRegistration(mattex::kModule, name, alias, id, 1, superclass, static_cast<int>(N), attributes,
                                     OM::Object::CustomConstructObjectFunction<T>, OM::Object::SizeOfObjectFunction<T>);
}

// One alias per class, the name without its namespace. The registrations pick them by index: 0 is
// the shader base, 1 the texture, 2 to 5 the shaders. Inserting a row in the middle would hand the
// later classes wrong aliases.
const char* const kAliases[][1] = {{"MATTEX_lwks_shader"},         {"MATTEX_texture"},
                                   {"MATTEX_transparency_shader"}, {"MATTEX_displacement_shader"},
                                   {"MATTEX_texturespace_shader"}, {"MATTEX_pattern_shader"}};
// The shader base cannot use the template, which would ask for a construct and a size function. It
// passes null for both and adds the abstract flag, so the concrete classes are the ones to create.
OM::ClassRegistration ShaderBaseRegistration() {
  OM::ClassRegistration r = OM::ModuleClassRegistration(
      mattex::kModule, "Kora::MATTEX_lwks_shader", kAliases[0], &MATTEX_lwks_shaderClassId, 1, "Kora::OM::SubObject",
      static_cast<int>(std::size(kShaderAttributes)), kShaderAttributes, nullptr, nullptr);
  r.flags = OM_CLASS_FLAG_ABSTRACT;
  return r;
}
// Objects at namespace scope are initialized from top to bottom within one source file. The base
// is therefore handed over before the four shader classes that name it as their superclass; keep
// it first.
OM::ClassRegistrant g_shader(ShaderBaseRegistration());
OM::ClassRegistrant g_texture(Registration<MATTEX_texture>("Kora::MATTEX_texture", kAliases[1], &MATTEX_textureClassId,
                                                           "Kora::OM::SubObject", kTextureAttributes));
OM::ClassRegistrant g_transparency(Registration<MATTEX_transparency_shader>("Kora::MATTEX_transparency_shader",
                                                                            kAliases[2],
                                                                            &MATTEX_transparency_shaderClassId,
                                                                            kShaderClass, kTransparencyAttributes));
OM::ClassRegistrant g_displacement(Registration<MATTEX_displacement_shader>("Kora::MATTEX_displacement_shader",
                                                                            kAliases[3],
                                                                            &MATTEX_displacement_shaderClassId,
                                                                            kShaderClass, kDisplacementAttributes));
OM::ClassRegistrant g_texturespace(Registration<MATTEX_texturespace_shader>("Kora::MATTEX_texturespace_shader",
                                                                            kAliases[4],
                                                                            &MATTEX_texturespace_shaderClassId,
                                                                            kShaderClass, kTexturespaceAttributes));
OM::ClassRegistrant g_pattern(Registration<MATTEX_pattern_shader>("Kora::MATTEX_pattern_shader", kAliases[5],
                                                                  &MATTEX_pattern_shaderClassId, kShaderClass,
                                                                  kPatternAttributes));

// ---- Places in the texture description ----------------------------------------------------------

#define AT(block, member) static_cast<int>(offsetof(SH_texture_s, block) + offsetof(SH_##block##_shader_s, member))
// The place of one element in an array of doubles: t_real_data3 is element 2 and so lies 16 bytes
// after the start of t_real_data.
#define AT_E(block, member, e) (AT(block, member) + static_cast<int>((e) * sizeof(double)))
using TS = MATTEX_transparency_shader;
// Each row pairs an attribute with its byte offset from the start of the whole SH_texture_s, not
// of the shader's block. The file name has no row, because it is text with a bounded buffer and is
// copied separately. A vector such as color takes a single row, at its first element.
const mattex::Field kTransparencyFields[] = {
    {&TS::t_scaleAttId, AT(transparency, t_scale)},
    {&TS::colorAttId, AT(transparency, color)},
    {&TS::coverageAttId, AT(transparency, coverage)},
    {&TS::fuzzAttId, AT(transparency, fuzz)},
    {&TS::widthAttId, AT(transparency, width)},
    {&TS::heightAttId, AT(transparency, height)},
    {&TS::grid_sizeAttId, AT(transparency, grid_size)},
    {&TS::transparencyAttId, AT(transparency, transparency)},
    {&TS::t_real_data1AttId, AT_E(transparency, t_real_data, 0)},
    {&TS::t_real_data2AttId, AT_E(transparency, t_real_data, 1)},
    {&TS::t_real_data3AttId, AT_E(transparency, t_real_data, 2)},
    {&TS::t_real_data4AttId, AT_E(transparency, t_real_data, 3)},
    {&TS::t_int_data1AttId, AT(transparency, t_int_data1)},
    {&TS::t_int_data2AttId, AT(transparency, t_int_data2)},
};
using DS = MATTEX_displacement_shader;
// The five reals are numbered from 1 as attributes and from 0 as array elements. The three
// integers share one array as well, and there the steps of 4 and 8 bytes are written out because
// AT_E counts in doubles.
const mattex::Field kDisplacementFields[] = {
    {&DS::d_scaleAttId, AT(displacement, d_scale)},
    {&DS::d_scale1AttId, AT(displacement, d_scale1)},
    {&DS::amplitude1AttId, AT(displacement, amplitude1)},
    {&DS::amplitude2AttId, AT(displacement, amplitude2)},
    {&DS::thresholdAttId, AT(displacement, threshold)},
    {&DS::separationAttId, AT(displacement, separation)},
    {&DS::blendAttId, AT(displacement, blend)},
    {&DS::center_depthAttId, AT(displacement, center_depth)},
    {&DS::radiusAttId, AT(displacement, radius)},
    {&DS::d_real_data1AttId, AT_E(displacement, d_real_data, 0)},
    {&DS::d_real_data2AttId, AT_E(displacement, d_real_data, 1)},
    {&DS::d_real_data3AttId, AT_E(displacement, d_real_data, 2)},
    {&DS::d_real_data4AttId, AT_E(displacement, d_real_data, 3)},
    {&DS::d_real_data5AttId, AT_E(displacement, d_real_data, 4)},
    {&DS::detailAttId, AT(displacement, detail)},
    {&DS::sharpnessAttId, AT(displacement, sharpness)},
    {&DS::d_int_data1AttId, AT(displacement, d_int_data)},
    {&DS::d_int_data2AttId, AT(displacement, d_int_data) + 4},
    {&DS::d_int_data3AttId, AT(displacement, d_int_data) + 8},
};
using SS = MATTEX_texturespace_shader;
// Rotation and translation last: a texture made from a description leaves them out.
const mattex::Field kTexturespaceFields[] = {
    {&SS::ts_scaleAttId, AT(texturespace, ts_scale)},           {&SS::ts_scale1AttId, AT(texturespace, ts_scale1)},
    {&SS::aspect_ratioAttId, AT(texturespace, aspect_ratio)},   {&SS::originAttId, AT(texturespace, origin)},
    {&SS::normal_vectorAttId, AT(texturespace, normal_vector)}, {&SS::up_vectorAttId, AT(texturespace, up_vector)},
    {&SS::center_pointAttId, AT(texturespace, center_point)},   {&SS::rotationAttId, AT(texturespace, rotation)},
    {&SS::translationAttId, AT(texturespace, translation)},
};
// Counts the rows of the table above up to center_point, leaving rotation and translation as rows
// eight and nine. A row added before rotation has to raise this number, or new shaders miss the
// last of the seven.
constexpr int kTexturespaceFieldsFromDescription = 7;
using PS = MATTEX_pattern_shader;
// c_expand_r1 is a member of its own, while c_expand_r2 to c_expand_r9 are elements 0 to 7 of one
// array. The element index is thus the attribute's number less two: c_expand_r9 is element 7, 56
// bytes in.
const mattex::Field kPatternFields[] = {
    {&PS::c_sizeAttId, AT(pattern, c_size)},
    {&PS::color1AttId, AT(pattern, color1)},
    {&PS::c_scaleAttId, AT(pattern, c_scale)},
    {&PS::c_separationAttId, AT(pattern, c_separation)},
    {&PS::c_radiusAttId, AT(pattern, c_radius)},
    {&PS::c_edge_softnessAttId, AT(pattern, c_edge_softness)},
    {&PS::c_widthAttId, AT(pattern, c_width)},
    {&PS::c_heightAttId, AT(pattern, c_height)},
    {&PS::c_fuzzAttId, AT(pattern, c_fuzz)},
    {&PS::c_grid_sizeAttId, AT(pattern, c_grid_size)},
    {&PS::color2AttId, AT(pattern, color2)},
    {&PS::c_expand_r1AttId, AT(pattern, c_expand_r1)},
    {&PS::c_expand_r2AttId, AT_E(pattern, c_expand_r2_9, 0)},
    {&PS::c_expand_r3AttId, AT_E(pattern, c_expand_r2_9, 1)},
    {&PS::c_expand_r4AttId, AT_E(pattern, c_expand_r2_9, 2)},
    {&PS::c_expand_r5AttId, AT_E(pattern, c_expand_r2_9, 3)},
    {&PS::c_expand_r6AttId, AT_E(pattern, c_expand_r2_9, 4)},
    {&PS::c_expand_r7AttId, AT_E(pattern, c_expand_r2_9, 5)},
    {&PS::c_expand_r8AttId, AT_E(pattern, c_expand_r2_9, 6)},
    {&PS::c_expand_r9AttId, AT_E(pattern, c_expand_r2_9, 7)},
    {&PS::color3AttId, AT(pattern, color3)},
    {&PS::normal_vectorAttId, AT(pattern, normal_vector)},
    {&PS::centerAttId, AT(pattern, center)},
    {&PS::color4AttId, AT(pattern, color4)},
    {&PS::color5AttId, AT(pattern, color5)},
    {&PS::c_detailAttId, AT(pattern, c_detail)},
    {&PS::c_image_modeAttId, AT(pattern, c_image_mode)},
    {&PS::subtypeAttId, AT(pattern, subtype)},
    {&PS::new_int_dataAttId, AT(pattern, new_int_data)},
};
#undef AT
#undef AT_E

// Per kind: the header words of the shader number and the privacy code, the value table, the
// string attribute and its buffer.
struct ShaderLayout {
  // Byte offset in SH_texture_s of the 32-bit shader number. It lies outside the shader's own
  // block, so it has no row in the value table.
  int number_offset;
  // Byte offset of the privacy code, moved with WordAt and PutWord like the number.
  int privacy_offset;
  // Rows for the numeric values only; text and header words are left to the members around it.
  const mattex::Field* fields;
  int field_count;
  // Address of the id of the file name attribute, or null for a shader without one. It is an
  // address because the id is set after this table may have been built.
  const OM::AttributeId* file;
  // Start of a buffer of SH_FILE_BYTES bytes. It means something only when file is not null; the
  // texture-space entry has 0 here.
  int file_offset;
};
// The one place where a shader kind is tied to its part of the description. The entries are picked
// by the enumerator's value without a range check, so their order has to be that of
// MATTEX_shader_kind_e, and a new kind needs an entry here.
const ShaderLayout& LayoutOf(MATTEX_shader_kind_e kind) {
  static const ShaderLayout layouts[] = {
      {offsetof(SH_texture_s, transparency_shader_number), offsetof(SH_texture_s, transparency_privacy_code),
       kTransparencyFields, static_cast<int>(std::size(kTransparencyFields)), &TS::file_nameAttId,
       static_cast<int>(offsetof(SH_texture_s, transparency.file_name))},
      {offsetof(SH_texture_s, displacement_shader_number), offsetof(SH_texture_s, displacement_privacy_code),
       kDisplacementFields, static_cast<int>(std::size(kDisplacementFields)), &DS::d_file_nameAttId,
       static_cast<int>(offsetof(SH_texture_s, displacement.d_file_name))},
      {offsetof(SH_texture_s, texturespace_shader_number), offsetof(SH_texture_s, texturespace_privacy_code),
       kTexturespaceFields, static_cast<int>(std::size(kTexturespaceFields)), nullptr, 0},
      {offsetof(SH_texture_s, pattern_shader_number), offsetof(SH_texture_s, pattern_privacy_code), kPatternFields,
       static_cast<int>(std::size(kPatternFields)), &PS::c_file_nameAttId,
       static_cast<int>(offsetof(SH_texture_s, pattern.c_file_name))},
  };
  return layouts[kind];
}

// The word is copied byte by byte with memcpy, since the offset is known only at run time and
// reading through a cast pointer would depend on alignment and aliasing rules.
int32_t WordAt(const SH_texture_s* texture, int offset) {
  int32_t value = 0;
  std::memcpy(&value, reinterpret_cast<const unsigned char*>(texture) + offset, sizeof value);
  return value;
}
void PutWord(SH_texture_s* texture, int offset, int32_t value) {
  std::memcpy(reinterpret_cast<unsigned char*>(texture) + offset, &value, sizeof value);
}
char* BufferAt(SH_texture_s* texture, int offset) { return reinterpret_cast<char*>(texture) + offset; }
const char* BufferAt(const SH_texture_s* texture, int offset) {
  return reinterpret_cast<const char*>(texture) + offset;
}

// Reads and writes of one shader: `all` false leaves out what a description does not give a new
// texture-space shader.
void WriteShader(MATTEX_lwks_shader* shader, const SH_texture_s* texture, bool all, bool fit_file) {
  // The shader's own kind decides which part of the description is read, so the caller passes the
  // whole SH_texture_s and cannot pair a shader with the wrong block.
  const ShaderLayout& layout = LayoutOf(shader->ask_kind());
  // The type comes from the object's class, not from the description, so it stays right whatever
  // the description holds.
  OM_set_int(shader, MATTEX_lwks_shader::typeAttId, shader->ask_kind());
  OM_set_int(shader, MATTEX_lwks_shader::qk_shader_numberAttId, WordAt(texture, layout.number_offset));
  OM_set_int(shader, MATTEX_lwks_shader::arg_privacy_codeAttId, WordAt(texture, layout.privacy_offset));
  int count = layout.field_count;
  // For a new texture-space shader this stops after center_point, the seventh of nine rows. The
  // other kinds write their whole table even when `all` is false.
  if (!all && shader->ask_kind() == MATTEX_TEXTURESPACE_SHADER) count = kTexturespaceFieldsFromDescription;
  mattex::WriteFields(shader, layout.fields, count, texture);
  if (layout.file != nullptr) {
    const char* file = BufferAt(texture, layout.file_offset);
    // With fit_file, a name longer than SH_FILE_CHARS bytes is cut at a whole character to what a
    // file name buffer holds; otherwise the text goes in as it stands. The temporary string lives
    // until the call ends, so its c_str() is valid throughout.
    OM_set_text(shader, *layout.file, fit_file ? mattex::FitFileName(file).c_str() : file);
  }
}

template <class Shader>
Shader* NewShader() {
  // The id stays 0 for a class that has no branch below, so a fifth shader class needs a branch as
  // well as an instantiation of the factory.
  OM::ClassIdentifier id = 0;
  if constexpr (std::is_same_v<Shader, MATTEX_transparency_shader>) id = MATTEX_transparency_shaderClassId;
  if constexpr (std::is_same_v<Shader, MATTEX_displacement_shader>) id = MATTEX_displacement_shaderClassId;
  if constexpr (std::is_same_v<Shader, MATTEX_texturespace_shader>) id = MATTEX_texturespace_shaderClassId;
  if constexpr (std::is_same_v<Shader, MATTEX_pattern_shader>) id = MATTEX_pattern_shaderClassId;
  // The cast is not checked at run time. It holds because each branch pairs Shader with the id its
  // own class was registered under.
  return static_cast<Shader*>(OM_create_object(id));
}

}  // namespace

// ---- Shaders ------------------------------------------------------------------------------------

void MATTEX_lwks_shader::ask_shader(SH_texture_s* texture) const {
  // The reverse of WriteShader. It fills only this shader's header words and block, so the four
  // shaders of a texture can write into one description in any order. The whole table is read,
  // rotation and translation included.
  const ShaderLayout& layout = LayoutOf(ask_kind());
  PutWord(texture, layout.number_offset, qk_shader_number);
  PutWord(texture, layout.privacy_offset, arg_privacy_code);
  mattex::ReadFields(this, layout.fields, layout.field_count, texture);
  if (layout.file != nullptr) {
    // The byte count includes the terminator, so at most SH_FILE_BYTES - 1 bytes of the name are
    // kept, and a multi-byte character is not split at the end.
    mattex::CopyBounded(BufferAt(texture, layout.file_offset), SH_FILE_BYTES, OM_ask_text(this, *layout.file));
  }
}

// Updating an existing shader writes every row, including the rotation and translation that a new
// shader is not given, and fits the file name to its buffer.
void MATTEX_lwks_shader::set_shader(const SH_texture_s* texture) { WriteShader(this, texture, true, true); }

// Sets just the type and a shader number of 0. The privacy code and the values in the field tables
// are left as object creation made them.
void MATTEX_lwks_shader::init_object() {
  OM::OM__log(this);
  OM_set_int(this, typeAttId, ask_kind());
  OM_set_int(this, qk_shader_numberAttId, 0);
}

// Used for a new shader: the texture-space kind gets its first seven values only, and the file
// name is taken unshortened.
void MATTEX_lwks_shader::init_from_QK_texture(const SH_texture_s* texture) { WriteShader(this, texture, false, false); }

void MATTEX_transparency_shader::init_object() { MATTEX_lwks_shader::init_object(); }

// The shader is returned without a part or an owner. MATTEX_texture::SetShader adds both, so a
// caller who uses the factory directly has to do so itself.
template <class Shader>
Shader* MATTEX_shaderFactory<Shader>::object() {
  Shader* shader = NewShader<Shader>();
  static_cast<MATTEX_lwks_shader*>(shader)->init_object();
  return shader;
}

// As with object(), the result still has to be attached. The description is the whole texture,
// from which the shader takes its own block by its kind.
template <class Shader>
Shader* MATTEX_shaderFactory<Shader>::from_QK_texture(const SH_texture_s* texture) {
  Shader* shader = NewShader<Shader>();
  static_cast<MATTEX_lwks_shader*>(shader)->init_from_QK_texture(texture);
  return shader;
}

// The factory's members are defined in this source file, so other files can link only against the
// instantiations listed here. A new shader class needs its own line.
template class MATTEX_shaderFactory<MATTEX_transparency_shader>;
template class MATTEX_shaderFactory<MATTEX_displacement_shader>;
template class MATTEX_shaderFactory<MATTEX_texturespace_shader>;
template class MATTEX_shaderFactory<MATTEX_pattern_shader>;

// ---- The texture --------------------------------------------------------------------------------

void MATTEX_texture::ask_texture(SH_texture_s* texture) const { implement_ask_texture(texture); }
void MATTEX_texture::set_texture(const SH_texture_s* texture) { implement_set_texture(texture); }
void MATTEX_texture::ask_texture_type(int* type) const { implement_ask_texture_type(type); }

// Gives the shaders in a fixed order and without null pointers, so callers need no test of their
// own. A missing or foreign object is reported, if checking is on, and then skipped; the result
// can therefore hold fewer than four and must not be indexed by kind.
std::vector<MATTEX_lwks_shader*> MATTEX_texture::Shaders() const {
  std::vector<MATTEX_lwks_shader*> shaders;
  for (OM::Object* o : {transparency_shader, displacement_shader, texturespace_shader, pattern_shader}) {
    mattex::CheckAssertion(o != nullptr && o->IsOfClass(MATTEX_lwks_shaderClassId), __FILE__, __LINE__,
                           "shader is a MATTEX_lwks_shader");
    // dynamic_cast gives null for a null pointer as well as for an object of another class, so one
    // test covers both.
    if (auto* shader = dynamic_cast<MATTEX_lwks_shader*>(o)) shaders.push_back(shader);
  }
  return shaders;
}

// Fills the caller's description in place. If a shader is skipped by Shaders(), its part of the
// description keeps what the caller had there, so a description should be initialized before it is
// passed in.
void MATTEX_texture::implement_ask_texture(SH_texture_s* texture) const {
  // Two limits apply: first the number of characters, then the bytes of the buffer. They differ
  // for UTF-8 text: cut to two characters, "äbc" becomes "äb", which is three bytes long.
  mattex::CopyBounded(texture->name, SH_NAME_BYTES, mattex::CutToChars(mattex::TextOf(name), SH_NAME_CHARS).c_str());
  texture->texture_type = texture_type;
  texture->part_default = part_default;
  mattex::CopyBounded(texture->extra_file_name, SH_FILE_BYTES, extra_file_name);
  for (const MATTEX_lwks_shader* shader : Shaders()) shader->ask_shader(texture);
}

// Changes the texture and its existing shaders in place; no shader is replaced, so pointers to
// them stay valid. The decal image comes last and is worked out from the description, not from the
// attributes just written.
void MATTEX_texture::implement_set_texture(const SH_texture_s* texture) {
  OM_set_text(this, nameAttId, mattex::CutToChars(mattex::TextOf(texture->name), SH_NAME_CHARS).c_str());
  OM_set_int(this, texture_typeAttId, texture->texture_type);
  OM_set_int(this, part_defaultAttId, texture->part_default);
  OM_set_text(this, extra_file_nameAttId, mattex::FitFileName(texture->extra_file_name).c_str());
  for (MATTEX_lwks_shader* shader : Shaders()) shader->set_shader(texture);
  UpdatePatternImageData(texture);
}

void MATTEX_texture::implement_ask_texture_type(int* type) const { *type = texture_type; }

// Keeps the image object in step with the file of a logo decal. For another pattern, or with no
// file named, it returns at once and an image set earlier stays referenced.
void MATTEX_texture::UpdatePatternImageData(const SH_texture_s* texture) {
  const char* file = texture->pattern.c_file_name;
  if (texture->pattern_shader_number != C_LOGO_DECAL || file[0] == '\0') return;
  const tag_t part = OM_ask_owning_part(this);
  // Null both when no image is set and when the reference is not an ImageData; the two are treated
  // alike from here on.
  auto* image = dynamic_cast<Display::ImageData*>(m_patternImageData);
  Display::ImageData* wanted = nullptr;
  if (image != nullptr) {
    // The name of an image that is not loaded is not asked for, so the reference is left as it is.
    if (!TAG_ask_tag_loaded(image->askTag())) return;
    char* leaf = CFI_ask_os_leaf(file);
    char* shown = image->GetSimpleImageFileName();
    // Only the last part of the path is compared: if the image shows "logo.png", then
    // "/decals/logo.png" counts as the same, whatever folder the image was made from. A null on
    // either side counts as different.
    const bool same = leaf != nullptr && shown != nullptr && std::strcmp(leaf, shown) == 0;
    // Both strings are freed before the early return below, so neither outcome of the comparison
    // leaks them.
    if (leaf != nullptr) SM_free(leaf);
    if (shown != nullptr) SM_free(shown);
    if (same) return;
  } else if (part != CONTEXT_ask_work_part()) {
    // A first image is set only for a texture in the work part. A texture that already has an
    // image gets past this test, so its image can change in any part.
    return;
  }
  // An image already in the table is shared. Only if there is none is one created in the texture's
  // part, and only such a new image gets the AddReferencedByEntity call.
  wanted = DISPLAY_IMAGEDATATABLE_ask_image(file);
  if (wanted == nullptr) {
    const tag_t made = CreateNewImageDataFromImageFile(part, file);
    wanted = OM::TagToTypedPointer<Display::ImageData>(made, Display::ImageDataClassId);
    if (wanted != nullptr) wanted->AddReferencedByEntity(2);
  }
  // The pointer is still null if the image was neither found nor made, and the texture then ends
  // up without one. The image referenced before is not deleted here.
  SetPatternImageDataInternal(wanted);
}

// Turns failures into NULL_TAG and a note in the log, so that a missing or unreadable image file
// does not stop the update of the texture.
tag_t MATTEX_texture::CreateNewImageDataFromImageFile(tag_t part, const char* file_name) const {
  Display::ImageData* image = nullptr;
  try {
    image = Display::ImageDataFactory::Create(part, file_name);
    return image->askTag();
  } catch (const Error::Exception& e) {
    ERROR_note("mattex_texture_definitions", 548, "Cannot make the image of %s (%d)", file_name, e.askCode());
  } catch (const std::exception& e) {
    ERROR_note("mattex_texture_definitions", 548, "Cannot make the image of %s (%s)", file_name, e.what());
  }
  // Reached only after an exception. The pointer is set here only if Create succeeded and the
  // failure came later; the half-finished image is then logged for deletion. If Create itself
  // threw, there is nothing to remove.
  if (image != nullptr) UPDATE_log_object_to_delete(image->askTag());
  return NULL_TAG;
}

// Logs the image for deletion and does not delete it on the spot; true means that it was logged.
// It returns false for a null tag or an object that is not an image. The texture's own reference
// is not cleared.
bool MATTEX_texture::DeleteImageData(tag_t image) const {
  if (image == NULL_TAG || OM::TagToTypedPointer<Display::ImageData>(image, Display::ImageDataClassId) == nullptr) {
    return false;
  }
  UPDATE_log_object_to_delete(image);
  return true;
}

void MATTEX_texture::SetPatternImageDataInternal(Display::ImageData* image) {
  OM_set_pointer(this, m_patternImageDataAttId, image);
}

// The attribute is held as a general object, so this returns null when none is set and also when
// the object is not an ImageData.
Display::ImageData* MATTEX_texture::AskPatternImageData() const {
  return dynamic_cast<Display::ImageData*>(m_patternImageData);
}

// Gives a new shader the texture's part and makes the texture its owner before storing it under
// the attribute. The two init methods call it once for each of the four shaders. It takes no
// notice of a shader already stored there, so it is not a way to swap one.
void MATTEX_texture::SetShader(const OM::AttributeId& attribute, MATTEX_lwks_shader* shader) {
  OM_set_owning_part(shader, OM_ask_owning_part(this));
  OM_set_object_owner(shader, this);
  OM_set_pointer(this, attribute, shader);
}

// Leaves a texture of the Iray+ type with an empty name and four shaders of number 0. All four are
// needed even when unused, because Shaders() reports a missing one and later updates write only
// into shaders that exist.
void MATTEX_texture::init_object() {
  OM::OM__log(this);
  OM_set_text(this, nameAttId, nullptr);
  OM_set_int(this, texture_typeAttId, mattex::kIrayPlusTextureType);
  OM_set_int(this, part_defaultAttId, 0);
  OM_set_text(this, extra_file_nameAttId, nullptr);
  SetShader(transparency_shaderAttId, MATTEX_transparency_shaderFactory::object());
  SetShader(displacement_shaderAttId, MATTEX_displacement_shaderFactory::object());
  SetShader(texturespace_shaderAttId, MATTEX_texturespace_shaderFactory::object());
  SetShader(pattern_shaderAttId, MATTEX_pattern_shaderFactory::object());
}

// Builds new shaders from the description, where implement_set_texture writes into those already
// there. No decal image is looked up or made here; that happens in implement_set_texture.
void MATTEX_texture::init_from_QK_texture(const SH_texture_s* texture) {
  OM_set_text(this, nameAttId, mattex::TextOf(texture->name));
  OM_set_int(this, texture_typeAttId, texture->texture_type);
  OM_set_int(this, part_defaultAttId, texture->part_default);
  // A long extra file name keeps as much as a file name buffer holds.
  OM_set_text(this, extra_file_nameAttId, mattex::FitFileName(texture->extra_file_name).c_str());
  SetShader(transparency_shaderAttId, MATTEX_transparency_shaderFactory::from_QK_texture(texture));
  SetShader(displacement_shaderAttId, MATTEX_displacement_shaderFactory::from_QK_texture(texture));
  SetShader(texturespace_shaderAttId, MATTEX_texturespace_shaderFactory::from_QK_texture(texture));
  SetShader(pattern_shaderAttId, MATTEX_pattern_shaderFactory::from_QK_texture(texture));
}

// The object comes back initialized but not tied to a texture entity. MATTEX_create_texture shows
// the remaining step, setMattex.
MATTEX_texture* MATTEX_textureFactory::object() {
  auto* t = static_cast<MATTEX_texture*>(OM_create_object(MATTEX_textureClassId));
  t->init_object();
  return t;
}

MATTEX_texture* MATTEX_textureFactory::from_QK_texture(const SH_texture_s* texture) {
  auto* t = static_cast<MATTEX_texture*>(OM_create_object(MATTEX_textureClassId));
  t->init_from_QK_texture(texture);
  return t;
}

}  // namespace Kora

// ---- Free functions -----------------------------------------------------------------------------

using Kora::MATTEX_texture;

namespace mattex {

// Null for an entity that is not an ES_texture_type and for one that holds no MATTEX_texture.
// Callers test for null and do not check the entity's type first.
MATTEX_texture* TextureOf(tag_t entity) {
  auto* e = Kora::OM::TagToTypedPointer<Kora::ES_texture_type>(entity, Kora::ES_texture_typeClassId);
  return e != nullptr ? dynamic_cast<MATTEX_texture*>(e->askMattex()) : nullptr;
}

}  // namespace mattex

namespace {

// The assertion only reports, and only if checking is on; control goes on to the typed lookup,
// whose result the callers test before use.
Kora::Display::SimpleHighEndDisplayMaterial* ShedTextureOf(tag_t entity) {
  mattex::CheckAssertion(RM_ask_entity_type(entity) == RM_shed_material_type, "mattex_material_texture", __LINE__,
                         "ES_ask_entity_type( material_tag ) == RM_shed_material_type");
  return Kora::OM::TagToTypedPointer<Kora::Display::SimpleHighEndDisplayMaterial>(
      entity, Kora::Display::SimpleHighEndDisplayMaterialClassId);
}

}  // namespace

// A shed material holds its texture itself and fills the description alone, without the name step
// below. For other entities the texture sub-object fills it and the entity's name is applied
// afterwards.
void MATTEX_read_texture(tag_t texture, SH_texture_s* description) {
  if (mattex::IsShed(texture)) {
    if (auto* shed = ShedTextureOf(texture)) shed->ReadTexture(description);
    return;
  }
  if (const MATTEX_texture* t = mattex::TextureOf(texture)) t->ask_texture(description);
  const std::string user = mattex::UserNameOf(texture);
  // The name the entity has now takes precedence over the one stored in the texture, so this has
  // to follow ask_texture, which writes the stored name into the same buffer.
  if (user != description->name) mattex::CopyBounded(description->name, SH_NAME_BYTES, user.c_str());
}

// Returns -1 if the entity has no MATTEX_texture, so callers have to tell that apart from a real
// type.
int MATTEX_read_texture_type(tag_t texture) {
  const MATTEX_texture* t = mattex::TextureOf(texture);
  if (t == nullptr) return -1;
  int type = -1;
  t->ask_texture_type(&type);
  return type;
}

// Writes the name into the texture sub-object and leaves the entity's user name alone.
// MATTEX_read_texture prefers the user name, so a new name in the description does not by itself
// change what is read back. An entity without a texture is passed over silently.
void MATTEX_update_texture(tag_t texture, SH_texture_s* description) {
  if (mattex::IsShed(texture)) {
    if (auto* shed = ShedTextureOf(texture)) shed->UpdateTexture(description);
    return;
  }
  if (MATTEX_texture* t = mattex::TextureOf(texture)) t->set_texture(description);
}

void MATTEX_create_texture(SH_texture_s* description, tag_t* texture) {
  MATTEX_texture* t = Kora::MATTEX_textureFactory::from_QK_texture(description);
  auto* entity = static_cast<Kora::ES_texture_type*>(OM_create_object(Kora::ES_texture_typeClassId));
  RM_init_entity(entity, RM_ask_current_part());
  // Shortens the name in the caller's own description, so the caller sees the name the entity
  // really got. CutToChars returns a separate string, so the copy back into the same buffer does
  // not overlap its source.
  mattex::CopyBounded(description->name, SH_NAME_BYTES, mattex::CutToChars(description->name, SH_NAME_CHARS).c_str());
  Kora::OM::UserObjectName::Set(entity, Kora::UString(description->name));
  // Ties the texture to its entity; without this, TextureOf finds nothing for the new tag and
  // reads and updates have no effect on it.
  entity->setMattex(t);
  *texture = entity->askTag();
}

MATTEX_texture* MATTEX_get_MATTEX_texture(tag_t texture) { return mattex::TextureOf(texture); }

namespace {

// All the searches by name below end here. FindByName is given the reader, the member that holds
// the type and the mapping from render type to texture type. The description serves the search as
// its buffer, so callers have to pass a real one.
tag_t FindTexture(tag_t part, const char* name, SH_texture_s* description, int render_type) {
  return mattex::FindByName(part, name, description, RM_texture_type, MATTEX_read_texture, &SH_texture_s::texture_type,
                            mattex::TextureOfRenderType, render_type);
}

// Asked anew at each search, so the same name can give another result after the rendering engine
// has been changed.
int PlainRenderType() { return mattex::RenderTypeOfRenderer(SH_ask_rendering_engine()); }

}  // namespace

// Searches the work part and returns 1 or 0. The overload that takes a UString returns the tag
// itself, NULL_TAG if there is no match.
int MATTEX__find_texture_by_name(const char* name, tag_t* texture, SH_texture_s* description) {
  return MATTEX__find_texture_by_name_of_part(CONTEXT_ask_work_part(), name, texture, description);
}

tag_t MATTEX__find_texture_by_name(const Kora::UString& name, SH_texture_s* description) {
  return FindTexture(CONTEXT_ask_work_part(), name.utf8_str(), description, PlainRenderType());
}

int MATTEX__find_texture_by_name_of_part(tag_t part, const char* name, tag_t* texture, SH_texture_s* description) {
  *texture = FindTexture(part, name, description, PlainRenderType());
  // The tag is overwritten in either case, so after a miss the caller's old value is gone. The
  // search by render type further down behaves differently.
  return *texture != NULL_TAG ? 1 : 0;
}

tag_t MATTEX__find_texture_by_name_of_part(tag_t part, const char* name, SH_texture_s* description) {
  return FindTexture(part, name, description, PlainRenderType());
}

// Passes the work part on even when there is none; the function it calls deals with NULL_TAG.
int MATTEX__find_texture_by_name_and_renderType(const char* name, tag_t* texture, SH_texture_s* description,
                                                int render_type) {
  return MATTEX__find_texture_by_name_and_renderType_of_part(CONTEXT_ask_work_part(), name, texture, description,
                                                             render_type);
}

// Keeps the caller's tag unless a match is found, so *texture must be initialized beforehand.
// Starting from NULL_TAG, the result tells whether the search succeeded; starting from a valid
// tag, the result is 1 even after a miss.
int MATTEX__find_texture_by_name_and_renderType_of_part(tag_t part, const char* name, tag_t* texture,
                                                        SH_texture_s* description, int render_type) {
  // Without a part no search is made, and the result depends only on what the caller passed in.
  if (part == NULL_TAG) return *texture != NULL_TAG ? 1 : 0;
  // Any render type other than 0 is searched as 1, so a value of 2 gives the same result as 1.
  const tag_t found = FindTexture(part, name, description, render_type == 0 ? 0 : 1);
  if (found != NULL_TAG) *texture = found;
  return *texture != NULL_TAG ? 1 : 0;
}
