// Product interface objects: initialisation by the factories, classification of the published
// object, names, editing, the accessors with their undo logging, and the host hooks through which
// the interface follows the deletion and update of its published object.
#include <kora/dynamic_methods.h>
#include <kora/error.h>
#include <kora/extract_features.h>
#include <kora/feature_duals.h>
#include <kora/feature_groups.h>
#include <kora/feature_history.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/groups.h>
#include <kora/l10n.h>
#include <kora/link_source_states.h>
#include <kora/located_entities.h>
#include <kora/object_naming.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_navigator.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/rm_entity_ops.h>
#include <kora/sm.h>
#include <kora/undo.h>
#include <kora/update_log.h>
#include <prod_int_automation.h>
#include <prod_int_objects.h>

#include <cstring>
#include <string>

#include "prod_int_internal.h"
#include "prod_int_kinds_internal.h"

namespace Kora::ProdInt {

namespace {

constexpr int kRoutingPortType = 221;

// An interface is named after what it stores (a datum coordinate-system feature stores its
// coordinate system), as every later refresh names it: naming it after the feature would rename
// the interface and its copy at the first refresh.
UString DefaultNameOf(tag_t stored, bool translated) {
  UString name;
  PROD_INT_ask_default_interface_name(name, stored, translated);
  return name;
}

// The host reason under which an extract comes back when its published object is deleted.
constexpr int kLostSourceUnsuppressReason = 106;
// The flag of an object's change that a new name or new settings make.
constexpr unsigned kNameChangedFlag = RM_UPDATE_NAME_CHANGED;

// The part the published object belongs to (an expression belongs to its part as an object).
tag_t PartOfPublished(tag_t tag) {
  OM::Object* object = TAG_ask_pointer_of_tag(tag);
  return object == nullptr ? NULL_TAG : OM_ask_owning_part(object);
}

// An equal text needs no log (an unset text reads as "").
void StoreText(InterfaceObject* object, const OM::AttributeId& attribute, const char* text) {
  const char* now = text == nullptr ? "" : text;
  if (std::strcmp(OM_ask_text(object, attribute), now) == 0) return;
  OM_set_text(object, attribute, now);
}

void StoreInt(InterfaceObject* object, const OM::AttributeId& attribute, int32_t* member, int value) {
  if (*member == value) return;
  OM_set_int(object, attribute, value);
}

void StoreBool(InterfaceObject* object, const OM::AttributeId& attribute, bool* member, bool value) {
  if (*member == value) return;
  OM_set_logical(object, attribute, value);
}

bool IsLive(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

}  // namespace

InterfaceObject::~InterfaceObject() = default;

// ---- Accessors ------------------------------------------------------------------------------------

const char* InterfaceObject::GetName() const { return OM_ask_text(this, m_nameAttId); }
void InterfaceObject::SetInternalName(const char* name) { StoreText(this, m_nameAttId, name); }
const char* InterfaceObject::GetHandle() const { return OM_ask_text(this, m_handleAttId); }
void InterfaceObject::SetHandle(const char* handle) { StoreText(this, m_handleAttId, handle); }
const char* InterfaceObject::GetQJHandle() const { return OM_ask_text(this, m_qjHandleAttId); }
void InterfaceObject::SetQJHandle(const char* handle) { StoreText(this, m_qjHandleAttId, handle); }
const char* InterfaceObject::GetType() const { return OM_ask_text(this, m_typeStringAttId); }
void InterfaceObject::SetType(const char* type) { StoreText(this, m_typeStringAttId, type); }
const char* InterfaceObject::GetUserComments() const { return OM_ask_text(this, m_userCommentsAttId); }
void InterfaceObject::SetUserComments(const char* comments) { StoreText(this, m_userCommentsAttId, comments); }
void InterfaceObject::SetInternalStatus(PROD_INT_status_t status) { StoreInt(this, m_statusAttId, &m_status, status); }
void InterfaceObject::SetQvObjectType(PROD_INT_object_type_t type) {
  StoreInt(this, m_qvObjectTypeAttId, &m_qvObjectType, type);
}
void InterfaceObject::SetExtractFeatureTag(tag_t extract) {
  if (m_extractFeatureTag != extract) OM::SetReferencedObject(this, m_extractFeatureTagAttId, extract);
}
void InterfaceObject::SetVersion(int version) { StoreInt(this, m_versionAttId, &m_version, version); }
void InterfaceObject::SetInterfaceUsageType(JA_PRODINT_OBJ_interface_usage_type usage) {
  StoreInt(this, m_interfaceUsageTypeAttId, &m_interfaceUsageType, usage);
}
void InterfaceObject::SetIsReferencedStatus(int status) { StoreInt(this, m_isRefStatusAttId, &m_isRefStatus, status); }
void InterfaceObject::SetIsModifiedStatus(int status) { StoreInt(this, m_isModStatusAttId, &m_isModStatus, status); }
void InterfaceObject::SetIsPublishedStatus(int status) { StoreInt(this, m_isPubStatusAttId, &m_isPubStatus, status); }
void InterfaceObject::SetIsParentOutOfDate(int status) {
  StoreInt(this, m_isParentOutOfDateAttId, &m_isParentOutOfDate, status);
}
void InterfaceObject::SetFlip(bool flip) { StoreBool(this, m_flipAttId, &m_flip, flip); }
void InterfaceObject::SetHasNameChangedByUser(bool changed) {
  StoreBool(this, m_hasNameChangedByUserAttId, &m_hasNameChangedByUser, changed);
}

// ---- Abstract operations ----------------------------------------------------------------------------

bool InterfaceObject::IsGeometricType() const { RaiseAbstractMethod(this, "InterfaceObject::IsGeometricType"); }
bool InterfaceObject::IsExpressionType() const { RaiseAbstractMethod(this, "InterfaceObject::IsExpressionType"); }
UString InterfaceObject::DetermineTypeString() const {
  RaiseAbstractMethod(this, "InterfaceObject::DetermineTypeString");
}

// ---- Interfaces and identity ---------------------------------------------------------------------------

void* InterfaceObject::GetInterfaceByName(const char* name) {
  if (name != nullptr && std::strcmp(name, "Kora::Sketch::ISketchContext") == 0) {
    return static_cast<Sketch::ISketchContext*>(this);
  }
  return RM_entity::GetInterfaceByName(name);
}

void* InterfaceObject::GetInterfaceByTypeInfo(const std::type_info& type) {
  if (type == typeid(Sketch::ISketchContext)) return static_cast<Sketch::ISketchContext*>(this);
  return RM_entity::GetInterfaceByTypeInfo(type);
}

char* InterfaceObject::ask_user_class_name() const {
  return SM_string_copy(
      System::L10N::Localize("prod_int", "ProductInterface", "Product Interface", "Modeling->Tools->Product Interface")
          .utf8_str());
}

OM::SidContext InterfaceObject::ask_sid_context() const {
  return OM::SidContext{OM_ask_owning_part(this), UString(".ProductInterface")};
}

char* InterfaceObject::ask_journal_class_name() {
  return SM_string_copy("QVOpen.Assemblies.ProductInterface.InterfaceObject");
}

UString InterfaceObject::GetSid() const {
  const tag_t extract = m_extractFeatureTag;
  if (IsGeometricType() && IsLive(extract) && FREC_is_frec(extract)) {
    return UString(std::string(GetName()) + "(" + std::to_string(FREC_ask_time_stamp(extract)) + ")");
  }
  return UString(GetName());
}

char* InterfaceObject::AskTypeString() const { return SM_string_copy(GetType()); }

// ---- Initialisation -----------------------------------------------------------------------------------------

void InterfaceObject::InitEntity(tag_t tag) {
  // The class constructor maps entity type 8 to the concrete classes; make sure it has run.
  OM::OM_run_class_constructors();
  int subtype = PROD_INT_EXPRESSION_SUBTYPE;
  if (RM_is_entity(tag)) {
    const int type = RM_ask_entity_type(tag);
    subtype = type == MODL_FEATURE_ENTITY_TYPE || type == GROUP_ENTITY_TYPE ? PROD_INT_FEATURE_OR_GROUP_SUBTYPE
                                                                            : PROD_INT_SINGLE_OBJECT_SUBTYPE;
  }
  RM_init_entity_with_subtype(this, PartOfPublished(tag), subtype);
}

void InterfaceObject::InitFromTag(tag_t tag) {
  SetVersion(0);
  InitEntity(tag);
  SetQvTag(tag);
  SetProdIntStatus(PROD_INT_ACTIVE);
  SetType(DetermineTypeString().utf8_str());
  PN_notify_object_created(askTag());
  SetName(DefaultNameOf(m_qvTag, false).utf8_str());
}

void InterfaceObject::InitFromTagWithName(tag_t tag, const UString& name, const UString& comments, bool flip) {
  SetVersion(1);
  InitEntity(tag);
  SetQvTag(tag);
  if (!name.empty()) {
    SetName(name.utf8_str());
    SetHasNameChangedByUser(true);
  } else {
    SetName(DefaultNameOf(m_qvTag, true).utf8_str());
  }
  SetUserComments(comments.utf8_str());
  SetFlip(flip);
  SetType(DetermineTypeString().utf8_str());
  SetProdIntStatus(PROD_INT_ACTIVE);
  m_beingMade = true;
  struct EndOfMaking {
    bool& flag;
    ~EndOfMaking() { flag = false; }
  } end_of_making{m_beingMade};
  SetExtractFeatureTag(CreateOrEditExtractFeature(NULL_TAG, false));
  PN_notify_object_created(askTag());
}

// ---- Published object --------------------------------------------------------------------------------------

tag_t StoredQvTagOf(tag_t object) {
  if (RM_is_entity(object) && RM_ask_entity_type(object) == MODL_SKETCH_ENTITY_TYPE &&
      SKETCH_ask_sketch_type(object) == 0) {
    if (const tag_t feature = SKETCH_ask_feature_of_sketch(object); feature != NULL_TAG) return feature;
  }
  if (RM_is_entity(object) && RM_ask_entity_type(object) == MODL_FEATURE_ENTITY_TYPE &&
      DATUM_CSYS_is_csys_frec(object)) {
    tag_t components[7] = {};
    DATUM_CSYS__ask_feature_components(object, components);
    if (components[0] != NULL_TAG) return components[0];
  }
  return object;
}

void InterfaceObject::SetQvTag(tag_t tag) {
  if (tag == m_qvTag && m_qvObjectType != PROD_INT_UNCLASSIFIED_TYPE) return;
  if (tag != m_qvTag) {
    UPDATE_log_entity_to_update(askTag());
    OM::SetReferencedObject(this, m_qvTagAttId, tag);
  }
  if (tag == NULL_TAG) return;
  if (m_qvObjectType == PROD_INT_UNCLASSIFIED_TYPE) {
    if (const tag_t stored = StoredQvTagOf(tag); stored != tag) OM::SetReferencedObject(this, m_qvTagAttId, stored);
    SetType(PROD_INT_ask_object_type_string(m_qvTag).utf8_str());
  }
  ClassifyQvTag();
}

void InterfaceObject::ClassifyQvTag() {
  const tag_t tag = m_qvTag;
  if (askEntitySubtype() == PROD_INT_EXPRESSION_SUBTYPE) {
    SetQvObjectType(PROD_INT_EXPRESSION_TYPE);
    return;
  }
  PROD_INT_object_type_t kind = KindOfEntity(tag);
  const int type = kind == PROD_INT_UNCLASSIFIED_TYPE && RM_is_entity(tag) ? RM_ask_entity_type(tag) : -1;
  if (type == MODL_FEATURE_ENTITY_TYPE) {
    // A feature that does not resolve keeps the type it had.
    if (!FREC_is_frec(tag)) return;
    // A published feature that is neither a body nor a point feature stands for its curves.
    kind = KindOfBodyOrPointFeature(tag);
    if (kind == PROD_INT_UNCLASSIFIED_TYPE) kind = PROD_INT_CURVE_FEATURE_TYPE;
  } else if (type == kRoutingPortType) {
    kind = PROD_INT_ROUTING_OBJECT_TYPE;
  }
  if (kind == PROD_INT_UNCLASSIFIED_TYPE) {
    ERROR_report_assertion(__FILE__, __LINE__, "The object type is not supported in Product Interface %d",
                           static_cast<int>(tag));
    return;
  }
  SetQvObjectType(kind);
}

void InterfaceObject::SetName(const char* name) {
  SetInternalName(name);
  const tag_t extract = m_extractFeatureTag;
  if (!IsLive(extract) || !RM_is_entity(extract) || !FREC_is_frec(extract)) return;
  const UString wanted(name == nullptr ? "" : name);
  if (OBJ_ask_user_name(extract) == wanted) return;
  QVOBJECT_set_name(extract, wanted);
}

void InterfaceObject::UpdateAttributes() {
  if (m_qvTag == NULL_TAG || !TAG_ask_tag_loaded(m_qvTag) || m_hasNameChangedByUser) return;
  const UString name = DefaultNameOf(m_qvTag, m_version != 0);
  const bool renamed = name.str() != GetName();
  // Set even when unchanged: the copy takes the interface's name again if it drifted from it.
  SetName(name.utf8_str());
  if (renamed) PN_notify_object_updated(askTag());
}

void InterfaceObject::EditQvTag(tag_t tag, const UString& name, const UString& comments, bool flip,
                                JA_PRODINT_OBJ_interface_usage_type usage) {
  // A refused edit leaves the interface as it was: its object, kind, name and flip are changed
  // before the copy is asked to follow them, so they go back with the copy.
  int mark_status = 0;
  const int mark = UNDO_QK_set_mark(1, nullptr, &mark_status);
  if (mark == 0) ERROR_severe(__FILE__, __LINE__, mark_status, "UNDO_QK_set_mark failed");
  const auto steps = [&]() {
    SetVersion(1);
    const PROD_INT_status_t old_status = GetProdIntStatus();
    const tag_t old_tag = m_qvTag;
    // An old sketch stands for its feature and a datum coordinate-system feature for its
    // coordinate system, as when published: the very object published is no change of object.
    tag = StoredQvTagOf(tag);
    if (tag != old_tag || m_qvObjectType == PROD_INT_UNCLASSIFIED_TYPE) {
      SetQvTag(tag);
      SetIsModifiedStatus(1);
    }
    const bool renamed = !name.empty() && name.str() != GetName();
    if (m_hasNameChangedByUser) {
      if (renamed) {
        SetName(name.utf8_str());
        SetIsModifiedStatus(1);
        PN_notify_object_updated(askTag());
      }
    } else if (renamed) {
      SetName(name.utf8_str());
      SetIsModifiedStatus(1);
      PN_notify_object_updated(askTag());
      SetHasNameChangedByUser(true);
    } else if (name.empty() && tag != NULL_TAG) {
      const UString default_name = DefaultNameOf(m_qvTag, true);
      if (default_name.str() != GetName()) {
        SetName(default_name.utf8_str());
        SetIsModifiedStatus(1);
        PN_notify_object_updated(askTag());
      }
    }
    const bool old_flip = m_flip;
    SetFlip(flip);
    const tag_t extract = CreateOrEditExtractFeature(old_tag, old_flip);
    if (m_extractFeatureTag == NULL_TAG) SetExtractFeatureTag(extract);
    Kora::JAM::ProdIntInterfaceObjectUnjournalled()->BreakPIReferencingLinks(
        askTag(), static_cast<JA_PRODINT_OBJ_interface_usage_type>(usage));
    PROD_INT_SetInterfaceUsageType(this, usage);
    if (tag == old_tag) {
      const PROD_INT_status_t derived = DetermineAndSetStatus(false);
      if (tag != NULL_TAG && derived == PROD_INT_ACTIVE && old_status != PROD_INT_ACTIVE) {
        PN_notify_object_created(askTag());
      }
    } else {
      PN_notify_object_created(askTag());
    }
    if (comments.str() != GetUserComments()) PROD_INT_set_user_comments(this, comments.utf8_str());
    if (old_status == PROD_INT_OUT_OF_DATE && GetProdIntStatus() != old_status) {
      PN_update_product_interface_root_node_up_to_date_status();
    }
  };
  try {
    steps();
  } catch (...) {
    UNDO_QK_undo_to_mark(mark);
    UNDO_QK_delete_mark(mark);
    throw;
  }
  UNDO_QK_delete_mark(mark);
}

// ---- Host hooks ---------------------------------------------------------------------------------------

int InterfaceObject::update() {
  const int result = RM_entity::update();
  if (m_extractFeatureTag == NULL_TAG) {
    if (m_qvTag != NULL_TAG && IsLive(m_qvTag) && !UPDATE_is_entity_logged_to_delete(m_qvTag)) {
      PN_notify_object_updated(askTag());
    } else {
      SetProdIntStatus(PROD_INT_DELETED_FROM_PART);
      PN_remove_object_node(askTag());
    }
  } else {
    PN_notify_object_updated(askTag());
  }
  return result;
}

bool InterfaceObject::on_logged_to_delete() {
  if (!RM_entity::on_logged_to_delete()) return false;
  const tag_t extract = m_extractFeatureTag;
  if (extract != NULL_TAG && IsLive(extract)) {
    ReleaseExtractForDeletion(extract);
    SetExtractFeatureTag(NULL_TAG);
    UPDATE_log_object_to_delete(extract);
  } else if (extract != NULL_TAG) {
    SetExtractFeatureTag(NULL_TAG);
  }
  SetQvTag(NULL_TAG);
  PROD_INT_set_prod_int_tag_status(askTag(), PROD_INT_DELETED_FROM_PART);
  return true;
}

void InterfaceObject::on_reference_deleted(OM::Object* deleted, const OM::AttributeId& attribute,
                                           OM_deleted_ref_action_t* action) {
  RM_entity::on_reference_deleted(deleted, attribute, action);
  InterfaceObject::ask_deleted_reference_action(deleted, attribute, action);
  if (!attribute.IsBound() || attribute.askClass() != InterfaceObjectClassId) return;
  if (attribute.askNumber() == m_qvTagAttId.askNumber()) {
    SetQvTag(NULL_TAG);
    const tag_t extract = m_extractFeatureTag;
    if (extract == NULL_TAG) {
      PN_remove_object_node(askTag());
      SetProdIntStatus(PROD_INT_DELETED_FROM_PART);
    } else if (IsLive(extract) && FREC_is_frec(extract) && SUP_is_insert_mode_suppressed_frec(extract)) {
      // A feature suppressed in insert mode comes back so that it can stand for the lost object;
      // one the user suppressed stays as the user left it.
      SUP_unsuppress_feature(extract, kLostSourceUnsuppressReason);
    }
  } else if (attribute.askNumber() == m_extractFeatureTagAttId.askNumber()) {
    SetExtractFeatureTag(NULL_TAG);
  }
}

// The entity base answers nothing of its own; its answer is not asked for through the base query,
// which would reach this class's handler.
void InterfaceObject::ask_deleted_reference_action(OM::Object* /*deleted*/, const OM::AttributeId& attribute,
                                                   OM_deleted_ref_action_t* action) const {
  if (!attribute.IsBound() || attribute.askClass() != InterfaceObjectClassId) return;
  if (attribute.askNumber() == m_qvTagAttId.askNumber() ||
      attribute.askNumber() == m_extractFeatureTagAttId.askNumber()) {
    *action = OM_deleted_ref_clear;
  }
}

void InterfaceObject::notify_on_update(OM::Object* referencer, const OM::AttributeId& attribute, OM::Object* referenced,
                                       unsigned changed_flags, bool* propagate) {
  RM_entity::notify_on_update(referencer, attribute, referenced, changed_flags, propagate);
  // Only the published object names the interface: a rename of its extract feature, or of
  // anything else it refers to, leaves the name alone.
  const bool through_published = attribute.IsBound() && attribute.askClass() == m_qvTagAttId.askClass() &&
                                 attribute.askNumber() == m_qvTagAttId.askNumber();
  if (referenced == nullptr || !through_published || (changed_flags & kNameChangedFlag) == 0) return;
  const UString before = OBJ_ask_user_name(m_qvTag);
  UpdateAttributes();
  const UString after = OBJ_ask_user_name(m_qvTag);
  // The naming rule gave the published object a new name: its pending change is logged again, so
  // that it comes after what the rename set off. Without a pending change there is none to move.
  unsigned pending = 0;
  if (!(before == after) && UPDATE_take_object_changed(m_qvTag, &pending)) {
    UPDATE_log_object_changed(m_qvTag, pending | changed_flags);
  }
}

// ---- Lookup -------------------------------------------------------------------------------------------------

InterfaceObject* AskInterfaceObject(tag_t tag) {
  return OM::TagToTypedPointer<InterfaceObject>(tag, InterfaceObjectClassId);
}

}  // namespace Kora::ProdInt
