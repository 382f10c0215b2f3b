// Implementation functions of the design revision classes: what a design occurrence, subordinate
// or conditional revision of a collaborative design tells of itself.
#include <ja_pdm_model_elements.h>
#include <ja_result_codes.h>
#include <kora/error.h>
#include <kora/sm.h>

#include <vector>

using namespace Kora::Automation;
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

// Design occurrence and subordinate revisions both show a design part.
JA_MER* ComponentRevision(JA_MER* revision) {
  if (RevisionAs<DesignOccurrenceRevision>(revision) != nullptr) return revision;
  if (RevisionAs<DesignSubordinateRevision>(revision) != nullptr) return revision;
  return nullptr;
}

}  // namespace

int JAX_DESIGN_ELEMENT_REVISION_GetTransform(JA_MER* r, JA_Point3d* position, JA_Matrix3x3* orientation) {
  DesignOccurrenceRevision* revision = nullptr;
  if (const int status = Check(r, position, &revision)) return status;
  if (orientation == nullptr) return JA_ERR_NULL_POINTER;
  double matrix[16] = {};
  revision->GetTransform(matrix);
  *position = {matrix[3], matrix[7], matrix[11]};
  *orientation = {matrix[0], matrix[1], matrix[2], matrix[4], matrix[5], matrix[6], matrix[8], matrix[9], matrix[10]};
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

int JAX_CONDITIONAL_ELEMENT_REVISION_get_EffectivityFormula(JA_MER* r, char** formula) {
  ConditionalElementRevision* revision = nullptr;
  if (const int status = Check(r, formula, &revision)) return status;
  *formula = SM_string_copy(revision->GetEffectivityFormula().utf8_str());
  return 0;
}
