// Implementation functions of the model element and revision classes: what an element of a
// collaborative design, and a design occurrence, subordinate or conditional revision of it, tells
// of itself.
#include <ja_pdm_model_elements.h>
#include <ja_result_codes.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/sm.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "jax_builder_support.h"

using namespace Kora::Automation;
using Kora::Assy::Compos::PositioningGroupUtils;
using Kora::Assy::Core::ConditionalElementRevision;
using Kora::Assy::Core::DesignOccurrenceRevision;
using Kora::Assy::Core::DesignSubordinateRevision;

namespace {

// The revision as the kind a member works on; null for none, a dead one or another kind.
template <class T>
T* RevisionAs(JA_MER* revision) {
  return revision != nullptr && OM_is_valid_pointer(revision) ? dynamic_cast<T*>(revision) : nullptr;
}

// 0 with the revision as the kind, else the member's code; `out` is the result storage.
template <class T, class Out>
int Check(JA_MER* revision, Out* out, T** typed) {
  *typed = RevisionAs<T>(revision);
  if (*typed == nullptr) return JA_ERR_MISSING_OBJECT;
  if (out == nullptr) return JA_ERR_NULL_POINTER;
  return 0;
}

// The element when it is a live one.
JA_ME* LiveElement(JA_ME* element) {
  return element != nullptr && OM_is_valid_pointer(element) ? element : nullptr;
}

// The part occurrences that show the revision, asked for their positioning groups.
std::vector<tag_t> PartOccurrences(JA_MER* revision) {
  return Kora::Assy::Core::Utilities::GetPartOccsFromModelElementRevision(revision);
}

// Design occurrence and subordinate revisions both show a design part.
JA_MER* ComponentRevision(JA_MER* revision) {
  if (RevisionAs<DesignOccurrenceRevision>(revision) != nullptr) return revision;
  if (RevisionAs<DesignSubordinateRevision>(revision) != nullptr) return revision;
  return nullptr;
}

}  // namespace

// ---- Model elements and their revisions ----
int JAX_MODEL_ELEMENT_get_OwningCollaborativeDesign(JA_ME* e, JA_CollabDesign** design) {
  JA_ME* element = LiveElement(e);
  if (element == nullptr) return JA_ERR_MISSING_OBJECT;
  if (design == nullptr) return JA_ERR_NULL_POINTER;
  *design = element->GetOwningCollaborativeDesign();
  return 0;
}

int JAX_MODEL_ELEMENT_GetMemberPartitions(JA_ME* e, int* count, JA_Partition*** partitions) {
  JA_ME* element = LiveElement(e);
  if (element == nullptr) return JA_ERR_MISSING_OBJECT;
  if (count == nullptr) return JA_ERR_NULL_COUNT_OUTPUT;
  const Kora::Assemblies::PartitionSet found =
      static_cast<const Kora::Assemblies::IPartitionMember*>(element)->GetMemberPartitions();
  *count = static_cast<int>(found.size());
  // A caller may ask for the count alone.
  if (partitions == nullptr) return 0;
  *partitions = nullptr;
  if (found.empty()) return 0;
  *partitions = static_cast<JA_Partition**>(SM_alloc_persistent(found.size() * sizeof(JA_Partition*)));
  std::copy(found.begin(), found.end(), *partitions);
  return 0;
}

int JAX_MODEL_ELEMENT_REVISION_get_OwningCollaborativeDesign(JA_MER* r, JA_CollabDesign** design) {
  return JAX_MODEL_ELEMENT_get_OwningCollaborativeDesign(RevisionAs<JA_MER>(r), design);
}

int JAX_MODEL_ELEMENT_REVISION_get_EffectivityFormula(JA_MER* r, char** formula) {
  return JAX_CONDITIONAL_ELEMENT_REVISION_get_EffectivityFormula(RevisionAs<JA_MER>(r), formula);
}

