// Boolean features of the feature modeller: a feature record whose parameters combine a target body
// with tools, where a tool may be a body or a group whose bodies the boolean takes. Three parameter
// classes make a feature a boolean: the legacy meta-feature parameters (which can let go of a group
// they take), the parameters of booleans that copy their tool bodies, and the current boolean
// parameters.
#pragma once

#include <kora/om.h>
#include <kora/sketches.h>
#include <kora/tag.h>

#include <map>
#include <vector>

namespace Kora {

namespace ModlUtils {
// What legacy booleans offer to drop a group from their tools when the group goes away.
class ILegacyBooleanGroup {
 public:
  // Takes the group out of the tools (nothing when it is none of them); logged for undo.
  virtual void RemoveLegacyBooleanGroup(tag_t group) = 0;

 protected:
  virtual ~ILegacyBooleanGroup() = default;
};
}  // namespace ModlUtils

// What every boolean parameter object holds: the target and the tools, in the order given. A
// deleted tool leaves the list.
class BOOLEAN_operands_parms : public FREC_parms {
 public:
  BOOLEAN_operands_parms(OM::ClassIdentifier class_id, void* argument) : FREC_parms(class_id, argument) {}
  void on_reference_deleted(OM::Object*, const OM::AttributeId&, OM_deleted_ref_action_t* action) override {
    *action = OM_deleted_ref_remove_element;
  }
  tag_t target = NULL_TAG;
  OM::TagVla tools;
  static OM::AttributeId targetAttId, toolsAttId;
};

class META_PARMS : public BOOLEAN_operands_parms, public ModlUtils::ILegacyBooleanGroup {
 public:
  META_PARMS(OM::ClassIdentifier class_id, void* argument) : BOOLEAN_operands_parms(class_id, argument) {}
  void RemoveLegacyBooleanGroup(tag_t group) override;
};

class BOOLEAN_COPY_BODIES_parms : public BOOLEAN_operands_parms {
 public:
  BOOLEAN_COPY_BODIES_parms(OM::ClassIdentifier class_id, void* argument)
      : BOOLEAN_operands_parms(class_id, argument) {}
};

namespace ModlFeature {
class BooleanParameters : public BOOLEAN_operands_parms {
 public:
  BooleanParameters(OM::ClassIdentifier class_id, void* argument) : BOOLEAN_operands_parms(class_id, argument) {}
};
extern OM::ClassIdentifier BooleanParametersClassId;
}  // namespace ModlFeature

extern OM::ClassIdentifier META_PARMSClassId;
extern OM::ClassIdentifier BOOLEAN_COPY_BODIES_parmsClassId;

}  // namespace Kora

constexpr int BOOLEAN_ERR_BAD_CLASS = 895010;  // a parameter class that is no boolean class

// A boolean feature of the part: a feature record named `name` whose parameters, of one of the
// three boolean classes (else BOOLEAN_ERR_BAD_CLASS), take the target and the tools (null tags are
// left out). The target is the feature's body. PART_ERR_NOT_A_PART for a tag that is no loaded part.
tag_t FREC_create_boolean_feature(tag_t part, const char* name, Kora::OM::ClassIdentifier parms_class, tag_t target,
                                  const std::vector<tag_t>& tools);
// The tools of a boolean feature in order; none for another tag.
std::vector<tag_t> FREC_ask_boolean_tools(tag_t feature);
// The target of a boolean feature; NULL_TAG for another tag.
tag_t FREC_ask_boolean_target(tag_t feature);
// The body references of a boolean's operands, read from its parameters: the target's, then each
// tool body's (BREF_ask_bref_of_eidbody), each once; operands without a reference and tool groups
// give none. Empty for a tag that is no boolean.
std::vector<tag_t> FREC_ask_boolean_operand_brefs(tag_t feature);
// The boolean features that take the group as one of their tools, in tag order.
std::vector<tag_t> FREC_ask_booleans_using_group_tool(tag_t group);
// The booleans that reach the reference's body through groups: for each group that holds the body
// at any level, the booleans taking that group as a tool, by group (groups no boolean takes have no
// entry). The second form looks only at those of the given groups (the holders of a group that
// takes the body into them, say) that hold the body. The map is cleared first.
void BREF_find_booleans_refering_bref_thro_groups(tag_t bref, std::map<tag_t, std::vector<tag_t>>& booleans);
void BREF_find_booleans_refering_bref_thro_groups(tag_t bref, const std::vector<tag_t>& groups,
                                                  std::map<tag_t, std::vector<tag_t>>& booleans);
// A meta feature: a feature record of the legacy kind, whose parameters are meta-feature parameters.
bool FREC_is_a_meta_frec(tag_t feature);
