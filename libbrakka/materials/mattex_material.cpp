// The render material sub-object: its class and attributes with their places in the material
// description, reading and writing it, creating material entities, finding materials by name and
// the module's start.
#include <cgfx_material.h>
#include <kora/cfi.h>
#include <kora/cfi_files.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/math_convert.h>
#include <kora/obj_names.h>
#include <kora/om_check_control.h>
#include <kora/rm_records.h>
#include <material_part_table.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "materials/mattex_fields.h"
#include "materials/mattex_internal.h"

namespace Kora {

// The descriptors and the registrant below keep the address of this id, not its value, so they
// stay right whenever registration assigns it. The factory reads the value, so it may create
// objects only after that.
OM::ClassIdentifier MATTEX_materialClassId = 0;

// The list of persistent members, used to define one attribute id for each. A new member needs an
// entry here, one in kAttributes and, unless it is handled by hand as the name is, one in kFields;
// left out of kFields it is registered but neither read nor written with the description.
#define MATTEX_MATERIAL_IDS(X)                                                                                         \
  X(ambient_factor)                                                                                                    \
  X(specular_factor) X(diffuse_factor) X(color1) X(translucency) X(scale) X(color2) X(point_on_axis) X(axis_direction) \
      X(noise) X(width) X(height) X(size) X(mirror_factor) X(roughness) X(refraction_rgb) X(absorption_rgb)            \
          X(transmission_factor) X(refraction_factor) X(specular_color) X(exponent) X(chrome_factor) X(real_param1)    \
              X(real_param2) X(real_param3) X(real_param4) X(name) X(material_type) X(color_shader_type)               \
                  X(reflectance_shader_type) X(detail) X(part_default) X(int_param1) X(int_param2) X(int_param3)       \
                      X(arg_privacy_code)
#define MATTEX_DEFINE_ID(member) OM::AttributeId MATTEX_material::member##AttId;
MATTEX_MATERIAL_IDS(MATTEX_DEFINE_ID)
#undef MATTEX_DEFINE_ID

namespace {

using M = MATTEX_material;
// Builds one descriptor from a member: its id's address, its own spelling as the attribute name,
// and an accessor. A count of 0 marks a single value and 3 a triple such as color1; the text flag
// is set from the kind, so a new text member needs nothing more.
#define ATT(member, number, kind, count)                                                        \
  {                                                                                             \
    &MATTEX_materialClassId, &M::member##AttId, #member, nullptr, nullptr, number, kind, count, \
        (kind) == OM_ATT_TEXT ? OM_ATT_FLAG_TEXT : 0u, 0, OM::AccessMember<&M::member>          \
  }
// The rows follow the order of the id list, grouped by kind, and not the order of their numbers.
// The numbers 1001 to 1036 are each used once, so a new row must take one outside that range.
const OM::AttributeDescriptor kAttributes[] = {
    ATT(ambient_factor, 1005, OM_ATT_REAL, 0),
    ATT(specular_factor, 1006, OM_ATT_REAL, 0),
    ATT(diffuse_factor, 1007, OM_ATT_REAL, 0),
    ATT(color1, 1008, OM_ATT_REAL, 3),
    ATT(translucency, 1009, OM_ATT_REAL, 3),
    ATT(scale, 1012, OM_ATT_REAL, 0),
    ATT(color2, 1013, OM_ATT_REAL, 3),
    ATT(point_on_axis, 1014, OM_ATT_REAL, 3),
    ATT(axis_direction, 1015, OM_ATT_REAL, 3),
    ATT(noise, 1016, OM_ATT_REAL, 0),
    ATT(width, 1017, OM_ATT_REAL, 0),
    ATT(height, 1018, OM_ATT_REAL, 0),
    ATT(size, 1019, OM_ATT_REAL, 0),
    ATT(mirror_factor, 1020, OM_ATT_REAL, 0),
    ATT(roughness, 1021, OM_ATT_REAL, 0),
    ATT(refraction_rgb, 1022, OM_ATT_REAL, 3),
    ATT(absorption_rgb, 1023, OM_ATT_REAL, 3),
    ATT(transmission_factor, 1024, OM_ATT_REAL, 0),
    ATT(refraction_factor, 1025, OM_ATT_REAL, 0),
    ATT(specular_color, 1026, OM_ATT_REAL, 3),
    ATT(exponent, 1027, OM_ATT_REAL, 0),
    ATT(chrome_factor, 1028, OM_ATT_REAL, 0),
    ATT(real_param1, 1032, OM_ATT_REAL, 0),
    ATT(real_param2, 1033, OM_ATT_REAL, 0),
    ATT(real_param3, 1034, OM_ATT_REAL, 0),
    ATT(real_param4, 1035, OM_ATT_REAL, 0),
    ATT(name, 1001, OM_ATT_TEXT, 0),
    ATT(material_type, 1002, OM_ATT_INT, 0),
    ATT(color_shader_type, 1003, OM_ATT_INT, 0),
    ATT(reflectance_shader_type, 1004, OM_ATT_INT, 0),
    ATT(detail, 1010, OM_ATT_INT, 0),
    ATT(part_default, 1011, OM_ATT_INT, 0),
    ATT(int_param1, 1029, OM_ATT_INT, 0),
    ATT(int_param2, 1030, OM_ATT_INT, 0),
    ATT(int_param3, 1031, OM_ATT_INT, 0),
    ATT(arg_privacy_code, 1036, OM_ATT_INT, 0),
};
#undef ATT

const char* const kAlias[] = {"MATTEX_material"};
// The attribute count comes from the table itself, so a row added to kAttributes is registered
// without a change here.
OM::ClassRegistrant g_registrant(OM::ModuleClassRegistration(mattex::kModule, "Kora::MATTEX_material", kAlias,
                                                             &MATTEX_materialClassId, 1, "Kora::OM::SubObject",
                                                             static_cast<int>(std::size(kAttributes)), kAttributes,
                                                             OM::Object::CustomConstructObjectFunction<M>,
                                                             OM::Object::SizeOfObjectFunction<M>));

// Every value attribute with its place in the material description (the name and the integer copy
// of real_param1 are handled on their own).
#define FIELD(member) \
  { &M::member##AttId, static_cast<int>(offsetof(SH_material_s, member)) }
// Pairs an attribute with a byte offset in SH_material_s, so one loop can copy in either
// direction. The pair carries no type: a member whose type in the description differs from its
// attribute's kind would be copied wrongly without a compile error.
const mattex::Field kFields[] = {
    FIELD(ambient_factor),
    FIELD(specular_factor),
    FIELD(diffuse_factor),
    FIELD(color1),
    FIELD(translucency),
    FIELD(scale),
    FIELD(color2),
    FIELD(point_on_axis),
    FIELD(axis_direction),
    FIELD(noise),
    FIELD(width),
    FIELD(height),
    FIELD(size),
    FIELD(mirror_factor),
    FIELD(roughness),
    FIELD(refraction_rgb),
    FIELD(absorption_rgb),
    FIELD(transmission_factor),
    FIELD(refraction_factor),
    FIELD(specular_color),
    FIELD(exponent),
    FIELD(chrome_factor),
    FIELD(real_param1),
    FIELD(real_param2),
    FIELD(real_param3),
    FIELD(real_param4),
    FIELD(material_type),
    FIELD(color_shader_type),
    FIELD(reflectance_shader_type),
    FIELD(detail),
    FIELD(part_default),
    FIELD(int_param1),
    FIELD(int_param2),
    FIELD(int_param3),
    FIELD(arg_privacy_code),
};
#undef FIELD

// Set by MATTEX_init_module and never cleared here. Class and checker registration do not wait for
// it, since they run as static initialisation.
bool g_module_initialised = false;

// The host's object check reaches materials through their checker.
OM_check_status_t CheckMaterial(OM::Object* object, OM_check_control_s* control, void* /*client_data*/) {
  // An object of another class, or null, passes the check, because the cast then yields null.
  auto* material = dynamic_cast<MATTEX_material*>(object);
  return material != nullptr ? static_cast<OM_check_status_t>(material->check_validity(control)) : OM_check_ok;
}
// Registers during static initialisation, before MATTEX_init_module can run. The string must equal
// the class name given to the registrant, as it is the only tie between the checker and the class.
struct CheckerRegistration {
  CheckerRegistration() { OM_register_object_checker("Kora::MATTEX_material", CheckMaterial, nullptr); }
} g_checker_registration;

// Asked afresh on each call, so a change of renderer during the session takes effect at the next
// write or check.
SH_renderer_type_t Renderer() { return SH_ask_rendering_engine(); }

Display::SimpleHighEndDisplayMaterial* ShedOf(tag_t entity) {
  // The assertion only reports and then goes on, so the class-checked conversion below it is what
  // decides. Callers still have to test the result for null.
  mattex::CheckAssertion(RM_ask_entity_type(entity) == RM_shed_material_type, "mattex_material_texture", __LINE__,
                         "ES_ask_entity_type( material_tag ) == RM_shed_material_type");
  return OM::TagToTypedPointer<Display::SimpleHighEndDisplayMaterial>(entity,
                                                                      Display::SimpleHighEndDisplayMaterialClassId);
}

// The entity's user name replaces a differing name of the description.
void TakeUserName(tag_t entity, char* name) {
  // The entity's name wins even when it is empty: a stored "Steel" on an entity without a user
  // name reads back as "". The buffer must hold SH_NAME_BYTES bytes.
  const std::string user = mattex::UserNameOf(entity);
  if (user != name) mattex::CopyBounded(name, SH_NAME_BYTES, user.c_str());
}

}  // namespace

// ---- The sub-object -----------------------------------------------------------------------------

void MATTEX_material::ask_material(SH_material_s* material, tag_t context) const {
  // The public calls only forward. The context is the entity's tag, or NULL_TAG while the
  // sub-object does not belong to an entity yet, as during creation.
  implement_ask_material(material, context);
}
void MATTEX_material::set_material(const SH_material_s* material, tag_t context) {
  implement_set_material(material, context);
}
void MATTEX_material::ask_CGP_material(CGP_material_s* material) const { implement_ask_CGP_material(material); }
void MATTEX_material::ask_material_type(int* type, tag_t context) const { implement_ask_material_type(type, context); }

// Fills the description from the stored attributes and, for an Iray+ material, looks up its XML
// file through the part table. The name put in here is the sub-object's own; MATTEX_read_material
// replaces it with the entity's user name only afterwards, so the table lookup sees the stored
// name.
void MATTEX_material::implement_ask_material(SH_material_s* material, tag_t context) const {
  // The stored text is null after init_object, hence the detour through TextOf.
  const std::string stored = mattex::TextOf(name);
  mattex::CopyBounded(material->name, SH_NAME_BYTES, mattex::CutToChars(stored, SH_NAME_CHARS).c_str());
  mattex::ReadFields(this, kFields, static_cast<int>(std::size(kFields)), material);
  // Truncation drops the fraction: a real_param1 of 3.7 gives 3 here, and writing the same
  // description back stores 3.0, because the write lets the integer decide.
  material->real_param1_int = Kora::Math::TruncateToInt32(real_param1);
  // Emptied before the early returns, so a material of another type, or a missing table, never
  // leaves the caller's old path in place.
  material->iray_xml_path[0] = '\0';
  if (material_type != mattex::kIrayPlusMaterialType) return;
  Part::MaterialPartTable* table = Part::MaterialPartTable::GetInstance();
  if (table == nullptr) {
    // A missing table is noted, not raised: the other fields are already filled and stay usable,
    // with the path empty.
    ERROR_note("mattex_material_definitions", 164,
               "MATTEX_material::implement_ask_material: material %s - Part::MaterialPartTable::GetInstance() "
               "returns NULL\n",
               material->name);
    return;
  }
  UString path;
  table->GetEmbeddedIrayPlusMaterialFilesFromLinkedPart(context, material, &path, true);
  mattex::CopyBounded(material->iray_xml_path, SH_FILE_BYTES, path.utf8_str());
}

// Stores the description in the attributes and then, under the Iray+ renderer only, copies the
// material's XML file into the part's material directory. The entity's user name is not touched
// here; whoever creates or renames an entity sets that separately.
void MATTEX_material::implement_set_material(const SH_material_s* material, tag_t context) {
  const std::string cut = mattex::CutToChars(mattex::TextOf(material->name), SH_NAME_CHARS);
  OM_set_text(this, nameAttId, cut.c_str());
  // Must come before the two steps below. It writes real_param1 as a real, which the integer copy
  // then overrides: 2.5 with an integer of 4 is stored as 4.0. It also sets material_type, so the
  // test for Iray+ sees the new type and not the previous one.
  mattex::WriteFields(this, kFields, static_cast<int>(std::size(kFields)), material);
  // The integer copy decides: a caller that edits it means it.
  OM_set_real(this, real_param1AttId, static_cast<double>(material->real_param1_int));
  // The file is copied only when the Iray+ renderer is current, the type is 6 and the description
  // names a file; in other cases the attributes alone are stored.
  if (Renderer() != SH_RENDERER_IRAY_PLUS || material_type != mattex::kIrayPlusMaterialType ||
      material->iray_xml_path[0] == '\0') {
    return;
  }
  // A material being created has no entity to pass, so NULL_TAG falls back to the work part. An
  // existing one uses the part that owns it, which need not be the work part.
  const tag_t part =
      context != NULL_TAG ? OM_ask_owning_part(TAG_ask_pointer_of_tag(context)) : CONTEXT_ask_work_part();
  if (Part::MaterialPartTable* table = Part::MaterialPartTable::GetInstance()) {
    // The copy is named after the material and not after the source file. Characters a file name
    // cannot hold are replaced, so the file name may differ from the material's name.
    const std::string file = CFI_replace_invalid_characters_in_filespec(cut.c_str());
    table->CopyXmlIntoMatHierarchyDir(material->iray_xml_path, part, file.c_str());
  }
}

// Goes through the full description instead of the attributes, so both forms share the same name
// cutting. With no context, the XML lookup for an Iray+ material runs on NULL_TAG; its path is not
// passed on.
void MATTEX_material::implement_ask_CGP_material(CGP_material_s* cgp) const {
  SH_material_s m{};
  implement_ask_material(&m, NULL_TAG);
  std::memcpy(cgp->name, m.name, sizeof cgp->name);
  cgp->material_type = m.material_type;
  cgp->reflectance_shader_type = m.reflectance_shader_type;
  // Flattens the colours and factors into 24 doubles: 6 up to color1, 9 with translucency, 11 with
  // roughness, 17 with the two RGB triples, 19 with the refraction factor, 22 with specular_color
  // and 24 with the last two.
  const double reals[] = {m.ambient_factor,    m.specular_factor,     m.diffuse_factor,    m.color1[0],
                          m.color1[1],         m.color1[2],           m.translucency[0],   m.translucency[1],
                          m.translucency[2],   m.mirror_factor,       m.roughness,         m.refraction_rgb[0],
                          m.refraction_rgb[1], m.refraction_rgb[2],   m.absorption_rgb[0], m.absorption_rgb[1],
                          m.absorption_rgb[2], m.transmission_factor, m.refraction_factor, m.specular_color[0],
                          m.specular_color[1], m.specular_color[2],   m.exponent,          m.chrome_factor};
  // Counts only this local array. The block copy below also relies on CGP_material_s holding the
  // same 24 doubles side by side, in this order, from ambient_factor on, which the compiler does
  // not check.
  static_assert(sizeof reals == 24 * sizeof(double));
  std::memcpy(&cgp->ambient_factor, reals, sizeof reals);
  cgp->real_param4_int = Kora::Math::TruncateToInt32(m.real_param4);
}

void MATTEX_material::implement_ask_material_type(int* type, tag_t /*context*/) const { *type = material_type; }

// Reports a fault for an Iray+ material whose XML file cannot be found. The object's owner
// supplies the tag; without a tagged owner, or when the entity is referenced by top objects, the
// check passes at once.
int MATTEX_material::check_validity(OM_check_control_s* control) {
  int status = OM_check_ok;
  OM::Object* owner = OM_ask_owner(this);
  auto* entity = dynamic_cast<OM::TaggedObject*>(owner);
  if (entity == nullptr || entity->askTag() == NULL_TAG || OM_count_referencing_top_objects(entity) != 0) {
    return status;
  }
  // Read through the entity rather than from this object, so that the path is looked up in the
  // entity's context and the message shows the user name.
  SH_material_s m{};
  MATTEX_read_material(entity->askTag(), &m);
  if (Renderer() != SH_RENDERER_IRAY_PLUS || m.material_type != mattex::kIrayPlusMaterialType) return status;
  // CFI_ask_file_exist is taken to return 0 for a file that exists, so 0 ends the check here with
  // success and a non-zero result below leads to the fault.
  if (m.iray_xml_path[0] != '\0' && CFI_ask_file_exist(m.iray_xml_path) == 0) return status;
  // A second chance: the path from the table was empty or its file absent, so the path derived
  // from the entity is tried before a fault is given.
  const std::string xml = MATTEX__iray_material_xml_path(entity->askTag());
  if (xml.empty() || CFI_ask_file_exist(xml.c_str()) != 0) {
    // The control may be null; the fault is then still returned, only without a message.
    if (control != nullptr) OM_check_message(control, "Material %s does not exist\n", m.name);
    status = OM_check_fault;
  }
  return status;
}

// Sets just the type and the name of an empty material. The object is logged before its attributes
// are first changed.
void MATTEX_material::init_object() {
  OM::OM__log(this);
  OM_set_int(this, material_typeAttId, 0);
  OM_set_text(this, nameAttId, nullptr);
}

void MATTEX_material::init_from_QK_material(const SH_material_s* material) { set_material(material, NULL_TAG); }

// An empty material, to be filled by a later set_material.
MATTEX_material* MATTEX_materialFactory::object() {
  auto* m = static_cast<MATTEX_material*>(OM_create_object(MATTEX_materialClassId));
  m->init_object();
  return m;
}

// Skips init_object, since set_material writes the name and the value attributes anyway. It passes
// no context, so an Iray+ XML file is copied for the work part.
MATTEX_material* MATTEX_materialFactory::from_QK_material(const SH_material_s* material) {
  auto* m = static_cast<MATTEX_material*>(OM_create_object(MATTEX_materialClassId));
  m->init_from_QK_material(material);
  return m;
}

}  // namespace Kora

// ---- Free functions -----------------------------------------------------------------------------

using Kora::MATTEX_material;

void MATTEX_init_module() { Kora::g_module_initialised = true; }
bool MATTEX__is_module_initialised() { return Kora::g_module_initialised; }

namespace mattex {

// Null comes back both for a tag that is no material entity and for an entity whose sub-object is
// missing or of another class, so one test covers these cases for callers.
MATTEX_material* MaterialOf(tag_t entity) {
  auto* e = Kora::OM::TagToTypedPointer<Kora::ES_material_type>(entity, Kora::ES_material_typeClassId);
  return e != nullptr ? dynamic_cast<MATTEX_material*>(e->askMattex()) : nullptr;
}

// The order guards the last call: a null tag or a deleted entity answers false before its type is
// asked.
bool IsShed(tag_t entity) {
  return entity != NULL_TAG && TAG_ask_pointer_of_tag(entity) != nullptr &&
         RM_ask_entity_type(entity) == RM_shed_material_type;
}

}  // namespace mattex

// The full read that most of this module builds on: SHED materials describe themselves, while
// others are read from their sub-object, then given the entity's user name and, for reflectance
// type 18, the CgFX file name. Pass a zeroed description, since fields that do not apply are left
// as they were.
void MATTEX_read_material(tag_t material, SH_material_s* description) {
  if (mattex::IsShed(material)) {
    if (auto* shed = Kora::ShedOf(material)) shed->ReadMaterial(description);
    return;
  }
  // Without a sub-object the description keeps the caller's values, yet the name and the CgFX test
  // below still run on it.
  if (const MATTEX_material* m = mattex::MaterialOf(material)) m->ask_material(description, material);
  Kora::TakeUserName(material, description->name);
  if (description->material_type == mattex::kIrayPlusMaterialType ||
      description->reflectance_shader_type != mattex::kCgfxReflectanceType) {
    return;
  }
  // Asked as a CgFX material only here, because MATTEX_create_material gives that class to
  // entities of this reflectance type alone.
  auto* cgfx = Kora::OM::TagToTypedPointer<Kora::Display::CgfxMaterial>(material, Kora::Display::CgfxMaterialClassId);
  if (cgfx != nullptr && cgfx->GetCgFXFileName() != nullptr) {
    mattex::CopyBounded(description->cgfx_file_name, SH_CGFX_FILE_BYTES, cgfx->GetCgFXFileName());
  }
}

// Avoids the name and XML lookups of a full read. It gives -1 for a SHED material or a missing
// sub-object, and MaterialOfRenderType(-1, 1) is true, so such an entity counts as non-Iray+.
int MATTEX_read_material_type(tag_t material) {
  const MATTEX_material* m = mattex::MaterialOf(material);
  if (m == nullptr) return -1;
  int type = -1;
  m->ask_material_type(&type, material);
  return type;
}

// Changes the sub-object's stored name but not the entity's user name, and the user name is what
// MATTEX_read_material shows. Nothing happens when the tag has no sub-object.
void MATTEX_update_material(tag_t material, SH_material_s* description) {
  if (mattex::IsShed(material)) {
    if (auto* shed = Kora::ShedOf(material)) shed->UpdateMaterial(description);
    return;
  }
  if (MATTEX_material* m = mattex::MaterialOf(material)) m->set_material(description, material);
}

// Creates the sub-object and its entity, then joins them. The entity goes into the record
// manager's current part, while an Iray+ XML file goes to the work part, because the sub-object is
// filled before it has an entity.
void MATTEX_create_material(SH_material_s* description, tag_t* material) {
  Kora::OM::Object* entity = nullptr;
  MATTEX_material* m = nullptr;
  const tag_t part = RM_ask_current_part();
  if (description->material_type == mattex::kIrayPlusMaterialType) {
    entity = OM_create_object(Kora::ES_material_typeClassId);
    RM_init_entity(entity, part);
    m = Kora::MATTEX_materialFactory::from_QK_material(description);
  } else {
    m = Kora::MATTEX_materialFactory::from_QK_material(description);
    // Reflectance type 18 needs the CgFX class: a plain material entity has no place for the
    // effect file name that MATTEX_read_material asks for.
    if (description->reflectance_shader_type == mattex::kCgfxReflectanceType) {
      entity = OM_create_object(Kora::Display::CgfxMaterialClassId);
      RM_init_entity_with_subtype(entity, part, 1);
    } else {
      entity = OM_create_object(Kora::ES_material_typeClassId);
      RM_init_entity(entity, part);
    }
  }
  // Cut in the caller's description too, so that the user name set next, the stored name and what
  // the caller sees are the same text.
  mattex::CopyBounded(description->name, SH_NAME_BYTES, mattex::CutToChars(description->name, SH_NAME_CHARS).c_str());
  Kora::OM::UserObjectName::Set(entity, Kora::UString(description->name));
  // The cast is unchecked and serves both branches, so the CgFX class has to derive from
  // ES_material_type.
  static_cast<Kora::ES_material_type*>(entity)->setMattex(m);
  *material = entity->askTag();
}

// The CGP counterpart of MATTEX_read_material. A SHED material fills the description itself and
// keeps the name it gives; only the other materials take the entity's user name.
void MATTEX_read_CGP_material(tag_t material, CGP_material_s* description) {
  // Emptied first, because only the SHED branch can set it.
  description->reflection_map_file_name[0] = '\0';
  if (mattex::IsShed(material)) {
    auto* shed = Kora::ShedOf(material);
    if (shed == nullptr) return;
    shed->ReadCGPMaterial(description);
    description->tag = material;
    // In modes 0 and 1 the current map's name is turned into a valid image file name; in higher
    // modes the name stays empty.
    if (shed->AskReflectionMapMode() < 2) {
      char name[sizeof description->reflection_map_file_name];
      SHED_ask_current_reflection_map_file_name(material, name);
      if (name[0] != '\0') {
        // Same size as the destination, which lets the whole buffer be copied at once. An empty
        // result leaves the field empty.
        char valid[sizeof description->reflection_map_file_name];
        SH_setup_valid_image_file_name(material, 11, name, valid);
        if (valid[0] != '\0') std::memcpy(description->reflection_map_file_name, valid, sizeof valid);
      }
    }
    return;
  }
  if (const MATTEX_material* m = mattex::MaterialOf(material)) m->ask_CGP_material(description);
  Kora::TakeUserName(material, description->name);
  description->tag = material;
}

// Copies nothing unless both tags are CgFX materials.
void MATTEX_copy_CgFX_material_attribute_objects(tag_t target, tag_t source) {
  using Kora::Display::CgfxMaterial;
  auto* to = Kora::OM::TagToTypedPointer<CgfxMaterial>(target, Kora::Display::CgfxMaterialClassId);
  auto* from = Kora::OM::TagToTypedPointer<CgfxMaterial>(source, Kora::Display::CgfxMaterialClassId);
  if (to != nullptr && from != nullptr) to->CopyAttributeObjects(from);
}

// ---- Finding by name ----------------------------------------------------------------------------

namespace {

// Binds the shared name search to materials. Each candidate is fully read into the description, so
// after a search without a match it may hold a material that was rejected.
tag_t FindMaterial(tag_t part, const char* name, SH_material_s* description, int render_type) {
  return mattex::FindByName(part, name, description, RM_material_type, MATTEX_read_material,
                            &SH_material_s::material_type, mattex::MaterialOfRenderType, render_type);
}

// The render type of the current renderer: 0 for renderer 0, otherwise 1.
int PlainRenderType() { return mattex::RenderTypeOfRenderer(SH_ask_rendering_engine()); }

}  // namespace

int MATTEX__find_material_by_name(const char* name, tag_t* material, SH_material_s* description) {
  *material = FindMaterial(CONTEXT_ask_work_part(), name, description, PlainRenderType());
  // The tag is overwritten on every call here, so the result reflects this search alone.
  return *material != NULL_TAG ? 1 : 0;
}

tag_t MATTEX__find_material_by_name(const Kora::UString& name, SH_material_s* description) {
  return FindMaterial(CONTEXT_ask_work_part(), name.utf8_str(), description, PlainRenderType());
}

int MATTEX__find_material_by_name_and_renderType(const char* name, tag_t* material, SH_material_s* description,
                                                 int render_type) {
  // Unlike the plain search, this form leaves the caller's tag alone when nothing matches.
  return MATTEX__find_material_by_name_and_renderType_of_part(CONTEXT_ask_work_part(), name, material, description,
                                                              render_type);
}

int MATTEX__find_material_by_name_and_renderType_of_part(tag_t part, const char* name, tag_t* material,
                                                         SH_material_s* description, int render_type) {
  // The tag is both input and output: without a part or a match it keeps its incoming value, and
  // the result says only whether it is non-null. Callers that want to know about this search set
  // it to NULL_TAG first.
  if (part == NULL_TAG) return *material != NULL_TAG ? 1 : 0;
  // Folds other values into 1, since MaterialOfRenderType accepts only 0 and 1: a render type of 2
  // would otherwise match nothing.
  const tag_t found = FindMaterial(part, name, description, render_type == 0 ? 0 : 1);
  if (found != NULL_TAG) *material = found;
  return *material != NULL_TAG ? 1 : 0;
}
