// Kora::DeleteOperationManager: the registry through which other modules take part in the host's
// delete command (notification before, objects kept back from, user-interface work after).
#pragma once

#include <kora/sm.h>
#include <kora/update_delete.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "brakka_export.h"

struct SEL_list_s;

namespace Kora {

class BRAKKA_EXPORT DeleteOperationManager {
 public:
  using RemoverFn = void (*)(SEL_list_s* list, const std::vector<uint32_t>& tags);

  static void RegisterForPreDeleteNotification(const Kora::Memory::SharedPtr<Update::IPreDeleteNotifcation>& listener);
  static void RegisterForPreDeleteProcess(const Kora::Memory::SharedPtr<Update::IPreDeleteProcess>& process);
  static void RegisterForUIPostDeleteProcess(const Kora::Memory::SharedPtr<Update::IPostDeleteProcessUIOnly>& process);
  static void UnregisterPreDeleteNotification(const Kora::Memory::SharedPtr<Update::IPreDeleteNotifcation>& listener);
  static void UnregisterPreDeleteProcess(const Kora::Memory::SharedPtr<Update::IPreDeleteProcess>& process);
  static void UnregisterUIPostDeleteProcess(const Kora::Memory::SharedPtr<Update::IPostDeleteProcessUIOnly>& process);

  // -2 when nobody is registered; -3 as soon as a listener answers it; else the last answer.
  static Update::Response NotifyPriorDelete(const uint32_t* tags, int count);
  // Each process in turn may report tags to keep; they go to the remover and leave `to_delete`.
  static void RunPreDeleteProcesses(std::vector<uint32_t>& to_delete, std::vector<uint32_t>& others);
  static void RunUIPostDeleteProcesses();
  static void RegisterRemover(SEL_list_s* list, RemoverFn remover);
};

}  // namespace Kora
