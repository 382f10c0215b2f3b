// The automation classes of a collaborative design's elements and their revisions that this
// library binds: "QVOpen.PDM.ModelElement" (owning design, partitions), "QVOpen.PDM.ModelElementRevision"
// (effectivity, override part, spatial search, positioning), "QVOpen.PDM.DesignElementRevision"
// (placement, design part, category, subordinates, modified state),
// "QVOpen.PDM.DesignSubordinateRevision", "QVOpen.PDM.ConditionalElementRevision", and the
// member-less "QVOpen.PDM.LogicalObject" and "QVOpen.PDM.DesignFeatureRevision". The object of
// every member is the host element or revision, by pointer.
#pragma once

#include <brakka_export.h>
#include <ja_binding.h>
#include <ja_point3d.h>
#include <kora/assy_collaborative_builders.h>
#include <kora/assy_partitions.h>
#include <kora/dm_effectivity.h>
#include <kora/jam.h>
#include <kora/model_element_revisions.h>
#include <kora/part.h>

#include <type_traits>

namespace Kora::JAM {

inline constexpr const char* kPdmModelElementClass = "QVOpen.PDM.ModelElement";
inline constexpr const char* kPdmModelElementRevisionClass = "QVOpen.PDM.ModelElementRevision";
inline constexpr const char* kPdmDesignElementRevisionClass = "QVOpen.PDM.DesignElementRevision";
inline constexpr const char* kPdmDesignSubordinateRevisionClass = "QVOpen.PDM.DesignSubordinateRevision";
inline constexpr const char* kPdmConditionalElementRevisionClass = "QVOpen.PDM.ConditionalElementRevision";
inline constexpr const char* kPdmLogicalObjectClass = "QVOpen.PDM.LogicalObject";
inline constexpr const char* kPdmDesignFeatureRevisionClass = "QVOpen.PDM.DesignFeatureRevision";
constexpr unsigned int kPdmModelElementInterfaceCode = 0xAF2A46CA;
constexpr unsigned int kPdmModelElementRevisionInterfaceCode = 0x0DA1418A;
constexpr unsigned int kPdmDesignElementRevisionInterfaceCode = 0x76EF96C0;
constexpr unsigned int kPdmDesignSubordinateRevisionInterfaceCode = 0x5ABC5806;
constexpr unsigned int kPdmConditionalElementRevisionInterfaceCode = 0x2ECD277E;

// What the classes that own attribute groups (elements and revisions) look up before they are
// created: the group classes and the owner interface, then (after any lookups of their own) the
// revise builder's file and its enumeration.
void LookUpAttributeGroupOwnerClasses();
void InitialiseAttributeGroupReviseBuilderFile();

// "QVOpen.Matrix3x3": an orientation, row by row, laid out as the host's Kora::Math::Matrix3.
struct Matrix3x3 {
  double Xx = 0.0, Xy = 0.0, Xz = 0.0;
  double Yx = 0.0, Yy = 0.0, Yz = 0.0;
  double Zx = 0.0, Zy = 0.0, Zz = 0.0;
  using JournalStruct = void;
};
static_assert(sizeof(Matrix3x3) == sizeof(Kora::Math::Matrix3) && std::is_standard_layout_v<Matrix3x3>,
              "the host's orientation is copied into it whole");

}  // namespace Kora::JAM

// "QVOpen.PDM.DesignElementRevision.DesignElementCategory".
enum JA_DESIGN_ELEMENT_REVISION_DesignElementCategory : int {
  JA_DESIGN_ELEMENT_REVISION_DesignElementCategoryShape = 0,
  JA_DESIGN_ELEMENT_REVISION_DesignElementCategoryReuse = 1,
  JA_DESIGN_ELEMENT_REVISION_DesignElementCategoryPromissory = 2,
  JA_DESIGN_ELEMENT_REVISION_DesignElementCategoryDesignControlElement = 3
};

// "QVOpen.PDM.ModelElementRevision.PositioningStatus", the host's positioning status values.
enum JA_MODEL_ELEMENT_REVISION_PositioningStatus : int {
  JA_MODEL_ELEMENT_REVISION_PositioningStatusAbsolutelyPositioned = 0,
  JA_MODEL_ELEMENT_REVISION_PositioningStatusOutOfDate = 1,
  JA_MODEL_ELEMENT_REVISION_PositioningStatusUpToDate = 2,
  JA_MODEL_ELEMENT_REVISION_PositioningStatusUnknown = 3
};

using JA_ME = Kora::Assy::Core::ModelElement;
using JA_MER = Kora::Assy::Core::ModelElementRevision;
using JA_CER = Kora::Assy::Core::ConditionalElementRevision;
using JA_CollabDesign = Kora::Assy::Core::CollaborativeDesign;
using JA_Partition = Kora::Assemblies::Partition;
using JA_PositioningGroup = Kora::Assemblies::PositioningGroup;
using JA_MERStatus = JA_MODEL_ELEMENT_REVISION_PositioningStatus;
using JA_DECategory = JA_DESIGN_ELEMENT_REVISION_DesignElementCategory;
using JA_Matrix3x3 = Kora::JAM::Matrix3x3;

// (P, operation, parameters, arguments) in interface order.
#define JA_MODEL_ELEMENT_OPERATIONS(X, P)                                                                \
  X(P, get_OwningCollaborativeDesign, (JA_ME * e, JA_CollabDesign * *design), (e, design))               \
  X(P, GetMemberPartitions, (JA_ME * e, int* count, JA_Partition*** partitions), (e, count, partitions))

