// Sketches: a feature record whose parameter object ("Kora::SKETCH_PARMS") lists the curves of the
// sketch and which of them are reference curves (construction geometry the sketch does not use for
// its profile), and the look-up of a feature's parameter object.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

#include <vector>

constexpr int SKETCH_ERR_NOT_SKETCH = 656160;  // the tag names no sketch feature
constexpr int SKETCH_ERR_BAD_CURVE = 656161;   // no entity, an entity of another part, or a curve already in the sketch

namespace Kora {

extern OM::ClassIdentifier FREC_parmsClassId;
extern OM::ClassIdentifier SKETCH_PARMSClassId;

// The parameter object of a feature record: it names the feature it belongs to and is deleted with it.
class FREC_parms : public OM::StorableObject {
 public:
  FREC_parms(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}
  // The distance tolerance the feature was built to, when its parameters have one.
  virtual bool AskDistanceTolerance(double* tolerance) const {
    (void)tolerance;
    return false;
  }
  // Puts right what the parameters find wrong in the feature's own outputs (FREC_repair); most
  // parameters have nothing to repair.
  virtual void Repair(bool update) { (void)update; }
  tag_t feature = NULL_TAG;
  // The selection-intent collectors and sections the feature takes its inputs through
  // (kora/selection_intent.h).
  OM::TagVla selection;
  static OM::AttributeId featureAttId, selectionAttId;
};

class SKETCH_PARMS : public FREC_parms {
 public:
  SKETCH_PARMS(OM::ClassIdentifier class_id, void* argument) : FREC_parms(class_id, argument) {}
  std::vector<tag_t> AskCurves() const;
  // A deleted curve leaves the sketch's lists.
  void on_reference_deleted(OM::Object*, const OM::AttributeId&, OM_deleted_ref_action_t* action) override {
    *action = OM_deleted_ref_remove_element;
  }
  OM::TagVla curves;
  OM::TagVla references;  // the reference curves among them
  static OM::AttributeId curvesAttId, referencesAttId;
};

namespace Sketch {
// An object that is the context of a sketch (found through
// GetInterfaceByName("Kora::Sketch::ISketchContext")): whether the sketch may be browsed from it.
class ISketchContext : public OM::IBaseOMInterface {
 public:
  virtual bool IsSketchBrowsable() const = 0;

 protected:
  ~ISketchContext() override = default;
};
}  // namespace Sketch

}  // namespace Kora

// A sketch feature named `name` in the part (a loaded part, else PART_ERR_NOT_A_PART) with an
// empty parameter object.
tag_t SKETCH_create(tag_t part, const char* name);
// Adds a curve entity of the sketch's part to the sketch, as a reference curve when asked.
void SKETCH_add_curve(tag_t sketch, tag_t curve, bool reference);
// The sketches whose curves include the entity, in the order their parameter objects refer to it;
// none for an entity of no sketch or a tag that names nothing.
std::vector<tag_t> ES_find_sketch_of_member(tag_t entity);
// The parameter object of a feature record; null for a feature without one or another tag.
Kora::OM::Object* FREC_ask_parms_of_frec(tag_t feature);
// True when the curve is one of the sketch's reference curves.
bool SKET_is_reference(const Kora::SKETCH_PARMS* sketch, tag_t curve);
