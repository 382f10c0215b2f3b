// The kernel world record, the modelling common, the modelling library's journal switch and the
// kernel versioning service of the host.
#include <kora/modl.h>

#include <utility>

QG_world_s qgwrld;
SWP_common_s swpcom;

namespace {

struct ModlState {
  bool journal_on = false;
  int journal_on_calls = 0;
  int behaviour = 0;
  bool behaviour_started = false;
  int next_start_failure = 0;
  std::function<void()> next_start_exception;
};
ModlState& State() {
  static ModlState state;
  return state;
}

// The default service: the host keeps the behaviour it was asked for.
Kora::Modl::QVGemkorVersioningService& DefaultService() {
  static Kora::Modl::QVGemkorVersioningService service;
  return service;
}

}  // namespace

void MODL_set_journal_on(bool on) {
  State().journal_on = on;
  ++State().journal_on_calls;
}
bool MODL_ask_journal_on() { return State().journal_on; }
int MODL_ask_journal_on_calls() { return State().journal_on_calls; }

namespace Kora::Modl {

int QVGemkorVersioningService::StartGemkorBehaviour(QVGemkorVersioningService* service,
                                                    const GemkorBehaviour& behaviour) {
  ModlState& s = State();
  if (s.next_start_exception) {
    std::function<void()> thrower = std::move(s.next_start_exception);
    s.next_start_exception = nullptr;
    thrower();
  }
  if (s.next_start_failure != 0) {
    int code = s.next_start_failure;
    s.next_start_failure = 0;
    return code;
  }
  return (service != nullptr ? service : &DefaultService())->DoStart(behaviour);
}

int QVGemkorVersioningService::StopGemkorBehaviour(QVGemkorVersioningService* service,
                                                   const GemkorBehaviour& behaviour) {
  return (service != nullptr ? service : &DefaultService())->DoStop(behaviour);
}

int QVGemkorVersioningService::DoStart(const GemkorBehaviour& behaviour) {
  State().behaviour = behaviour.behaviour;
  State().behaviour_started = true;
  return 0;
}

int QVGemkorVersioningService::DoStop(const GemkorBehaviour& /*behaviour*/) {
  State().behaviour_started = false;
  return 0;
}

int QVGemkorVersioningService::AskCurrentBehaviour() { return State().behaviour; }
bool QVGemkorVersioningService::IsBehaviourStarted() { return State().behaviour_started; }
void QVGemkorVersioningService::SetNextStartFailure(int code) { State().next_start_failure = code; }
void QVGemkorVersioningService::SetNextStartException(std::function<void()> thrower) {
  State().next_start_exception = std::move(thrower);
}

}  // namespace Kora::Modl

void MODL_reset() {
  qgwrld = QG_world_s{};
  swpcom = SWP_common_s{};
  State() = ModlState{};
}
