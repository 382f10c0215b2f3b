// Object groups (record-manager entity type 15): the group record Kora::GROUP and its scopes, the
// module initialisation and the group error table, membership, nested groups and member walks,
// active groups, and the numbered legacy group routines.
#pragma once

#include <brakka_export.h>
#include <kora/attr_inheritance.h>
#include <kora/callback.h>
#include <kora/feature_reference_filter.h>
#include <kora/group_walks.h>
#include <kora/groups.h>
#include <kora/om.h>
#include <kora/om_sub_object.h>
#include <kora/part_navigator.h>
#include <kora/rm.h>
#include <kora/rm_occurrenceability.h>
#include <kora/tag.h>
#include <kora/xfer.h>

#include <cstdint>
#include <set>
#include <vector>

// Codes of the group error table (base 3465000).
constexpr int GROUP_ERR_NOT_GROUPABLE = 3465005;
constexpr int GROUP_ERR_ALREADY_IN_GROUP = 3465006;
constexpr int GROUP_ERR_EXCLUSIVE_MEMBER = 3465007;
constexpr int GROUP_ERR_CYCLE = 3465008;
constexpr int GROUP_ERR_SELF = 3465009;
constexpr int GROUP_ERR_NULL_GROUP = 3465010;
constexpr int GROUP_ERR_NULL_MEMBER = 3465011;
constexpr int GROUP_ERR_NOT_A_GROUP = 3465012;
constexpr int GROUP_ERR_ADD_FAILED = 3465013;
constexpr int GROUP_ERR_SHARED_MEMBERS = 3465014;
// Raised by the scope functions with messages of their own (no table row).
constexpr int GROUP_ERR_SCOPE = 3465015;
constexpr int GROUP_ERR_NOT_A_SKETCH = 3465016;
// The host's code for a group made without members.
constexpr int GROUP_ERR_NO_MEMBERS = 660017;

// The customer default that makes new groups unique-membership groups ("1").
constexpr const char* GROUP_UNIQUE_MEMBERS_DEFAULT = "QV_unique_member_groups";
constexpr const char* GROUP_NOTIFY_REASON = "QKII: GROUP notify_on_change";

// Kinds of a group owned by a sketch; 0 for every other group.
enum JA_GATEWAY_GROUP_BUILDER_sketch_type : int32_t {
  JA_GATEWAY_GROUP_BUILDER_sketch_type_Regular = 0,
  JA_GATEWAY_GROUP_BUILDER_sketch_type_Unique = 1,
  JA_GATEWAY_GROUP_BUILDER_sketch_type_Rigid = 2,
  JA_GATEWAY_GROUP_BUILDER_sketch_type_Scalable = 3
};

