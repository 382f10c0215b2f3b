// The part-module library: a part may be divided into part modules, each holding objects of the
// part; one of them may be the part's root module, and a design group is a module of its own kind.
// Modules are objects filed with their part. While the library is loaded it offers the part-module
// interface (Kora::ModlFeature::IPartModuleUtils, kora/modelling_tasks.h) to the other libraries.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

#include <vector>

constexpr int PARTMODULE_ERR_NOT_MODULE = 4485101;   // the tag names no part module
constexpr int PARTMODULE_ERR_OTHER_PART = 4485102;   // the object lies in another part than the module
constexpr int PARTMODULE_ERR_ROOT_EXISTS = 4485103;  // the part has its root module already

enum PARTMODULE_kind_t { PARTMODULE_kind_root = 0, PARTMODULE_kind_module = 1, PARTMODULE_kind_design_group = 2 };

namespace Kora::ModlFeature {

class PART_MODULE : public OM::TaggedObject {
 public:
  PART_MODULE(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  // A deleted object leaves the module.
  void on_reference_deleted(OM::Object*, const OM::AttributeId&, OM_deleted_ref_action_t* action) override {
    *action = OM_deleted_ref_remove_element;
  }
  char* name = nullptr;
  int32_t kind = PARTMODULE_kind_module;
  OM::TagVla objects;
  static OM::AttributeId nameAttId, kindAttId, objectsAttId;
};
extern OM::ClassIdentifier PART_MODULEClassId;

}  // namespace Kora::ModlFeature

// Loads and unloads the library: the part-module interface is registered from the load until the
// unload (loading twice is one load). Unloading forgets the module being worked in.
void PARTMODULE_load_library();
void PARTMODULE_unload_library();

// A new module of the part (PART_ERR_NOT_A_PART; PARTMODULE_ERR_ROOT_EXISTS for a second root).
tag_t PARTMODULE_create(tag_t part, const char* name, PARTMODULE_kind_t kind);
// The part's modules in tag order.
std::vector<tag_t> PARTMODULE_ask_modules(tag_t part);
// Puts the object into the module, out of any other module it lay in (an object lies in one module
// at most); logged for undo. PARTMODULE_ERR_NOT_MODULE, PARTMODULE_ERR_OTHER_PART.
void PARTMODULE_add_object(tag_t module, tag_t object);
// The module the object lies in itself; NULL_TAG for none.
tag_t PARTMODULE_ask_module_of_object(tag_t object);
// The module being worked in (NULL_TAG: none, also once that module is deleted). Session state;
// setting raises PARTMODULE_ERR_NOT_MODULE for a tag that is neither NULL_TAG nor a module.
void PARTMODULE_set_active_module(tag_t module);
tag_t PARTMODULE_ask_active_module();
