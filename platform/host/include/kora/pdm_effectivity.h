// The data-management library's effectivity table builder: the object through which a caller
// composes the effectivity of a collaborative design (its validation basis and its formula) before
// the effectivity text is written somewhere.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>
#include <kora/ustring.h>

namespace Kora::PDM {

class EffectivityTableBuilder : public OM::TaggedObject {
 public:
  EffectivityTableBuilder(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  tag_t GetRootPart() const { return m_rootPart; }
  tag_t GetCollaborativeDesign() const { return m_design; }
  UString GetValidationBasis() const { return UString(m_validationBasis); }
  UString GetFormula() const { return UString(m_formula); }
  void SetFormula(const UString& formula);

  tag_t m_rootPart = NULL_TAG;
  tag_t m_design = NULL_TAG;
  char* m_validationBasis = nullptr;
  char* m_formula = nullptr;
  static OM::AttributeId m_rootPartAttId, m_designAttId, m_validationBasisAttId, m_formulaAttId;
};

extern OM::ClassIdentifier EffectivityTableBuilderClassId;

struct EffectivityTableBuilderFactory {
  // A builder of the root part (an object of that part) for the design (NULL_TAG: none) with the
  // two texts; null when the root part is NULL_TAG.
  static EffectivityTableBuilder* Create(tag_t root_part, tag_t design, const UString& validation_basis,
                                         const UString& formula);
};

}  // namespace Kora::PDM
