// Selection object lists and the host automation class "QVOpen.SelectObjectList".
#include "jam_host_binding.h"

#include <kora/error.h>
#include <kora/part.h>
#include <kora/select_object_list.h>
#include <kora/sm.h>

#include <algorithm>
#include <cstring>

namespace Kora {

// Defines an ordered list of distinct selected tags and offers it to automation. The list methods
// work on the object's attributes, the Jax functions add the null check and turn results into
// output parameters, and the journalled functions wrap those with a description of the call.
// Exported functions and replay functions both enter at the journalled level, while the
// unjournalled interface goes straight to the Jax level. The argument positions in a description
// must agree with those its replay function reads.
OM::ClassIdentifier SELECT_OBJECT_listClassId = 0;
OM::AttributeId SELECT_OBJECT_list::m_objectsAttId, SELECT_OBJECT_list::m_flagAttId;

// Asks for the element to be taken out when a listed object is deleted, so the list gets shorter
// and keeps no empty place: A, B, C becomes A, C when B goes.
void SELECT_OBJECT_list::on_reference_deleted(OM::Object*, const OM::AttributeId&, OM_deleted_ref_action_t* action) {
  *action = OM_deleted_ref_remove_element;
}

// Raises on a null tag or one without an object. A tag already held is no error: the list stays as
// it is and the answer is false.
bool SELECT_OBJECT_list::Add(tag_t object) {
  if (object == NULL_TAG || TAG_ask_pointer_of_tag(object) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, SELECT_ERR_BAD_OBJECT, "Tag %u names no object to select", object);
  }
  // The whole list is read and searched for each addition, so adding many objects costs time that
  // grows with the square of the length.
  const std::vector<tag_t> held = GetObjects();
  if (std::find(held.begin(), held.end(), object) != held.end()) return false;
  // The old length is also the index of the new element: with 3 tags held, the array grows to 4
  // and the object goes into element 3.
  const int length = static_cast<int>(held.size());
  // The array is lengthened first so that the element written next exists.
  OM_vset_array_length(this, m_objectsAttId, length + 1, 0);
  OM_set_tag_elem(this, m_objectsAttId, length, object);
  return true;
}

// Counts only the tags that were new: adding 7, 7, 9 to an empty list returns 2. A tag that names
// no object raises at its turn, and those before it stay in the list.
int SELECT_OBJECT_list::AddObjects(int count, const tag_t* objects) {
  int added = 0;
  for (int i = 0; i < count; ++i) added += Add(objects[i]) ? 1 : 0;
  return added;
}

// Does not ask whether the tag still names an object; one that is not held simply gives false.
bool SELECT_OBJECT_list::Remove(tag_t object) {
  const std::vector<tag_t> held = GetObjects();
  auto it = std::find(held.begin(), held.end(), object);
  if (it == held.end()) return false;
  // The distance from the beginning is the element's index. Removing one is enough because Add
  // lets no tag in twice.
  OM_vremove_elems(this, m_objectsAttId, static_cast<int>(it - held.begin()), 1);
  return true;
}

void SELECT_OBJECT_list::Clear() {
  // An empty list is left alone, so clearing it twice writes the attribute only once.
  if (Size() > 0) OM_vset_array_length(this, m_objectsAttId, 0, 0);
}

// Answers a vector of its own, so a caller may change the list while walking through the result.
std::vector<tag_t> SELECT_OBJECT_list::GetObjects() const { return OM_ask_tags(this, m_objectsAttId); }

int SELECT_OBJECT_list::Size() const { return OM_ask_array_length(this, m_objectsAttId); }

SELECT_OBJECT_list* SELECT_OBJECT_listFactory::Create(PART_part* part, bool flag) {
  auto* list = static_cast<SELECT_OBJECT_list*>(OM::ObjectFactory::CreateObject(SELECT_OBJECT_listClassId, 1, nullptr));
  if (part != nullptr) list->init_object(part);
  // Written only when true; otherwise the attribute keeps the value the object was constructed
  // with.
  if (flag) OM_set_logical(list, SELECT_OBJECT_list::m_flagAttId, true);
  return list;
}

