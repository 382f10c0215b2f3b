// Dialogs answered from a queue and recorded, the status-area calls and the abort flag.
#include <kora/error.h>
#include <kora/ui_dialogs.h>
#include <kora/ui_status.h>

#include <deque>

namespace {

// Answers dialogs without a user: the dialog functions end in Show, which takes the oldest queued
// answer, or a default chosen by the caller when the queue is empty, then records and logs the
// dialog. Answers must be queued before the dialog that is to consume them, and they are used
// first in, first out whatever the dialog's kind. Status calls are passed on to UI_set_status. A
// separate group of functions keeps an abort flag, a lock level and a count of registered returns
// in file-level variables.
std::deque<int>& Answers() {
  static std::deque<int> answers;
  return answers;
}

std::vector<MT_dialog_record_s>& Shown() {
  static std::vector<MT_dialog_record_s> shown;
  return shown;
}

bool g_abort = false;

int Show(int kind, const char* id, const Kora::UString& title, const Kora::UString& message,
         const std::vector<std::string>& buttons, int default_answer) {
  // The answer is not checked against the buttons; a queued value is returned as it stands.
  int answer = default_answer;
  if (!Answers().empty()) {
    answer = Answers().front();
    Answers().pop_front();
  }
  // A long session keeps only the latest dialogs.
  if (Shown().size() >= 1000) Shown().erase(Shown().begin());
  Shown().push_back(MT_dialog_record_s{kind, id ? id : "", title.str(), message.str(), buttons, answer});
  ERROR_lprintf("Dialog \"%s\": %s (answered %d)\n", title.c_str(), message.c_str(), answer);
  return answer;
}

}  // namespace

int mtWarningDialog(const Kora::UString& title, const Kora::UString& message, bool,
                    const std::vector<std::string>& buttons) {
  return Show(MT_DIALOG_WARNING, nullptr, title, message, buttons, MT_ANSWER_OK);
}

// Joins the lines with newlines and hands over to the overload above. A null entry still gets its
// separator, so "a", null, "b" becomes a, a blank line, b; a count of zero gives an empty message.
int mtWarningDialog(const Kora::UString& title, int n_lines, const char* const* lines, bool wait,
                    const std::vector<std::string>& buttons) {
  std::string message;
  for (int i = 0; i < n_lines; ++i) {
    if (i > 0) message += '\n';
    if (lines[i] != nullptr) message += lines[i];
  }
  return mtWarningDialog(title, Kora::UString(message.c_str()), wait, buttons);
}

int mtInformationDialog(const Kora::UString& title, const Kora::UString& message, int,
                        const std::vector<std::string>& buttons) {
  return Show(MT_DIALOG_INFORMATION, nullptr, title, message, buttons, MT_ANSWER_OK);
}

int mtErrorDialog(const Kora::UString& title, const Kora::UString& message, bool) {
  return Show(MT_DIALOG_ERROR, nullptr, title, message, {}, MT_ANSWER_OK);
}

int mtQuestionDialog(const Kora::UString& title, const Kora::UString& message,
                     const std::vector<std::string>& buttons) {
  return Show(MT_DIALOG_QUESTION, nullptr, title, message, buttons, 1);
}

int MT_user_controlled_message(const char* message_id, int, const Kora::UString& title, const Kora::UString& message) {
  return Show(MT_DIALOG_USER_CONTROLLED, message_id, title, message, {}, MT_ANSWER_PROCEED);
}

void mtStatusArea(const Kora::UString& text) { UI_set_status(text.c_str()); }
void mtStatusAreaImmediate(const Kora::UString& text) { UI_set_status(text.c_str()); }
void mtClearStatusArea() { UI_set_status(""); }

bool ABORT_ask_flag_status() { return g_abort; }
void ABORT_clear_abort() { g_abort = false; }
void ABORT_request_abort() { g_abort = true; }

namespace {
int g_abort_lock_level = 0;
int g_abort_returns = 0;
}  // namespace

// Returns the previous level so that a caller can put it back afterwards.
int ABORT_set_lock_level(int level) {
  const int before = g_abort_lock_level;
  g_abort_lock_level = level;
  return before;
}
int ABORT_ask_lock_level() { return g_abort_lock_level; }
void ABORT_register_return() { ++g_abort_returns; }
void ABORT_unregister_return() {
  if (g_abort_returns > 0) --g_abort_returns;
}
int ABORT_ask_registered_returns() { return g_abort_returns; }

// A positive lock level only postpones the abort: the flag stays set, and the first call made once
// the level is zero or lower raises it.
void ABORT_abort_if_pending() {
  if (!g_abort || g_abort_lock_level > 0) return;
  // Cleared before raising, so one request is reported once even if the raise leaves by an
  // exception.
  g_abort = false;
  ERROR_raise(__FILE__, __LINE__, ABORT_ERR_ABORTED, "Operation aborted by the user");
}

void MT_queue_dialog_answer(int answer) { Answers().push_back(answer); }
void MT_clear_dialog_answers() { Answers().clear(); }
int MT_ask_queued_answer_count() { return static_cast<int>(Answers().size()); }
// The reference is to the live list, so later dialogs and MT_clear_shown_dialogs change what the
// caller sees.
const std::vector<MT_dialog_record_s>& MT_ask_shown_dialogs() { return Shown(); }
void MT_clear_shown_dialogs() { Shown().clear(); }
