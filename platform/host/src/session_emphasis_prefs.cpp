// The host automation class "QVOpen.Preferences.SessionVisualizationEmphasis" over the display
// library's emphasis settings.
#include <kora/display_emphasis.h>
#include <kora/session_emphasis_prefs.h>

#include "jam_host_binding.h"

namespace {

using Kora::Display::Emphasis;

// Publishes two emphasis switches of the display library, each with a getter and a setter, through
// two implementations of one interface. The unjournalled one goes straight to Get and Set, while
// the journalled one wraps the same helpers in a host call that also describes the property, its
// operand and the function that replays it. A replay enters through that journalled path again and
// stores the resulting status in the call. The static objects at the end register both
// implementations, the replay table and the class set-up and tear-down; they use g_class and the
// two instances, so they must stay below them.
void Describe(Kora::JAM::host::HostClass&) {}
Kora::JAM::host::HostClass g_class{Kora::kSessionVisualizationEmphasisClass, "QVOpen.Object", Describe};

// The reader comes in as a function pointer, so one null check covers both properties. With a null
// on, read is not called and the operand error is returned; otherwise the status is 0, as read has
// no way to report a failure.
int Get(bool (*read)(), bool* on) {
  if (on == nullptr) return JAM_ERR_CALL_OPERAND;
  *on = read();
  return 0;
}
int Set(void (*write)(bool), bool on) {
  write(on);
  return 0;
}

// Declared ahead because the two sides refer to each other: the journalled wrappers pass these
// functions as replay pointers, and their bodies call the wrappers.
void ReplayGetWorkPart(Kora::JAM::Call& call);
void ReplaySetWorkPart(Kora::JAM::Call& call);
void ReplayGetProductInterface(Kora::JAM::Call& call);
void ReplaySetProductInterface(Kora::JAM::Call& call);

int JournalledGet(const char* property, JAM_replay_fn_t replay, bool (*read)(), bool* on, const char* name) {
  return Kora::JAM::host::Journalled(
      g_class, __FILE__, __LINE__,
      [&](JAM_type_class_s* type) {
        // The 1 stands for reading the property and matches the getter rows of kMembers;
        // JournalledSet passes 2 for writing.
        JAM_start_property_call(type, 1, property, replay);
        JAM_this_implicit();
        JAM_result_logical(on, name);
      },
      [&] { return Get(read, on); });
}
int JournalledSet(const char* property, JAM_replay_fn_t replay, void (*write)(bool), bool on, const char* name) {
  return Kora::JAM::host::Journalled(
      g_class, __FILE__, __LINE__,
      [&](JAM_type_class_s* type) {
        JAM_start_property_call(type, 2, property, replay);
        JAM_this_implicit();
        // This is the address of the function's own parameter, so it is valid only until
        // JournalledSet returns.
        JAM_in_logical(&on, name);
      },
      [&] { return Set(write, on); });
}

int JournalledGetWorkPart(bool* on) {
  return JournalledGet("WorkPartEmphasis", ReplayGetWorkPart, Emphasis::GetWorkPartEmphasis, on, "workPartEmphasis");
}
int JournalledSetWorkPart(bool on) {
  return JournalledSet("WorkPartEmphasis", ReplaySetWorkPart, Emphasis::SetWorkPartEmphasis, on, "workPartEmphasis");
}
int JournalledGetProductInterface(bool* on) {
  return JournalledGet("ProductInterfaceEmphasis", ReplayGetProductInterface, Emphasis::GetProductInterfaceEmphasis, on,
                       "productInterfaceEmphasis");
}
int JournalledSetProductInterface(bool on) {
  return JournalledSet("ProductInterfaceEmphasis", ReplaySetProductInterface, Emphasis::SetProductInterfaceEmphasis, on,
                       "productInterfaceEmphasis");
}

// The getter writes straight into result cell 0 of the call, so the value needs no copying
// afterwards; the setter takes its value from argument 0.
void ReplayGetWorkPart(Kora::JAM::Call& call) { call.SetStatus(JournalledGetWorkPart(call.ResultCell<bool>(0))); }
void ReplaySetWorkPart(Kora::JAM::Call& call) { call.SetStatus(JournalledSetWorkPart(call.GetLogical(0))); }
void ReplayGetProductInterface(Kora::JAM::Call& call) {
  call.SetStatus(JournalledGetProductInterface(call.ResultCell<bool>(0)));
}
void ReplaySetProductInterface(Kora::JAM::Call& call) {
  call.SetStatus(JournalledSetProductInterface(call.GetLogical(0)));
}

class Journalled : public Kora::Preferences_SessionVisualizationEmphasis_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::SESSION_VISUALIZATION_EMPHASIS_INTERFACE_CODE; }
  int GetWorkPartEmphasis(bool* on) override { return JournalledGetWorkPart(on); }
  int SetWorkPartEmphasis(bool on) override { return JournalledSetWorkPart(on); }
  int GetProductInterfaceEmphasis(bool* on) override { return JournalledGetProductInterface(on); }
  int SetProductInterfaceEmphasis(bool on) override { return JournalledSetProductInterface(on); }
};
class Unjournalled : public Kora::Preferences_SessionVisualizationEmphasis_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::SESSION_VISUALIZATION_EMPHASIS_INTERFACE_CODE; }
  int GetWorkPartEmphasis(bool* on) override { return Get(Emphasis::GetWorkPartEmphasis, on); }
  int SetWorkPartEmphasis(bool on) override { return Set(Emphasis::SetWorkPartEmphasis, on); }
  int GetProductInterfaceEmphasis(bool* on) override { return Get(Emphasis::GetProductInterfaceEmphasis, on); }
  int SetProductInterfaceEmphasis(bool on) override { return Set(Emphasis::SetProductInterfaceEmphasis, on); }
};

Journalled g_journalled;
Unjournalled g_unjournalled;
// Getter and setter share a property name, so the leading number tells the rows apart. The count
// of 4 passed to g_class_initializer has to change with the number of rows.
const Kora::JAM::MemberReplay kMembers[] = {{1, "WorkPartEmphasis", ReplayGetWorkPart},
                                            {2, "WorkPartEmphasis", ReplaySetWorkPart},
                                            {1, "ProductInterfaceEmphasis", ReplayGetProductInterface},
                                            {2, "ProductInterfaceEmphasis", ReplaySetProductInterface}};
Kora::JAM::ClassInitializer g_class_initializer(Kora::kSessionVisualizationEmphasisClass, &g_journalled,
                                                &g_unjournalled, kMembers, 4);
// The second lambda destroys the class under the same name and parent that g_class was built with,
// so the three places must be changed together.
Kora::JAM::FileInitializer g_file_initializer(
    Kora::kSessionVisualizationEmphasisClass, [] { Kora::JAM::host::EnsureDescribed(g_class); },
    [] { JAM_destroy_class(Kora::kSessionVisualizationEmphasisClass, "QVOpen.Object"); });

}  // namespace
