// Selection objects and the host automation class "QVOpen.SelectObject".
#include "jam_host_binding.h"

#include <kora/error.h>
#include <kora/part.h>
#include <kora/select_object.h>
#include <kora/select_object_list.h>

namespace Kora {

// Defines an object that holds one selected tag and offers it to automation as the property
// "Value". An exported call goes to a journalled function, which hands JAM::host::Journalled two
// lambdas: one describes the call, the other does the work through the pointer check and the
// object itself. Replay functions unpack a recorded call and enter the same journalled functions.
// Static objects register the class and its interfaces when the module is loaded.
OM::ClassIdentifier SELECT_OBJECTClassId = 0;
OM::AttributeId SELECT_OBJECT::m_valueAttId;

// The null tag is accepted and empties the selection; another tag must resolve to an object, and
// is refused before the attribute changes.
void SELECT_OBJECT::SetValue(tag_t object) {
  if (object != NULL_TAG && TAG_ask_pointer_of_tag(object) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, SELECT_ERR_BAD_OBJECT, "Tag %u names no object to select", object);
  }
  OM_set_tag(this, m_valueAttId, object);
}

SELECT_OBJECT* SELECT_OBJECTFactory::Create(PART_part* part) {
  auto* selection = static_cast<SELECT_OBJECT*>(OM::ObjectFactory::CreateObject(SELECT_OBJECTClassId, 1, nullptr));
  // Without a part the object is still created, but init_object is left to the caller.
  if (part != nullptr) selection->init_object(part);
  return selection;
}

namespace {

// A live tag is kept with a back reference, so the deletion of the selected object clears the
// selection (the default action) rather than leaving a tag of nothing.
const OM::AttributeDescriptor kAttributes[] = {
    {&SELECT_OBJECTClassId, &SELECT_OBJECT::m_valueAttId, "m_value", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE,
     0, 0, OM::AccessMember<&SELECT_OBJECT::m_value>},
};

OM::ClassRegistration Registration() {
  OM::ClassRegistration r;
  r.name = "Kora::SELECT_OBJECT";
  // Passed by address because the id is still 0 here; Create reads it later, so the class must be
  // registered by then.
  r.class_id = &SELECT_OBJECTClassId;
  r.class_number = 0x80000004;
  r.flags = OM_CLASS_FLAG_TRANSIENT;
  // Must equal the number of rows in kAttributes.
  r.attribute_count = 1;
  r.attributes = kAttributes;
  r.superclass = "Kora::OM::TaggedObject";
  r.schema_module = "Kora::SELECT_OBJECT";
  r.create = OM::Object::CustomConstructObjectFunction<SELECT_OBJECT>;
  r.size = OM::Object::SizeOfObjectFunction<SELECT_OBJECT>;
  return r;
}
OM::ClassRegistrant g_registrant(Registration());

// Returns its argument so that the check and the call fit in one expression.
SELECT_OBJECT* Checked(SELECT_OBJECT* selection) {
  if (selection == nullptr) ERROR_raise(__FILE__, __LINE__, SELECT_ERR_NOT_SELECTION, "No selection object given");
  return selection;
}

int JaxSetValue(SELECT_OBJECT* selection, tag_t object) {
  Checked(selection)->SetValue(object);
  return 0;
}
int JaxGetValue(SELECT_OBJECT* selection, tag_t* object) {
  *object = Checked(selection)->GetValue();
  return 0;
}

// Set by Describe and read when a tag argument is described, so the class has to be described
// before a call is recorded.
JAM_type_class_s* g_object_type = nullptr;
void Describe(JAM::host::HostClass&) { g_object_type = JAM_lookup_or_create_class("QVOpen.TaggedObject"); }
JAM::host::HostClass g_class{"QVOpen.SelectObject", "QVOpen.TaggedObject", Describe};

// Declared ahead because the journalled functions name their replay functions, which in turn call
// them.
void ReplaySetValue(JAM::Call& call);
void ReplayGetValue(JAM::Call& call);

int JournalledSetValue(SELECT_OBJECT* selection, tag_t object) {
  return JAM::host::Journalled(
      g_class, __FILE__, __LINE__,
      [&](JAM_type_class_s* type) {
        // The 2 marks the setter and the getter below passes 1; kMembers pairs the same numbers
        // with the same replay functions.
        JAM_start_property_call(type, 2, "Value", ReplaySetValue);
        JAM_this_ptr(selection);
        JAM_in_tag(g_object_type, &object, "value");
      },
      [&] { return JaxSetValue(selection, object); });
}
int JournalledGetValue(SELECT_OBJECT* selection, tag_t* object) {
  return JAM::host::Journalled(
      g_class, __FILE__, __LINE__,
      [&](JAM_type_class_s* type) {
        JAM_start_property_call(type, 1, "Value", ReplayGetValue);
        JAM_this_ptr(selection);
        JAM_result_tag(g_object_type, object, "value");
      },
      [&] { return JaxGetValue(selection, object); });
}
void ReplaySetValue(JAM::Call& call) {
  // Position 0 is the tag, since the object pointer is fetched separately and not counted.
  call.SetStatus(JournalledSetValue(call.ThisPtr<SELECT_OBJECT>(), call.GetTag(0)));
}
void ReplayGetValue(JAM::Call& call) {
  call.SetStatus(JournalledGetValue(call.ThisPtr<SELECT_OBJECT>(), call.ResultCell<tag_t>(0)));
}

// This class and the next answer to the same interface code and differ only in whether a call
// passes through the journal.
class Journalled : public SelectObject_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return SELECT_OBJECT_INTERFACE_CODE; }
  int SetValue(SELECT_OBJECT* s, tag_t o) override { return JournalledSetValue(s, o); }
  int GetValue(SELECT_OBJECT* s, tag_t* o) override { return JournalledGetValue(s, o); }
};
class Unjournalled : public SelectObject_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return SELECT_OBJECT_INTERFACE_CODE; }
  int SetValue(SELECT_OBJECT* s, tag_t o) override { return JaxSetValue(s, o); }
  int GetValue(SELECT_OBJECT* s, tag_t* o) override { return JaxGetValue(s, o); }
};

// Statics of one file are constructed in order of declaration, so both interfaces exist before the
// initializer below takes their addresses.
Journalled g_journalled;
Unjournalled g_unjournalled;
const JAM::MemberReplay kMembers[] = {{2, "Value", ReplaySetValue}, {1, "Value", ReplayGetValue}};
// The closing 2 is the number of rows in kMembers and has to grow with it.
JAM::ClassInitializer g_class_initializer("QVOpen.SelectObject", &g_journalled, &g_unjournalled, kMembers, 2);
JAM::FileInitializer g_file_initializer(
    "QVOpen.SelectObject", [] { JAM::host::EnsureDescribed(g_class); },
    [] { JAM_destroy_class("QVOpen.SelectObject", "QVOpen.TaggedObject"); });

}  // namespace

}  // namespace Kora

extern "C" int XJA_SELECT_OBJECT_set_Value(Kora::SELECT_OBJECT* selection, tag_t object) {
  return JAM_wnt_guard([&] { return Kora::JournalledSetValue(selection, object); });
}
extern "C" int XJA_SELECT_OBJECT_get_Value(Kora::SELECT_OBJECT* selection, tag_t* object) {
  return JAM_wnt_guard([&] { return Kora::JournalledGetValue(selection, object); });
}
