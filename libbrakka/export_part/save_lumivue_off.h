// The scoped switch under which the saves of temporary export parts run: such parts are read back
// and deleted, so they get no visualization data beside them.
#pragma once

#include <kora/qkmgr_jt.h>

namespace Kora::Part {

// Saves within the scope write no visualization data; afterwards the setting is what it was: the
// session's own choice when it had made one, else the customer default again.
class SaveLumivueOff {
 public:
  SaveLumivueOff() : had_session_choice_(ASSY_ask_session_save_lumivue(&session_choice_)) {
    if (ASSY_ask_save_lumivue()) ASSY_set_save_lumivue(false);
  }
  ~SaveLumivueOff() {
    if (had_session_choice_) {
      ASSY_set_save_lumivue(session_choice_);
    } else {
      ASSY_forget_save_lumivue();
    }
  }
  SaveLumivueOff(const SaveLumivueOff&) = delete;
  SaveLumivueOff& operator=(const SaveLumivueOff&) = delete;

 private:
  bool session_choice_ = false;
  bool had_session_choice_;
};

}  // namespace Kora::Part