#define JA_MODEL_ELEMENT_REVISION_OPERATIONS(X, P)                                                           \
  X(P, get_OwningCollaborativeDesign, (JA_MER * r, JA_CollabDesign * *design), (r, design))                  \
  X(P, get_EffectivityFormula, (JA_MER * r, char** formula), (r, formula))                                   \
  X(P, GetMemberPartitions, (JA_MER * r, int* count, JA_Partition*** partitions), (r, count, partitions))    \
  X(P, GetOverridePart, (JA_MER * r, Kora::PART_part * *part), (r, part))                                    \
  X(P, IsExcludedFromSpatialSearch, (JA_MER * r, bool* excluded), (r, excluded))                             \
  X(P, SetExcludeFromSpatialSearch, (JA_MER * r, bool exclude), (r, exclude))                                \
  X(P, GetPositionStatus, (JA_MER * r, JA_MERStatus * status), (r, status))                                  \
  X(P, IsAbsolutelyPositioned, (JA_MER * r, bool* absolute), (r, absolute))                                  \
  X(P, GetPositioningGroups, (JA_MER * r, int* count, JA_PositioningGroup*** groups), (r, count, groups))    \
  X(P, IsMemberOfPositioningGroup, (JA_MER * r, bool* member), (r, member))

#define JA_DESIGN_ELEMENT_REVISION_OPERATIONS(X, P)                                                          \
  X(P, GetTransform, (JA_MER * r, JA_Point3d * position, JA_Matrix3x3 * orientation), (r, position, orientation)) \
  X(P, get_DesignPart, (JA_MER * r, tag_t * part), (r, part))                                                \
  X(P, get_Category, (JA_MER * r, JA_DECategory * category), (r, category))                                  \
  X(P, GetDesignSubordinateRevisions, (JA_MER * r, int* count, tag_t** revisions), (r, count, revisions))   \
  X(P, get_Modified, (JA_MER * r, bool* modified), (r, modified))

#define JA_DESIGN_SUBORDINATE_REVISION_OPERATIONS(X, P)                  \
  X(P, get_DesignPart, (JA_MER * r, tag_t * part), (r, part))            \
  X(P, get_RootDesignElementRevision, (JA_MER * r, tag_t * root), (r, root)) \
  X(P, get_Modified, (JA_MER * r, bool* modified), (r, modified))

#define JA_CONDITIONAL_ELEMENT_REVISION_OPERATIONS(X, P) \
  X(P, get_EffectivityFormula, (JA_CER * r, char** formula), (r, formula))

namespace Kora::JAM {

class PDM_ModelElement_Interface : public IJAInterface {
 public:
  JA_MODEL_ELEMENT_OPERATIONS(JA_OP_PURE, MODEL_ELEMENT)
};
class PDM_ModelElementRevision_Interface : public IJAInterface {
 public:
  JA_MODEL_ELEMENT_REVISION_OPERATIONS(JA_OP_PURE, MODEL_ELEMENT_REVISION)
};
class PDM_DesignElementRevision_Interface : public IJAInterface {
 public:
  JA_DESIGN_ELEMENT_REVISION_OPERATIONS(JA_OP_PURE, DESIGN_ELEMENT_REVISION)
};
class PDM_DesignSubordinateRevision_Interface : public IJAInterface {
 public:
  JA_DESIGN_SUBORDINATE_REVISION_OPERATIONS(JA_OP_PURE, DESIGN_SUBORDINATE_REVISION)
};
class PDM_ConditionalElementRevision_Interface : public IJAInterface {
 public:
  JA_CONDITIONAL_ELEMENT_REVISION_OPERATIONS(JA_OP_PURE, CONDITIONAL_ELEMENT_REVISION)
};

}  // namespace Kora::JAM

// Implementation functions: 0, or JA_ERR_MISSING_OBJECT for no element or revision (or a dead
// one, or one of another kind), JA_ERR_NULL_POINTER for no result storage (JA_ERR_NULL_COUNT_OUTPUT
// for a list's count); a category the automation enumeration lacks raises
// JA_ERR_UNKNOWN_ENUM_VALUE. A subordinate revision's design part and modified state are asked as
// a design element revision's are. Partition lists are new persistent SM arrays (null for none),
// positioning group lists new SM arrays (allocated also when empty).
JA_MODEL_ELEMENT_OPERATIONS(JA_OP_JAX_DECLARATION, MODEL_ELEMENT)
JA_MODEL_ELEMENT_REVISION_OPERATIONS(JA_OP_JAX_DECLARATION, MODEL_ELEMENT_REVISION)
JA_DESIGN_ELEMENT_REVISION_OPERATIONS(JA_OP_JAX_DECLARATION, DESIGN_ELEMENT_REVISION)
JA_DESIGN_SUBORDINATE_REVISION_OPERATIONS(JA_OP_JAX_DECLARATION, DESIGN_SUBORDINATE_REVISION)
JA_CONDITIONAL_ELEMENT_REVISION_OPERATIONS(JA_OP_JAX_DECLARATION, CONDITIONAL_ELEMENT_REVISION)

// Entry points.
JA_MODEL_ELEMENT_OPERATIONS(JA_OP_ENTRY_DECLARATION, MODEL_ELEMENT)
JA_MODEL_ELEMENT_REVISION_OPERATIONS(JA_OP_ENTRY_DECLARATION, MODEL_ELEMENT_REVISION)
JA_DESIGN_ELEMENT_REVISION_OPERATIONS(JA_OP_ENTRY_DECLARATION, DESIGN_ELEMENT_REVISION)
JA_DESIGN_SUBORDINATE_REVISION_OPERATIONS(JA_OP_ENTRY_DECLARATION, DESIGN_SUBORDINATE_REVISION)
JA_CONDITIONAL_ELEMENT_REVISION_OPERATIONS(JA_OP_ENTRY_DECLARATION, CONDITIONAL_ELEMENT_REVISION)