int JAX_MODEL_ELEMENT_REVISION_GetMemberPartitions(JA_MER* r, int* count, JA_Partition*** partitions) {
  return JAX_MODEL_ELEMENT_GetMemberPartitions(RevisionAs<JA_MER>(r), count, partitions);
}

int JAX_MODEL_ELEMENT_REVISION_GetOverridePart(JA_MER* r, Kora::PART_part** part) {
  JA_MER* revision = nullptr;
  if (const int status = Check(r, part, &revision)) return status;
  // Without augmented data there is no override part; the caller is told so with null.
  *part = revision->HasAugmentedData() ? revision->GetOverridePart() : nullptr;
  return 0;
}

int JAX_MODEL_ELEMENT_REVISION_IsExcludedFromSpatialSearch(JA_MER* r, bool* excluded) {
  JA_MER* revision = nullptr;
  if (const int status = Check(r, excluded, &revision)) return status;
  *excluded = revision->IsExcludedFromSpatialSearch();
  return 0;
}

int JAX_MODEL_ELEMENT_REVISION_SetExcludeFromSpatialSearch(JA_MER* r, bool exclude) {
  JA_MER* revision = RevisionAs<JA_MER>(r);
  if (revision == nullptr) return JA_ERR_MISSING_OBJECT;
  revision->SetExcludeFromSpatialSearch(exclude);
  return 0;
}

int JAX_MODEL_ELEMENT_REVISION_GetPositionStatus(JA_MER* r, JA_MERStatus* status) {
  JA_MER* revision = nullptr;
  if (const int code = Check(r, status, &revision)) return code;
  *status = static_cast<JA_MERStatus>(revision->GetPositioningStatus());
  return 0;
}

int JAX_MODEL_ELEMENT_REVISION_IsAbsolutelyPositioned(JA_MER* r, bool* absolute) {
  JA_MER* revision = nullptr;
  if (const int status = Check(r, absolute, &revision)) return status;
  *absolute = static_cast<const Kora::Assy::Core::IPositionedElement*>(revision)->IsAbsolutelyPositioned();
  return 0;
}

int JAX_MODEL_ELEMENT_REVISION_GetPositioningGroups(JA_MER* r, int* count, JA_PositioningGroup*** groups) {
  JA_MER* revision = RevisionAs<JA_MER>(r);
  if (revision == nullptr) return JA_ERR_MISSING_OBJECT;
  if (const int status = CheckArrayOutputs(count, groups)) return status;
  // Each group once, in the order its first occurrence comes; an occurrence in no user-defined
  // group adds nothing (a null would reach the caller as a group).
  std::vector<JA_PositioningGroup*> found;
  for (tag_t part_occ : PartOccurrences(revision)) {
    JA_PositioningGroup* group = PositioningGroupUtils::GetUserDefinedPositioningGroupOfPartOcc(part_occ);
    if (group != nullptr && std::find(found.begin(), found.end(), group) == found.end()) found.push_back(group);
  }
  *groups = static_cast<JA_PositioningGroup**>(SM_alloc(found.size() * sizeof(JA_PositioningGroup*)));
  std::copy(found.begin(), found.end(), *groups);
  *count = static_cast<int>(found.size());
  return 0;
}

int JAX_MODEL_ELEMENT_REVISION_IsMemberOfPositioningGroup(JA_MER* r, bool* member) {
  JA_MER* revision = nullptr;
  if (const int status = Check(r, member, &revision)) return status;
  *member = false;
  for (tag_t part_occ : PartOccurrences(revision)) {
    if (PositioningGroupUtils::IsPartOccMemberOfAnyUserDefinedPG(part_occ)) {
      *member = true;
      break;
    }
  }
  return 0;
}