namespace {

// The list has a variable number of elements and the flag exactly one. A row added here needs its
// own number and a higher attribute_count in the registration.
const OM::AttributeDescriptor kAttributes[] = {
    {&SELECT_OBJECT_listClassId, &SELECT_OBJECT_list::m_objectsAttId, "m_objects", nullptr, nullptr, 1, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&SELECT_OBJECT_list::m_objects>},
    {&SELECT_OBJECT_listClassId, &SELECT_OBJECT_list::m_flagAttId, "m_flag", nullptr, nullptr, 2, OM_ATT_LOGICAL,
     OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&SELECT_OBJECT_list::m_flag>},
};

OM::ClassRegistration Registration() {
  OM::ClassRegistration r;
  r.name = "Kora::SELECT_OBJECT_list";
  // The address is given, not the value, which is 0 until the class is registered. Create depends
  // on that having happened.
  r.class_id = &SELECT_OBJECT_listClassId;
  r.class_number = 0x80000003;
  r.flags = OM_CLASS_FLAG_TRANSIENT;
  r.attribute_count = 2;
  r.attributes = kAttributes;
  r.superclass = "Kora::OM::TaggedObject";
  r.schema_module = "Kora::SELECT_OBJECT_list";
  r.create = OM::Object::CustomConstructObjectFunction<SELECT_OBJECT_list>;
  r.size = OM::Object::SizeOfObjectFunction<SELECT_OBJECT_list>;
  return r;
}
// Registers the class during static initialisation, as a side effect of constructing this object.
OM::ClassRegistrant g_registrant(Registration());

// Raises on null and otherwise hands the pointer back for use in the same expression.
SELECT_OBJECT_list* Checked(SELECT_OBJECT_list* list) {
  if (list == nullptr) ERROR_raise(__FILE__, __LINE__, SELECT_ERR_NOT_LIST, "No selection list given");
  return list;
}

int JaxAdd(SELECT_OBJECT_list* list, tag_t object, bool* added) {
  *added = Checked(list)->Add(object);
  return 0;
}
int JaxRemove(SELECT_OBJECT_list* list, tag_t object, bool* removed) {
  *removed = Checked(list)->Remove(object);
  return 0;
}
int JaxClear(SELECT_OBJECT_list* list) {
  Checked(list)->Clear();
  return 0;
}
// Hands out a block from SM_alloc that the caller must release with SM_free. Both outputs are set
// to empty before the list is checked, so they hold defined values even when the check raises.
int JaxGetObjects(SELECT_OBJECT_list* list, int* count, tag_t** objects) {
  *count = 0;
  *objects = nullptr;
  const std::vector<tag_t> held = Checked(list)->GetObjects();
  // An empty list answers count 0 and a null array, with nothing to allocate or free.
  if (held.empty()) return 0;
  *objects = static_cast<tag_t*>(SM_alloc(held.size() * sizeof(tag_t)));
  std::memcpy(*objects, held.data(), held.size() * sizeof(tag_t));
  *count = static_cast<int>(held.size());
  return 0;
}
int JaxSize(SELECT_OBJECT_list* list, int* size) {
  *size = Checked(list)->Size();
  return 0;
}

// The number of tags really added is dropped here; callers that need it can compare Size before
// and after.
int JaxAddObjects(SELECT_OBJECT_list* list, int count, const tag_t* objects) {
  Checked(list)->AddObjects(count, objects);
  return 0;
}
int JaxRemoveObjects(SELECT_OBJECT_list* list, int count, const tag_t* objects) {
  // Checked once ahead of the loop, so a null list raises even when count is 0.
  Checked(list);
  // Tags that are not in the list are passed over without an error.
  for (int i = 0; i < count; ++i) list->Remove(objects[i]);
  return 0;
}

// Filled in by Describe and used for each tag argument and tag array described below.
JAM_type_class_s* g_object_type = nullptr;
void Describe(JAM::host::HostClass&) {
  g_object_type = JAM_lookup_or_create_class("QVOpen.TaggedObject");
  // The template form is created together with the list class; its interfaces are bound separately
  // by g_template_initializer.
  JAM_lookup_or_create_template_class("QVOpen.SelectQVObjectList", "QVOpen.SelectObjectList", "QVOpen.QVObject");
}
JAM::host::HostClass g_class{"QVOpen.SelectObjectList", "QVOpen.TaggedObject", Describe};

// The journalled functions refer to these before their bodies, which call the journalled functions
// back.
void ReplayAdd(JAM::Call& call);
void ReplayRemove(JAM::Call& call);
void ReplayClear(JAM::Call& call);
void ReplayGetObjects(JAM::Call& call);
void ReplaySize(JAM::Call& call);
void ReplayAddObjects(JAM::Call& call);
void ReplayRemoveObjects(JAM::Call& call);

// Shared path of the two array methods, which have the same signature and differ only in recorded
// name, replay function and implementation.
int JournalledArray(const char* method, JAM_replay_fn_t replay, SELECT_OBJECT_list* list, int count,
                    const tag_t* objects, int (*impl)(SELECT_OBJECT_list*, int, const tag_t*)) {
  return JAM::host::Journalled(
      g_class, __FILE__, __LINE__,
      [&](JAM_type_class_s* type) {
        JAM_start_call(type, method, replay);
        JAM_this_ptr(list);
        // Count and pointer are described as one argument, which is why replay asks position 0 for
        // both.
        JAM_in_tag_array(g_object_type, count, objects, "objects");
      },
      [&] { return impl(list, count, objects); });
}
int JournalledAddObjects(SELECT_OBJECT_list* list, int count, const tag_t* objects) {
  return JournalledArray("AddObjects", ReplayAddObjects, list, count, objects, JaxAddObjects);
}
int JournalledRemoveObjects(SELECT_OBJECT_list* list, int count, const tag_t* objects) {
  return JournalledArray("RemoveObjects", ReplayRemoveObjects, list, count, objects, JaxRemoveObjects);
}

// The object is described first and the result second, giving the positions 0 and 1 that ReplayAdd
// reads.
int JournalledAdd(SELECT_OBJECT_list* list, tag_t object, bool* added) {
  return JAM::host::Journalled(
      g_class, __FILE__, __LINE__,
      [&](JAM_type_class_s* type) {
        JAM_start_call(type, "Add", ReplayAdd);
        JAM_this_ptr(list);
        JAM_in_tag(g_object_type, &object, "object");
        JAM_result_logical(added, "added");
      },
      [&] { return JaxAdd(list, object, added); });
}
int JournalledRemove(SELECT_OBJECT_list* list, tag_t object, bool* removed) {
  return JAM::host::Journalled(
      g_class, __FILE__, __LINE__,
      [&](JAM_type_class_s* type) {
        JAM_start_call(type, "Remove", ReplayRemove);
        JAM_this_ptr(list);
        JAM_in_tag(g_object_type, &object, "object");
        JAM_result_logical(removed, "removed");
      },
      [&] { return JaxRemove(list, object, removed); });
}
int JournalledClear(SELECT_OBJECT_list* list) {
  return JAM::host::Journalled(
      g_class, __FILE__, __LINE__,
      [&](JAM_type_class_s* type) {
        JAM_start_call(type, "Clear", ReplayClear);
        JAM_this_ptr(list);
      },
      [&] { return JaxClear(list); });
}
int JournalledGetObjects(SELECT_OBJECT_list* list, int* count, tag_t** objects) {
  return JAM::host::Journalled(
      g_class, __FILE__, __LINE__,
      [&](JAM_type_class_s* type) {
        JAM_start_call(type, "GetObjects", ReplayGetObjects);
        JAM_this_ptr(list);
        // The addresses of count and array are passed on, not their contents, as the list is read
        // in the other lambda.
        JAM_out_tag_array(g_object_type, count, objects, "objects", 0);
      },
      [&] { return JaxGetObjects(list, count, objects); });
}
int JournalledSize(SELECT_OBJECT_list* list, int* size) {
  return JAM::host::Journalled(
      g_class, __FILE__, __LINE__,
      [&](JAM_type_class_s* type) {
        // Size is recorded as a property, not a method; the 1 matches its row in kMembers.
        JAM_start_property_call(type, 1, "Size", ReplaySize);
        JAM_this_ptr(list);
        JAM_result_int(size, "size");
      },
      [&] { return JaxSize(list, size); });
}

void ReplayAdd(JAM::Call& call) {
  call.SetStatus(JournalledAdd(call.ThisPtr<SELECT_OBJECT_list>(), call.GetTag(0), call.ResultCell<bool>(1)));
}
void ReplayRemove(JAM::Call& call) {
  call.SetStatus(JournalledRemove(call.ThisPtr<SELECT_OBJECT_list>(), call.GetTag(0), call.ResultCell<bool>(1)));
}
void ReplayClear(JAM::Call& call) { call.SetStatus(JournalledClear(call.ThisPtr<SELECT_OBJECT_list>())); }
// Replay is the caller here, so it receives the array in locals and releases the block itself once
// the status is set.
void ReplayGetObjects(JAM::Call& call) {
  int count = 0;
  tag_t* objects = nullptr;
  call.SetStatus(JournalledGetObjects(call.ThisPtr<SELECT_OBJECT_list>(), &count, &objects));
  SM_free(objects);
}
void ReplaySize(JAM::Call& call) {
  // With no input arguments the result takes position 0, unlike Add and Remove, where it is 1.
  call.SetStatus(JournalledSize(call.ThisPtr<SELECT_OBJECT_list>(), call.ResultCell<int>(0)));
}
void ReplayAddObjects(JAM::Call& call) {
  // The count comes from the recorded array, so it agrees with the pointer passed beside it.
  call.SetStatus(JournalledAddObjects(call.ThisPtr<SELECT_OBJECT_list>(), call.GetTagArrayCount(0),
                                      call.GetTagArray(0)));
}
void ReplayRemoveObjects(JAM::Call& call) {
  call.SetStatus(JournalledRemoveObjects(call.ThisPtr<SELECT_OBJECT_list>(), call.GetTagArrayCount(0),
                                         call.GetTagArray(0)));
}

// Calls made through this interface are journalled; the twin below has the same methods and skips
// the journal. A new method needs an entry in both.
class Journalled : public SelectObjectList_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return SELECT_OBJECT_LIST_INTERFACE_CODE; }
  int Add(SELECT_OBJECT_list* l, tag_t o, bool* a) override { return JournalledAdd(l, o, a); }
  int Remove(SELECT_OBJECT_list* l, tag_t o, bool* r) override { return JournalledRemove(l, o, r); }
  int Clear(SELECT_OBJECT_list* l) override { return JournalledClear(l); }
  int GetObjects(SELECT_OBJECT_list* l, int* c, tag_t** o) override { return JournalledGetObjects(l, c, o); }
  int Size(SELECT_OBJECT_list* l, int* s) override { return JournalledSize(l, s); }
  int AddObjects(SELECT_OBJECT_list* l, int n, const tag_t* o) override { return JournalledAddObjects(l, n, o); }
  int RemoveObjects(SELECT_OBJECT_list* l, int n, const tag_t* o) override { return JournalledRemoveObjects(l, n, o); }
};
class Unjournalled : public SelectObjectList_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return SELECT_OBJECT_LIST_INTERFACE_CODE; }
  int Add(SELECT_OBJECT_list* l, tag_t o, bool* a) override { return JaxAdd(l, o, a); }
  int Remove(SELECT_OBJECT_list* l, tag_t o, bool* r) override { return JaxRemove(l, o, r); }
  int Clear(SELECT_OBJECT_list* l) override { return JaxClear(l); }
  int GetObjects(SELECT_OBJECT_list* l, int* c, tag_t** o) override { return JaxGetObjects(l, c, o); }
  int Size(SELECT_OBJECT_list* l, int* s) override { return JaxSize(l, s); }
  int AddObjects(SELECT_OBJECT_list* l, int n, const tag_t* o) override { return JaxAddObjects(l, n, o); }
  int RemoveObjects(SELECT_OBJECT_list* l, int n, const tag_t* o) override { return JaxRemoveObjects(l, n, o); }
};

