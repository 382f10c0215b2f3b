// The factories of solid entities made from a description: each entity entered in its part with
// its display items.
#include <entity/solid_factories.h>
#include <entity/solid_topol.h>
#include <es_solids.h>
#include <kora/part.h>
#include <kora/rm.h>
#include <kora/rm_entity_header.h>

namespace Kora::Solid {

namespace {

template <class T>
T* PseudoLoad(OM::ClassIdentifier class_id, tag_t part, int subtype, const int16_t display[SOLID_DISPLAY_RECORD_SIZE]) {
  auto* object = static_cast<T*>(OM_create_object(class_id));
  const tag_t tag = RM_init_entity_with_subtype(object, part, subtype);
  RM_set_display_data(object, display[0], display[1], display[2], display[3]);
  for (int i = 4; i < SOLID_DISPLAY_RECORD_SIZE; ++i) {
    const int item = i + 1;
    const int value = display[i];
    if (value != 0 || RM_ask_display_item(tag, item) != 0) rmwdsp(&tag, &item, &value);
  }
  return object;
}

}  // namespace

Body* BodyFactory::PseudoLoadObject(tag_t owner, const int16_t display[SOLID_DISPLAY_RECORD_SIZE], int form) {
  Body* body = PseudoLoad<Body>(BodyClassId, owner, ES_SOLID_SUBTYPE_BODY, display);
  OM_set_int(body, Topol::entity_formAttId, static_cast<int16_t>(form));
  return body;
}

SubBody* FaceFactory::PseudoLoadObject(tag_t body, const int16_t display[SOLID_DISPLAY_RECORD_SIZE]) {
  return PseudoLoad<SubBody>(FaceClassId, PART_ask_part_of_object(body), ES_SOLID_SUBTYPE_FACE, display);
}

SubBody* EdgeFactory::PseudoLoadObject(tag_t body, const int16_t display[SOLID_DISPLAY_RECORD_SIZE]) {
  return PseudoLoad<SubBody>(EdgeClassId, PART_ask_part_of_object(body), ES_SOLID_SUBTYPE_EDGE, display);
}

}  // namespace Kora::Solid