namespace Kora {
namespace ModlFeature {
class IPartModuleUtils;
}

class GROUP_scope;

// A named, displayable object of a part that gathers other objects of the part without owning
// them. Its members are record-manager relationships (kora/groups.h), not attributes. Beside its
// navigator and feature-reference interfaces it takes the host's hooks of copying transfers and
// of user-attribute sources.
class BRAKKA_EXPORT GROUP : public RM_displayable_entity,
                            public IPartnavMethods,
                            public OM::IFeatureReferenceTraverseFilter,
                            public OM::IXferHooks,
                            public Attr::IUserAttributeSourceHolder {
 public:
  enum GroupApplicationId : int32_t {};

  GROUP(OM::ClassIdentifier class_id, void* argument);
  ~GROUP() override;

  bool GetDisplayProperty() const { return m_displayProperty; }
  void SetDisplayProperty(bool value);
  bool IsHiddenGroup() const { return m_hiddenGroup; }
  void SetHiddenGroup(bool value);
  JA_GATEWAY_GROUP_BUILDER_sketch_type GetSketchGroupType() const {
    return static_cast<JA_GATEWAY_GROUP_BUILDER_sketch_type>(m_sketchGroupType);
  }
  void SetSketchGroupType(JA_GATEWAY_GROUP_BUILDER_sketch_type type);
  GroupApplicationId GetGroupApplicationId() const { return static_cast<GroupApplicationId>(m_groupApplicationId); }
  void SetGroupApplicationId(GroupApplicationId id);
  OM::Set* GetGroupProcessedSet() const { return static_cast<OM::Set*>(m_groupProcessedSet); }
  void SetGroupProcessedSet(OM::Set* set);
  // Reads the attribute source without testing that one is present.
  RM_displayable_entity* GetAttributeSource() const { return static_cast<RM_displayable_entity*>(m_attributeSource); }

  virtual void set_unique_membership();
  virtual void set_non_unique_membership();
  // Reads the stored property only: GROUP_is_unique_membership_group also counts sketch groups.
  virtual bool is_unique_membership_group() const;
  virtual GROUP_scope* ask_group_scope() const;
  // Sets the scope reference; null detaches it (the old scope is the caller's to delete).
  virtual void set_group_scope(GROUP_scope* scope);
  virtual void set_active_property(bool active);
  virtual bool get_active_property() const;
  virtual bool HasGroupEffectivityFilteredPMI() const;

  char* ask_journal_class_name() override;
  bool is_displayable_in_part_nav() const override { return !m_hiddenGroup; }
  // Only the navigator's own tree (context 0) shows groups, and never a hidden one.
  bool is_displayable_in_part_nav(int context) const override { return context == 0 && !m_hiddenGroup; }
  // "group_active" for the active group of the sketch being edited, "sketch_group" for another
  // group of a sketch, else "group" (a new persistent text).
  char* ask_icon_name() const override;
  // The direct members below the group's node; PMI that effectivity filters out goes into a folder
  // of its own when the annotation preference asks for one, else is left out.
  void GetBodyRuleNavigatorSubstructure(const PARTNAV_substructure_s& node) const override;
  // A sketch's group shows its direct subgroups at the top level of the time-stamp order.
  void GetTimeStampSubstructure(const PARTNAV_substructure_s& data) const override;
  bool HasAnyChildInTimeStamp() const override;
  // Highlights the group and, unless group highlighting is switched off (GROUP_set_highlight_mode),
  // its members at every level; reports what goes wrong through the host error and never throws.
  void highlight(Display::IHighlightContext& context) override;
  // The group's stored display location; false when none is stored.
  bool ask_attention_point(Display::AttentionPointContext& context) override;
  // The area test of the stored display location, else of the first member's point.
  bool ask_in_selection_area(Display::AreaTestContext& context) override;
  void on_reference_deleted(OM::Object* deleted, const OM::AttributeId& attribute,
                            OM_deleted_ref_action_t* action) override;
  // The action alone: a group scoped to a sketch goes with the sketch.
  void ask_deleted_reference_action(OM::Object* deleted, const OM::AttributeId& attribute,
                                    OM_deleted_ref_action_t* action) const override;
  int update() override;
  // A group that a feature still needs takes the booleans that use it (or a group holding it)
  // along when it goes.
  bool on_logged_to_delete() override;
  // A group moved to another part without the owner of its scope loses the scope and is no
  // longer active there.
  void fixup_after_transfer() override;
  // Subscribers of the change notification hear of it (kind 0) before the host goes on.
  void notify_on_update(OM::Object* referencer, const OM::AttributeId& attribute, OM::Object* referenced,
                        unsigned changed_flags, bool* propagate) override;

  // The feature-reference interface answers for its name, the host's hooks for theirs.
  void* GetInterfaceByName(const char* name) override;
  void* GetInterfaceByTypeInfo(const std::type_info& type) override;
  OM::Object* GetBaseOMObject() override { return this; }
  const OM::Object* GetBaseOMObject() const override { return this; }
  // A group that is merely another's attribute source is no input of the features of its inheritor.
  bool CanIgnoreReferenceViaAttribute(const OM::AttributeId& attribute) const override;
  // Groups take part in occurrences as the host's kind 3.
  RM_occurrenceability_type_t ask_occurrenceability_type() const override {
    return static_cast<RM_occurrenceability_type_t>(3);
  }

  // Copying to another part: the message about PMI that is not copied, bodies without features
  // left out, and the copy's members, scope and attribute source fixed up.
  void prepare_for_xfer(OM_traverse_data_s* traversal, OM_xfer_data_s* xfer) override;
  void traverse_on_xfer(const OM::AttributeId& attribute, OM::Object* referenced, int record_code,
                        OM_traverse_data_s* traversal, OM_xfer_data_s* xfer, bool* traverse) override;
  void fixup_xfered_object(OM::Object* original, OM_xfer_data_s* xfer) override;
  // A resolved source reference makes the inherited attributes again.
  void OnReferenceResolved(const OM::AttributeId& attribute) override;

  // The user-attribute source: another group, or none.
  OM::Object* GetUserAttributeSource() const override;
  const OM::AttributeId& GetUserAttributeSourceAttId() const override { return m_attributeSourceAttId; }
  void SetUserAttributeSource(OM::Object* source) override;

  OM::Object* scope = nullptr;
  OM::Object* m_groupProcessedSet = nullptr;
  int32_t m_groupApplicationId = 0;
  uint8_t m_sketchGroupType = 0;
  bool membership_property = false;
  bool active_property = false;
  bool m_displayProperty = false;
  bool m_hiddenGroup = false;
  OM::Object* m_attributeSource = nullptr;

  static OM::ClassIdentifier ThisClassId;
  static OM::AttributeId scopeAttId, membership_propertyAttId, active_propertyAttId, m_displayPropertyAttId,
      m_attributeSourceAttId, m_groupApplicationIdAttId, m_hiddenGroupAttId, m_sketchGroupTypeAttId;

 protected:
  bool HasAttributeSource() const { return m_attributeSource != nullptr; }
  void SetAttributeSource(OM::Object* source);

 private:
  static OM::AttributeId m_groupProcessedSetAttId;
  friend struct GroupRegistration;
};

// A group's scope: which objects the group may hold and which entity owns the group.
class BRAKKA_EXPORT GROUP_scope : public OM::SubObject {
 public:
  GROUP_scope(OM::ClassIdentifier class_id, void* argument) : OM::SubObject(class_id, argument) {}
  ~GROUP_scope() override = default;
  virtual bool is_entity_eligible(tag_t member) const;
  virtual tag_t ask_owning_entity_for_update() const;
  static OM::ClassIdentifier ThisClassId;
  static OM::Object* CreateGROUP_scopeCallback(void* memory, OM::ClassIdentifier class_id, void* argument);
};

class BRAKKA_EXPORT GROUP_type_scope : public GROUP_scope {
 public:
  GROUP_type_scope(OM::ClassIdentifier class_id, void* argument) : GROUP_scope(class_id, argument) {}
  int32_t member_rm_type = 0;
  static OM::ClassIdentifier ThisClassId;
  static OM::AttributeId member_rm_typeAttId;
  static OM::Object* CreateGROUP_type_scopeCallback(void* memory, OM::ClassIdentifier class_id, void* argument);
};

class BRAKKA_EXPORT GROUP_owner_scope : public GROUP_scope {
 public:
  GROUP_owner_scope(OM::ClassIdentifier class_id, void* argument) : GROUP_scope(class_id, argument) {}
  tag_t ask_owning_entity_for_update() const override { return owner_tag; }
  tag_t owner_tag = NULL_TAG;
  static OM::ClassIdentifier ThisClassId;
  static OM::AttributeId owner_tagAttId;
  static OM::Object* CreateGROUP_owner_scopeCallback(void* memory, OM::ClassIdentifier class_id, void* argument);
};

// Takes only geometry of its own sketch and groups owned by the same sketch.
class BRAKKA_EXPORT GROUP_sketch_scope : public GROUP_owner_scope {
 public:
  GROUP_sketch_scope(OM::ClassIdentifier class_id, void* argument) : GROUP_owner_scope(class_id, argument) {}
  bool is_entity_eligible(tag_t member) const override;
  static OM::ClassIdentifier ThisClassId;
  static OM::Object* CreateGROUP_sketch_scopeCallback(void* memory, OM::ClassIdentifier class_id, void* argument);
};

struct BRAKKA_EXPORT GROUP_scopeFactory {
  static GROUP_scope* object(GROUP* group);
};
struct BRAKKA_EXPORT GROUP_type_scopeFactory {
  static GROUP_type_scope* object(GROUP* group, int member_rm_type);
};
struct BRAKKA_EXPORT GROUP_owner_scopeFactory {
  static GROUP_owner_scope* object(GROUP* group, tag_t owner);
};
// Without a group or a sketch the scope is returned uninitialised: attached to nothing, owner 0.
struct BRAKKA_EXPORT GROUP_sketch_scopeFactory {
  static GROUP_sketch_scope* object(GROUP* group, tag_t sketch);
};

}  // namespace Kora

