// The modeller's current body references, unparametrized features, face display settings and the
// face references of split faces.
#include <kora/bref.h>
#include <kora/cm_modelling.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/features.h>
#include <kora/frec_refs.h>
#include <kora/library_callbacks.h>
#include <kora/modelling_tasks.h>
#include <kora/occ_solids.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/sm.h>

#include <cstring>
#include <map>
#include <typeinfo>
#include <vector>

namespace {

// Host main thread only, like the modeller.
struct State {
  std::map<tag_t, tag_t> current_brefs;  // part -> body reference
  std::vector<tag_t> frecs;
  MODL_face_display_properties_s face_display;
  std::map<int, int> how_to_assign;
  std::map<int, std::vector<tag_t>> split_attrs;
  CM_part_s current;
  std::map<tag_t, CM_part_s> parts;  // the records of PART_ask_cm_part_of_part
  CM_part_s* rolling_back = nullptr;
};

State& S() {
  static State state;
  return state;
}

bool IsLive(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

// A body is held by one unparametrized feature at a time, so that what asks the kernel body for its
// reference finds the feature made last. An older feature lets the body go; one left with no body
// is deleted like any other, taking its references and a feature set it was the last member of,
// so undo and the part's file see an ordinary deletion.
void ReleaseFromUnparametrizedFeatures(tag_t body, int kernel_body) {
  std::vector<tag_t> holders;
  for (Kora::OM::Object* o : OM_ask_referencing_top_objects(TAG_ask_pointer_of_tag(body), Kora::FREC_featureClassId)) {
    const tag_t feature = o->askTag();
    if (FREC_is_frec(feature) && std::strcmp(FREC_ask_name(feature), "BREP") == 0) holders.push_back(feature);
  }
  for (tag_t feature : holders) {
    std::vector<tag_t> bodies = FREC_ask_bodies(feature);
    std::erase(bodies, body);
    if (bodies.empty()) {
      OM_delete_object_of_tag(feature);
      continue;
    }
    FREC_set_bodies(feature, bodies);
    for (tag_t top : BREF_ask_top_brefs(feature)) {
      if (BREF_ask_target(top) != kernel_body) continue;
      std::vector<tag_t> refs = BREF_ask_all_brefs_of_bref(top);
      refs.push_back(top);
      for (tag_t ref : refs) OM_delete_object_of_tag(ref);
    }
  }
}

}  // namespace

CM_part_s* CM__ask_current_part_ptr() {
  const tag_t part = CONTEXT_ask_work_part();
  if (part == NULL_TAG) return nullptr;
  S().current.part = part;
  return &S().current;
}

bool CM_part_s::HasPartModules() const {
  using Modules = Kora::ModlFeature::IPartModuleUtils;
  const auto* modules = Kora::System::LibraryCallbackRegistrant::Find<const Modules>(typeid(Modules).name());
  return modules != nullptr && part != NULL_TAG && modules->IsPartModuleUsed(part);
}

bool CM_part_s::AssociativityOff() const {
  const auto rm_part = PART_ask_rm_part_of_part(part);
  return rm_part && RM_ask_part_associativity_off(*rm_part);
}

void CM_part_s::SetAssociativityOff(bool off) const {
  const auto rm_part = PART_ask_rm_part_of_part(part);
  if (!rm_part) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  RM_set_part_associativity_off(*rm_part, off);
}

CM_part_s* PART_ask_cm_part_of_part(tag_t part) {
  if (!PART_is_part(part)) return nullptr;
  CM_part_s& record = S().parts[part];
  record.part = part;
  return &record;
}

CM_part_s* PART_ask_cm_part_of_part_p(Kora::PART_part* part) {
  return part != nullptr ? PART_ask_cm_part_of_part(part->askTag()) : nullptr;
}

tag_t BREF_ask_current_bref(const CM_part_s* part) {
  if (part == nullptr) return NULL_TAG;
  auto it = S().current_brefs.find(part->part);
  return it != S().current_brefs.end() && IsLive(it->second) ? it->second : NULL_TAG;
}

void CM__set_current_bref(tag_t part, tag_t bref) {
  if (bref == NULL_TAG) {
    S().current_brefs.erase(part);
  } else {
    S().current_brefs[part] = bref;
  }
}

tag_t BREF_ask_qkeid_of_bref_tol(tag_t bref) {
  if (!IsLive(bref)) return NULL_TAG;
  const int target = BREF_ask_target(bref);
  return target == 0 ? NULL_TAG : OCC_solid_occ_of_ptag_no_checking(target, NULL_TAG);
}

void CM__create_unparametrized_frec(bool with_history, const int* kernel_body, int* status) {
  (void)with_history;
  *status = CM_ERR_NO_HOST_BODY;
  const tag_t body = *kernel_body == 0 ? NULL_TAG : OCC_solid_occ_of_ptag_no_checking(*kernel_body, NULL_TAG);
  if (body == NULL_TAG) return;
  ReleaseFromUnparametrizedFeatures(body, *kernel_body);
  const tag_t feature = FREC_create_feature(PART_ask_part_of_object(body), "BREP", {body});
  BREF_create_bref(feature, NULL_TAG, *kernel_body);
  S().frecs.push_back(feature);
  *status = 0;
}

// A deleted feature is kept in the list, only left out: undo may bring it back, and tags are never
// given twice.
std::vector<tag_t> CM__ask_unparametrized_frecs() {
  std::vector<tag_t> live;
  for (tag_t feature : S().frecs) {
    if (FREC_is_frec(feature)) live.push_back(feature);
  }
  return live;
}

void MODL_ask_face_display_properties(MODL_face_display_properties_s* properties) { *properties = S().face_display; }

void MODL_set_face_display_properties(const MODL_face_display_properties_s& properties) {
  if (properties.translucency < 0 || properties.translucency > 100) {
    ERROR_raise(__FILE__, __LINE__, CM_ERR_BAD_VALUE, "Face translucency %d is outside 0 to 100",
                properties.translucency);
  }
  S().face_display = properties;
}

int MODL_ask_how_to_assign_face_disp_props(int face_creation_kind) {
  auto it = S().how_to_assign.find(face_creation_kind);
  if (it != S().how_to_assign.end()) return it->second;
  return face_creation_kind == MODL_FACE_CREATION_SPLIT ? MODL_FACE_DISPLAY_FROM_OLD_FACE : 0;
}

void MODL_set_how_to_assign_face_disp_props(int face_creation_kind, int how) {
  S().how_to_assign[face_creation_kind] = how;
}

void FREF_add_old_split_attr_of_face(int kernel_face, tag_t fref) {
  if (kernel_face != 0) S().split_attrs[kernel_face].push_back(fref);
}

void FREF_ask_old_split_attrs_of_face(int kernel_face, int* count, tag_t** frefs) {
  *count = 0;
  *frefs = nullptr;
  auto it = S().split_attrs.find(kernel_face);
  if (it == S().split_attrs.end() || it->second.empty()) return;
  *count = static_cast<int>(it->second.size());
  *frefs = static_cast<tag_t*>(SM_alloc(it->second.size() * sizeof(tag_t)));
  std::memcpy(*frefs, it->second.data(), it->second.size() * sizeof(tag_t));
}

tag_t FREF_ask_qk_eid_of_fref(tag_t fref) { return IsLive(fref) ? FREF_ask_face_of_fref(fref) : NULL_TAG; }

CM_part_s* FREC_is_rolling_back() { return S().rolling_back; }
void FREC_set_rolling_back(CM_part_s* part) { S().rolling_back = part; }

void CM_MODELLING__reset() { S() = State{}; }
