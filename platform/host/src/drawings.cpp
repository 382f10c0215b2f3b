// The drawings root and the member-view parameter class with their registrations, type mappings and
// chain; the making of a part's drawings root and member-view parameters.
#include <kora/annot_fonts.h>
#include <kora/context.h>
#include <kora/curve_entities.h>
#include <kora/drawings.h>
#include <kora/om.h>
#include <kora/part_state.h>
#include <kora/rm_records.h>
#include <kora/rm_type_chains.h>
#include <kora/vdg.h>

#include <cstdint>

DWG_member_view_common_s DWG_member_view_common;

void DWG_member_view_common_reset() { DWG_member_view_common = DWG_member_view_common_s{}; }

namespace Kora {

OM::ClassIdentifier DRAWINGS_rootClassId = 0;
OM::ClassIdentifier DWG_member_view_parameterClassId = 0;
OM::AttributeId DRAWINGS_root::drafting_fontAttIds[4];
OM::AttributeId DWG_member_view_parameter::view_styleAttId;
OM::AttributeId DWG_member_view_parameter::silhouettesAttId;

void DWG_member_view_parameter::UpdateCommonFromEntity() {
  DWG_member_view_common.view_style = view_style;
  DWG_member_view_common.silhouettes = silhouettes;
  DWG_member_view_common.loaded_from = GetTag();
}

void DWG_member_view_parameter::UpdateEntityFromCommon() {
  OM_set_int(this, view_styleAttId, DWG_member_view_common.view_style);
  OM_set_int(this, silhouettesAttId, DWG_member_view_common.silhouettes);
  DWG_member_view_common.loaded_from = GetTag();
}

namespace {

constexpr int64_t kOne = 1;

const OM::AttributeDescriptor kRootAttributes[] = {
    {&DRAWINGS_rootClassId, &DRAWINGS_root::drafting_fontAttIds[0], "dim_text_font", &kOne, nullptr, 1, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&DRAWINGS_root::dim_text_font>},
    {&DRAWINGS_rootClassId, &DRAWINGS_root::drafting_fontAttIds[1], "tol_text_font", &kOne, nullptr, 2, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&DRAWINGS_root::tol_text_font>},
    {&DRAWINGS_rootClassId, &DRAWINGS_root::drafting_fontAttIds[2], "app_text_font", &kOne, nullptr, 3, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&DRAWINGS_root::app_text_font>},
    {&DRAWINGS_rootClassId, &DRAWINGS_root::drafting_fontAttIds[3], "draft_text_font", &kOne, nullptr, 4, OM_ATT_INT,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&DRAWINGS_root::draft_text_font>},
};

const OM::AttributeDescriptor kMemberViewAttributes[] = {
    {&DWG_member_view_parameterClassId, &DWG_member_view_parameter::view_styleAttId, "view_style", &kOne, nullptr, 1,
     OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&DWG_member_view_parameter::view_style>},
    {&DWG_member_view_parameterClassId, &DWG_member_view_parameter::silhouettesAttId, "silhouettes", &kOne, nullptr, 2,
     OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&DWG_member_view_parameter::silhouettes>},
};

OM::ClassRegistration Registration(const char* name, OM::ClassIdentifier* id, const char* superclass, int count,
                                   const OM::AttributeDescriptor* attributes, OM::CreateCallback create,
                                   OM::SizeFunction size) {
  OM::ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.class_number = 1000;
  r.attribute_count = count;
  r.attributes = attributes;
  r.superclass = superclass;
  r.schema_module = "Kora::DRAWINGS";
  r.create = create;
  r.size = size;
  return r;
}

OM::ClassRegistrant g_root(Registration("Kora::DRAWINGS_root", &DRAWINGS_rootClassId, "Kora::RM_entity", 4,
                                        kRootAttributes, OM::Object::CustomConstructObjectFunction<DRAWINGS_root>,
                                        OM::Object::SizeOfObjectFunction<DRAWINGS_root>));
OM::ClassRegistrant g_member_view(Registration("Kora::DWG_member_view_parameter", &DWG_member_view_parameterClassId,
                                               "Kora::ES_base_parameter", 2, kMemberViewAttributes,
                                               OM::Object::CustomConstructObjectFunction<DWG_member_view_parameter>,
                                               OM::Object::SizeOfObjectFunction<DWG_member_view_parameter>));
[[maybe_unused]] const int g_mapped = RM_set_type_class_mapping(53, 44, "Kora::DRAWINGS_root") +
                                      RM_set_type_chain_of_class(RM_TYPE_CHAIN_DRAWINGS, "Kora::DRAWINGS_root") +
                                      RM_set_type_class_mapping(53, 33, "Kora::DWG_member_view_parameter");

}  // namespace
}  // namespace Kora

