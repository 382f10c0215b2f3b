// The tag table: tags of live objects, their pointers and the table's own check.
#include <kora/error.h>
#include <kora/syslog.h>
#include <kora/tag.h>

#include <string>

#include "om_internal.h"

using Kora::OM::detail::Access;
using Kora::OM::detail::Entry;
using Kora::OM::detail::Manager;

Kora::OM::Object* TAG_ask_pointer_of_tag(tag_t tag) {
  // Asked of nearly every object the host and the library meet: the table is read in place (the
  // manager is never destroyed, so its table stays where it is).
  static const std::vector<Entry*>& tags = Manager::Get().Tags();
  // Tags past the end of the table and slots without an entry both give null, so any number may be
  // asked about.
  Entry* entry = tag < tags.size() ? tags[tag] : nullptr;
  return entry ? entry->object : nullptr;
}

tag_t TAG_ask_tag_of_pointer(const Kora::OM::Object* object) {
  Entry* entry = Manager::Get().EntryOfPointer(object);
  return entry ? entry->tag : NULL_TAG;
}

// An object standing in as a stub has an entry and a live tag, yet counts as not loaded.
bool TAG_ask_tag_loaded(tag_t tag) {
  Entry* entry = Manager::Get().EntryOfTag(tag);
  return entry != nullptr && entry->cls->id != Kora::OM::StubClassId;
}

// Tells whether the tag was ever given out, not whether its object still exists: deleted tags up
// to the last one also give true.
bool TAG_allocated_tag(tag_t tag) { return tag != NULL_TAG && tag <= Manager::Get().LastTag(); }

tag_t TAG_ask_last_allocated_tag() { return Manager::Get().LastTag(); }

int TAG_ask_live_tag_count() { return static_cast<int>(Manager::Get().LiveCount()); }

// Walks the whole table, writes every fault to the system log and raises one internal error at the
// end, so a single run shows all the damage. With report set it also logs the totals.
void TAG_validate_world(bool report) {
  Manager& m = Manager::Get();
  int faults = 0;
  size_t live = 0;
  const auto& tags = m.Tags();
  // Slot 0 belongs to NULL_TAG and must stay empty; the loop below therefore starts at 1.
  if (!tags.empty() && tags[0] != nullptr) {
    SYSLOG_write("TAG_validate_world: the null tag names an object\n");
    ++faults;
  }
  for (size_t tag = 1; tag < tags.size(); ++tag) {
    Entry* entry = tags[tag];
    if (entry == nullptr) continue;
    ++live;
    std::string where = "TAG_validate_world: tag " + std::to_string(tag);
    if (entry->tag != tag) {
      SYSLOG_write((where + " holds the object of tag " + std::to_string(entry->tag) + "\n").c_str());
      ++faults;
    }
    // The way back is kept twice, in the manager's pointer look-up and in the object's own link,
    // and both must lead to this entry.
    if (m.EntryOfPointer(entry->object) != entry || Access::EntryOf(entry->object) != entry) {
      SYSLOG_write((where + ": its object does not lead back to it\n").c_str());
      ++faults;
    }
  }
  // The manager keeps its own live count, which has to agree with the slots counted here.
  if (live != m.LiveCount()) {
    SYSLOG_write(("TAG_validate_world: " + std::to_string(m.LiveCount()) + " objects but " + std::to_string(live) +
                  " live tags\n")
                     .c_str());
    ++faults;
  }
  if (report) {
    SYSLOG_write(
        ("TAG_validate_world: " + std::to_string(m.LastTag()) + " tags allocated, " + std::to_string(live) + " live\n")
            .c_str());
  }
  // Comes after the log lines so that they are written before the error is raised.
  if (faults > 0) ERROR_internal(__FILE__, __LINE__, "TAG_validate_world found %d faults", faults);
}
