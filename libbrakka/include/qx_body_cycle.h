// Walks over the solid bodies a part holds: its own bodies and, seen from the part, the
// occurrences of bodies of other loaded parts in its assembly tree; strategies say whether the
// walk looks into other parts, how an occurrence is named and which occurrences are skipped.
#pragma once

#include <brakka_export.h>

using tag_t = unsigned int;

// Called with the body (or body occurrence), its entity type 70, subtype 0 and the caller's data;
// true stops the walk.
using QX_body_visit_fn = bool (*)(tag_t body, int type, int subtype, void* data);

namespace Kora {
class OCC_shadow_part;
}

namespace Kora::Part {

class BRAKKA_EXPORT IBodyCycleStrategy {
 public:
  virtual ~IBodyCycleStrategy() = default;
  virtual bool LookIntoOtherParts() const = 0;
  virtual tag_t AskShadowPartTag() const = 0;
  // The tag to report for a body occurrence.
  virtual tag_t MapOccurrence(tag_t tag) const = 0;
  virtual bool SkipBodyOccurrence(tag_t tag) const = 0;
};

// Seen from a part: always looks into other parts; skips hidden body occurrences. With a shadow
// part, occurrences are reported as their shadow occurrences in it.
class BRAKKA_EXPORT PartCycleStrategy : public IBodyCycleStrategy {
 public:
  explicit PartCycleStrategy(tag_t shadow_part = 0) : shadow_part_(shadow_part) {}
  // The shadow part tag the object reports (null: none).
  explicit PartCycleStrategy(const Kora::OCC_shadow_part* shadow);
  bool LookIntoOtherParts() const override { return true; }
  tag_t AskShadowPartTag() const override { return shadow_part_; }
  tag_t MapOccurrence(tag_t tag) const override;
  bool SkipBodyOccurrence(tag_t tag) const override;

 private:
  unsigned int shadow_part_;
};

// Seen from a drawing view: looks into other parts only for a view, through the view's shadow
// part when it shows one; hidden occurrences are kept only when the view needs them (a section
// member view of an older version whose parent is a facet view that needs components loaded).
class BRAKKA_EXPORT ViewCycleStrategy : public IBodyCycleStrategy {
 public:
  explicit ViewCycleStrategy(tag_t view);
  bool LookIntoOtherParts() const override { return view_ != 0; }
  tag_t AskShadowPartTag() const override { return part_.AskShadowPartTag(); }
  tag_t MapOccurrence(tag_t tag) const override { return part_.MapOccurrence(tag); }
  bool SkipBodyOccurrence(tag_t tag) const override;
  bool NeedsHiddenBodies() const { return needs_hidden_bodies_; }

 private:
  bool needs_hidden_bodies_ = false;
  PartCycleStrategy part_;
  unsigned int view_;
};

}  // namespace Kora::Part

// The view form (view 0: the part alone) and the form with a strategy of the caller's.
BRAKKA_EXPORT void QX_for_all_bodies_in_part(tag_t part, bool include_subtype_1, QX_body_visit_fn visit, void* data,
                                             tag_t view);
BRAKKA_EXPORT void QX_for_all_bodies_in_part(tag_t part, bool include_subtype_1, QX_body_visit_fn visit, void* data,
                                             const Kora::Part::IBodyCycleStrategy& strategy);
// The shadow form: occurrences of bodies of other parts are reported as shadow occurrences in the
// shadow part (null: as themselves).
BRAKKA_EXPORT void QX_for_all_bodies_in_part(tag_t part, bool include_subtype_1, QX_body_visit_fn visit, void* data,
                                             const Kora::OCC_shadow_part* shadow);
