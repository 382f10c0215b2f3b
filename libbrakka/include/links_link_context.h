// Where a link comes from and where it was made: the context assembly of a linked feature, its
// at-timestamp feature, the source face of a body link, the PMI link operations of the annotation
// module, and the names of the source parts of inter-part expressions and linked features. They are
// static members of InfoUtils, which derives from this class.
#pragma once

#include <kora/exp.h>
#include <kora/feature_update.h>
#include <kora/om.h>
#include <kora/tag.h>

#include "brakka_export.h"

namespace Kora::Annot {
class LinkManager;
}

namespace Kora::Assy::Linkra {

class BRAKKA_EXPORT InfoLinkContextQueries {
 public:
  InfoLinkContextQueries() = delete;

  // The assembly the linked feature was made in: its configuration, else the lowest common ancestor
  // of its transform's assembly context; 0 for a feature that is no link or has neither.
  static tag_t AskContextAssembly(const Kora::FEATURE_RECORD* feature);
  // The display name of the context assembly, a new SM text the caller frees; null for a null
  // feature or no context assembly.
  static char* AskContextAssemblyName(const Kora::FEATURE_RECORD* feature);
  static bool HasUnloadedContextAssembly(const Kora::FEATURE_RECORD* feature);
  // Searches the members of the group, nested groups included; `member` receives the first member
  // whose context assembly is not loaded (null when none). A record that is no feature group fails
  // the host assertion and answers false.
  static bool HasUnloadedContextAssemblyOfMemberFrecOfFeatureGroup(const Kora::FEATURE_RECORD* group,
                                                                   Kora::FEATURE_RECORD** member);
  // The feature of the source part at whose time stamp the link was taken; null when none or when
  // the link's source was deleted.
  static Kora::FEATURE_RECORD* GetAtTimeStampFrecOfLinkedFrec(const Kora::FEATURE_RECORD* feature);
  // The face of the source body that a body link mapped to the target face; 0 for none.
  static tag_t AskSourceFaceTagGivenTargetFace(const Kora::FEATURE_RECORD* feature, tag_t target_face);

  // PMI links, through the link manager of the annotation module (0, null or false without one).
  static tag_t AskPMILinkSource(tag_t pmi);
  // Points into the link manager; the caller does not free it.
  static const char* AskPMIName(tag_t pmi);
  static bool BreakPMILink(tag_t pmi);
  static bool IsPMILinked(tag_t object);
  // Inserts the PMI objects linked to the object into the set.
  static bool IsPMIReverseLinked(tag_t object, Kora::OM::Set* links);

  // The name of the part an inter-part expression takes its value from, with ".prt" or without an
  // extension; null for a null expression, one that is no inter-part expression, or no reference.
  // A temporary text of the host that the caller does not free.
  static const char* AskParentPartNameOfLinkedExp(const Kora::EXP_generic* expression);
  static const char* AskParentPartNameNoExtensionOfLinkedExp(const Kora::EXP_generic* expression);
  // The display name of the part the linked feature takes its data from (a new SM text the caller
  // frees), from its sources, else its broken-link data, else its promotion; `part` receives that
  // part (0 when not known). Null when nothing names it.
  static char* AskParentPartNameOfLinkedFrec(const Kora::FEATURE_RECORD* feature, tag_t* part);

 private:
  static Kora::Annot::LinkManager* ask_pmi_link_manager();
  static const char* ask_parent_part_name_of_linked_exp(const Kora::EXP_generic* expression, bool without_extension);
};

}  // namespace Kora::Assy::Linkra
