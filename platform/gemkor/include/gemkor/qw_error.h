// The kernel's error callbacks: one handler the kernel calls with every failure of its calls,
// before the call answers its code. The host's kernel interface installs its own (KI_init_qw);
// other code that registers a handler for a while asks the registered one first and puts it back.
#pragma once

#include <gemkor/qw_session.h>
#include <gemkor/qw_types.h>

// Called with the failure (as QW_ERROR_ask_last would answer it) and whether the failing call is a
// routine of the older interface, which answers its code in its ifail. The handler may raise a
// host error, which leaves the call; its answer is not used.
using QW_ERROR_handler_f = QW_ERROR_code_t (*)(const QW_ERROR_sf_s* error, QW_LOGICAL_t older_interface);

struct QW_ERROR_callbacks_s {
  QW_ERROR_handler_f handler_fn = nullptr;  // null: failures come back as codes only
};

extern "C" {

// Registers the callbacks (read at registration); a null table registers none. A failure the
// caller named in the hit list (KI_error_set_hit_list) never reaches the handler.
QW_ERROR_code_t QW_ERROR_register_callbacks(const QW_ERROR_callbacks_s* callbacks);
// The callbacks registered now (handler null when none).
QW_ERROR_code_t QW_ERROR_ask_callbacks(QW_ERROR_callbacks_s* callbacks);

}  // extern "C"
