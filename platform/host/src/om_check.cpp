// Consistency checks of the object manager (objects, references, classes), its memory statistics,
// watched objects and the tag-watch hook.
#include <kora/om_check_control.h>
#include <kora/part.h>
#include <kora/syslog.h>

#include <map>
#include <string>
#include <vector>

#include "om_internal.h"

namespace {

using Kora::OM::detail::Access;
using Kora::OM::detail::AttributeDef;
using Kora::OM::detail::ClassDef;
using Kora::OM::detail::Entry;
using Kora::OM::detail::Manager;

std::string Name(const Entry* e) { return e->cls->name + " " + std::to_string(e->tag); }

// Adds findings to faults instead of raising, so one run reports the damage of all objects
// together. It also counts in expected how often e refers to each target; OM_check_world needs
// every object counted before it can compare these counts with the back references.
void CheckObject(Manager& m, Entry* e, std::vector<std::string>& faults,
                 std::map<std::pair<Entry*, Entry*>, int>& expected) {
  if (Access::EntryOf(e->object) != e) faults.push_back(Name(e) + ": the object does not lead back to its entry");
  if (!e->cls->resolved) faults.push_back(Name(e) + ": its class is not resolved");
  if (e->part != NULL_TAG) {
    Entry* part = m.EntryOfTag(e->part);
    if (part == nullptr || !m.IsSubclass(part->cls, Kora::PART_partClassId)) {
      faults.push_back(Name(e) + ": its part " + std::to_string(e->part) + " is not a live part");
    }
  }
  if (e->owner != NULL_TAG && m.EntryOfTag(e->owner) == nullptr) {
    faults.push_back(Name(e) + ": its owner " + std::to_string(e->owner) + " is not alive");
  }
  for (const AttributeDef* def : e->cls->all) {
    std::string where = Name(e) + " attribute \"" + def->name + "\"";
    if (def->IsVariable()) {
      auto* array = static_cast<Kora::OM::VariableObject*>(Kora::OM::detail::AttributeAddress(e->object, *def));
      // An array bound elsewhere is reported and its elements are not read. Its references are
      // then missing from expected, so the same damage can also show up as a back reference
      // finding.
      if (Access::Owner(array) != e->object || Access::Def(array) != def) {
        faults.push_back(where + ": the array is not bound to its object");
        continue;
      }
    }
    // From here fixed and variable attributes are treated alike, as a first element and a count,
    // stepping by element_size. The checker depends on the kind alone, so it is looked up once per
    // attribute.
    auto [first, count] = Kora::OM::detail::Elements(e->object, *def);
    auto checker = m.value_checkers.find(def->kind);
    for (int i = 0; i < count; ++i) {
      const void* element = static_cast<const char*>(first) + i * def->element_size;
      if (def->IsTextKind()) {
        const char* text = *static_cast<char* const*>(element);
        if (text != nullptr && !m.IsManagedText(text))
          faults.push_back(where + ": holds a text the manager did not make");
      } else if (def->kind == OM_ATT_REFERENCE) {
        Kora::OM::Object* target = *static_cast<Kora::OM::Object* const*>(element);
        // The pointer is looked up among the entries and printed as a number, so the finding
        // itself reads nothing from the target. Null is a valid empty reference.
        if (target != nullptr && m.EntryOfPointer(target) == nullptr) {
          faults.push_back(where + ": refers to &" + std::to_string(reinterpret_cast<uintptr_t>(target)) +
                           ", which is not a live object");
        }
      } else if (def->kind == OM_ATT_TAG) {
        tag_t tag = *static_cast<const tag_t*>(element);
        // Only tags beyond the last allocated one are findings: with a last tag of 100, tag 100
        // passes and 101 is reported. The tag of an object deleted since passes too.
        if (tag > m.LastTag()) faults.push_back(where + ": holds tag " + std::to_string(tag) + ", never allocated");
      }
      if (def->IsReferenceKind()) {
        // Two elements of e that name the same target make the count 2. An element that leads to
        // no entry is not counted.
        if (Entry* target = Kora::OM::detail::ReferencedEntry(*def, element)) expected[{e, target}]++;
      }
      // OM_set_attribute_value_checker stores what it is given, null included, so a kind can be in
      // the map without a function to call.
      if (checker != m.value_checkers.end() && checker->second != nullptr &&
          !checker->second(e->object, Access::IdOf(def), element)) {
        faults.push_back(where + ": the value checker of kind " + std::to_string(def->kind) + " refuses element " +
                         std::to_string(i));
      }
    }
  }
}

// The findings go to the log before the raise, since nothing after ERROR_raise runs; the error
// itself only points to the log. The text is chosen by the check's name, so a new caller with
// another name would get the "check world" wording.
[[noreturn]] void Fail(const char* check, const std::vector<std::string>& faults) {
  for (const std::string& f : faults) SYSLOG_write((std::string(check) + ": " + f + "\n").c_str());
  ERROR_raise(__FILE__, __LINE__, OM_ERR_CHECK_WORLD, "%s",
              std::string(check) == "OM_verify_world" ? "OM verify world failed - see log file for details"
                                                      : "OM check world failed - see log file for details");
}

}  // namespace