tag_t DRAWINGS_create_root() {
  const tag_t part = CONTEXT_ask_work_part();
  if (part == NULL_TAG) return NULL_TAG;
  if (auto rm_part = RM_ask_rm_part(part)) {
    for (tag_t tag : rm_part->AskEntityTypeChain(RM_TYPE_CHAIN_DRAWINGS)) {
      if (TAG_ask_pointer_of_tag(tag)->IsOfClass(Kora::DRAWINGS_rootClassId)) return tag;
    }
  }
  return RM_init_entity_with_subtype(OM_create_object(Kora::DRAWINGS_rootClassId), part, 44);
}

namespace {

// The position of a drafting text font word in CDCOM_DRAFTING_FONT_WORDS, -1 for another word.
int DraftingFontIndex(int w) {
  for (int i = 0; i < 4; ++i) {
    if (CDCOM_DRAFTING_FONT_WORDS[i] == w) return i;
  }
  return -1;
}

}  // namespace

CDCOM_common_s::Word::operator int32_t() const {
  const int i = DraftingFontIndex(w_);
  if (i < 0) return block_->LEGACY_common_s<2048>::word(w_);
  int fonts[4];
  DRAWINGS_ask_drafting_fonts(DRAWINGS_ask_root(CONTEXT_ask_work_part()), fonts);
  return fonts[i];
}

CDCOM_common_s::Word& CDCOM_common_s::Word::operator=(int32_t value) {
  const int i = DraftingFontIndex(w_);
  if (i < 0) {
    block_->LEGACY_common_s<2048>::word(w_) = value;
  } else if (const tag_t root = DRAWINGS_create_root(); root != NULL_TAG) {
    auto* object = dynamic_cast<Kora::DRAWINGS_root*>(TAG_ask_pointer_of_tag(root));
    if (object != nullptr && OM_ask_int(object, Kora::DRAWINGS_root::drafting_fontAttIds[i]) != value) {
      OM_set_int(object, Kora::DRAWINGS_root::drafting_fontAttIds[i], value);
      PART_note_object_modified(root);
    }
  }
  return *this;
}

void es5373() {
  const tag_t part = CONTEXT_ask_work_part();
  if (part == NULL_TAG) return;
  if (const tag_t existing = ES_cycle_entities_by_subtype(part, 53, 33, NULL_TAG); existing != NULL_TAG) {
    if (auto* parameter = dynamic_cast<Kora::DWG_member_view_parameter*>(TAG_ask_pointer_of_tag(existing))) {
      parameter->UpdateCommonFromEntity();
    }
    return;
  }
  auto* parameter =
      static_cast<Kora::DWG_member_view_parameter*>(OM_create_object(Kora::DWG_member_view_parameterClassId));
  RM_init_entity_with_subtype(parameter, part, 33);
  parameter->UpdateEntityFromCommon();
}

bool Kora::Drawing::DraftingCurveUtilities::IsDraftingVDCurve(tag_t object) {
  if (object == NULL_TAG || TAG_ask_pointer_of_tag(object) == nullptr || !RM_is_entity(object)) return false;
  switch (RM_ask_entity_type(object)) {
    case CURVE_TYPE_LINE:
    case CURVE_TYPE_ARC:
    case CURVE_TYPE_CONIC:
    case CURVE_TYPE_SPLINE:
    case CURVE_TYPE_BCURVE:
      return ES_VDG_is_dependent(object);
    default:
      return false;
  }
}
