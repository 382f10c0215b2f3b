// Override promotions of assemblies: in a context part, a body of the context part (the result)
// stands for a body occurrence of a component (the source) seen from that context; a promotion
// without a result is consumed and removes the source body from the context. Also the occurrence the
// host establishes for a body of a part occurrence, the top-most promotion of a body in an assembly,
// and the context state saver that runs a function with another work part.
#pragma once

#include <kora/tag.h>

#include <functional>
#include <set>
#include <vector>

constexpr int PROM_ERR_BAD_OVERRIDE_SOURCE = 884006;  // the source is no live entity occurrence
constexpr int PROM_ERR_BAD_OVERRIDE_RESULT = 884007;  // the result is no live body of the context part

struct PROM_override_promotion_s {
  tag_t context_part;  // the result's part, or the work part for a consumed promotion
  tag_t source;        // the body occurrence
  tag_t result;        // NULL_TAG for a consumed promotion
};

// Makes the override promotion; answers 0 or one of the codes above. The context of a promotion with
// a result is the result's part, of a consumed one the work part; a source promoted again in the same
// context is promoted anew. A promotion with a result is one of the promotion model (kora/prom.h): the
// result is a promotion of the source's body through the source's part occurrence, so the queries of
// promotions see it. A source that shows a promotion of the context (its promoted occurrence) stands
// for that promotion's base, so that a body the context has promoted already is promoted anew. A
// source of any other body of the context itself, or a result that is already the promotion of
// another body, is refused. Session facts: a closed context part's go.
int PROM_create_override_promotion(tag_t source, tag_t result);
// The override promotions made in the context part, in the order made.
std::vector<PROM_override_promotion_s> PROM_ask_override_promotions(tag_t context_part);
// The bodies of the part occurrence's part that override promotions took out of the part
// occurrence: those a live result stands for and those consumed. What a component shows
// (OCC_cycle_ents_in_part_occ) leaves them and their faces and edges out; the same part seen
// through another part occurrence still shows them.
std::set<tag_t> PROM_ask_bodies_taken_out_by_overrides(tag_t part_occ);
// The top-most promotion of the body in the assembly of the part occurrence's tree (a promotion of
// the body, or of a promotion of it, that lies in the tree's root part); NULL_TAG when none.
tag_t PROM_ask_top_prom_of_solid_in_assy(tag_t body, tag_t part_occ);
// The occurrence of the entity in the part occurrence, made when missing, with the visibility its
// component shows (this host shows every occurrence it makes); for a promotion of the part
// occurrence's root part, its promoted occurrence there (Kora::OCC::CreatePromotedOccurrence).
tag_t OCC_establish_occ_setting_vis(tag_t part_occ, tag_t entity);
// Forgets every override promotion (tests).
void PROM__reset_override_promotions();

namespace Kora::Part::Context {
// Keeps the work part of its creation and puts it back when it goes.
class CoreContextStateSaver {
 public:
  CoreContextStateSaver();
  ~CoreContextStateSaver();
  CoreContextStateSaver(const CoreContextStateSaver&) = delete;
  CoreContextStateSaver& operator=(const CoreContextStateSaver&) = delete;
  // Runs the function with the part as the work part (set quietly).
  void ExecuteWithWorkPart(tag_t part, const std::function<void()>& function);

 private:
  tag_t work_part_;
};
}  // namespace Kora::Part::Context
