// The host automation class "QVOpen.Session": the session's undo marks, with its journalled and
// unjournalled interfaces.
#include <kora/session_undo.h>
#include <kora/undo.h>

#include "jam_host_binding.h"

namespace {

// Offers setting, undoing to and deleting undo marks through two implementations of the session
// interface. Both end in the same undo calls, but the journalled one first describes the method,
// its arguments and its replay function to the host. A replay reads the arguments back by position
// and goes through the journalled function again, storing its status in the call. The static
// objects at the end register the two implementations and the replay table, and they rely on
// g_class and the instances defined before them.
void Describe(Kora::JAM::host::HostClass&) {}
Kora::JAM::host::HostClass g_class{"QVOpen.Session", "QVOpen.Object", Describe};

// Turns the undo call's convention round: the mark it returns goes to the out parameter and its
// status becomes the return value. The mark is stored whatever the status is, so callers must
// check the status before using it. The pointer is written without a test and must not be null.
int SetMark(int visibility, const char* name, int* mark) {
  int status = 0;
  *mark = UNDO_QK_set_mark(visibility, name, &status);
  return status;
}

// These come first because the journalled functions below need their addresses, while their bodies
// in turn call those functions.
void ReplaySetUndoMark(Kora::JAM::Call& call);
void ReplayUndoToMark(Kora::JAM::Call& call);
void ReplayDeleteUndoMark(Kora::JAM::Call& call);

int JournalledSetUndoMark(int visibility, const char* name, int* mark) {
  return Kora::JAM::host::Journalled(
      g_class, __FILE__, __LINE__,
      [&](JAM_type_class_s*) {
        // The order of the JAM_in calls fixes the argument positions that the replay function
        // reads: visibility is 0 and name is 1. Reordering them here means changing the indexes
        // there.
        JAM_start_call(g_class.type, "SetUndoMark", ReplaySetUndoMark);
        JAM_this_implicit();
        JAM_in_int(&visibility, "markVisibility");
        JAM_in_string(name, "name");
        JAM_result_int(mark, "mark");
      },
      [&] { return SetMark(visibility, name, mark); });
}
int JournalledUndoToMark(int mark, const char* name) {
  return Kora::JAM::host::Journalled(
      g_class, __FILE__, __LINE__,
      [&](JAM_type_class_s*) {
        // The mark goes in as argument 0 and its name as argument 1, as ReplayUndoToMark expects;
        // the delete call uses the same layout.
        JAM_start_call(g_class.type, "UndoToMark", ReplayUndoToMark);
        JAM_this_implicit();
        JAM_in_int(&mark, "markId");
        JAM_in_string(name, "markName");
      },
      [&] { return UNDO_QK_undo_to_mark(mark, name); });
}
int JournalledDeleteUndoMark(int mark, const char* name) {
  return Kora::JAM::host::Journalled(
      g_class, __FILE__, __LINE__,
      [&](JAM_type_class_s*) {
        JAM_start_call(g_class.type, "DeleteUndoMark", ReplayDeleteUndoMark);
        JAM_this_implicit();
        JAM_in_int(&mark, "markId");
        JAM_in_string(name, "markName");
      },
      [&] { return UNDO_QK_delete_mark(mark, name); });
}

void ReplaySetUndoMark(Kora::JAM::Call& call) {
  int mark = 0;
  call.SetStatus(JournalledSetUndoMark(call.GetInt(0), call.GetString(1), &mark));
}
void ReplayUndoToMark(Kora::JAM::Call& call) {
  call.SetStatus(JournalledUndoToMark(call.GetInt(0), call.GetString(1)));
}
void ReplayDeleteUndoMark(Kora::JAM::Call& call) {
  call.SetStatus(JournalledDeleteUndoMark(call.GetInt(0), call.GetString(1)));
}

class Journalled : public Kora::ISession_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::ISESSION_INTERFACE_CODE; }
  int SetUndoMark(int visibility, const char* name, int* mark) override {
    return JournalledSetUndoMark(visibility, name, mark);
  }
  int UndoToMark(int mark, const char* name) override { return JournalledUndoToMark(mark, name); }
  int DeleteUndoMark(int mark, const char* name) override { return JournalledDeleteUndoMark(mark, name); }
};
class Unjournalled : public Kora::ISession_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::ISESSION_INTERFACE_CODE; }
  int SetUndoMark(int visibility, const char* name, int* mark) override { return SetMark(visibility, name, mark); }
  int UndoToMark(int mark, const char* name) override { return UNDO_QK_undo_to_mark(mark, name); }
  int DeleteUndoMark(int mark, const char* name) override { return UNDO_QK_delete_mark(mark, name); }
};

Journalled g_journalled;
Unjournalled g_unjournalled;
// The leading 0 is used for plain methods. Each name must equal the one passed to JAM_start_call,
// and the 3 given to g_class_initializer must equal the number of rows.
const Kora::JAM::MemberReplay kMembers[] = {
    {0, "SetUndoMark", ReplaySetUndoMark}, {0, "UndoToMark", ReplayUndoToMark}, {0, "DeleteUndoMark", ReplayDeleteUndoMark}};
Kora::JAM::ClassInitializer g_class_initializer("QVOpen.Session", &g_journalled, &g_unjournalled, kMembers, 3);
// The class name and its parent are repeated here as literals and must stay equal to those in
// g_class.
Kora::JAM::FileInitializer g_file_initializer(
    "QVOpen.Session", [] { Kora::JAM::host::EnsureDescribed(g_class); },
    [] { JAM_destroy_class("QVOpen.Session", "QVOpen.Object"); });

}  // namespace