// Works in passes: check each live object and count what it holds, compare those counts with the
// back references, then ask the objects to check themselves. It raises once, after all passes; a
// normal return means there were no findings.
void OM_check_world() {
  Manager& m = Manager::Get();
  std::vector<std::string> faults;
  std::map<std::pair<Entry*, Entry*>, int> expected;  // (holder, target) -> references
  std::vector<Entry*> live;
  for (Entry* e : m.Tags()) {
    if (e == nullptr) continue;
    live.push_back(e);
    CheckObject(m, e, faults, expected);
  }
  for (Entry* target : live) {
    // Each recorded back reference is compared with what the holder was seen to hold. If a holder
    // names the target in 2 elements but the back reference counts 1, that is a finding; a holder
    // that was not seen to refer to it counts as 0.
    target->referrers.ForEach([&](Entry* holder, int count) {
      auto it = expected.find({holder, target});
      int held = it == expected.end() ? 0 : it->second;
      if (held != count) {
        faults.push_back(Name(target) + ": back references from " + Name(holder) + " count " + std::to_string(count) +
                         " but it holds " + std::to_string(held));
      }
      // The pair is erased even when its counts differ, so that it is not reported again below.
      // What stays in expected are references with no back reference at all.
      if (it != expected.end()) expected.erase(it);
    });
  }
  for (auto& [pair, count] : expected) {
    faults.push_back(Name(pair.second) + ": no back reference for the " + std::to_string(count) + " held by " +
                     Name(pair.first));
  }
  for (Entry* e : live) {
    if (auto* methodic = dynamic_cast<Kora::OM::MethodicObject*>(e->object)) {
      OM_check_control_s control;
      // A status other than 0 and the messages are separate findings: a message fails the check
      // even when the status is 0. Each object gets a control of its own, so messages are not
      // mixed between objects.
      int status = methodic->check_validity(&control);
      if (status != 0) faults.push_back(Name(e) + ": check_validity answers " + std::to_string(status));
      // Taken by value because the text is changed. A message of nothing but line breaks becomes
      // empty, as find_first_not_of then answers npos and erase removes everything, but it still
      // counts as a finding.
      for (std::string message : control.messages) {
        // A message may start on a line of its own; the finding names its object first.
        message.erase(0, message.find_first_not_of('\n'));
        faults.push_back(Name(e) + ": " + message);
      }
    }
  }
  if (!faults.empty()) Fail("OM_check_world", faults);
}

