// Handles, names, interfaces and attribute values as publishing asks them.
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/feature_duals.h>
#include <kora/features.h>
#include <kora/link_contexts.h>
#include <kora/xform.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/sm.h>
#include <kora/tag_handles.h>
#include <prod_int.h>
#include <prod_int_objects.h>
#include <prod_int_publishing.h>

#include "prodint/publishing_internal.h"

namespace Kora::ProdInt::Publishing {

// Gives publishing its handles, names, owning parts and attribute values, turning dead or
// unsuitable tags into null, 0, false or empty text. Functions returning char* hand the caller an
// SM text to free, while those returning std::string copy the text and free it themselves. The
// part look-ups work on live objects and tell stubs apart, since a stub's owning part is not the
// part it stands for.
char* HandleOf(tag_t object) {
  if (object == NULL_TAG || TAG_ask_pointer_of_tag(object) == nullptr) return nullptr;
  try {
    char* stripped = TAG_ask_stripped_handle_of_tag(object);
    char* handle = QKMGR__unversioned_handle(stripped);
    SM_free(stripped);
    return handle;
  } catch (const Error::Exception&) {
    // An object of a part never saved has no handle: it is published without one.
    return nullptr;
  }
}

std::string HandleText(tag_t object) {
  char* handle = HandleOf(object);
  // A std::string must not be built from a null pointer, so a missing handle becomes "" here.
  std::string text = handle != nullptr ? handle : "";
  SM_free(handle);
  return text;
}

char* DisplayedName(tag_t feature) {
  if (!FREC_is_frec(feature)) return nullptr;
  FREC_name_composition_s composition;
  char* name = FREC_ask_displayed_name(feature, &composition);
  // The composition is only needed for the call and is freed here; the name outlives it and goes
  // to the caller.
  FREC_free_composition(&composition);
  return name;
}

std::string PartName(tag_t part) {
  char* name = PART_name_for_display(2, part);
  std::string text = name != nullptr ? name : "";
  SM_free(name);
  return text;
}

// The status is asked only once the tag is known to be an interface object; any other tag is not
// publishable.
bool IsPublishable(tag_t interface_object) {
  if (AskInterfaceObject(interface_object) == nullptr) return false;
  const PROD_INT_status_t status = PROD_INT_get_prod_int_tag_status(interface_object);
  return status != PROD_INT_DELETED_FROM_PART && status != PROD_INT_PIO_REMOVED;
}

tag_t InterfaceOf(tag_t object, bool search) {
  if (object == NULL_TAG) return NULL_TAG;
  return PROD_INT_get_product_interface_of_tag(object, search, nullptr, nullptr);
}

tag_t PartOf(tag_t tag) {
  const OM::Object* object = tag != NULL_TAG ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return object != nullptr ? OM_ask_owning_part(object) : NULL_TAG;
}

// False also covers null and dead tags, so it does not prove that the object is loaded.
bool IsStub(tag_t tag) {
  const OM::Object* object = tag != NULL_TAG ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return object != nullptr && OM_is_stub(object);
}

tag_t ContextPartOfXform(tag_t xform) {
  const tag_t context = XFORM_ask_assy_context_of_xform(xform);
  const OM::Object* object = context != NULL_TAG ? TAG_ask_pointer_of_tag(context) : nullptr;
  // The class test must come before the static_cast below, which checks nothing itself.
  if (object == nullptr || !object->IsOfClass(XFORM_assy_contextClassId)) return NULL_TAG;
  const tag_t ancestor = static_cast<const XFORM_assy_context*>(object)->GetLowestCommonAncestor();
  if (ancestor == NULL_TAG || TAG_ask_pointer_of_tag(ancestor) == nullptr) return NULL_TAG;
  // An ancestor not loaded stands for its own part: the part holding its stub is another one.
  if (IsStub(ancestor)) return ancestor;
  // The ancestor may be a part itself or an object inside one; for the latter its owning part is
  // the answer.
  return PART_is_part(ancestor) ? ancestor : PartOf(ancestor);
}

tag_t EntityOf(tag_t part, const char* handle) { return PROD_INT_ask_tag_of_handle(part, handle); }

char* AttributeValue(tag_t object, const char* title) {
  const char* titles[] = {title};
  // The slot starts as null, so an object of none of the three kinds returns null.
  char* values[] = {nullptr};
  if (const InterfaceObject* interface_object = AskInterfaceObject(object); interface_object != nullptr) {
    PROD_INT_ask_prod_int_attribute_values(interface_object, 1, titles, nullptr, values);
  } else if (FREC_is_frec(object)) {
    PROD_INT_ask_linked_feature_attributes(object, 1, titles, nullptr, values, false, nullptr);
  } else if (EXP_is_expression(object)) {
    PROD_INT_fill_expression_attribute_values(object, 1, titles, nullptr, values, false);
  }
  return values[0];
}

// The texts go before the array that holds their pointers; with a count of 0 the array itself is
// still freed.
void FreeTexts(int count, char** texts) {
  if (texts == nullptr) return;
  for (int i = 0; i < count; ++i) SM_free(texts[i]);
  SM_free(texts);
}

}  // namespace Kora::ProdInt::Publishing
