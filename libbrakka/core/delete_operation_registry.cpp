// The delete-operation registry: three process-wide listener lists in registration order and
// the remover of the selection that pre-delete processes report objects to.
#include <algorithm>

#include "delete_operation_manager.h"

namespace Kora {

namespace {

// A list and its entries live in the host's C++ Memory Area.
template <typename T>
using Entries = std::vector<Memory::SharedPtr<T>, Memory::CppAllocator<Memory::SharedPtr<T>>>;
// A null list means nothing was ever registered. Removing the last entry leaves an empty list
// instead, so readers have to cope with both states.
template <typename T>
using List = std::unique_ptr<Entries<T>>;

// Each list comes into being on its first registration and stays for the process.
List<Update::IPreDeleteNotifcation> g_notifications;
List<Update::IPreDeleteProcess> g_processes;
List<Update::IPostDeleteProcessUIOnly> g_ui_processes;

// Kept only to be handed back to g_remover as its first argument; the two are set together by
// RegisterRemover.
SEL_list_s* g_remover_list = nullptr;
DeleteOperationManager::RemoverFn g_remover = nullptr;

// Duplicates are kept: an entry registered twice is called twice in each run.
template <typename T>
void add(List<T>& list, const Memory::SharedPtr<T>& entry) {
  if (!list) list = std::make_unique<Entries<T>>();
  list->push_back(entry);
}

// Takes out one occurrence, the earliest, so an entry registered twice needs two removals. An
// unknown entry, or a list that was never created, is silently ignored.
template <typename T>
void remove_first(List<T>& list, const Memory::SharedPtr<T>& entry) {
  if (!list) return;
  auto it = std::find(list->begin(), list->end(), entry);
  if (it != list->end()) list->erase(it);
}

}  // namespace

void DeleteOperationManager::RegisterForPreDeleteNotification(
    const Memory::SharedPtr<Update::IPreDeleteNotifcation>& listener) {
  add(g_notifications, listener);
}
void DeleteOperationManager::RegisterForPreDeleteProcess(const Memory::SharedPtr<Update::IPreDeleteProcess>& process) {
  add(g_processes, process);
}
void DeleteOperationManager::RegisterForUIPostDeleteProcess(
    const Memory::SharedPtr<Update::IPostDeleteProcessUIOnly>& process) {
  add(g_ui_processes, process);
}
void DeleteOperationManager::UnregisterPreDeleteNotification(
    const Memory::SharedPtr<Update::IPreDeleteNotifcation>& listener) {
  remove_first(g_notifications, listener);
}
void DeleteOperationManager::UnregisterPreDeleteProcess(const Memory::SharedPtr<Update::IPreDeleteProcess>& process) {
  remove_first(g_processes, process);
}
void DeleteOperationManager::UnregisterUIPostDeleteProcess(
    const Memory::SharedPtr<Update::IPostDeleteProcessUIOnly>& process) {
  remove_first(g_ui_processes, process);
}

// The answer is that of the last listener asked, not a combination of all. RESPONSE_STOP ends the
// round at once: if the second of three listeners stops, the third is not told. Without listeners
// the answer is RESPONSE_NOT_REGISTERED.
Update::Response DeleteOperationManager::NotifyPriorDelete(const uint32_t* tags, int count) {
  if (!g_notifications || g_notifications->empty()) return Update::RESPONSE_NOT_REGISTERED;
  Update::Response answer = Update::RESPONSE_NOT_REGISTERED;
  // A copy: a listener may unregister itself while it is told.
  auto listeners = *g_notifications;
  for (const auto& listener : listeners) {
    answer = listener->NotifyPriorDelete(tags, count);
    if (answer == Update::RESPONSE_STOP) return answer;
  }
  return answer;
}

void DeleteOperationManager::RunPreDeleteProcesses(std::vector<uint32_t>& to_delete, std::vector<uint32_t>& others) {
  if (!g_processes) return;
  // Iterating over a copy keeps the loop valid when a process registers or unregisters during its
  // call. Such changes take effect from the next run; an entry removed midway is still called in
  // this one, as the copy shares ownership of it.
  auto processes = *g_processes;
  for (const auto& process : processes) {
    std::vector<uint32_t> reported;
    // The callback refers to the local `reported`, so a process may use it only until Process
    // returns.
    process->Process(to_delete, others, [&reported](uint32_t tag) { reported.push_back(tag); });
    if (reported.empty()) continue;
    // The remover gets the tags as reported, including repeats and tags that are not in to_delete.
    if (g_remover != nullptr) g_remover(g_remover_list, reported);
    // Shortened before the next process runs, so later processes no longer see objects taken out
    // by earlier ones. With to_delete {5, 7, 9} and 7 reported, the next process gets {5, 9}.
    std::erase_if(to_delete, [&reported](uint32_t tag) {
      return std::find(reported.begin(), reported.end(), tag) != reported.end();
    });
  }
}

void DeleteOperationManager::RunUIPostDeleteProcesses() {
  if (!g_ui_processes) return;
  auto processes = *g_ui_processes;
  for (const auto& process : processes) process->Process();
}

// Replaces the previous pair. With a null remover, reported objects still leave to_delete, but no
// selection is updated.
void DeleteOperationManager::RegisterRemover(SEL_list_s* list, RemoverFn remover) {
  g_remover_list = list;
  g_remover = remover;
}

}  // namespace Kora