// Checks class definitions, not objects. A superclass or reference class that is not registered is
// only logged; resolve errors, missing element sizes and too small object sizes make the call
// raise at the end.
void OM_verify_world() {
  Manager& m = Manager::Get();
  std::vector<std::string> faults;
  for (const auto& cls : m.Classes()) {
    if (!cls->superclass_name.empty() && m.ClassByName(cls->superclass_name.c_str()) == nullptr) {
      // Not damage: the class is usable once its superclass registers.
      SYSLOG_write(
          ("OM_verify_world: class " + cls->name + " waits for its superclass " + cls->superclass_name + "\n").c_str());
      continue;
    }
    // A class that does not resolve becomes a finding, so the classes after it are still checked.
    // Its attributes and size are then skipped.
    try {
      m.Resolve(cls.get());
    } catch (const Kora::Error::Exception& e) {
      faults.push_back(e.askMessage());
      continue;
    }
    for (const auto& def : cls->own) {
      // Elements are addressed by index times element_size, so with a size of 0 they would all
      // share the address of the first.
      if (def->element_size == 0) faults.push_back(cls->name + "::" + def->name + " has no element size");
      if (def->kind == OM_ATT_REFERENCE && !def->element_class.empty() &&
          m.ClassByName(def->element_class.c_str()) == nullptr) {
        SYSLOG_write(("OM_verify_world: " + cls->name + "::" + def->name + " refers to class " + def->element_class +
                      ", which is not registered\n")
                         .c_str());
      }
    }
    // The size is asked only of classes that can be created and are not abstract. A size equal to
    // that of Object passes.
    if (cls->create != nullptr && cls->size != nullptr && (cls->flags & OM_CLASS_FLAG_ABSTRACT) == 0 &&
        cls->size() < sizeof(Kora::OM::Object)) {
      faults.push_back(cls->name + " answers a size smaller than an object");
    }
  }
  if (!faults.empty()) Fail("OM_verify_world", faults);
}

// A caller may pass null for any figure it does not want.
void OM_ask_statistics(uint64_t* in_use, uint64_t* max, uint64_t* undo_in_use, uint64_t* undo_max) {
  const Kora::OM::detail::Statistics& s = Manager::Get().Stats();
  if (in_use != nullptr) *in_use = s.om_in_use;
  if (max != nullptr) *max = s.om_max;
  if (undo_in_use != nullptr) *undo_in_use = s.undo_in_use;
  if (undo_max != nullptr) *undo_max = s.undo_max;
}

void OM_watch_object(const void* object) {
  Entry* entry = Manager::Get().LiveEntry(static_cast<const Kora::OM::Object*>(object));
  // Watching is a flag, not a count: a second call does nothing and logs nothing, and one
  // OM_unwatch_object ends the watch however often it was asked for.
  if (entry->watched) return;
  entry->watched = true;
  SYSLOG_write(("OM: watching " + Name(entry) + "\n").c_str());
}

void OM_unwatch_object(const void* object) {
  Entry* entry = Manager::Get().LiveEntry(static_cast<const Kora::OM::Object*>(object));
  if (!entry->watched) return;
  entry->watched = false;
  SYSLOG_write(("OM: no longer watching " + Name(entry) + "\n").c_str());
}

bool OM_is_object_watched(const void* object) {
  // Unlike the two functions above, this looks the pointer up with EntryOfPointer, and one without
  // an entry is answered with false.
  Entry* entry = Manager::Get().EntryOfPointer(object);
  return entry != nullptr && entry->watched;
}

// There is one hook at a time. The previous one is returned so that the caller can put it back or
// call it from its own; null removes the hook.
OM_tag_watch_fn_t OM_install_tag_watch_fn(OM_tag_watch_fn_t fn) {
  OM_tag_watch_fn_t previous = Manager::Get().tag_watch_fn;
  Manager::Get().tag_watch_fn = fn;
  return previous;
}

// False means that no hook is installed and the request went nowhere; true says only that the hook
// was called.
bool OM_debug_watch_tag(tag_t tag, bool watch) {
  OM_tag_watch_fn_t fn = Manager::Get().tag_watch_fn;
  if (fn == nullptr) return false;
  fn(tag, watch);
  return true;
}
