// The messages of the automation result codes that implementation functions give (3520000 on) and
// of the journal settings (3615000 on): the host keeps them, the library only names the codes.
#include <kora/error.h>

namespace {

const ERROR_message_s kAutomationMessages[] = {
    {3520000, "The part is not the work part"},
    {3520001, "A required object is missing, or an argument value is not accepted"},
    {3520002, "The pointer for the output count is NULL"},
    {3520003, "The pointer for the output array is NULL"},
    {3520010, "The part is not the active displayed part"},
    {3520011, "A required pointer argument is NULL"},
    {3520012, "The reference no longer points to a valid object"},
    {3520016, "No object was found for the identifier"},
    {3520019, "The collection changed while it was being enumerated"},
    {3520022, "The object is not of the kind this operation works on"},
    {3520023, "The index is outside its range"},
    {3520027, "The value is not a member of the automation enumeration"},
    {3520105, "The part is not a workset"},
    {3520176, "The part is not displayed"},
    {0, nullptr},
};

const ERROR_message_s kJournalSettingMessages[] = {
    {3615005, "The journal language is not a member of its enumeration"},
    {0, nullptr},
};

[[maybe_unused]] const int g_tables =
    ERROR_register_decoder_fn(3520000, 200, ERROR_decode_in_table, kAutomationMessages) +
    ERROR_register_decoder_fn(3615000, 100, ERROR_decode_in_table, kJournalSettingMessages);

}  // namespace
