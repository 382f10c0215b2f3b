// State of the host automation runtime shared by its source files: the described types, the
// registries, the open calls and the journal. One instance, never destroyed, so that static
// objects of the libraries may use the runtime while the process exits.
#pragma once

#include <kora/jam.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct JAM_type_class_s {
  Kora::JAM::ClassDescription description;
};
struct JAM_type_enum_s {
  Kora::JAM::EnumDescription description;
};
struct JAM_type_struct_s {
  Kora::JAM::StructDescription description;
};

namespace Kora::JAM::detail {

struct OpenCall {
  JournalRecord record;
  bool journalled = false;  // becomes a journal record at its end
  // Readers of results and outputs, one per operand (empty for inputs).
  std::vector<std::function<void(JournalOperand&)>> readers;
  const void* destroyed = nullptr;  // the object the call destroys (JAM_destroy_ptr)
};

struct RegisteredInterfaces {
  IJAInterface* journalled = nullptr;
  IJAInterface* unjournalled = nullptr;
  int registrations = 0;
};

struct Runtime {
  std::map<std::string, std::unique_ptr<JAM_type_class_s>> classes;
  std::map<std::string, std::unique_ptr<JAM_type_enum_s>> enums;
  std::map<std::string, std::unique_ptr<JAM_type_struct_s>> structs;
  std::vector<std::string> description_log;
  std::map<std::string, RegisteredInterfaces> interfaces;
  std::map<std::string, std::vector<FileInitializer*>> file_initializers;
  // Replay functions by class and member ("get:" / "set:" / "call:" + name).
  std::map<std::string, std::map<std::string, JAM_replay_fn_t>> replays;
  std::vector<OpenCall> open_calls;
  std::vector<JournalRecord> journal;
  int pause_depth = 0;
  bool rethrow_all = false;
  bool guard_takes = true;
  // Objects associated with a template class (by their tag, or their pointer).
  std::map<const void*, std::string> template_classes;
  // Transient objects destroyed by a call and not handed out again since.
  std::set<const void*> disposed;
  // How results of a class that the caller frees are freed, by class name.
  std::map<std::string, JAM_result_free_fn_t> result_free;
  // Autotest.
  bool print_all = false;
  std::vector<std::string> print_classes;
  std::string autotest_output;
  int autotest_depth = 0;
  // Registrations at load and their undoing at exit, in order (Kora::JAM::Registry).
  std::vector<std::string> registry_log;
  bool registry_echo = false;
};

Runtime& State();
JAM_type_class_s* ClassNamed(const std::string& name);
// The key of a member's replay; with a JavaScript name, that of the one form it names.
std::string MemberKey(int method_type, const std::string& name, const std::string& javascript = std::string());
void NoteDescription(const std::string& line);
// The automation class name of an object: its builder journal class name, else "".
std::string AutomationClassOfObject(const Kora::OM::Object* object);
// After a creator method's call ended with status 0: initialise the builders it returned.
void InitialiseCreatedBuilders(const JournalRecord& record);
void AutotestWrite(const std::string& line);
// Logs one registration or its undoing (written to the standard error too while echo is on).
void NoteRegistration(const std::string& line);

}  // namespace Kora::JAM::detail
