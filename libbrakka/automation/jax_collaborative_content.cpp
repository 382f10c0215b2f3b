// The implementation functions of the collaborative content manager: each checks the workset part
// and hands it to the assembly library's factory of its builder.
#include <ja_collaborative_content.h>
#include <ja_result_codes.h>
#include <kora/error.h>
#include <kora/om.h>

using namespace Kora::Automation;

namespace {
constexpr const char* kUnit = "jax_collaborative_content";

bool IsWorkset(const Kora::PART_part* part) { return part->IsWorkset(); }
}  // namespace

int JAX_COLLABORATIVE_CONTENT_CreateDesignElementBuilder(tag_t workset, JA_DESIGN_ELEMENT_BUILDER_OperationType operation,
                                                         Kora::Assy::DesignElementBuilder** builder) {
  if (builder == nullptr) return JA_ERR_MISSING_OBJECT;
  auto* part = Kora::OM::TagToTypedPointer<Kora::PART_part>(workset, Kora::PART_partClassId);
  // A tag that names no part is no workset to make design elements in.
  if (part == nullptr) return JA_ERR_MISSING_OBJECT;
  if (!IsWorkset(part)) return JA_ERR_NOT_WORKSET;
  *builder = Kora::Assy::DesignElementBuilderFactory::Create(part, operation);
  return 0;
}

int JAX_COLLABORATIVE_CONTENT_CreateOverridePartBuilder(Kora::PART_part* workset,
                                                        Kora::Assy::CreateOverridePartBuilder** builder) {
  if (workset == nullptr || builder == nullptr) return JA_ERR_MISSING_OBJECT;
  *builder = Kora::Assy::CreateOverridePartBuilderFactory::Create(workset);
  return 0;
}

int JAX_COLLABORATIVE_CONTENT_DeleteOverridePartBuilder(Kora::PART_part* workset,
                                                        Kora::Assy::DeleteAugmentedPartBuilder** builder) {
  if (workset == nullptr || builder == nullptr) return JA_ERR_MISSING_OBJECT;
  *builder = Kora::Assy::DeleteAugmentedPartBuilderFactory::Create(workset);
  return 0;
}

int JAX_COLLABORATIVE_CONTENT_CreatePositioningGroupBuilder(Kora::PART_part* workset,
                                                            Kora::Assemblies::PositioningGroup* group,
                                                            Kora::AssyJA::PositioningGroupBuilder** builder) {
  if (workset == nullptr) {
    ERROR_raise(kUnit, __LINE__, JA_ERR_MISSING_OBJECT, "%s", "A positioning group cannot be created in a NULL part");
  }
  if (!IsWorkset(workset)) ERROR_raise_(kUnit, __LINE__, JA_ERR_NOT_WORKSET);
  if (builder == nullptr) return JA_ERR_MISSING_OBJECT;
  *builder = Kora::AssyJA::PositioningGroupBuilderFactory::Create(workset, group);
  return 0;
}

int JAX_COLLABORATIVE_CONTENT_CreateAbsolutePositionBuilder(Kora::PART_part* workset,
                                                            Kora::AssyJA::AbsolutePositionBuilder** builder) {
  if (workset == nullptr) {
    ERROR_raise(kUnit, __LINE__, JA_ERR_MISSING_OBJECT, "%s", "Absolute position builder cannot be created in a NULL part");
  }
  if (!IsWorkset(workset)) return JA_ERR_NOT_WORKSET;
  if (builder == nullptr) return JA_ERR_MISSING_OBJECT;
  *builder = Kora::AssyJA::AbsolutePositionBuilderFactory::Create(workset);
  return 0;
}

int JAX_COLLABORATIVE_CONTENT_CreateUpdateDesignElementPositionBuilder(
    Kora::PART_part* workset, Kora::AssyJA::UpdateDesignElementPositionBuilder** builder) {
  if (workset == nullptr) {
    ERROR_raise(kUnit, __LINE__, JA_ERR_NULL_POINTER, "%s", "UpdatePosition command expects a non NULL pointer");
  }
  if (!IsWorkset(workset)) return JA_ERR_NOT_WORKSET;
  if (builder == nullptr) return JA_ERR_MISSING_OBJECT;
  *builder = Kora::AssyJA::UpdateDesignElementPositionBuilderFactory::Create(workset);
  return 0;
}

int JAX_COLLABORATIVE_CONTENT_CreateCopyDesignElementBuilder(Kora::PART_part* part,
                                                             Kora::Assy::CopyDesignElementBuilder** builder) {
  if (part == nullptr) {
    ERROR_raise(kUnit, __LINE__, JA_ERR_NULL_POINTER, "%s", "CopyDesignElementBuilder command expects a non NULL pointer");
  }
  if (builder == nullptr) return JA_ERR_MISSING_OBJECT;
  *builder = Kora::Assy::CopyDesignElementBuilderFactory::Create(part);
  return 0;
}
