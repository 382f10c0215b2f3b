// The PMI link manager of the annotation module: which PMI object of one part takes its place from
// an object of another part, under what name, and the links the other way round.
#pragma once

#include <kora/annot.h>
#include <kora/om.h>
#include <kora/tag.h>

namespace Kora::Annot {

class LinkManager {
 public:
  // Links the PMI object (a live PMI entity, Link::DoesObjectSupportLinking) to its source under the
  // name; the module root tracks the link from then on (TrackPmiLink). False, nothing changed, for a
  // PMI object that cannot link or a dead source.
  bool CreateLink(tag_t pmi, tag_t source, const char* name);
  // The live source of the object's link; 0 for none.
  tag_t AskLinkSource(tag_t pmi) const;
  // The name of the object's link, valid until the link changes; null for none. `form` 0 is the
  // name as given; this host keeps no other form.
  const char* AskName(tag_t pmi, int form) const;
  // Ends the object's link (the source is forgotten and the root stops tracking it); false when
  // it had none.
  bool BreakLink(tag_t pmi);
  // The first linked test: the object has a link with a live source.
  bool IsLinked(tag_t pmi) const;
  // The second linked test: the module root tracks a PMI link of the object (a link whose source
  // is gone or was never named here still counts).
  bool IsTrackedLink(tag_t pmi) const;
  // Inserts into the set every live PMI object linked to the object; true when any was.
  bool AskReverseLinks(tag_t object, OM::Set* links) const;
  // The PMI objects of the part that link to other parts, ascending by tag, as a count and a new SM
  // array the caller frees (null for none): those with a live source, and with `tracked_too` also
  // those whose link the root tracks without one.
  int AskInterpartPmiObjects(tag_t part, bool tracked_too, tag_t** objects) const;
};

}  // namespace Kora::Annot

// The link manager of the module root; null for a null root.
Kora::Annot::LinkManager* ANNOT_ask_link_manager(const Kora::Annot::ModuleRoot* root);