// ---- Design element revisions ----
int JAX_DESIGN_ELEMENT_REVISION_GetTransform(JA_MER* r, JA_Point3d* position, JA_Matrix3x3* orientation) {
  DesignOccurrenceRevision* revision = nullptr;
  if (const int status = Check(r, position, &revision)) return status;
  if (orientation == nullptr) return JA_ERR_NULL_POINTER;
  double matrix[16] = {};
  revision->GetTransform(matrix);
  Kora::Math::Point3 point;
  Kora::Math::Matrix3 axes;
  OCC_convert_to_point_and_matrix(matrix, &point, &axes);
  *position = Kora::JAM::ToJournalPoint(point);
  std::memcpy(orientation, axes.m, sizeof(axes.m));
  return 0;
}

int JAX_DESIGN_ELEMENT_REVISION_get_DesignPart(JA_MER* r, tag_t* part) {
  JA_MER* revision = nullptr;
  if (const int status = Check(ComponentRevision(r), part, &revision)) return status;
  *part = revision->GetDesignPart();
  return 0;
}

int JAX_DESIGN_ELEMENT_REVISION_get_Category(JA_MER* r, JA_DECategory* category) {
  DesignOccurrenceRevision* revision = nullptr;
  if (const int status = Check(r, category, &revision)) return status;
  switch (const int host = revision->GetCategory()) {
    case 0:
    case 1:
    case 2:
      *category = static_cast<JA_DECategory>(host);
      return 0;
    case 4:
      *category = JA_DESIGN_ELEMENT_REVISION_DesignElementCategoryDesignControlElement;
      return 0;
    default:
      // A virtual element (3), or a category of a later host: the script's enumeration has none.
      ERROR_raise("jax_pdm_design_element_revision", __LINE__, JA_ERR_UNKNOWN_ENUM_VALUE,
                  "Design element category %d has no automation value", host);
  }
}

int JAX_DESIGN_ELEMENT_REVISION_GetDesignSubordinateRevisions(JA_MER* r, int* count, tag_t** revisions) {
  DesignOccurrenceRevision* revision = RevisionAs<DesignOccurrenceRevision>(r);
  if (revision == nullptr) return JA_ERR_MISSING_OBJECT;
  if (const int status = CheckArrayOutputs(count, revisions)) return status;
  const std::vector<DesignSubordinateRevision*> found = revision->GetDesignSubordinateRevisions();
  *revisions = static_cast<tag_t*>(SM_alloc(found.size() * sizeof(tag_t)));
  for (size_t i = 0; i < found.size(); ++i) (*revisions)[i] = found[i]->GetTag();
  *count = static_cast<int>(found.size());
  return 0;
}

int JAX_DESIGN_ELEMENT_REVISION_get_Modified(JA_MER* r, bool* modified) {
  JA_MER* revision = nullptr;
  if (const int status = Check(ComponentRevision(r), modified, &revision)) return status;
  *modified = revision->IsModified();
  return 0;
}

int JAX_DESIGN_SUBORDINATE_REVISION_get_DesignPart(JA_MER* r, tag_t* part) {
  return JAX_DESIGN_ELEMENT_REVISION_get_DesignPart(r, part);
}

int JAX_DESIGN_SUBORDINATE_REVISION_get_RootDesignElementRevision(JA_MER* r, tag_t* root) {
  DesignSubordinateRevision* revision = nullptr;
  if (const int status = Check(r, root, &revision)) return status;
  const DesignOccurrenceRevision* found = revision->GetRootDesignElementRevision();
  *root = found != nullptr ? found->GetTag() : NULL_TAG;
  return 0;
}

int JAX_DESIGN_SUBORDINATE_REVISION_get_Modified(JA_MER* r, bool* modified) {
  return JAX_DESIGN_ELEMENT_REVISION_get_Modified(r, modified);
}

int JAX_CONDITIONAL_ELEMENT_REVISION_get_EffectivityFormula(JA_CER* r, char** formula) {
  // A live object of another class is no revision: its memory is not read as one.
  if (const int status = CheckArguments(r)) return status;
  if (formula == nullptr) return JA_ERR_NULL_POINTER;
  *formula = SM_string_copy(r->GetEffectivityFormula().utf8_str());
  return 0;
}
