// Checks of solid entities for the object manager's checks of a part: a solid body, face, edge or
// occurrence against the record manager, its kernel entity, the kernel tag table, its body's element
// sets, the kernel's own face and edge lists and body check, and the display data it shares with
// its body. Findings go to the check control as messages; the checks never raise.
#pragma once

#include <brakka_export.h>
#include <kora/om_check_control.h>

namespace Kora::Solid {
class Topol;
class Body;
}  // namespace Kora::Solid

// The words of a kernel topology class in messages ("a face", ... "unknown").
BRAKKA_EXPORT const char* es_topol_class_word(int kernel_class);
// The words of a kernel entity family of the older interface ("geometry", "topology",
// "associated data", "unknown").
BRAKKA_EXPORT const char* es_kernel_category_word(int category);

// A solid entity against the record manager, its kernel entity of the expected class and the
// kernel tag table.
BRAKKA_EXPORT OM_check_status_t ES_check_solid_object(Kora::Solid::Topol* object, OM_check_control_s* control,
                                                      int expected_class);
// A body: the entity checks, its element sets, its kernel faces and edges, the kernel's body check.
BRAKKA_EXPORT OM_check_status_t ES_check_body(Kora::Solid::Body* body, OM_check_control_s* control, void* client_data);
// A face (subtype 2, class 5004) or edge (subtype 3, class 5002) and the bodies connected to it.
BRAKKA_EXPORT OM_check_status_t ES_check_subbody(OM_check_control_s* control, Kora::Solid::Topol* object, int subtype,
                                                 int expected_class);
// An occurrence of a solid entity of the subtype and the occurrences connected to it.
BRAKKA_EXPORT OM_check_status_t ES_check_solid_occurrence(unsigned int occurrence, int subtype,
                                                          OM_check_control_s* control);
