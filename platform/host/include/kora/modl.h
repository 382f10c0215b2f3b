// The host's modelling library as the kernel session sees it: the kernel world record, the
// modelling common, the journal switch of the modelling library and the kernel versioning
// service that sets the kernel's modelling behaviour.
#pragma once

#include <exception>
#include <functional>

// Longest journal file specification the world record holds (the text without its terminator).
constexpr int QG_WORLD_JOURNAL_SPEC_MAX = 3468;

// The kernel world record (a legacy common block of the host).
struct QG_world_s {
  double rollback_size = 0.0;           // handed to the rollback-mark module at session start
  unsigned int legacy_parameter_7 = 0;  // legacy interface parameter 7 (a value above 1 is reset)
  int started = 0;                      // set to 1 by every session start
  int journal_flag = 0;                 // 1: journalling was asked for
  int journal_file_type = 0;            // file type of the journal (2060 text)
  int journal_spec_length = 0;          // characters of journal_spec in use
  char journal_spec[QG_WORLD_JOURNAL_SPEC_MAX + 1] = {};
};
extern QG_world_s qgwrld;

// The host's sweep/modelling common; its first real is set to 10.0 at every session start. The
// fields the legacy sweeps read are named in kora/sweep_state.h.
struct SWP_common_s {
  double reals[24] = {};
  int ints[8] = {};
};
extern SWP_common_s swpcom;

// Tells the modelling library whether the kernel is journalling.
void MODL_set_journal_on(bool on);
bool MODL_ask_journal_on();
// How often MODL_set_journal_on was called (tests).
int MODL_ask_journal_on_calls();

namespace Kora::Modl {

// The behaviour record handed to the versioning service: 25841 starts the current behaviour,
// 25840 ends it.
struct GemkorBehaviour {
  int behaviour = 0;
};

// Chooses the kernel's modelling behaviour for the host's data. The host keeps the behaviour it
// was asked for; a service object of the host may take over (null: the default service).
class QVGemkorVersioningService {
 public:
  virtual ~QVGemkorVersioningService() = default;
  // Answers 0, or the kernel failure code.
  static int StartGemkorBehaviour(QVGemkorVersioningService* service, const GemkorBehaviour& behaviour);
  static int StopGemkorBehaviour(QVGemkorVersioningService* service, const GemkorBehaviour& behaviour);
  // The behaviour of the last start (0 before any) and whether one is in force.
  static int AskCurrentBehaviour();
  static bool IsBehaviourStarted();
  // Tests: the next start answers `code` (0 restores success); with `thrown` set the next start
  // throws it instead. Either applies once.
  static void SetNextStartFailure(int code);
  static void SetNextStartException(std::function<void()> thrower);

 protected:
  virtual int DoStart(const GemkorBehaviour& behaviour);
  virtual int DoStop(const GemkorBehaviour& behaviour);
};

}  // namespace Kora::Modl

// Puts the world record, the common and the modelling state back as at load (tests).
void MODL_reset();
