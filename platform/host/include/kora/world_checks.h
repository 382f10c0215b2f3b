// Consistency checks of host modules that the library's world check runs (update, pending JT
// loads, the data-management debug service and maps, the C run-time heap). Each answers "OK"
// unless a test has asked it to fail.
#pragma once

#include <vector>

// Raises an internal error when the update module's data are inconsistent.
void UPDATE_check_world();
void UPDATE_set_check_world_failure(bool fail);

namespace Kora::Part {
// Raises an internal error when a pending JT load is inconsistent.
void ValidateLoadJtOperations();
void SetValidateLoadJtOperationsFailure(bool fail);
}  // namespace Kora::Part

namespace Kora::Pdm {

// The data-management integration's debug service.
class IDebugService {
 public:
  virtual ~IDebugService() = default;
  // Checks the integration's own world; `deep` asks for the checks that need builders or formats.
  virtual bool CheckWorld(bool deep) = 0;
};
// The process's debug service (a stand-in that answers what SetDebugServiceAnswer says).
IDebugService& AskDebugService();
void SetDebugServiceAnswer(bool ok);
// How often CheckWorld was called and with what argument last (tests read them).
int AskDebugServiceCheckCount();
bool AskDebugServiceLastDeep();

// Items of the conditional-formatting service.
int ConditionalFormattingAskItemCount();
void ConditionalFormattingSetItemCount(int count);

// Consistency of the maps from data-management objects to object-manager objects and to deleted
// model elements: true when consistent.
bool CheckPlmObjectToOMObjectMap();
bool CheckPlmObjectToDeletedModelElementMap();
void SetPlmObjectToOMObjectMapFailure(bool fail);
void SetPlmObjectToDeletedModelElementMapFailure(bool fail);

}  // namespace Kora::Pdm

// The part library's modification data of one kind that were left incomplete (tags of parts).
constexpr int PART_MODIFICATION_DATA_CHECK_WORLD = 7;
std::vector<unsigned> PART_ask_incomplete_modification_data(int kind);
void PART_set_incomplete_modification_data(int kind, std::vector<unsigned> tags);

// The heap validity check of the C run-time library: CRT_HEAP_OK when the heap is sound.
constexpr int CRT_HEAP_OK = -2;
int CRT_heap_check();
// Makes CRT_heap_check answer `answer` (CRT_HEAP_OK restores a sound heap).
void CRT_set_heap_check_answer(int answer);

// Puts every check of this file back to "OK".
void WORLD_CHECKS_reset();
