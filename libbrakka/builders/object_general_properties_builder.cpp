// The object general properties builder: its class and factory, the common name of the selection,
// the name checks, renaming with a running index, deletion of names, instance names of occurrences
// and the reference-set and group settings applied at commit.
#include <groups.h>
#include <ja_frame.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/context_points.h>
#include <kora/error.h>
#include <kora/feature_duals.h>
#include <kora/legacy_names.h>
#include <kora/located_entities.h>
#include <kora/obj_names.h>
#include <kora/object_naming.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_navigator_data.h>
#include <kora/part_structure.h>
#include <kora/qvobject_names.h>
#include <kora/refset.h>
#include <kora/refset_settings.h>
#include <kora/rm.h>
#include <kora/rm_entity_ops.h>
#include <kora/str.h>
#include <kora/ui_dialogs.h>
#include <kora/update_log.h>
#include <kora/view.h>
#include <kora/view_display.h>
#include <kora/view_names.h>
#include <vuvorov_object_general_properties.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "builders/builder_anatomy.h"

namespace Kora::Vuvorov {

using B = ObjectGeneralPropertiesBuilder;

// Registration gets the address of this variable, and ThisClassId refers to it, so both show the
// same value.
OM::ClassIdentifier ObjectGeneralPropertiesBuilderClassId = 0;
OM::ClassIdentifier& ObjectGeneralPropertiesBuilder::ThisClassId = ObjectGeneralPropertiesBuilderClassId;
OM::AttributeId B::m_nameLocationAttId, B::m_selectedObjectsAttId, B::m_nameAttId, B::m_commonNameAttId,
    B::m_modifiedNameAttId, B::m_indexAttId, B::m_numInheritedAttId, B::m_deleteNumInheritedAttId,
    B::m_deleteNumChangedAttId, B::m_addIndexAttId, B::m_topLevelAttId, B::m_activeAttId, B::m_uniqueMembershipAttId,
    B::m_groupDisplayPropertiesAttId, B::m_addComponentsAttId, B::m_applyToComponentAttId, B::m_allBlanksAttId,
    B::m_nameLocationSpecifiedAttId, B::m_editingRefSetAttId, B::m_editingGroupAttId, B::m_allNamesInheritedAttId,
    B::m_editingFiltersAttId, B::m_editingViewsAttId, B::m_renameViewsAllowedAttId;

namespace {

// The table stores the address of this pointer, so it has to be an object with static lifetime and
// not a literal written into the row.
const char* const kListClass = "Kora::SELECT_OBJECT_list";

// The flag of an object's change that a new name or new settings make.
constexpr unsigned kNameChangedFlag = RM_UPDATE_NAME_CHANGED;
// The parameter kind of an ordinate origin that shows its name.
constexpr int kOrdinateOriginNamedKind = 4;
// The largest index a name may end in.
constexpr int64_t kMaxIndex = 2147483646;

// Entity types whose objects take a name only once without an index.
constexpr int kType157 = 157;
constexpr int kType159 = 159;
constexpr int kFilterType = 250;
constexpr int kType251 = 251;

#define OGP_ATT(n, name, kind, count, flags, element) \
  BUILDER_CLASS_ATT(ObjectGeneralPropertiesBuilderClassId, B, n, name, nullptr, element, kind, count, flags)
#define OGP_ONE(n, name, kind) OGP_ATT(n, name, kind, OM_ELEMENTS_ONE, 0, nullptr)
// The number of rows, 24 here, is worked out from the array at registration, so a new row needs no
// second edit there.
const OM::AttributeDescriptor kAttributes[] = {
    OGP_ATT(0, m_selectedObjects, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, anatomy::kOwnedSubobject, &kListClass),
    OGP_ONE(1, m_name, OM_ATT_TEXT),
    OGP_ONE(2, m_addIndex, OM_ATT_LOGICAL),
    OGP_ONE(3, m_index, OM_ATT_INT),
    OGP_ONE(4, m_topLevel, OM_ATT_LOGICAL),
    OGP_ONE(5, m_active, OM_ATT_LOGICAL),
    OGP_ONE(6, m_uniqueMembership, OM_ATT_LOGICAL),
    OGP_ONE(7, m_groupDisplayProperties, OM_ATT_LOGICAL),
    OGP_ONE(8, m_addComponents, OM_ATT_LOGICAL),
    OGP_ONE(9, m_applyToComponent, OM_ATT_LOGICAL),
    OGP_ONE(10, m_allBlanks, OM_ATT_LOGICAL),
    OGP_ONE(11, m_numInherited, OM_ATT_INT),
    OGP_ONE(12, m_commonName, OM_ATT_TEXT),
    OGP_ONE(13, m_nameLocationSpecified, OM_ATT_LOGICAL),
    OGP_ATT(14, m_nameLocation, OM_ATT_REAL, 3, 0, nullptr),
    OGP_ONE(15, m_editingRefSet, OM_ATT_LOGICAL),
    OGP_ONE(16, m_editingGroup, OM_ATT_LOGICAL),
    OGP_ONE(17, m_modifiedName, OM_ATT_TEXT),
    OGP_ONE(18, m_deleteNumInherited, OM_ATT_INT),
    OGP_ONE(19, m_deleteNumChanged, OM_ATT_INT),
    OGP_ONE(20, m_allNamesInherited, OM_ATT_LOGICAL),
    OGP_ONE(21, m_editingFilters, OM_ATT_LOGICAL),
    OGP_ONE(22, m_editingViews, OM_ATT_LOGICAL),
    OGP_ONE(23, m_renameViewsAllowed, OM_ATT_LOGICAL),
};
#undef OGP_ONE
#undef OGP_ATT

constexpr OM::CreateCallback CreateObjectGeneralPropertiesBuilderCallback =
    anatomy::CreateCallback<ObjectGeneralPropertiesBuilder>;

// Built during static initialisation. Objects in one source file are initialised from top to
// bottom, so the table has to stand above this.
anatomy::RegistrantHolder g_registrant(anatomy::Registration(
    "Kora::Vuvorov::ObjectGeneralPropertiesBuilder", &ObjectGeneralPropertiesBuilderClassId, anatomy::kBuilderBase,
    static_cast<int>(sizeof kAttributes / sizeof kAttributes[0]), kAttributes,
    CreateObjectGeneralPropertiesBuilderCallback, OM::Object::SizeOfObjectFunction<ObjectGeneralPropertiesBuilder>));

// A tag can be other than NULL_TAG and still have no object behind it, which is why the pointer is
// asked for too.
bool IsLive(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

// Names are set and removed through the host's object interface, unjournalled: the builder's own
// commit is the step a journal records. An empty name removes the object's own name.
int SetNameThroughHost(tag_t object, const UString& name) {
  // The host's code is handed back as it is: callers take 0 as success, and Delete also looks for
  // NAME_ERR_NAME_INHERITED.
  return Automation::UnjournalledInterface<IQVObject_Interface>("QVOpen.IQVObject")
      ->SetName(object, name.empty() ? nullptr : name.utf8_str());
}

void TypeOf(tag_t tag, int* type, int* subtype) {
  *type = 0;
  *subtype = 0;
  // A dead tag leaves type and subtype at 0, so the tests built on this answer false for it
  // instead of asking about a missing object.
  if (IsLive(tag)) RM_ask_type_subtype_of_object(tag, type, subtype);
}
bool IsOfType(tag_t tag, int wanted) {
  int type = 0, subtype = 0;
  TypeOf(tag, &type, &subtype);
  return type == wanted;
}
bool IsType251(tag_t tag) {
  int type = 0, subtype = 0;
  TypeOf(tag, &type, &subtype);
  return type == kType251 && subtype >= 1 && subtype <= 3;
}
// Drafting members are left out because the callers test for modeling views first and handle
// members in a later branch.
bool IsModelingView(tag_t tag) { return VIEW_is_view(tag) && !VIEW_is_drafting_member(tag); }

UString Upper(const UString& text) {
  std::string s = text.str();
  // The cast is needed: std::toupper is undefined for a negative char, which bytes above 127 can
  // be.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return UString(s);
}

// Nothing is put between name and number: BOLT and 7 give BOLT7. The index is 64 bits wide so that
// sums past the int range can be written out.
UString WithIndex(const UString& name, int64_t index) { return name + UString(std::to_string(index)); }

// A drawing name is taken when its legacy normal form (uu332, mode 4) is not empty and holds no
// character the host's name check refuses; its length is checked apart.
bool IsDrawingNameValid(const UString& name) {
  char normal[512];
  const int mode = 4;
  const int length = static_cast<int>(name.size());
  const int capacity = static_cast<int>(sizeof normal);
  int normal_length = 0;
  uu332(&mode, name.utf8_str(), &length, normal, &capacity, &normal_length);
  if (normal_length <= 0) return false;
  return NAME_validate_name(UString(std::string(normal, static_cast<size_t>(normal_length)))) != NAME_ERR_BAD_CHARACTER;
}

// The name a reference set has now compares with the new one as reference-set names do, without
// regard to case, so that a set renamed to its own name in other letters is not taken for another.
bool SameRefSetName(tag_t ref_set, const UString& name) {
  return STR_compare_i(OCC_ask_ref_set_name(ref_set), name.utf8_str()) == 0;
}

// Two or more features that each stand for an object of their own are edited through those
// objects, in ascending tag order; any other selection as given.
std::vector<tag_t> DualsOfFeatures(const std::vector<tag_t>& given) {
  // All or nothing: one tag that is no feature or has no dual returns the given list unchanged.
  if (given.size() < 2) return given;
  std::vector<tag_t> duals;
  for (tag_t tag : given) {
    tag_t dual = NULL_TAG;
    if (!IsOfType(tag, MODL_FEATURE_ENTITY_TYPE) || !MODL_map_object_to_dual_object(tag, &dual) || dual == NULL_TAG) {
      return given;
    }
    duals.push_back(dual);
  }
  // Equal tags must be neighbours for the duplicate test below. Two features that share a dual
  // also return the given list, so the number of objects stays the same. Features with duals 40
  // and 31 are listed as 31, 40, and a running index follows that order.
  std::sort(duals.begin(), duals.end());
  if (std::adjacent_find(duals.begin(), duals.end()) != duals.end()) return given;
  return duals;
}

}  // namespace

// ---- Life ---------------------------------------------------------------------------------------

void B::InitCreate(PART_part* part, int count, const tag_t* tags) {
  if (count > 0 && tags == nullptr) ERROR_raise(__FILE__, __LINE__, SELECT_ERR_BAD_OBJECT, "No objects given");
  anatomy::InitOnPart(this, part);
  SELECT_OBJECT_list* list = SELECT_OBJECT_listFactory::Create(part, false);
  OM::SetReferencedObject(this, m_selectedObjectsAttId, list);
  // A negative count is treated as 0 and gives an empty list.
  const std::vector<tag_t> given(tags, tags + std::max(count, 0));
  const std::vector<tag_t> listed = DualsOfFeatures(given);
  list->AddObjects(static_cast<int>(listed.size()), listed.data());

  // Reads the names through the list, so the list has to be filled by now. It also sets the
  // inherited count that the next line compares. With no objects both counts are 0, and the
  // selection then counts as all inherited, which rules out deletion.
  SetCommonObjectName();
  SetAllNamesInherited(count == m_numInherited);
  if (count == 1) {
    SetEditingRefSet(OCC_is_ref_set(given[0]));
    // Occurrences are excluded first, so an occurrence of a group is not edited as the group
    // itself.
    SetEditingGroup(!OCC_is_occurrence(given[0]) && RM_is_group(given[0]));
  }

  bool views = false;
  bool rename_allowed = true;
  bool filters = false;
  for (tag_t tag : given) {
    if (views && !rename_allowed) break;
    if (VIEW_is_view_set(tag) || DWG_is_drawing(tag) || VIEW_is_drafting_member(tag)) {
      views = true;
    } else if (IsModelingView(tag)) {
      views = true;
      // One protected, canned or mirrored view is enough to forbid renaming for the whole
      // selection.
      if (Display::View::IsProtected(tag) || VIEW_is_canned(tag) || Display::View::IsMirroredModelView(tag)) {
        rename_allowed = false;
      }
    } else if (IsOfType(tag, kFilterType)) {
      filters = true;
    } else if (Annot::Mirror::IsMirrored(tag)) {
      rename_allowed = false;
    }
  }
  SetEditingViews(views);
  SetRenameViewsAllowed(rename_allowed);
  SetEditingFilters(filters);
}

ObjectGeneralPropertiesBuilder* ObjectGeneralPropertiesBuilderFactory::Create(PART_part* part, int count,
                                                                              const tag_t* tags) {
  return JAX_create_builder<ObjectGeneralPropertiesBuilder>(ObjectGeneralPropertiesBuilderClassId, part, count, tags);
}

char* B::ask_journal_class_name() { return anatomy::JournalName("QVOpen.ObjectGeneralPropertiesBuilder"); }

// ---- Properties ---------------------------------------------------------------------------------

UString B::GetName() const { return anatomy::TextOf(m_name); }
void B::SetName(const UString& name) { anatomy::SetText(this, &m_name, name); }
UString B::GetModifiedName() const { return anatomy::TextOf(m_modifiedName); }
void B::SetModifiedName(const UString& name) { anatomy::SetText(this, &m_modifiedName, name); }
UString B::GetCommonName() const { return anatomy::TextOf(m_commonName); }
void B::SetCommonName(const UString& name) { anatomy::SetText(this, &m_commonName, name); }

void B::SetActive(bool active) { anatomy::Write(this, &m_active, active); }
void B::SetAddIndex(bool add_index) { anatomy::Write(this, &m_addIndex, add_index); }
void B::SetIndex(int index) { anatomy::Write(this, &m_index, index); }
void B::SetTopLevel(bool top_level) { anatomy::Write(this, &m_topLevel, top_level); }
void B::SetUniqueMembership(bool unique) { anatomy::Write(this, &m_uniqueMembership, unique); }
void B::SetGroupDisplayProperties(bool display) { anatomy::Write(this, &m_groupDisplayProperties, display); }
void B::SetAddComponents(bool add_components) { anatomy::Write(this, &m_addComponents, add_components); }
void B::SetApplyToComponent(bool apply) { anatomy::Write(this, &m_applyToComponent, apply); }
// SetNameLocation does not set this flag. Without it ApplyRename leaves the name locations alone.
void B::SetNameLocationSpecified(bool specified) { anatomy::Write(this, &m_nameLocationSpecified, specified); }
void B::SetNumInherited(int count) { anatomy::Write(this, &m_numInherited, count); }
void B::SetDeleteNumInherited(int count) { anatomy::Write(this, &m_deleteNumInherited, count); }
void B::SetDeleteNumChanged(int count) { anatomy::Write(this, &m_deleteNumChanged, count); }
void B::SetAllBlanks(bool all_blanks) { anatomy::Write(this, &m_allBlanks, all_blanks); }
void B::SetAllNamesInherited(bool inherited) { anatomy::Write(this, &m_allNamesInherited, inherited); }
void B::SetEditingRefSet(bool editing) { anatomy::Write(this, &m_editingRefSet, editing); }
void B::SetEditingGroup(bool editing) { anatomy::Write(this, &m_editingGroup, editing); }
void B::SetEditingViews(bool editing) { anatomy::Write(this, &m_editingViews, editing); }
void B::SetEditingFilters(bool editing) { anatomy::Write(this, &m_editingFilters, editing); }
void B::SetRenameViewsAllowed(bool allowed) { anatomy::Write(this, &m_renameViewsAllowed, allowed); }

Math::Point3 B::GetNameLocation() const { return {m_nameLocation[0], m_nameLocation[1], m_nameLocation[2]}; }
void B::SetNameLocation(const Math::Point3& location) {
  // The undo record has to be taken before the coordinates change, or it would hold the new ones.
  anatomy::LogForUndo(this);
  m_nameLocation[0] = location.x;
  m_nameLocation[1] = location.y;
  m_nameLocation[2] = location.z;
}

// Gives nullptr for a missing, invalid or differently typed list, which Selected turns into an
// empty selection.
SELECT_OBJECT_list* B::GetSelectedObjects() const {
  return m_selectedObjects != nullptr && OM_is_valid_pointer(m_selectedObjects)
             ? dynamic_cast<SELECT_OBJECT_list*>(m_selectedObjects)
             : nullptr;
}
void B::SetSelectedObjects(SELECT_OBJECT_list* list) { OM::SetReferencedObject(this, m_selectedObjectsAttId, list); }

std::vector<tag_t> B::Selected() const {
  const SELECT_OBJECT_list* list = GetSelectedObjects();
  return list != nullptr ? list->GetObjects() : std::vector<tag_t>{};
}

// This is the name the first object gets. Later ones count on from it in ApplyRename.
UString B::GetNameWithIndex() const { return m_addIndex ? WithIndex(GetName(), m_index) : GetName(); }

// Any one of these states forbids deletion. The last two are worked out again by Delete, so the
// answer can change after names have gone.
bool B::IsDeleteAllowed() const {
  return !(m_editingRefSet || m_editingViews || m_editingFilters || m_allBlanks || m_allNamesInherited);
}

// ---- Names of the selection ---------------------------------------------------------------------

void B::SetCommonObjectName() {
  // "A", "A" gives the common name A. "A", "B" and "A", blank give none and not all blank. The
  // all-blank flag survives only if every name is empty.
  bool blank = false;
  int inherited = 0;
  UString common;
  const std::vector<tag_t> objects = Selected();
  for (size_t i = 0; i < objects.size(); ++i) {
    const UString name = OBJ_ask_user_name(objects[i]);
    if (!name.empty()) {
      if (OBJ_is_name_inherited(objects[i])) ++inherited;
      if (i == 0) {
        common = name;
      } else if (name != common) {
        // A name after blanks, or another name, leaves the selection without a common name.
        common = UString();
        blank = false;
        break;
      }
    } else if (i == 0) {
      blank = true;
    } else if (!blank) {
      common = UString();
      break;
    }
  }
  SetAllBlanks(blank);
  SetNumInherited(inherited);
  SetCommonName(common);
}

// More than a test: on success it stores the name to apply in the modified name, and an empty name
// can delete names here. The first failure found is returned, and the modified name then keeps its
// earlier value.
int B::validate_nothrow() {
  UString name = GetName();
  // A stored index has no effect while adding an index is switched off.
  const int index = m_addIndex ? m_index : 0;
  const std::vector<tag_t> objects = Selected();
  const tag_t work_part = CONTEXT_ask_work_part();

  if (!name.empty()) {
    if (m_editingRefSet && !objects.empty()) {
      const UString wanted = Upper(GetNameWithIndex());
      // The set's own name in other letters passes. Without this test the set would be found as
      // the existing one and block itself.
      if (!SameRefSetName(objects[0], wanted) &&
          Assy::ReferenceSetUtils::DoesReferenceSetExist(work_part, GetNameWithIndex())) {
        return VUVOROV_ERR_REF_SET_EXISTS;
      }
    }

    int view_sets = 0, modeling_views = 0, member_views = 0, drawings = 0;
    int of_251 = 0, of_159 = 0, of_157 = 0, others = 0;
    tag_t view_set = NULL_TAG, modeling_view = NULL_TAG, member_view = NULL_TAG, drawing = NULL_TAG;
    // The branches exclude one another, so an object is counted once, in the first kind that fits.
    // The remembered tags hold the last object of their kind.
    for (tag_t tag : objects) {
      if (VIEW_is_view_set(tag)) {
        ++view_sets;
        view_set = tag;
      } else if (IsModelingView(tag)) {
        ++modeling_views;
        modeling_view = tag;
      } else if (VIEW_is_drafting_member(tag)) {
        ++member_views;
        member_view = tag;
      } else if (DWG_is_drawing(tag)) {
        ++drawings;
        drawing = tag;
      } else if (IsType251(tag)) {
        ++of_251;
      } else if (IsOfType(tag, kType159)) {
        ++of_159;
      } else if (IsOfType(tag, kType157)) {
        ++of_157;
      } else {
        ++others;
      }
    }

    // Without an index, two or more views of one kind would all be given the same name.
    if (index == 0 && (member_views >= 2 || modeling_views >= 2 || view_sets >= 2)) return VUVOROV_ERR_VIEWS_NEED_INDEX;
    if (index <= 0) {
      if (of_251 >= 2) return VUVOROV_ERR_TYPE_251_NEED_INDEX;
      if (of_159 >= 2) return VUVOROV_ERR_TYPE_159_NEED_INDEX;
      if (of_157 >= 2) return VUVOROV_ERR_TYPE_157_NEED_INDEX;
    }

    int view_code = 0;
    if (member_views == 1 || drawing != NULL_TAG) {
      if (drawing != NULL_TAG) {
        const tag_t named =
            DWG_ask_drawing_by_name(OM_ask_owning_part(TAG_ask_pointer_of_tag(drawing)), name.utf8_str());
        if (!IsDrawingNameValid(name)) {
          view_code = DWG_ERR_BAD_NAME;
        } else if (STR_exceeds_limits(name.utf8_str(), 385, 128)) {
          view_code = DWG_ERR_NAME_TOO_LONG;
        } else if (named != NULL_TAG && named != drawing) {
          view_code = DWG_ERR_NAME_IN_USE;
        }
      }
      // With a drawing and one member view selected the name must suit both. The view is asked
      // once the drawing has accepted it.
      if (view_code == 0 && member_views == 1 && DMV_validate_view_name(member_view, name) != 0) {
        view_code = DMV_ERR_BAD_VIEW_NAME;
      }
    } else if (modeling_views == 1) {
      // The upper-case form is what gets checked and stored as the modified name.
      name = Upper(name);
      view_code = VIEW_validate_view_name(modeling_view, name);
    } else if (view_sets == 1) {
      name = Upper(name);
      view_code = VIEW_validate_view_set_name(view_set, name);
    }

    // A name left equal to the common name is neither checked nor rebuilt here, so an unchanged
    // name keeps its letters as they are.
    if (others > 0 && name != GetCommonName()) {
      UString upper;
      const int code = NAME_validate_and_uppercase_name(name, &upper);
      if (code != 0) return code;
      name = ASSY_generate_comp_name(upper);
    } else if (view_code != 0) {
      return view_code;
    }
  } else if (index == 0) {
    // An empty name either asks for nothing or for the names to go. The modified name is emptied
    // too, so that no name checked earlier is applied afterwards.
    if (!GetCommonName().empty()) {
      if (!IsDeleteAllowed()) return VUVOROV_ERR_EMPTY_NAME;
      // Deleting works out the common name afresh. Once the names are gone it is empty, and
      // ApplyRename then returns at its first test.
      Delete();
    }
    SetModifiedName(name);
    return 0;
  }

  if (index > 0) {
    // Summed in 64 bits because the int sum could overflow. Two objects from index 2147483645 end
    // at 2147483646 and pass, three end one higher and are refused. The limit also leaves room for
    // the last increment of the int in ApplyRename.
    const int64_t last = static_cast<int64_t>(objects.size()) - 1 + index;
    if (last > kMaxIndex) return VUVOROV_ERR_INDEX_TOO_LARGE;
    if (!name.empty()) {
      // The last index has the most digits, so its name is the longest of the run and stands for
      // the shorter ones.
      const UString text = WithIndex(name, last);
      const tag_t first = objects.empty() ? NULL_TAG : objects[0];
      const int code = VIEW_is_drafting_member(first) ? DMV_validate_view_name(first, text) : NAME_validate_name(text);
      if (code != 0) return code;
    }
  }
  SetModifiedName(name);
  return 0;
}

// ---- Renaming -----------------------------------------------------------------------------------

bool B::SetObjectName(tag_t object, const UString& name, int* code) const {
  *code = 0;
  // With this setting the name goes to the prototype, so an occurrence's own name is not touched.
  tag_t target = object;
  if (m_applyToComponent && OCC_is_occurrence(object)) target = OCC_ask_prototype(object);
  if (!IsLive(target)) return false;
  if (VIEW_is_view_set(target)) OM::UserObjectName::Set(TAG_ask_pointer_of_tag(target), name);
  // An object that already has the name reports no change and code 0, so callers must look at the
  // code to tell a refusal from this.
  if (OBJ_ask_user_name(target) == name) return false;
  *code = SetNameThroughHost(target, name);
  return *code == 0;
}

bool B::SetObjectNameWithIndex(tag_t object, const UString& name, int index, int* code) const {
  return SetObjectName(object, WithIndex(name, index), code);
}

bool B::ApplyRename() const {
  const UString modified = GetModifiedName();
  // With no new name, no common name and no index there is nothing to apply. This keeps the
  // differing names of a mixed selection when the name field is left empty.
  if (modified.empty() && GetCommonName().empty() && !m_addIndex) return false;
  int index = m_addIndex ? m_index : 0;
  bool changed = false;
  std::vector<int> codes;
  for (tag_t object : Selected()) {
    int code = 0;
    if (index < 1) {
      UString name = modified;
      if (!modified.empty() && (IsType251(object) || IsOfType(object, kType159) || IsModelingView(object))) {
        // These kinds take the name as it was entered, not the form that the validation stored.
        name = GetName();
      }
      // The call stands before "|| changed" on purpose: the other way round, the first success
      // would keep later objects from being renamed.
      changed = SetObjectName(object, name, &code) || changed;
    } else {
      changed = SetObjectNameWithIndex(object, modified, index, &code) || changed;
      // The index moves on even when a name is refused: from 5 with the second of three objects
      // refused, the others get 5 and 7.
      ++index;
    }
    // A code is listed once however many objects met it. Refusals are gathered and shown after the
    // loop, so one does not stop the objects that follow.
    if (code != 0 && std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
    // A view on the screen shows its new name in its border.
    if (IsModelingView(object) && DISPLAY_is_view_displayed(object)) gt684(&object);

    const bool displayable = dynamic_cast<RM_displayable_entity*>(TAG_ask_pointer_of_tag(object)) != nullptr;
    if (displayable && !OCC_is_ref_set(object) && m_nameLocationSpecified) {
      double in_work[3];
      // The location is held in display coordinates and has to be converted for the setter. All
      // objects concerned get the same point.
      CONTEXT_adjust_point(CONTEXT_GEOM_DISPLAY, CONTEXT_GEOM_WORK, m_nameLocation, in_work);
      DISPLAYABLE_OBJECT_set_name_location(object, in_work);
      changed = true;
    }
  }
  if (!codes.empty()) {
    std::string message = "Some objects were not renamed:";
    for (int code : codes) message += "\n    " + ERROR_decode(code);
    mtInformationDialog(UString("New Name"), UString(message), 0);
  }
  return changed;
}

int B::ApplyToAllOccurrences() const {
  // Wide enough to count on past the largest index a script can set.
  int64_t index = m_addIndex ? m_index : 0;
  // Several selected occurrences can share an instance, which must be named once. From index 3,
  // two occurrences of one instance and one of another use 3 for the first instance and 4 for the
  // second.
  std::set<tag_t> named;
  for (tag_t object : Selected()) {
    const tag_t instance = OCC_ask_instance_of_part_occ(object);
    // Occurrences passed over here or below, for want of a loaded instance or a full part, use up
    // no index.
    if (instance == NULL_TAG || !TAG_ask_tag_loaded(instance)) continue;
    const tag_t part = PART_ask_part_of_object(instance);
    if (!PART_is_part_fully_loaded(part) && PART_ensure_this_part_fully_loaded(part) != 0) continue;
    const UString name = m_addIndex ? WithIndex(GetName(), index) : GetName();
    if (named.insert(instance).second) {
      int code = 0;
      if (!name.empty()) {
        const int check = NAME_validate_name(name);
        // Returning here leaves the instances handled earlier with their new names.
        if (check != 0) return check;
        code = SetNameThroughHost(instance, name);
      } else {
        // An instance given the inherited text shows its part's name again.
        SetNameThroughHost(instance, UString(NAME_INHERITED_INSTANCE_TEXT));
      }
      // A refused rename leaves the occurrence its own name: clearing it would lose the only name
      // the object still had.
      if (code != 0) return code;
      SetNameThroughHost(object, UString());
      if (m_addIndex) ++index;
    } else {
      // The instance was named through an earlier occurrence, so this one just gives up its own
      // name.
      SetNameThroughHost(object, UString());
    }
  }
  return 0;
}

int B::Delete() {
  int changed = 0;
  int inherited = 0;
  for (tag_t object : Selected()) {
    if (OBJ_ask_user_name(object).empty()) continue;
    const int code = SetNameThroughHost(object, UString());
    // An inherited name is reported with its own code. It counts both as changed and as inherited,
    // while other failures count as neither.
    if (code == 0 || code == NAME_ERR_NAME_INHERITED) ++changed;
    if (code == NAME_ERR_NAME_INHERITED) ++inherited;
  }
  if (changed > 0) {
    // Must come first, since it renews the inherited count that the next line compares with the
    // size of the selection.
    SetCommonObjectName();
    SetAllNamesInherited(static_cast<int>(Selected().size()) == m_numInherited);
  }
  SetDeleteNumChanged(changed);
  SetDeleteNumInherited(inherited);
  // The outcome is told through the two counts stored above, not through the return value.
  return 0;
}

// ---- Commit -------------------------------------------------------------------------------------

unsigned B::commit() {
  // Has to run before the rename, because the validation fills in the modified name that
  // ApplyRename applies.
  validate();
  mtClearStatusArea();
  const std::vector<tag_t> objects = Selected();

  // An empty name with names to delete had them deleted by the validation; the rename then finds
  // nothing to do.
  bool renamed = false;
  // A reference set that already has this name, in whatever letters, is not renamed. The test for
  // an empty selection must precede the access to the first object.
  if (!(m_editingRefSet && !objects.empty() && SameRefSetName(objects[0], Upper(GetNameWithIndex())))) {
    renamed = ApplyRename();
  }

  bool settings_changed = false;
  // These settings describe a single object, so a larger or empty selection skips them.
  if ((m_editingRefSet || m_editingGroup) && objects.size() == 1) {
    const tag_t object = objects[0];
    if (MNT_navigation_data* data = MNT_ask_navigation_data(PART_ask_part_of_object(object))) {
      // The object is added or removed only when the wanted state differs from the present one, so
      // a second commit does not enter it twice.
      if (m_topLevel != data->RefersTo(object)) {
        if (m_topLevel) {
          data->AddObject(object);
        } else {
          data->RemoveObject(object);
        }
        settings_changed = true;
      }
    }
    if (m_editingRefSet) {
      if (OCC_ask_ref_set_add_components(object) != m_addComponents) {
        OCC_set_ref_set_add_components(object, m_addComponents);
      }
    } else {
      if (!m_uniqueMembership) {
        // This result is not looked at, whereas asking for unique membership can be refused
        // because of shared members. The dialog then tells the user, and the remaining group
        // settings are still applied.
        GROUP_set_non_unique_membership(object);
      } else if (GROUP_set_unique_membership(object) != 0) {
        mtErrorDialog(UString("Error"),
                      UString("Some members of this group belong to an existing unique membership group.\n"
                              "Remove Shared Members."),
                      true);
      }
      auto* group = dynamic_cast<GROUP*>(TAG_ask_pointer_of_tag(object));
      if (group != nullptr && group->m_displayProperty != m_groupDisplayProperties) {
        // Set through the attribute id and not by assigning to the member of the group directly.
        OM_set_logical(group, GROUP::m_displayPropertyAttId, m_groupDisplayProperties);
      }
      const tag_t owner = GROUP_ask_owning_entity_for_update(object);
      // A group without an owning entity is neither activated nor deactivated.
      if (owner != NULL_TAG) {
        if (m_active) {
          GROUP_activate(object, owner);
        } else {
          GROUP_deactivate(object);
        }
      }
      // A single edited group is logged as changed below even if none of its settings differed.
      settings_changed = true;
    }
  }

  if (renamed) {
    // Ordinate origins that show their name are drawn again by the update.
    for (tag_t object : objects) {
      // The origin test comes first, so the parameter kind is asked of ordinate origins alone.
      if (DIM_is_ordinate_origin(object) &&
          DIM_ask_ordinate_origin_parameter_kind(object) == kOrdinateOriginNamedKind) {
        UPDATE_log_object_changed(object, kNameChangedFlag);
      }
    }
  }
  if (settings_changed) {
    for (tag_t object : objects) UPDATE_log_object_changed(object, kNameChangedFlag);
  }
  return 0;
}

}  // namespace Kora::Vuvorov
