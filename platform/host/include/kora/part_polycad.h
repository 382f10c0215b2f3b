// What the host keeps of parts that multi-CAD loads make: the flag that holds back the clean-up of a
// transient part's unresolved references until its overrides exist, whether a loaded assembly
// instances a part, the part-read notification, and the regeneration of part occurrences and of the
// visibility of their entity occurrences once a part's data are complete.
#pragma once

#include <kora/tag.h>

// The part's pending flag of override creation (a session fact; a closed part's goes).
void PART_set_pending_polycad_overrides_creation(tag_t part, bool pending);
bool PART_is_pending_polycad_overrides_creation(tag_t part);

// Whether a loaded part has an instance (a component) of the occurrence part: a loaded assembly
// instances it.
bool OCC_occ_part_has_parent_instance(tag_t occ_part);

// Tells the host a part has been read completely: raises PART_notify_part_read_reason (call data:
// the part's tag_t*).
void PART__notify_part_read(tag_t part);
extern const int PART_notify_part_read_reason;

// The visibility of the entity occurrences of a part occurrence is worked out again, and part
// occurrences (those whose flag is true) are regenerated. This host's occurrences follow their parts
// on every ask, so both only count what they were asked for (tests read the counts).
void OCC__recalculate_ent_occ_visibility(tag_t part_occ);
void OCC_regen_part_occurrences(int count, const tag_t* part_occs, const bool* flags);
int OCC__ask_visibility_recalculations();
int OCC__ask_regenerated_part_occs();

// Forgets the flags and counts (tests).
void PART__reset_polycad_state();
