// Support of the record store, writer, settings and notification tests: parts that are the work
// and display part, assemblies with placed components, value sets of a known body, direct looks at
// a mass record, and a listener that collects the tags a notification reason is raised with.
#pragma once

#include <gtest/gtest.h>
#include <kora/assy.h>
#include <kora/callback.h>
#include <kora/context.h>
#include <kora/masspr_record.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/pman.h>
#include <kora/rm_records.h>
#include <massprops.h>

#include <string>
#include <utility>
#include <vector>

namespace mass_store_test {

// A part that is the work part and the display (root) part.
inline tag_t NewRootPart(const char* name, PART_units_t units = PART_UNITS_MM) {
  const tag_t part = PART_create(name, units);
  CONTEXT_set_work_part_quiet(part);
  CONTEXT_set_display_part(part);
  return part;
}

inline tag_t Holder(tag_t part) { return PART_ask_part_attribute(part); }

// A steel block of 0.1 x 0.05 x 0.02 m at (0.05, 0.025, 0.01), kernel units, every state `state`.
inline MASSPR_props_s Block(MASSPR_cache_e state = MASSPR_cached, double accuracy = 0.99) {
  MASSPR_props_s p;
  MASSPR_init_properties(state, &p);
  p.accuracy = accuracy;
  p.density = 7800.0;
  p.volume[0] = 1e-4;
  p.volume[1] = 1e-9;
  p.mass[0] = 0.78;
  p.mass[1] = 1e-8;
  p.area[0] = 0.017;
  p.area[1] = 1e-9;
  p.cofm[0] = 0.05;
  p.cofm[1] = 0.025;
  p.cofm[2] = 0.01;
  p.cofm[3] = 1e-9;
  const double m = 0.78;
  p.mofi[0] = m * (0.05 * 0.05 + 0.02 * 0.02) / 12;
  p.mofi[1] = m * (0.1 * 0.1 + 0.02 * 0.02) / 12;
  p.mofi[2] = m * (0.1 * 0.1 + 0.05 * 0.05) / 12;
  p.mofi[3] = 1e-5;  // products, so that their signs show
  p.mofi[4] = 2e-5;
  p.mofi[5] = 3e-5;
  p.mofi[6] = 1e-10;
  return p;
}

inline const Kora::MASSPR* Record(tag_t carrier) {
  const int key = MASSPR_RECORD_KEY;
  if (rm503(&carrier, &key) == 0) return nullptr;
  return static_cast<const Kora::MASSPR*>(RM_ask_complex_record(carrier, MASSPR_RECORD_KEY, 1, RM_access_read));
}

inline Kora::MASSPR* WritableRecord(tag_t carrier) {
  return static_cast<Kora::MASSPR*>(RM_ask_complex_record(carrier, MASSPR_RECORD_KEY, 1, RM_access_write));
}

// An assembly part with components of `child`, each placed by a translation (model units) and a
// rotation of `degrees` about z; answers the part occurrences under the assembly's root, in order.
struct Placement {
  double x = 0, y = 0, z = 0, degrees = 0;
};
std::vector<tag_t> AddComponents(tag_t assembly, tag_t child, const std::vector<Placement>& placements);

// Collects the tags a reason is raised with (the reason is made when nobody made it yet).
class ReasonLog {
 public:
  explicit ReasonLog(const char* reason) : reason_(CALLBACK_add_reason(reason)) {
    registered_ = CALLBACK_add_function(reason_, &ReasonLog::Heard, this);
  }
  ~ReasonLog() { CALLBACK_remove_function(registered_); }
  ReasonLog(const ReasonLog&) = delete;
  ReasonLog& operator=(const ReasonLog&) = delete;
  const std::vector<tag_t>& tags() const { return tags_; }
  void clear() { tags_.clear(); }
  int count(tag_t tag) const {
    int n = 0;
    for (tag_t t : tags_) n += t == tag ? 1 : 0;
    return n;
  }

 private:
  static void Heard(int, const void* data, void* self) {
    static_cast<ReasonLog*>(self)->tags_.push_back(*static_cast<const tag_t*>(data));
  }
  int reason_;
  CALLBACK_registered_fn_s registered_{};
  std::vector<tag_t> tags_;
};

// Customer defaults that publish every part-level quantity as attribute and expression, with the
// aliases "<stem>_x" (the centre of mass "Com_x", the principal axes "PAxes_x").
void PublishEverything();

}  // namespace mass_store_test
