// Registered object checkers and the checks of a part's objects through them.
#include <kora/error.h>
#include <kora/om_check_control.h>
#include <kora/part.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace {

struct Checker {
  OM_object_checker_fn_t fn = nullptr;
  // Only the pointer is kept and handed to fn at each call, so what it points to must live as long
  // as the registration.
  void* client_data = nullptr;
};

// By class name: a class may register after its checker.
std::map<std::string, Checker>& Checkers() {
  // Made at the first call, so checkers can be registered during static initialization whatever
  // the order of the modules.
  static std::map<std::string, Checker> checkers;
  return checkers;
}

// The result points into the map and stays valid while other classes are added, until this class's
// checker is unregistered.
const Checker* CheckerOf(const Kora::OM::Object* object) {
  const auto& checkers = Checkers();
  if (checkers.empty()) return nullptr;
  // The nearest class with a checker: the object's own class, then its superclasses.
  const Checker* best = nullptr;
  int best_depth = -1;
  for (const auto& [name, checker] : checkers) {
    const Kora::OM::ClassIdentifier class_id = OM_lookup_class(name.c_str());
    if (class_id == 0 || !object->IsOfClass(class_id)) continue;
    int depth = 0;
    // Depth counts the classes from this one up to the root. All candidates lie on the object's
    // own superclass chain, so the deepest is the nearest: for C under B under A, checkers on A
    // (1) and B (2) give B for an object of C.
    for (Kora::OM::ClassIdentifier c = class_id; c != 0; c = OM_ask_superclass(c)) ++depth;
    if (depth > best_depth) {
      best = &checker;
      best_depth = depth;
    }
  }
  return best;
}

}  // namespace

void OM_check_message(OM_check_control_s* control, const char* format, ...) {
  va_list args;
  va_start(args, format);
  char buffer[2048];
  // Longer messages are cut to 2047 characters. The text is logged even when control is null.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  ERROR_lprintf("OM check: %s\n", buffer);
  if (control != nullptr) control->messages.emplace_back(buffer);
}

// Relies on the status values growing with severity.
OM_check_status_t OM_escalate_status(OM_check_status_t a, OM_check_status_t b) { return std::max(a, b); }

// A second registration for a class replaces the first, a null checker removes it, and a null or
// empty name is ignored.
void OM_register_object_checker(const char* class_name, OM_object_checker_fn_t checker, void* client_data) {
  if (class_name == nullptr || *class_name == '\0') return;
  if (checker == nullptr) {
    Checkers().erase(class_name);
  } else {
    Checkers()[class_name] = Checker{checker, client_data};
  }
}

// OM_check_ok is also the answer for null and for an object whose classes have no checker, so it
// does not prove that anything was checked.
OM_check_status_t OM_check_object(Kora::OM::Object* object, OM_check_control_s* control) {
  const Checker* checker = object != nullptr ? CheckerOf(object) : nullptr;
  return checker == nullptr ? OM_check_ok : checker->fn(object, control, checker->client_data);
}

OM_check_status_t OM_check_part_objects(tag_t part, OM_check_control_s* control) {
  if (!PART_is_part(part)) {
    ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  }
  std::vector<tag_t> tags;
  for (Kora::OM::Object* object : OM_ask_objects_of_part(part)) tags.push_back(object->askTag());
  // Tags are kept rather than pointers, as each is looked up again before use; sorting them makes
  // the checks and their messages run in tag order.
  std::sort(tags.begin(), tags.end());
  OM_check_status_t status = OM_check_ok;
  for (tag_t tag : tags) {
    // A check never deletes, but an earlier object's checker may have asked what loads or goes.
    Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
    if (object == nullptr) continue;
    status = OM_escalate_status(status, OM_check_object(object, control));
  }
  return status;
}

namespace {

// Counts distinct top objects, not references: with referencers under the object's own top, twice
// under A and once under B, the answer is 2. Without any_class, a class_id of 0 matches nothing
// and gives 0.
int CountReferencingTops(const Kora::OM::Object* object, Kora::OM::ClassIdentifier class_id, bool any_class) {
  std::set<const Kora::OM::Object*> tops;
  const Kora::OM::Object* own = OM_ask_top_object(object);
  for (const Kora::OM::Object* referencer : OM_ask_referencing_objects(object)) {
    const Kora::OM::Object* top = OM_ask_top_object(referencer);
    if (top != own && (any_class || (class_id != 0 && top->IsOfClass(class_id)))) tops.insert(top);
  }
  return static_cast<int>(tops.size());
}

}  // namespace

int OM_count_referencing_top_objects(const Kora::OM::Object* object) { return CountReferencingTops(object, 0, true); }

int OM_count_referencing_top_objects(const Kora::OM::Object* object, Kora::OM::ClassIdentifier class_id) {
  return CountReferencingTops(object, class_id, false);
}
