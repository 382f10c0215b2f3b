// The texts of the JT import's own codes, decoded wherever a load status or log shows them.
#include <jt2qv.h>
#include <jt_derived.h>
#include <kora/error.h>

namespace {

const ERROR_message_s kMessages[] = {
    {PART_JT_ERR_FULL_LOAD_FAILED, "The full load of the JT-derived part failed"},
    {JT2QV_ERR_BAD_MODULE_NAME, "The JT reader module must be named without a directory"},
    {JT2QV_ERR_MODULE_NOT_LOADED, "The JT reader module is not loaded, so nothing was read"},
    {PART_JT_WARN_FILE_NOT_FOUND, "The JT file of the part cannot be found"},
    {PART_JT_BODY_CHECK_REQUESTED, "The JT file was read, and its bodies should be checked"},
    {JT2QV_WARN_BAD_MATRIX, "A JT transform that was no rigid motion was replaced by the identity"},
    {0, nullptr}};

// The codes lie apart among the host's own in the same thousand, so each range is its own.
int RegisterMessages() {
  ERROR_register_decoder_fn(PART_JT_ERR_FULL_LOAD_FAILED, 1, ERROR_decode_in_table, kMessages);
  ERROR_register_decoder_fn(JT2QV_ERR_BAD_MODULE_NAME, 3, ERROR_decode_in_table, kMessages);
  ERROR_register_decoder_fn(PART_JT_BODY_CHECK_REQUESTED, 1, ERROR_decode_in_table, kMessages);
  ERROR_register_decoder_fn(JT2QV_WARN_BAD_MATRIX, 1, ERROR_decode_in_table, kMessages);
  return 0;
}
[[maybe_unused]] const int g_messages_registered = RegisterMessages();

}  // namespace
