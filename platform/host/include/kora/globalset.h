// Global object sets: part-stored parameter entities (entity type 53) that hold an ordered set of
// object tags of their part, each once, for modules that keep a part-wide collection of objects.
#pragma once

#include <kora/legacy_commons.h>
#include <kora/om.h>
#include <kora/tag.h>

namespace Kora {

class GLOBALSET_object_set : public ES_base_parameter {
 public:
  GLOBALSET_object_set(OM::ClassIdentifier class_id, void* argument) : ES_base_parameter(class_id, argument) {}

  // Enters the set in the part as a record-manager entity of its class's mapping (PART_ERR_NOT_A_PART
  // for a tag that is no loaded part).
  void InitFromPartTag(tag_t part);
  // Adds a live object once (logged for undo); false for the null tag, a dead tag or a member.
  virtual bool add(tag_t member);
  // Takes the member out (logged for undo); false when it is not a member.
  virtual bool remove(tag_t member);
  bool contains(tag_t member) const;
  int ask_size() const { return m_members.Length(); }
  // The members in content order: their count, and a new SM array (null when empty) the caller
  // frees with SM_free.
  int ask_contents(tag_t** members) const;
  std::vector<tag_t> ask_members() const;
  // Whether the members are loaded with the set when its part is loaded in part.
  virtual bool should_load_contents() const { return false; }
  // A deleted member leaves the set.
  void on_reference_deleted(OM::Object* deleted, const OM::AttributeId& attribute,
                            OM_deleted_ref_action_t* action) override;
  void ask_deleted_reference_action(OM::Object* deleted, const OM::AttributeId& attribute,
                                    OM_deleted_ref_action_t* action) const override;

  OM::TagVla m_members;
  static OM::AttributeId m_membersAttId;
};
extern OM::ClassIdentifier GLOBALSET_object_setClassId;

}  // namespace Kora
