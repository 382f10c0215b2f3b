// Part modules: the module objects of a part, the objects each holds, the module being worked in,
// and the part-module interface the library offers while it is loaded.
#include <kora/error.h>
#include <kora/features.h>
#include <kora/library_callbacks.h>
#include <kora/modelling_tasks.h>
#include <kora/part.h>
#include <kora/part_modules.h>

#include <algorithm>
#include <memory>
#include <typeinfo>

namespace Kora::ModlFeature {

// Groups the objects of a part into modules, which are objects themselves with a name, a kind and
// a list of held tags. An object has no link back to its module: the holder is found among the
// object's referencers, and PARTMODULE_add_object keeps it unique by moving an object rather than
// adding it twice. The active module is a single tag for the session, not one per part. The same
// answers are offered through IPartModuleUtils between the load and unload calls.
OM::ClassIdentifier PART_MODULEClassId = 0;
OM::AttributeId PART_MODULE::nameAttId, PART_MODULE::kindAttId, PART_MODULE::objectsAttId;

namespace {

const OM::AttributeDescriptor kAttributes[] = {
    {&PART_MODULEClassId, &PART_MODULE::nameAttId, "name", nullptr, nullptr, 1, OM_ATT_TEXT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&PART_MODULE::name>},
    {&PART_MODULEClassId, &PART_MODULE::kindAttId, "kind", nullptr, nullptr, 2, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&PART_MODULE::kind>},
    {&PART_MODULEClassId, &PART_MODULE::objectsAttId, "objects", nullptr, nullptr, 3, OM_ATT_TAG, OM_ELEMENTS_VARIABLE,
     0, 0, OM::AccessMember<&PART_MODULE::objects>},
};

// The class is registered during static initialisation. The attribute count is computed from the
// table, so a row added there is registered as well.
OM::ClassRegistrant g_registrant(OM::SchemaClassRegistration(
    "Kora::ModlFeature", "Kora::ModlFeature::PART_MODULE", &PART_MODULEClassId, "Kora::OM::TaggedObject", 0,
    static_cast<int>(sizeof kAttributes / sizeof kAttributes[0]), kAttributes,
    OM::Object::CustomConstructObjectFunction<PART_MODULE>, OM::Object::SizeOfObjectFunction<PART_MODULE>));

PART_MODULE* ModuleOf(tag_t tag) {
  return tag == NULL_TAG ? nullptr : OM::TagToTypedPointer<PART_MODULE>(tag, PART_MODULEClassId);
}

PART_MODULE* CheckedModule(tag_t tag) {
  PART_MODULE* module = ModuleOf(tag);
  if (module == nullptr) ERROR_raise(__FILE__, __LINE__, PARTMODULE_ERR_NOT_MODULE, "Tag %u is no part module", tag);
  return module;
}

// The module holding the object itself, found through the object's referencers.
PART_MODULE* HolderOf(tag_t object) {
  const OM::Object* pointer = object != NULL_TAG ? TAG_ask_pointer_of_tag(object) : nullptr;
  if (pointer == nullptr) return nullptr;
  // Other kinds of referencer are passed over. The first module found is the answer, which relies
  // on an object being held by one module at a time.
  for (OM::Object* referencer : OM_ask_referencing_objects(pointer)) {
    if (referencer->IsOfClass(PART_MODULEClassId)) return static_cast<PART_MODULE*>(referencer);
  }
  return nullptr;
}

tag_t g_active = NULL_TAG;

// The feature that made an object holds it inside its module.
tag_t MakingFeatureOf(tag_t object) {
  // A feature is not looked up as something made, so it is placed only by its own module.
  if (object == NULL_TAG || FREC_is_frec(object)) return NULL_TAG;
  tag_t parents[2] = {NULL_TAG, NULL_TAG};
  MODL_ask_parent_frec(object, parents);
  return parents[0];
}

class PartModuleUtils : public IPartModuleUtils {
 public:
  tag_t AskActiveModule() const override { return PARTMODULE_ask_active_module(); }
  bool IsDesignGroup(tag_t module) const override {
    const PART_MODULE* m = ModuleOf(module);
    return m != nullptr && m->kind == PARTMODULE_kind_design_group;
  }
  bool IsPartModuleUsed(tag_t part) const override { return !PARTMODULE_ask_modules(part).empty(); }
  // Suppose feature 40 made body 50. If module 7 holds the feature, the answer is 7 even when
  // module 9 holds the body; if no module holds the feature, the answer is 9. In both cases
  // containing receives 40, so it does not tell which way the answer was found.
  tag_t AskModuleOfObject(tag_t object, tag_t* containing) const override {
    const tag_t feature = MakingFeatureOf(object);
    if (containing != nullptr) *containing = feature;
    // An object lies where the feature that made it lies when that feature is placed in a module
    // (whether or not the object is placed itself): every asker gets one answer for the module of
    // an object.
    if (feature != object && AcceptsContainingObject(feature)) return PARTMODULE_ask_module_of_object(feature);
    return PARTMODULE_ask_module_of_object(object);
  }
  // A feature placed in a module stands for what it made.
  bool AcceptsContainingObject(tag_t containing) const override {
    return containing != NULL_TAG && FREC_is_frec(containing) && HolderOf(containing) != nullptr;
  }
  tag_t AskRootModule(tag_t part) const override {
    for (tag_t module : PARTMODULE_ask_modules(part)) {
      // The tags come straight from the list of live modules, so the pointer needs no null check.
      if (ModuleOf(module)->kind == PARTMODULE_kind_root) return module;
    }
    return NULL_TAG;
  }
};

PartModuleUtils g_utils;
std::unique_ptr<System::LibraryCallbackRegistrant> g_loaded;

}  // namespace

}  // namespace Kora::ModlFeature