// One pair of interface objects serves both initializers below, and is declared first so that it
// is constructed first.
Journalled g_journalled;
Unjournalled g_unjournalled;
// The leading number is 0 for a method and 1 for the property getter. The row count 7 is repeated
// in the initializer call and must follow changes here.
const JAM::MemberReplay kMembers[] = {{0, "Add", ReplayAdd},
                                      {0, "Remove", ReplayRemove},
                                      {0, "Clear", ReplayClear},
                                      {0, "GetObjects", ReplayGetObjects},
                                      {1, "Size", ReplaySize},
                                      {0, "AddObjects", ReplayAddObjects},
                                      {0, "RemoveObjects", ReplayRemoveObjects}};
JAM::ClassInitializer g_class_initializer("QVOpen.SelectObjectList", &g_journalled, &g_unjournalled, kMembers, 7);
// The template form answers to the same interfaces.
JAM::ClassInitializer g_template_initializer("QVOpen.SelectQVObjectList", &g_journalled, &g_unjournalled);
// Describing the list class also creates the template class, because Describe does both.
JAM::FileInitializer g_file_initializer(
    "QVOpen.SelectObjectList", [] { JAM::host::EnsureDescribed(g_class); },
    [] { JAM_destroy_class("QVOpen.SelectObjectList", "QVOpen.TaggedObject"); });

}  // namespace

}  // namespace Kora

