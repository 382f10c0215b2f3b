// The silhouette entity class and its registration with the object manager.
#include <entity/solid_silhouette.h>
#include <kora/display_update.h>
#include <kora/dynamic_methods.h>
#include <kora/error.h>
#include <kora/layer_manager.h>
#include <kora/rm_entity_ops.h>
#include <kora/rm_records.h>

namespace Kora {

// Registers the silhouette class with the object manager during static initialization and supplies
// its overrides. The registrant passes the creation callback and the address of the class id,
// while a separate hook hands over the class constructor, which ties the layer question to that
// id. Update notices go through the base class first and then the silhouette's own handling, both
// sharing the caller's propagate flag.
OM::ClassIdentifier ES_silhouetteClassId = 0;

namespace {

OM::Object* CreateES_silhouetteCallback(void* memory, OM::ClassIdentifier class_id, void* argument) {
  return OM::Object::CustomConstructObjectFunction<ES_silhouette>(memory, class_id, argument);
}
const char* const kAliases[] = {"ES_silhouette"};
const char* const kGroupAliases[] = {"ES_solids"};

// The alias arrays and the class id are passed by address, so they have to keep static storage.
OM::ClassRegistration SilhouetteRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::ES_silhouette";
  r.alias_count = 1;
  r.aliases = kAliases;
  r.class_id = &ES_silhouetteClassId;
  r.class_number = 1;
  r.superclass = "Kora::RM_transient_object";
  r.schema_module = "Kora::ES_solids";
  r.module_name_count = 1;
  r.module_names = kGroupAliases;
  r.create = CreateES_silhouetteCallback;
  r.size = OM::Object::SizeOfObjectFunction<ES_silhouette>;
  return r;
}

OM::ClassRegistrant g_silhouette_registrant(SilhouetteRegistration());

// Adapts the member function to a plain callback. The cast is unchecked, so this may be registered
// only for the silhouette class id.
void SilhouetteCanMoveLayer(OM::Object* self, int layer, int* answer) {
  static_cast<ES_silhouette*>(self)->CanMoveLayer(layer, answer);
}

// Hands the class constructor to the host, which runs it once the class is registered.
struct ConstructorHook {
  ConstructorHook() { OM::AddClassConstructor("Kora::ES_silhouette", ES_silhouette_ClassConstructor); }
} g_constructor_hook;

}  // namespace

void ES_silhouette_ClassConstructor(int reason) {
  if (reason != OM::CLASS_CONSTRUCTION_REASON) return;
  Display::LayerManager::CanMoveLayer::Register(ES_silhouetteClassId, Display::LayerManager::CanMoveLayerMethod,
                                                SilhouetteCanMoveLayer);
}

void ES_silhouette::condemn() {
  ERROR_internal(__FILE__, __LINE__, "Attempt to condemn object of class %s", OM_ask_class_name(askClassId()));
}

// The order matters: the silhouette's handling reads the flag as the base class left it and may
// then clear it.
void ES_silhouette::notify_on_update(OM::Object* referencer, const OM::AttributeId& attribute, OM::Object* referenced,
                                     unsigned changed_flags, bool* propagate) {
  RM_transient_object::notify_on_update(referencer, attribute, referenced, changed_flags, propagate);
  implement_notify_on_update(referencer, attribute, referenced, changed_flags, propagate);
}

void ES_silhouette::CanMoveLayer(int layer, int* answer) const {
  (void)layer;
  *answer = ES_SILHOUETTE_CANNOT_MOVE_LAYER;
}

void ES_silhouette::implement_notify_on_update(OM::Object* referencer, const OM::AttributeId& attribute,
                                               OM::Object* referenced, unsigned changed_flags, bool* propagate) {
  // A flag already cleared by the base class ends the handling here, so du538 is not called.
  if (!HasAnyMajorFlags(changed_flags) || !*propagate) return;
  const int code = RM_ask_record_type_code_of_referencer(referencer, attribute, referenced);
  if (code == ES_SILHOUETTE_REFERENCER_TAG_729) {
    *propagate = false;
  } else if (code == ES_SILHOUETTE_REFERENCER_TAG_561) {
    // du538 takes addresses, so both tags are held in locals, the changed object's first.
    const tag_t changed = referenced->askTag();
    const tag_t silhouette = askTag();
    du538(&changed, &silhouette);
    *propagate = false;
  }
}

}  // namespace Kora
