// The host automation class "QVOpen.IQVObject": the name-setting operation of any object, with
// its journalled and unjournalled interfaces.
#include <kora/object_naming.h>
#include <kora/qvobject_names.h>

#include "jam_host_binding.h"

namespace {

void Describe(Kora::JAM::host::HostClass&) {}
Kora::JAM::host::HostClass g_class{"QVOpen.IQVObject", "QVOpen.TaggedObject", Describe};

int SetNameOf(tag_t object, const char* name) {
  return QVOBJECT_set_name(object, Kora::UString(name != nullptr ? name : ""));
}

void ReplaySetName(Kora::JAM::Call& call);

int JournalledSetName(tag_t object, const char* name) {
  return Kora::JAM::host::Journalled(
      g_class, __FILE__, __LINE__,
      [&](JAM_type_class_s* type) {
        JAM_start_call(type, "SetName", ReplaySetName);
        JAM_this(object);
        JAM_in_string(name, "name");
      },
      [&] { return SetNameOf(object, name); });
}

void ReplaySetName(Kora::JAM::Call& call) { call.SetStatus(JournalledSetName(call.ThisTag(), call.GetString(0))); }

class Journalled : public Kora::IQVObject_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::IQVOBJECT_INTERFACE_CODE; }
  int SetName(tag_t object, const char* name) override { return JournalledSetName(object, name); }
};
class Unjournalled : public Kora::IQVObject_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::IQVOBJECT_INTERFACE_CODE; }
  int SetName(tag_t object, const char* name) override { return SetNameOf(object, name); }
};

Journalled g_journalled;
Unjournalled g_unjournalled;
const Kora::JAM::MemberReplay kMembers[] = {{0, "SetName", ReplaySetName}};
Kora::JAM::ClassInitializer g_class_initializer("QVOpen.IQVObject", &g_journalled, &g_unjournalled, kMembers, 1);
Kora::JAM::FileInitializer g_file_initializer(
    "QVOpen.IQVObject", [] { Kora::JAM::host::EnsureDescribed(g_class); },
    [] { JAM_destroy_class("QVOpen.IQVObject", "QVOpen.TaggedObject"); });

}  // namespace
