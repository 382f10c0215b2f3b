// Silhouette entities (entity type 70, subtype 4): display-only entities of a solid body that
// are never condemned, report deletion more strongly, stay on their layer and bring themselves up
// to date when the object they outline changes.
#pragma once

#include <brakka_export.h>
#include <kora/rm_transient.h>

namespace Kora {

class BRAKKA_EXPORT ES_silhouette : public RM_transient_object {
 public:
  ES_silhouette(OM::ClassIdentifier class_id, void* argument) : RM_transient_object(class_id, argument) {}

  // The record manager's answer for an entity, `rm_answer`, made stronger: 1 becomes 2.
  static int can_delete(int rm_answer) { return rm_answer == 1 ? 2 : rm_answer; }
  // The record manager's deletion question: the entity's answer made stronger.
  int can_delete() override { return can_delete(RM_transient_object::can_delete()); }
  // A silhouette is never condemned: an internal error.
  void condemn() override;
  // The record manager's update notice: the entity's own handling, then the silhouette's.
  void notify_on_update(OM::Object* referencer, const OM::AttributeId& attribute, OM::Object* referenced,
                        unsigned changed_flags, bool* propagate) override;
  // The layer manager's question: the answer is 3515012 whatever the layer.
  void CanMoveLayer(int layer, int* answer) const;
  // After an object it refers to changed: with a major change and propagation on, a reference
  // through the record of code 0x4015b21 stops the propagation, one through 0x8014621 updates the
  // silhouette's display (du538) and stops it; others leave it on.
  void implement_notify_on_update(OM::Object* referencer, const OM::AttributeId& attribute, OM::Object* referenced,
                                  unsigned changed_flags, bool* propagate);
};

extern BRAKKA_EXPORT OM::ClassIdentifier ES_silhouetteClassId;

// The class constructor: for the class-construction reason (0) it registers the silhouette's
// CanMoveLayer with the host's dynamic methods (a second registration is the host's
// duplicate-method error); other reasons do nothing. The host runs it once the class is known.
BRAKKA_EXPORT void ES_silhouette_ClassConstructor(int reason);

constexpr int ES_SILHOUETTE_CANNOT_MOVE_LAYER = 3515012;
constexpr int ES_SILHOUETTE_REFERENCER_TAG_729 = 0x4015b21;
constexpr int ES_SILHOUETTE_REFERENCER_TAG_561 = 0x8014621;

}  // namespace Kora