using Kora::ModlFeature::PART_MODULE;

void PARTMODULE_load_library() {
  using namespace Kora::ModlFeature;
  // A repeated load keeps the registrant there is, so the interface is registered once.
  if (!g_loaded)
    g_loaded = std::make_unique<Kora::System::LibraryCallbackRegistrant>(typeid(IPartModuleUtils).name(), &g_utils);
}

void PARTMODULE_unload_library() {
  Kora::ModlFeature::g_loaded.reset();
  // Unloading forgets the active module, but the module objects stay in their parts.
  Kora::ModlFeature::g_active = NULL_TAG;
}

tag_t PARTMODULE_create(tag_t part, const char* name, PARTMODULE_kind_t kind) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  // A part has at most one root module. This is checked before the object is created, so a refusal
  // leaves no half-made module behind.
  if (kind == PARTMODULE_kind_root && Kora::ModlFeature::g_utils.AskRootModule(part) != NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, PARTMODULE_ERR_ROOT_EXISTS, "Part %u has a root module already", part);
  }
  auto* module = static_cast<PART_MODULE*>(OM_create_object(Kora::ModlFeature::PART_MODULEClassId));
  // The owning part is what ties a module to its part: PARTMODULE_ask_modules selects by it and
  // PARTMODULE_add_object compares it.
  OM_set_owning_part(module, part);
  OM_set_text(module, PART_MODULE::nameAttId, name != nullptr ? name : "");
  OM_set_int(module, PART_MODULE::kindAttId, kind);
  return module->askTag();
}

std::vector<tag_t> PARTMODULE_ask_modules(tag_t part) {
  std::vector<tag_t> modules;
  if (part == NULL_TAG) return modules;
  for (Kora::OM::Object* o : OM_ask_objects_of_class(Kora::ModlFeature::PART_MODULEClassId, true)) {
    if (OM_ask_owning_part(o) == part) modules.push_back(o->askTag());
  }
  return modules;
}

void PARTMODULE_add_object(tag_t module, tag_t object) {
  PART_MODULE* into = Kora::ModlFeature::CheckedModule(module);
  const Kora::OM::Object* pointer = OM_ask_object_of_tag(object);
  if (OM_ask_owning_part(pointer) != OM_ask_owning_part(into)) {
    ERROR_raise(__FILE__, __LINE__, PARTMODULE_ERR_OTHER_PART, "Object %u lies in another part than module %u", object,
                module);
  }
  PART_MODULE* from = Kora::ModlFeature::HolderOf(object);
  // Adding an object to the module it is in already changes nothing, not even its place in the
  // list.
  if (from == into) return;
  // The object leaves its old module before it joins the new one, so HolderOf cannot meet two
  // holders. Moving 12 out of {11, 12, 13} finds index 1 and removes one element, leaving {11,
  // 13}. The search succeeds because HolderOf found this module by its reference to the object.
  if (from != nullptr) {
    const std::vector<tag_t> held = OM_ask_tags(from, PART_MODULE::objectsAttId);
    const auto at = std::find(held.begin(), held.end(), object);
    OM_vremove_elems(from, PART_MODULE::objectsAttId, static_cast<int>(at - held.begin()), 1);
  }
  // Writing one tag at the index equal to the current length appends it.
  OM_set_tags(into, PART_MODULE::objectsAttId, into->objects.Length(), 1, &object);
}

tag_t PARTMODULE_ask_module_of_object(tag_t object) {
  const PART_MODULE* holder = Kora::ModlFeature::HolderOf(object);
  return holder != nullptr ? holder->askTag() : NULL_TAG;
}

void PARTMODULE_set_active_module(tag_t module) {
  // Called only for its check, which raises an error for a tag that is no module. NULL_TAG passes
  // and means no active module.
  if (module != NULL_TAG) Kora::ModlFeature::CheckedModule(module);
  Kora::ModlFeature::g_active = module;
}

tag_t PARTMODULE_ask_active_module() {
  using Kora::ModlFeature::g_active;
  // A module deleted since it was made active is noticed here, so callers get NULL_TAG rather than
  // a dead tag.
  if (g_active != NULL_TAG && Kora::ModlFeature::ModuleOf(g_active) == nullptr) g_active = NULL_TAG;
  return g_active;
}
