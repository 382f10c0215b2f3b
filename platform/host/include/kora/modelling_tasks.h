// The modelling tasks that may be in progress in the session and forbid other work on a part's
// objects: the sketch being edited, a subdivision-body task of the free-form library, an active
// part module or design group of the part-module library; and the active feature group of a part
// (new features go into it).
#pragma once

#include <kora/tag.h>

namespace Kora::Sketch {
// Whether a sketch is being edited.
bool IsSketchActive();
}  // namespace Kora::Sketch

// The sketch being edited (NULL_TAG ends the edit). Session state.
void SKETCH_set_active_sketch(tag_t sketch);
tag_t SKETCH_ask_active_sketch();

namespace Kora::ModlSubdiv {
// Registered by the free-form surfaces library under typeid(ISubdivisionTaskEnvironment).name()
// while it is loaded.
class ISubdivisionTaskEnvironment {
 public:
  virtual bool IsSubdivisionTaskActive() const = 0;

 protected:
  ~ISubdivisionTaskEnvironment() = default;
};
}  // namespace Kora::ModlSubdiv

namespace Kora::ModlFeature {
// Pending-update bits of a feature in a part module: its geometry, its position in the module, and
// the module's own bookkeeping (which owes the feature itself nothing).
constexpr unsigned MODULE_PENDING_GEOMETRY = 0x1;
constexpr unsigned MODULE_PENDING_POSITION = 0x2;
constexpr unsigned MODULE_PENDING_BOOKKEEPING = 0x4000000;
// Registered by the part-module library (kora/part_modules.h) under typeid(IPartModuleUtils).name()
// while it is loaded.
class IPartModuleUtils {
 public:
  // The part module being worked in (NULL_TAG when none).
  virtual tag_t AskActiveModule() const = 0;
  // Whether the module is a design group.
  virtual bool IsDesignGroup(tag_t module) const = 0;
  // Whether the part uses part modules.
  virtual bool IsPartModuleUsed(tag_t part) const = 0;
  // The updates the part module still owes the feature: MODULE_PENDING_* bits (0 none). A module
  // that tracks none answers 0.
  virtual unsigned AskPendingUpdateBits(tag_t /*feature*/) const { return 0; }
  // The part module an object lies in (NULL_TAG: none). `containing`, when given, gets the object
  // that holds this one inside its module (a feature of its body, say), NULL_TAG when none.
  virtual tag_t AskModuleOfObject(tag_t /*object*/, tag_t* containing) const {
    if (containing != nullptr) *containing = NULL_TAG;
    return NULL_TAG;
  }
  // Whether the module of a containing object stands for the objects it holds.
  virtual bool AcceptsContainingObject(tag_t /*containing*/) const { return false; }
  // The part's root module (NULL_TAG: none).
  virtual tag_t AskRootModule(tag_t /*part*/) const { return NULL_TAG; }

 protected:
  ~IPartModuleUtils() = default;
};
}  // namespace Kora::ModlFeature

// The active feature group of a loaded part (NULL_TAG: none). Setting raises FREC_ERR_NOT_FEATURE
// for a tag that is neither NULL_TAG nor a feature group of the part. Session state; a group
// deleted since answers NULL_TAG.
void FSET_set_active_feature_group(tag_t part, tag_t group);
tag_t FSET_ask_active_feature_group(tag_t part);

// Raised when work on a part is refused because another modelling task is in progress.
constexpr int MODL_ERR_TASK_IN_PROGRESS = 690029;