// Exported with C linkage, so the name stays unmangled; the work runs inside JAM_wnt_guard, as in
// the other exported functions.
extern "C" int XJA_SELECT_OBJECT_LIST_Add(Kora::SELECT_OBJECT_list* list, tag_t object, bool* added) {
  return JAM_wnt_guard([&] { return Kora::JournalledAdd(list, object, added); });
}
extern "C" int XJA_SELECT_OBJECT_LIST_Remove(Kora::SELECT_OBJECT_list* list, tag_t object, bool* removed) {
  return JAM_wnt_guard([&] { return Kora::JournalledRemove(list, object, removed); });
}
extern "C" int XJA_SELECT_OBJECT_LIST_Clear(Kora::SELECT_OBJECT_list* list) {
  return JAM_wnt_guard([&] { return Kora::JournalledClear(list); });
}
// On return the caller owns the array and frees it with SM_free.
extern "C" int XJA_SELECT_OBJECT_LIST_GetObjects(Kora::SELECT_OBJECT_list* list, int* count, tag_t** objects) {
  return JAM_wnt_guard([&] { return Kora::JournalledGetObjects(list, count, objects); });
}
extern "C" int XJA_SELECT_OBJECT_LIST_get_Size(Kora::SELECT_OBJECT_list* list, int* size) {
  return JAM_wnt_guard([&] { return Kora::JournalledSize(list, size); });
}
