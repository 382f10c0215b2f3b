// The product-design integration of data management: whether it is active, and the instances it
// makes for design occurrences (components of <kora/assy.h> that carry their design occurrence's
// kind).
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

// Whether the product-design integration is active (false unless switched on).
bool RTENV_ask_kpd_active();
void RTENV_set_kpd_active(bool active);

namespace Kora::Assy::Core {
// The class of design-occurrence instances ("Kora::Assy::Core::DesignOccurrenceInstance"), a
// subclass of the component class: every component function takes them.
extern OM::ClassIdentifier DesignOccurrenceInstanceClassId;
}  // namespace Kora::Assy::Core

// The kind the integration gives the instance that holds the content of a knowledge-configured
// element (a KCE part).
constexpr int ASSY_DESIGN_OCCURRENCE_KIND_KCE = 4;

// Adds a design-occurrence instance of the kind: a component as ASSY_create_component makes it.
tag_t ASSY_create_design_occurrence_instance(tag_t parent_part, tag_t child_part, const char* name,
                                             const double placement[16], const char* ref_set, int kind);
bool ASSY_is_design_occurrence_instance(tag_t tag);
// The kind of a design-occurrence instance; -1 for any other tag.
int ASSY_ask_design_occurrence_kind(tag_t instance);