// One element of GROUP_get_objects and GROUP_pack_names: 396 bytes.
struct GROUP_LIST_ELEMENT_t {
  tag_t group;
  char name[388];
  int32_t reserved;
};
static_assert(sizeof(GROUP_LIST_ELEMENT_t) == 396);

// ---- The record ---------------------------------------------------------------------------------
// A new group of the part with display data 0, the customer-default membership and no scope.
BRAKKA_EXPORT tag_t ES_create_group(tag_t part);
BRAKKA_EXPORT void GROUP_init_module();
// The alive groups of the part in the record manager's cycle order (appended); nothing for a null
// part. The object form clears its list first.
BRAKKA_EXPORT void GROUP_ask_all_groups(tag_t part, std::vector<tag_t>& groups);
BRAKKA_EXPORT void GROUP_ask_all_group_objects(tag_t part, std::vector<Kora::GROUP*>& groups);
BRAKKA_EXPORT int GROUP_get_count();
// 1 when the first group entity of the work part is alive, else 0.
BRAKKA_EXPORT int GROUP_ask_any_in_part();
// Mode 0: the named groups sorted by name; mode 1: the unnamed ones as "(Unnamed)". Writes at most
// `capacity` elements including the end element (tag 0), so at most capacity - 1 groups; `count`
// is the number of groups written. With no room at all (capacity below 1) nothing is written.
BRAKKA_EXPORT void GROUP_get_objects(int mode, GROUP_LIST_ELEMENT_t* list, int capacity, int* count);
// The same list in a new host array (SM_alloc) of count + 1 elements, the caller frees it.
BRAKKA_EXPORT GROUP_LIST_ELEMENT_t* GROUP_get_objects_alloc(int mode, int* count);
BRAKKA_EXPORT char** GROUP_pack_names(const GROUP_LIST_ELEMENT_t* list, int count);
BRAKKA_EXPORT void GROUP_free_pack_names(char** names, int count);

