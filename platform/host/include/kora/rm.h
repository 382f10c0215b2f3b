// The host record manager's entities: Kora::RM_entity, entity types and subtypes, and the mapping of
// (type, subtype) to object-manager classes. Records of entities (numbered record calls) come later.
#pragma once

#include <kora/om.h>
#include <kora/rm_occurrenceability.h>

// Error codes of the record manager.
constexpr int RM_ERR_NOT_ENTITY = 656001;   // the object is not a Kora::RM_entity
constexpr int RM_ERR_BAD_MAPPING = 656002;  // a null or empty class name in a type mapping
constexpr int RM_ERR_NOT_A_PART = 656003;   // an entity was to be entered in a tag that is no part

namespace Kora {

// A legacy entity of a part: a tagged object with an entity type and subtype.
class RM_entity : public OM::VersionedObject {
 public:
  RM_entity(OM::ClassIdentifier class_id, void* argument) : OM::VersionedObject(class_id, argument) {}
  int askEntityType() const { return m_entityType; }
  int askEntitySubtype() const { return m_entitySubtype; }

  // Hooks of the generic record-manager operations (kora/rm_entity_ops.h); defined there.
  // Whether the entity may be deleted: 0 keeps it, 1 allows it, larger answers are the class's.
  virtual int can_delete();
  // Marks the entity for deletion at the end of the operation (the condemned state).
  virtual void condemn();
  // The entity (`referencer`) refers to `referenced` through its attribute `attribute` (for
  // records, RM_ask_records_attribute(); RM_ask_record_type_code_of_referencer tells which record),
  // and `referenced` changed (`changed_flags`, RM_UPDATE_* bits). Clearing `propagate` ends the
  // update there.
  virtual void notify_on_update(OM::Object* referencer, const OM::AttributeId& attribute, OM::Object* referenced,
                                unsigned changed_flags, bool* propagate);
  // The entity was put to sleep (`asleep`) or woken (RM_set_sleep_state, after the state changed).
  virtual void sleep_state_changed(bool asleep);
  // The update reached the entity logged for update (UPDATE_log_entity_to_update): 0 when sound.
  virtual int update();
  // The entity was logged for deletion by the update (UPDATE_log_object_to_delete), once; false
  // when the entity refuses to take part (nothing more is to be done for it).
  virtual bool on_logged_to_delete();
  // The body that the entity is an element of (a face or edge of a solid body); NULL_TAG for an
  // entity that is no element of a body. The classes of solid entities answer it.
  virtual tag_t ask_body_of_element() const { return NULL_TAG; }
  // How the entity takes part in occurrences of its part; the base answers 0, no kind of its own.
  // The occurrence model makes entity occurrences of every entity whatever its kind, so the answer
  // is the class's statement to the host, not a condition of OCC_find_occurrence.
  virtual RM_occurrenceability_type_t ask_occurrenceability_type() const {
    return static_cast<RM_occurrenceability_type_t>(0);
  }

  int32_t m_entityType = 0;
  int32_t m_entitySubtype = 0;
  static OM::AttributeId m_entityTypeAttId;
  static OM::AttributeId m_entitySubtypeAttId;
};

namespace Part {
class ILineWidthConverter;
}
namespace Display {
class IHighlightContext;
class AttentionPointContext;
class AreaTestContext;
}  // namespace Display

// An entity with display data.
class RM_displayable_entity : public RM_entity {
 public:
  RM_displayable_entity(OM::ClassIdentifier class_id, void* argument) : RM_entity(class_id, argument) {}
  bool is_displayable_in_part_nav() const override { return true; }
  // Migrating the part's legacy widths: the entity's own width (display item 5) is converted and
  // written back when it changes; an entity without display data holds no width. Classes that
  // keep further widths convert them too.
  virtual void MigrateLineWidth(Part::ILineWidthConverter& converter);
  // The entity's own setters of its colour, line font and line width: the object display writers
  // (BASE_OBJECT_set_color, BASE_OBJECT_set_font, BASE_OBJECT_set_line_width).
  void set_color(int colour);
  void set_line_font(int font);
  void set_line_width(int width);
  // Highlights the entity in the context (kora/highlight.h); the base highlights the entity itself.
  virtual void highlight(Display::IHighlightContext& context);
  // Puts the point a pick's attention goes to into the context (kora/pick_contexts.h); the base
  // names none and answers false.
  virtual bool ask_attention_point(Display::AttentionPointContext& context);
  // Whether the pick's selection area takes the entity; the base: never.
  virtual bool ask_in_selection_area(Display::AreaTestContext& context);
};

extern OM::ClassIdentifier RM_entityClassId;
extern OM::ClassIdentifier RM_displayable_entityClassId;

}  // namespace Kora

// Maps an entity type and subtype to a class (by full or alias name; the class may register
// later). A later mapping of the same pair replaces the earlier one as the class of the pair, while
// entities of the earlier class keep the type. Answers 0.
int RM_set_type_class_mapping(int type, int subtype, const char* class_name);
// The class for every subtype of the type that has no mapping of its own.
int RM_set_ambiguous_subtype_mapping(int type, const char* class_name);
// The class of a type and subtype (the type's ambiguous-subtype class when the pair has none);
// 0 when there is none or the class is not registered.
Kora::OM::ClassIdentifier RM_ask_class_of_type(int type, int subtype);

// Enters a new entity in a part (NULL_TAG: the work part) and answers its tag. The type and subtype
// come from the mapping of the entity's class (the first pair that maps to it; with a subtype, the
// pair of that subtype); an unmapped class has type 0.
tag_t RM_init_entity(Kora::OM::Object* entity, tag_t part);
tag_t RM_init_entity_with_subtype(Kora::OM::Object* entity, tag_t part, int subtype);

// Type and subtype of an object: an entity's own; for any other object those of the first mapping
// of its class, else 0 and 0. A null, dead or unknown tag raises the object manager's tag errors.
void RM_ask_type_subtype_of_object(tag_t object, int* type, int* subtype);
void RM_ask_entity_type_and_subtype(tag_t object, int* type, int* subtype);
int RM_ask_entity_type(tag_t object);
int RM_ask_entity_subtype(tag_t object);
// True when the tag names a live Kora::RM_entity.
bool RM_is_entity(tag_t object);
