// The host's texts of the load warnings a JT file's units give.
#include <kora/error.h>

namespace {

const ERROR_message_s kMessages[] = {
    {641234, "The JT file gives no length unit: the default length unit was used"},
    {641235, "The length unit of the JT file was assumed"},
    {0, nullptr}};
[[maybe_unused]] const int g_messages_registered =
    ERROR_register_decoder_fn(641234, 2, ERROR_decode_in_table, kMessages);

}  // namespace