// ---- Scopes ---------------------------------------------------------------------------------------
BRAKKA_EXPORT Kora::GROUP_scope* GROUP_ask_scope(tag_t group);
BRAKKA_EXPORT tag_t GROUP_ask_owning_entity_for_update(tag_t group);
BRAKKA_EXPORT void GROUP_set_sketch_scope(tag_t group, tag_t sketch);
BRAKKA_EXPORT void GROUP_ask_all_groups_scoped_to_entity(tag_t part, tag_t entity, int* count, tag_t** groups);
BRAKKA_EXPORT void GROUP_log_scoped_groups_to_delete(tag_t entity);

// ---- Membership -----------------------------------------------------------------------------------
BRAKKA_EXPORT int ES_count_group_members(tag_t group);
BRAKKA_EXPORT void ES_read_group_member(tag_t group, int index, tag_t* member);
// 0 with the members (a new host array when count > 0); GROUP_ERR_NULL_GROUP for tag 0; 1 when
// the tag is no group (outputs untouched).
BRAKKA_EXPORT int GROUP_ask_group_data(tag_t group, tag_t** members, int* count);
BRAKKA_EXPORT void GROUP_ask_unique_members_of_group(tag_t group, int* count, tag_t** members);
BRAKKA_EXPORT int GROUP_add_member_without_refresh(tag_t group, tag_t object);
BRAKKA_EXPORT int GROUP_add_member(tag_t group, tag_t object);
BRAKKA_EXPORT bool GROUP_add_member_to_group(tag_t group, tag_t object);
BRAKKA_EXPORT bool GROUP_create_relationships(tag_t group, tag_t object);
BRAKKA_EXPORT void GROUP_remove_member_without_refresh(tag_t group, tag_t object);
BRAKKA_EXPORT void GROUP_remove_member(tag_t group, tag_t object);
BRAKKA_EXPORT void GROUP_clean_group_member(tag_t group);
BRAKKA_EXPORT int GROUP_set_unique_membership(tag_t group);
BRAKKA_EXPORT void GROUP_set_non_unique_membership(tag_t group);
BRAKKA_EXPORT bool GROUP_is_unique_membership_group(tag_t group);
extern "C" BRAKKA_EXPORT void es1506(const tag_t* object, tag_t* group, int* count);
BRAKKA_EXPORT tag_t GROUP_ask_group_of_object(tag_t object);
// The count, with a new host array of the holding groups when count > 0 (untouched otherwise).
BRAKKA_EXPORT int GROUP_ask_all_owning_groups(tag_t object, tag_t** groups);
BRAKKA_EXPORT void GROUP_ask_group_of_member(tag_t object, tag_t* group);
BRAKKA_EXPORT bool GROUP_is_member(tag_t group, tag_t object);
BRAKKA_EXPORT bool GROUP_is_member_of_some_group(tag_t object);
BRAKKA_EXPORT tag_t GROUP_create(int count, const tag_t* objects);
BRAKKA_EXPORT tag_t GROUP_create_with_property(int count, const tag_t* objects, bool unique);
BRAKKA_EXPORT tag_t GROUP_create_without_refresh(int count, const tag_t* objects);
BRAKKA_EXPORT void GROUP_add_output_curve_to_source_curves_group(tag_t source1, tag_t source2, int count,
                                                                 const tag_t* outputs);
