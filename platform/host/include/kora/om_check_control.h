// Checks of a part's objects with a check control: the modules whose classes have consistency
// rules of their own register a checker per class; a check of a part runs, for every live object of
// the part, the checker of its nearest registered class, collects the checkers' messages and
// answers the most severe status found.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

#include <string>
#include <vector>

// Statuses of a check, in order of severity.
enum OM_check_status_t : int {
  OM_check_ok = 0,
  OM_check_inconsistent_display = 4,  // a display difference between related objects
  OM_check_fault = 5,
};

// Receives the messages of the checks.
struct OM_check_control_s {
  std::vector<std::string> messages;
};

// Adds a message (printf-style) to the control; also written to the system log.
void OM_check_message(OM_check_control_s* control, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The more severe of the two statuses.
OM_check_status_t OM_escalate_status(OM_check_status_t a, OM_check_status_t b);

// How many distinct top objects (OM_ask_top_object) of other objects refer to the object.
int OM_count_referencing_top_objects(const Kora::OM::Object* object);
// The same, counting only top objects of the class or its subclasses (none for class 0).
int OM_count_referencing_top_objects(const Kora::OM::Object* object, Kora::OM::ClassIdentifier class_id);

// A checker of the objects of a class and its subclasses.
using OM_object_checker_fn_t = OM_check_status_t (*)(Kora::OM::Object* object, OM_check_control_s* control,
                                                     void* client_data);
// Registers the checker of the class of that name (the class may register later); a later
// registration for the same class replaces the earlier one, a null function removes it.
void OM_register_object_checker(const char* class_name, OM_object_checker_fn_t checker, void* client_data);
// Runs the checkers over the live objects of the part in tag order (objects of classes without a
// checker pass); answers the most severe status. A tag that is no part is 645004.
OM_check_status_t OM_check_part_objects(tag_t part, OM_check_control_s* control);
// The checker status of one object (OM_check_ok when its class has none).
OM_check_status_t OM_check_object(Kora::OM::Object* object, OM_check_control_s* control);
