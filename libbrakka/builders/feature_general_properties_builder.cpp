// The feature general properties builder: its class and factory, the pairing of the selection
// with its feature or object, the names read from the model, and the renaming at commit.
#include <ja_frame.h>
#include <kora/context.h>
#include <kora/context_points.h>
#include <kora/error.h>
#include <kora/feature_duals.h>
#include <kora/features.h>
#include <kora/obj_names.h>
#include <kora/object_naming.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/qvobject_names.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <vuvorov_feature_general_properties.h>

#include "builders/builder_anatomy.h"

namespace Kora::Vuvorov {

using F = FeatureGeneralPropertiesBuilder;

OM::ClassIdentifier FeatureGeneralPropertiesBuilderClassId = 0;
OM::ClassIdentifier& FeatureGeneralPropertiesBuilder::ThisClassId = FeatureGeneralPropertiesBuilderClassId;
OM::AttributeId F::m_selectedObjectsAttId, F::m_featureObjectAttId, F::m_generalObjectAttId, F::m_featureNameAttId,
    F::m_generalNameAttId, F::m_originalFeatureNameAttId, F::m_currentNameAttId, F::m_nameLocationAttId,
    F::m_nameLocationSpecifiedAttId, F::m_combinedAttId, F::m_applyToWorkPartAttId, F::m_nameOverriddenAttId;

namespace {

const char* const kListClass = "Kora::SELECT_OBJECT_list";

#define FGP_ATT(n, name, kind, count, flags, element) \
  BUILDER_CLASS_ATT(FeatureGeneralPropertiesBuilderClassId, F, n, name, nullptr, element, kind, count, flags)
const OM::AttributeDescriptor kAttributes[] = {
    FGP_ATT(0, m_selectedObjects, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, anatomy::kOwnedSubobject, &kListClass),
    FGP_ATT(1, m_generalName, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, nullptr),
    FGP_ATT(2, m_featureName, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, nullptr),
    FGP_ATT(3, m_featureObject, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, nullptr),
    FGP_ATT(4, m_generalObject, OM_ATT_TAG, OM_ELEMENTS_ONE, 0, nullptr),
    FGP_ATT(5, m_nameLocationSpecified, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, nullptr),
    FGP_ATT(6, m_nameLocation, OM_ATT_REAL, 3, 0, nullptr),
    FGP_ATT(7, m_currentName, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, nullptr),
    FGP_ATT(8, m_combined, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, nullptr),
    FGP_ATT(9, m_applyToWorkPart, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, nullptr),
    FGP_ATT(10, m_nameOverridden, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, nullptr),
    FGP_ATT(11, m_originalFeatureName, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, nullptr),
};
#undef FGP_ATT

constexpr OM::CreateCallback CreateFeatureGeneralPropertiesBuilderCallback = anatomy::CreateCallback<F>;

anatomy::RegistrantHolder g_registrant(anatomy::Registration(
    "Kora::Vuvorov::FeatureGeneralPropertiesBuilder", &FeatureGeneralPropertiesBuilderClassId, anatomy::kBuilderBase,
    12, kAttributes, CreateFeatureGeneralPropertiesBuilderCallback, OM::Object::SizeOfObjectFunction<F>));

bool IsEntityOccurrence(tag_t object) {
  return object != NULL_TAG && OCC_is_occurrence(object) && !OCC_is_part_occurrence(object);
}

bool IsSketch(tag_t object) { return object != NULL_TAG && RM_ask_entity_type(object) == MODL_SKETCH_ENTITY_TYPE; }

// An occurrence of a sketch is edited through the sketch itself.
tag_t EditedObjectOf(tag_t object) {
  return IsEntityOccurrence(object) && IsSketch(OCC_ask_prototype(object)) ? OCC_ask_prototype(object) : object;
}

tag_t PartOfPrototype(tag_t object) {
  const tag_t shown = IsEntityOccurrence(object) ? OCC_ask_prototype(object) : object;
  return OM_ask_owning_part(TAG_ask_pointer_of_tag(shown));
}

UString TextOf(const TEXT_s* text) { return UString(text != nullptr && text->str != nullptr ? text->str : ""); }

// The name a feature shows: the name given to it, else its system name.
UString DisplayedFeatureName(tag_t feature) {
  if (!FREC_is_frec(feature)) return OM::UserObjectName::Get(TAG_ask_pointer_of_tag(feature));
  FREC_name_composition_s composition;
  char* shown = FREC_ask_displayed_name(feature, &composition);
  SM_free(shown);
  const UString name(composition.second != nullptr ? composition.second : composition.first);
  FREC_free_composition(&composition);
  return name;
}

[[noreturn]] void RaiseRenaming(int code, const char* message) { ERROR_raise(__FILE__, __LINE__, code, "%s", message); }

}  // namespace

// ---- Life ---------------------------------------------------------------------------------------

void F::InitCreate(PART_part* part, int count, const tag_t* tags) {
  if (count < 1 || tags == nullptr) ERROR_raise(__FILE__, __LINE__, SELECT_ERR_BAD_OBJECT, "No object selected");
  anatomy::InitOnPart(this, part);
  SELECT_OBJECT_list* list = SELECT_OBJECT_listFactory::Create(part, false);
  SetSelectedObjects(list);
  list->AddObjects(count, tags);
  InitializeData();
}

FeatureGeneralPropertiesBuilder* FeatureGeneralPropertiesBuilderFactory::Create(PART_part* part, int count,
                                                                                const tag_t* tags) {
  return JAX_create_builder<F>(FeatureGeneralPropertiesBuilderClassId, part, count, tags);
}

char* F::ask_journal_class_name() { return anatomy::JournalName("QVOpen.FeatureGeneralPropertiesBuilder"); }
int F::validate_nothrow() { return anatomy::ValidateNothing(); }

void F::InitializeData() {
  const tag_t object = GetSelectedObjects()->GetObjects().front();
  tag_t dual = NULL_TAG;
  const bool combined =
      MODL_map_object_to_dual_object(object, &dual) && PartOfPrototype(object) == CONTEXT_ask_work_part();
  SetCombined(combined);
  if (combined) {
    if (RM_ask_entity_type(object) != MODL_FEATURE_ENTITY_TYPE) {
      SetFeatureObject(dual);
      SetGeneralObject(EditedObjectOf(object));
    } else {
      SetFeatureObject(object);
      SetGeneralObject(EditedObjectOf(dual));
    }
    SetNameOverridden(AskNameOverridden());
  } else {
    SetFeatureObject(object);
  }
  SetNameLocationSpecified(false);
  SetNames();
}

bool F::AskNameOverridden() const {
  // The name service keeps an occurrence's own name over the one it shows of its prototype.
  return IsEntityOccurrence(m_generalObject) && OBJ_has_own_name(m_generalObject);
}

void F::SetNames() {
  const UString feature_name = DisplayedFeatureName(m_featureObject);
  anatomy::SetText(this, &m_featureName, feature_name);
  SetOriginalFeatureName(feature_name);
  UString object_name;
  if (m_generalObject != NULL_TAG) {
    object_name = OM::UserObjectName::Get(TAG_ask_pointer_of_tag(m_generalObject));
    SetNameOverridden(AskNameOverridden());
    anatomy::SetText(this, &m_generalName, object_name);
  }
  SetCurrentName(object_name);
}

// ---- Commit -------------------------------------------------------------------------------------

unsigned F::commit() {
  ApplyFeatureNameChange();
  if (m_combined) ApplyRename();
  return NULL_TAG;
}

void F::ApplyFeatureNameChange() const {
  const UString name = anatomy::TextOf(m_featureName);
  if (name == anatomy::TextOf(m_originalFeatureName)) return;
  const int code = QVOBJECT_set_name(m_featureObject, name);
  if (code != 0) RaiseRenaming(code, "The feature name entered was not valid.");
}

void F::ApplyRename() {
  // Later steps read the names again.
  const UString name = anatomy::TextOf(m_generalName);
  const tag_t object = m_generalObject;
  const bool sketch = IsSketch(object);
  if (name.empty()) {
    if (sketch) RaiseRenaming(VUVOROV_ERR_SKETCH_NAME_DELETE, "Sketch name cannot be deleted");
    if (!GetCurrentName().empty()) {
      const int code = DeleteGeneralName();
      if (code != 0) RaiseRenaming(code, "The object name entered was not valid.");
    }
    return;
  }
  if (!name.equal_i(GetCurrentName())) {
    if (sketch) {
      const int code = QVOBJECT_set_name(object, name);
      if (code != 0) RaiseRenaming(code, "Failed To Rename Sketch");
    } else {
      tag_t target = object;
      if (IsEntityOccurrence(object) && m_applyToWorkPart) {
        if (m_nameOverridden) QVOBJECT_set_name(object, UString());
        target = OCC_ask_prototype(object);
      }
      const int code = QVOBJECT_set_name(target, name);
      if (code != 0) RaiseRenaming(code, "The object name entered was not valid.");
    }
  }
  if (m_nameLocationSpecified) {
    double location[3];
    CONTEXT_adjust_point(CONTEXT_GEOM_DISPLAY, CONTEXT_GEOM_WORK, m_nameLocation, location);
    const int code = DISPLAYABLE_OBJECT_set_name_location(object, location);
    if (code != 0) RaiseRenaming(code, ERROR_decode(code).c_str());
  }
}

int F::DeleteGeneralName() {
  if (GetCurrentName().empty()) return 0;
  const int code = Automation::UnjournalledInterface<IQVObject_Interface>("QVOpen.IQVObject")->SetName(m_generalObject,
                                                                                                        nullptr);
  SetNames();
  return code;
}

// The removal is reached through the builder's own member, which is the step a journal records:
// recording the name setting as well would have a replay remove the name twice.
int F::DeleteFeatureName() const {
  return Automation::UnjournalledInterface<IQVObject_Interface>("QVOpen.IQVObject")->SetName(m_featureObject, nullptr);
}

// ---- Properties ---------------------------------------------------------------------------------

void F::GetGeneralName(TEXT_s* name) const { TEXT_init_string(name, OM_ask_text(this, m_generalNameAttId)); }
void F::SetGeneralName(const TEXT_s* name) { anatomy::SetText(this, &m_generalName, TextOf(name)); }
void F::GetFeatureName(TEXT_s* name) const { TEXT_init_string(name, OM_ask_text(this, m_featureNameAttId)); }
void F::SetFeatureName(const TEXT_s* name) { anatomy::SetText(this, &m_featureName, TextOf(name)); }

UString F::GetCurrentName() const { return anatomy::TextOf(m_currentName); }
Math::Point3 F::GetNameLocation() const {
  const std::vector<double> values = OM_ask_reals(this, m_nameLocationAttId);
  return {values[0], values[1], values[2]};
}
void F::SetNameLocation(const Math::Point3& location) { SetNameLocation(location.x, location.y, location.z); }
void F::SetNameLocation(double x, double y, double z) {
  const double values[3] = {x, y, z};
  OM_set_reals(this, m_nameLocationAttId, 0, 3, values);
}
void F::SetNameLocationSpecified(bool specified) { anatomy::Write(this, &m_nameLocationSpecified, specified); }
void F::SetApplyToWorkPart(bool apply) { anatomy::Write(this, &m_applyToWorkPart, apply); }
SELECT_OBJECT_list* F::GetSelectedObjects() const { return dynamic_cast<SELECT_OBJECT_list*>(m_selectedObjects); }
void F::SetSelectedObjects(SELECT_OBJECT_list* list) { OM::SetReferencedObject(this, m_selectedObjectsAttId, list); }
void F::SetFeatureObject(tag_t feature) { OM::SetReferencedObject(this, m_featureObjectAttId, feature); }
void F::SetGeneralObject(tag_t object) { OM::SetReferencedObject(this, m_generalObjectAttId, object); }
void F::SetCombined(bool combined) { anatomy::Write(this, &m_combined, combined); }
void F::SetNameOverridden(bool overridden) { anatomy::Write(this, &m_nameOverridden, overridden); }
void F::SetCurrentName(const UString& name) { anatomy::SetText(this, &m_currentName, name); }
void F::SetOriginalFeatureName(const UString& name) { anatomy::SetText(this, &m_originalFeatureName, name); }

}  // namespace Kora::Vuvorov