BRAKKA_EXPORT void ES_convert_group_v10_4(tag_t group);
// The part-module utilities of the part-module library; null while it is not loaded.
BRAKKA_EXPORT const Kora::ModlFeature::IPartModuleUtils* GROUP_ask_part_module_utils();

// ---- Nested groups and member walks ------------------------------------------------------------
// Answers true to stop the walk.
using GROUP_member_cb_t = bool (*)(tag_t* member, int type, int subtype, void* data);
BRAKKA_EXPORT bool ES_loop_over_group(tag_t group, bool nested, bool include_sleeping, GROUP_member_cb_t callback,
                                      void* data, Kora::OM::Set* processed);
BRAKKA_EXPORT void GROUP_find_all_subgroups(tag_t group, bool nested, std::set<tag_t>& subgroups);
BRAKKA_EXPORT void GROUP_find_all_subgroups(tag_t group, bool nested, std::vector<tag_t>& subgroups);
BRAKKA_EXPORT void GROUP_ask_all_nested_and_direct_members(tag_t group, std::set<tag_t>& members);
BRAKKA_EXPORT void GROUP_ask_all_nested_and_direct_members(tag_t group, std::vector<tag_t>& members);
BRAKKA_EXPORT void GROUPAskNestedAndDirectMembersWithFilter(tag_t group, bool (*filter)(tag_t),
                                                            std::set<tag_t>& members);
BRAKKA_EXPORT void GROUP_ask_nested_and_direct_owners(tag_t object, std::vector<tag_t>& owners);
BRAKKA_EXPORT void GROUP_collect_all_owning_groups(tag_t object, std::set<Kora::OM::Object*>* owners);
BRAKKA_EXPORT void GROUP_ask_all_top_groups(tag_t part, std::vector<Kora::GROUP*>& groups);
BRAKKA_EXPORT bool GROUP_is_top_group(tag_t group);
BRAKKA_EXPORT tag_t GROUP_find_top_group_in_hiererchy(const std::vector<tag_t>& groups);
BRAKKA_EXPORT void GROUP_ask_members(tag_t group, bool nested, std::vector<tag_t>& members);
// Filter bits: 2 curves and points of types 3, 5, 6 and 9; 4 type 2.
BRAKKA_EXPORT void GROUP_ask_nested_and_direct_curves(tag_t group, bool include_reference, std::vector<tag_t>& curves,
                                                      int filter);
