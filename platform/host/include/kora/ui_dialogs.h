// The host's dialogs, status-area calls and abort flag as this host has them without a user:
// every dialog shown is recorded (kind, identifier, title, message, answer) and answered from a
// queue of answers that tests fill, else by the dialog's default answer; status texts go to the
// status area (kora/ui_status.h), which keeps them in order; the abort flag is raised by tests (or
// a host command) and polled by long operations.
#pragma once

#include <kora/ustring.h>

#include <string>
#include <vector>

constexpr int ABORT_ERR_ABORTED = 1010001;  // "Operation aborted by the user" (ABORT_abort_if_pending)

// Answers of the user-controlled question (MT_user_controlled_message): -2 go on (also when the
// user chose not to be asked again); 1 yes, 2 no as the buttons were pressed.
constexpr int MT_ANSWER_PROCEED = -2;
constexpr int MT_ANSWER_OK = 1;

enum MT_dialog_kind_e {
  MT_DIALOG_WARNING = 1,
  MT_DIALOG_INFORMATION = 2,
  MT_DIALOG_ERROR = 3,
  MT_DIALOG_QUESTION = 4,
  MT_DIALOG_USER_CONTROLLED = 5
};

struct MT_dialog_record_s {
  int kind;
  std::string id;  // the message identifier of a user-controlled question, else ""
  std::string title;
  std::string message;
  std::vector<std::string> buttons;
  int answer;
};

// Dialogs. Each answers the next queued answer, else its default: MT_ANSWER_OK for warnings,
// information and errors; 1 (the first button) for questions; MT_ANSWER_PROCEED for a
// user-controlled question. `wait` (the third argument) and the buttons are recorded.
int mtWarningDialog(const Kora::UString& title, const Kora::UString& message, bool wait,
                    const std::vector<std::string>& buttons = {});
// The lines form: the message is the lines joined by line breaks (a null line counts as empty).
int mtWarningDialog(const Kora::UString& title, int n_lines, const char* const* lines, bool wait,
                    const std::vector<std::string>& buttons = {});
int mtInformationDialog(const Kora::UString& title, const Kora::UString& message, int kind,
                        const std::vector<std::string>& buttons = {});
int mtErrorDialog(const Kora::UString& title, const Kora::UString& message, bool wait);
int mtQuestionDialog(const Kora::UString& title, const Kora::UString& message, const std::vector<std::string>& buttons);
int MT_user_controlled_message(const char* message_id, int question_type, const Kora::UString& title,
                               const Kora::UString& message);

// Status area: the text is shown (UI_set_status); the immediate form also redraws at once.
void mtStatusArea(const Kora::UString& text);
void mtStatusAreaImmediate(const Kora::UString& text);
// Clears the status area (an empty text is shown).
void mtClearStatusArea();

// Abort flag.
bool ABORT_ask_flag_status();
void ABORT_clear_abort();
// Sets the flag, as the user's abort request does.
void ABORT_request_abort();
// When the flag is set and aborts are not locked out: clears it and raises ABORT_ERR_ABORTED.
void ABORT_abort_if_pending();
// The abort lock level: above 0 a pending abort waits (ABORT_abort_if_pending leaves it pending);
// 0, the level at start, lets it through. Answers the level before.
int ABORT_set_lock_level(int level);
int ABORT_ask_lock_level();
// An operation that can be aborted registers a return for the time it runs (nested registrations
// count); the abort reaches it as the ABORT_ERR_ABORTED error. Unregistering with none registered
// does nothing.
void ABORT_register_return();
void ABORT_unregister_return();
int ABORT_ask_registered_returns();

// For tests: answers given to the next dialogs in order, the dialogs shown since the last clear
// (the latest 1000).
void MT_queue_dialog_answer(int answer);
void MT_clear_dialog_answers();
int MT_ask_queued_answer_count();
const std::vector<MT_dialog_record_s>& MT_ask_shown_dialogs();
void MT_clear_shown_dialogs();
