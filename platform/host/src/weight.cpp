// The message table of the host's weight functions.
#include <kora/error.h>
#include <kora/weight.h>

namespace {

const ERROR_message_s kMessages[] = {
    {WEIGHT_ERR_SUBSET_DISABLED, "Weight operations on a subset are disabled"},
    {0, nullptr},
};

int g_calls = 0;

}  // namespace

int WEIGHT_init_error_table() {
  if (g_calls++ == 0) ERROR_register_decoder_fn(720300, 100, ERROR_decode_in_table, kMessages);
  return g_calls;
}