BRAKKA_EXPORT tag_t GROUP_find_first_member(tag_t group, bool descend, bool skip);

// ---- Active groups and the part navigator -------------------------------------------------------
BRAKKA_EXPORT void GROUP_activate(tag_t group, tag_t owner);
BRAKKA_EXPORT void GROUP_deactivate(tag_t group);
BRAKKA_EXPORT bool GROUP_is_active(tag_t tag);
BRAKKA_EXPORT tag_t GROUP_get_active_group(tag_t owner);
BRAKKA_EXPORT bool GROUP_add_entities_to_active_group(tag_t owner, const tag_t* tags, int count);
BRAKKA_EXPORT void GROUP_refresh_group_and_owner_in_partnav(tag_t group);
BRAKKA_EXPORT void RefreshSketchFeatureForSketchGroups(tag_t owner);
BRAKKA_EXPORT void GroupRefreshActiveSketchGroupsInPartnav(tag_t owner);

// ---- Display ----------------------------------------------------------------------------------------
BRAKKA_EXPORT bool GROUP_is_display_property_inherited(tag_t group);
// Gives every group of the part valid colour, font and width (the work part's creation defaults
// in place of invalid ones); a group whose three values were all invalid (or colour 2) no longer
// passes its display data on.
BRAKKA_EXPORT void GROUP_set_valid_display_properties(tag_t part);
// A group on layer 0 moves to the layer of its first member (0 when it has none).
BRAKKA_EXPORT void ES_move_layer_0_group(tag_t group);
// True switches the highlighting of groups' members off (the group alone is highlighted); false at load.
BRAKKA_EXPORT void GROUP_set_highlight_mode(bool off);

// ---- Upkeep and ungrouping -------------------------------------------------------------------------
// Repairs the groups of the work part: drops null entries, makes sketch groups stored as unique
// non-unique groups of sketch type Unique, and breaks cycles of nesting.
BRAKKA_EXPORT void GROUP_fixup_groups();
// Logs the group, its sketch members at every level and its members at every level for deletion.
BRAKKA_EXPORT void GROUP_log_to_delete(tag_t group);
// Dissolves the group and all its nested subgroups into the group that holds it.
BRAKKA_EXPORT void GroupUngroupFull(tag_t group);
// Brings the origin, axes and planes of each datum coordinate system that a group of the part
// holds into that group (refused adds are dropped).
BRAKKA_EXPORT void GroupAdjustDCSYSComponents(tag_t part);
// Codes of the ungroup check (the host's texts).
constexpr int GROUP_UNGROUP_ERR_USED_BY_BOOLEAN = 4090006;
constexpr int GROUP_UNGROUP_ERR_USED_BY_FEATURE = 674608;
constexpr int GROUP_UNGROUP_ERR_LEGACY_FINISH_SYMBOL = 674610;
// 0 when the group may be ungrouped, else the reason's code; option 1 (Full) checks every nested
// subgroup too. Every check runs, so each reason is logged as a diagnostic.
BRAKKA_EXPORT int GROUP_is_valid_for_ungroup(tag_t group, int option);

