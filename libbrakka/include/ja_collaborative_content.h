// "QVOpen.CollaborativeContentManager": the session's maker of the assembly library's builders of
// collaborative design content for a workset part (an implicit singleton).
#pragma once

#include <ja_binding.h>
#include <kora/assy_collaborative_builders.h>
#include <kora/part.h>
#include <kora/tag.h>

namespace Kora::JAM {
constexpr const char* kCollaborativeContentManagerClass = "QVOpen.CollaborativeContentManager";
constexpr unsigned int kCollaborativeContentManagerInterfaceCode = 0xA50F11BC;
}  // namespace Kora::JAM

enum JA_DESIGN_ELEMENT_BUILDER_OperationType : int {
  JA_DESIGN_ELEMENT_BUILDER_OperationType_Create = 0,
  JA_DESIGN_ELEMENT_BUILDER_OperationType_Edit = 1
};

#define JA_COLLABORATIVE_CONTENT_MEMBERS(X, JP, EP)                                                                   \
  X(JP, EP, CreateDesignElementBuilder, CreateDesignElementBuilder, create_design_element_builder,                   \
    (tag_t workset, JA_DESIGN_ELEMENT_BUILDER_OperationType operation, Kora::Assy::DesignElementBuilder** builder),  \
    (workset, operation, builder), 0, "CreateDesignElementBuilder",                                                   \
    ::Kora::Automation::Method("CreateDesignElementBuilder",                                                          \
                               {::Kora::Automation::InTag("workset", &g_part),                                        \
                                ::Kora::Automation::InEnum("operation", &g_operation),                                \
                                ::Kora::Automation::ResultPtr("builder", &g_design_element_builder)}))                \
  X(JP, EP, CreateOverridePartBuilder, CreateOverridePartBuilder, create_override_part_builder,                      \
    (Kora::PART_part * workset, Kora::Assy::CreateOverridePartBuilder * *builder), (workset, builder), 0,             \
    "CreateOverridePartBuilder",                                                                                      \
    ::Kora::Automation::Method("CreateOverridePartBuilder",                                                           \
                               {::Kora::Automation::InPtr("worksetpart", &g_part),                                    \
                                ::Kora::Automation::ResultPtr("builder", &g_create_override_builder)}))               \
  X(JP, EP, DeleteOverridePartBuilder, DeleteOverridePartBuilder, delete_override_part_builder,                      \
    (Kora::PART_part * workset, Kora::Assy::DeleteAugmentedPartBuilder * *builder), (workset, builder), 0,            \
    "DeleteOverridePartBuilder",                                                                                      \
    ::Kora::Automation::Method("DeleteOverridePartBuilder",                                                           \
                               {::Kora::Automation::InPtr("worksetpart", &g_part),                                    \
                                ::Kora::Automation::ResultPtr("builder", &g_delete_override_builder)}))               \
  X(JP, EP, CreatePositioningGroupBuilder, CreatePositioningGroupBuilder, CreatePositioningGroupBuilder,             \
    (Kora::PART_part * workset, Kora::Assemblies::PositioningGroup * group,                                           \
     Kora::AssyJA::PositioningGroupBuilder * *builder),                                                               \
    (workset, group, builder), 0, "CreatePositioningGroupBuilder",                                                    \
    ::Kora::Automation::Method("CreatePositioningGroupBuilder",                                                       \
                               {::Kora::Automation::InPtr("worksetpart", &g_part),                                    \
                                ::Kora::Automation::InPtr("positioninggroup", &g_positioning_group),                  \
                                ::Kora::Automation::ResultPtr("builder", &g_positioning_group_builder)}))             \
  X(JP, EP, CreateAbsolutePositionBuilder, CreateAbsolutePositionBuilder, create_absolute_position_builder,          \
    (Kora::PART_part * workset, Kora::AssyJA::AbsolutePositionBuilder * *builder), (workset, builder), 0,             \
    "CreateAbsolutePositionBuilder",                                                                                  \
    ::Kora::Automation::Method("CreateAbsolutePositionBuilder",                                                       \
                               {::Kora::Automation::InPtr("worksetpart", &g_part),                                    \
                                ::Kora::Automation::ResultPtr("builder", &g_absolute_position_builder)}))             \
  X(JP, EP, CreateUpdateDesignElementPositionBuilder, CreateUpdateDesignElementPositionBuilder,                      \
    create_update_design_element_position_builder,                                                                    \
    (Kora::PART_part * workset, Kora::AssyJA::UpdateDesignElementPositionBuilder * *builder), (workset, builder), 0,  \
    "CreateUpdateDesignElementPositionBuilder",                                                                       \
    ::Kora::Automation::Method("CreateUpdateDesignElementPositionBuilder",                                            \
                               {::Kora::Automation::InPtr("worksetpart", &g_part),                                    \
                                ::Kora::Automation::ResultPtr("builder", &g_update_position_builder)}))               \
  X(JP, EP, CreateCopyDesignElementBuilder, CreateCopyDesignElementBuilder, create_copy_design_element_builder,      \
    (Kora::PART_part * part, Kora::Assy::CopyDesignElementBuilder * *builder), (part, builder), 0,                    \
    "CreateCopyDesignElementBuilder",                                                                                 \
    ::Kora::Automation::Method("CreateCopyDesignElementBuilder",                                                      \
                               {::Kora::Automation::InPtr("part", &g_part),                                           \
                                ::Kora::Automation::ResultPtr("builder", &g_copy_design_element_builder)}))

namespace Kora::JAM {
class CollaborativeContentManager_Interface : public IJAInterface {
 public:
  JA_COLLABORATIVE_CONTENT_MEMBERS(JA_SOP_PURE, COLLABORATIVE_CONTENT, COLLABORATIVE_CONTENT)
};
}  // namespace Kora::JAM

// Each writes a new builder for the workset part and answers 0. A missing part is refused (raised
// with 3520001 or 3520011, returned as 3520001 where nothing is raised); a part that is no workset
// gives 3520105 (raised by CreatePositioningGroupBuilder), except for the override-part builders
// and the copy builder, which take any part.
JA_COLLABORATIVE_CONTENT_MEMBERS(JA_SOP_JAX_DECLARATION, COLLABORATIVE_CONTENT, COLLABORATIVE_CONTENT)
JA_COLLABORATIVE_CONTENT_MEMBERS(JA_SOP_ENTRY_DECLARATION, COLLABORATIVE_CONTENT, COLLABORATIVE_CONTENT)