// ---- Features that use a group ---------------------------------------------------------------------
// Reference depth: whose users are gathered.
enum GROUP_reference_type_from_feature_t : int {
  GROUP_REFERENCE_GROUP = 0,          // the group itself
  GROUP_REFERENCE_WITH_SUBGROUPS = 1,  // and all its nested subgroups
  GROUP_REFERENCE_WITH_HOLDERS = 2     // and all groups that hold it, at every level
};
using GROUP_reference_type_from_boolean_t = GROUP_reference_type_from_feature_t;
// Clears the list and fills it with the features that take the gathered groups as input; answers
// the count (0 for a tag that is no group).
BRAKKA_EXPORT int GROUP_ask_all_referencing_frecs(tag_t group, int depth, std::vector<Kora::OM::Object*>& features);
// The same with the boolean features; true when there is any.
BRAKKA_EXPORT bool GROUP_is_refered_by_boolean(tag_t group, int depth, std::vector<Kora::OM::Object*>& features);
// Of the features of the group's own part at depth 2, the first in feature order; null when none.
BRAKKA_EXPORT Kora::OM::Object* GROUP_ask_first_referencing_frec(tag_t group);
// Makes the legacy booleans that take each group as a tool drop it.
BRAKKA_EXPORT void GROUP_remove_reference_from_meta_frecs(const std::vector<tag_t>& groups);
// Whether a member of the group is a legacy surface finish symbol.
BRAKKA_EXPORT bool GROUP_DoesGroupHaveLegacySFS(tag_t group);

// ---- Change notification ------------------------------------------------------------------------
// Call data of the change notification: the group, then 0 (something it references updated) or
// 1 (one of its references was deleted).
struct GROUP_notify_data_s {
  int32_t group;
  int32_t kind;
};
BRAKKA_EXPORT CALLBACK_registered_fn_s GROUP_add_notify_on_change_cb(CALLBACK_fn_t fn, void* client_data);
BRAKKA_EXPORT void GROUP_notify_on_change_cb(const GROUP_notify_data_s* data);

// ---- Objects that share their groups ------------------------------------------------------------
namespace Kora::Vuvorov {

// 0 adds; any other value removes.
enum GroupOperation : int { GroupOperation_Add = 0, GroupOperation_Remove = 1 };

// Dispatches to the functions other modules register per object-manager class that list the
// companions of an object (the class's own, else the nearest base class's), and adds or removes
// whole companion sets.
class BRAKKA_EXPORT GroupOperationManager {
 public:
  // The dynamic method "Kora::Vuvorov::GroupOperationManager::GetRelatedGroupObjects": a function
  // receives the object and appends its companions to the list.
  struct RelatedGroupObjectsMethod {
    using Function = void (*)(OM::Object* self, std::vector<tag_t>& related);
    static constexpr const char* kName = "Kora::Vuvorov::GroupOperationManager::GetRelatedGroupObjects";
    void Register(OM::ClassIdentifier class_id, Function function) const;
    // Appends the object's companions; nothing when no class up the chain registered a function.
    void operator()(tag_t object, std::vector<tag_t>& related) const;
  };
  static const RelatedGroupObjectsMethod GetRelatedGroupObjects;

  static void FindAllRelatedObjects(tag_t object, std::vector<tag_t>& related);
  static void ModifyGroupForObject(tag_t group, tag_t object, GroupOperation operation, std::set<tag_t>& handled);
  static void RemoveObjectsFromAllGroups(const std::vector<tag_t>& objects, std::set<tag_t>& handled);

  static void* operator new(size_t bytes);
  static void operator delete(void* block);
};

}  // namespace Kora::Vuvorov

// ---- Legacy routines (arguments by address) ---------------------------------------------------
extern "C" {
BRAKKA_EXPORT void es1500(tag_t* group);
BRAKKA_EXPORT void es1501(const tag_t* group, const tag_t* object);
BRAKKA_EXPORT void es1502(const tag_t* group, const tag_t* object);
BRAKKA_EXPORT void es1503(const tag_t* group, const tag_t* object);
BRAKKA_EXPORT void es1510(const tag_t* group, const int* index, tag_t* member);
BRAKKA_EXPORT void es1512(const tag_t* group, GROUP_walk_fn_t fn);
BRAKKA_EXPORT void es1515(const tag_t* object);
BRAKKA_EXPORT void es1516(tag_t* group, tag_t* first);
BRAKKA_EXPORT int es1517(tag_t* group);
BRAKKA_EXPORT void es1521(const tag_t* group);
BRAKKA_EXPORT void es1523(tag_t* group);
BRAKKA_EXPORT int es1530(const tag_t* group);
}
