// The message table of product interfaces (3780000 to 3780012), registered with the host error
// system for the range from 3780000, and the list of offending object names that the host's
// expression validation fills, with the combined message it makes.
#include <kora/error.h>
#include <kora/l10n.h>
#include <kora/sm.h>
#include <prod_int_messages.h>

#include <array>
#include <cstring>
#include <mutex>

namespace {

// Turns product-interface error codes into texts, and collects object names that end up in one
// combined message. The rows are copied once into a table in the host's format, with the keyed
// rows localised on the way; that table is registered when the library loads and is read again for
// single lookups. The name list belongs to the caller: names are added one at a time, and building
// the combined message also empties the list, so read the names before that call.
struct Row {
  int code;
  const char* key;  // null: the text is not localised
  const char* text;
};

const Row kRows[] = {
    {3780000, nullptr, "Only expressions that are in the product interface may be referenced in this part."},
    {3780001, nullptr, "You chose to reference only expressions that are in the product interface in this part."},
    {3780002, nullptr, "The link will not be created."},
    {3780003, nullptr, "An error was encountered while parsing the expression."},
    {3780004, nullptr, "An error occurred while querying relations."},
    {3780005, nullptr, "Product interface is not allowed in workset and subset."},
    {3780006, nullptr, "Cannot convert legacy Product interface object because the geometry is not alive."},
    {3780007, nullptr, "Cannot convert the type of Product interface object because the geometry type has changed."},
    {3780008, "OpNotAllowedOnAugmentedPartError", "Product interface is not allowed in Override Part."},
    {3780009, "InSketchError", "Cannot create or edit a product interface when a sketch is active."},
    {3780010, "InPartModuleError", "Cannot create or edit a product interface when a part module is active."},
    {3780011, "InQVMorphwellError", "Cannot create or edit a product interface when a subdivision body is active."},
    {3780012, nullptr, "The units of the part have no known length in metres."},
};
constexpr int kRowCount = static_cast<int>(sizeof kRows / sizeof kRows[0]);

// Owns the localised texts. g_table holds bare pointers into these strings, so they must stay
// unchanged while the table is in use.
std::array<Kora::UString, kRowCount> g_localised;
// One entry more than kRows, for the closing {0, nullptr} row: 13 messages make 14 entries.
std::array<ERROR_message_s, kRowCount + 1> g_table{};
std::once_flag g_built;
// Kept apart from g_built because the registration asks for the table inside its own call_once;
// with one shared flag that inner call would wait for itself.
std::once_flag g_registered;

void BuildTable() {
  for (int i = 0; i < kRowCount; ++i) {
    const char* text = kRows[i].text;
    if (kRows[i].key != nullptr) {
      g_localised[i] = Kora::System::L10N::Localize("prod_int_error_codes", kRows[i].key, kRows[i].text,
                                                    "Assemblies->General->Product Interface");
      // The pointer is taken from the stored string, not from the result of Localize, which would
      // be gone at the end of its statement.
      text = g_localised[i].c_str();
    }
    g_table[i] = ERROR_message_s{kRows[i].code, text};
  }
  g_table[kRowCount] = ERROR_message_s{0, nullptr};
}

}  // namespace

const ERROR_message_s* PROD_INT_ask_error_table() {
  std::call_once(g_built, BuildTable);
  return g_table.data();
}

void PROD_INT_register_error_table() {
  std::call_once(g_registered, [] {
    ERROR_register_decoder_fn(PROD_INT_ERR_BASE, PROD_INT_ERR_SPAN, ERROR_decode_in_table, PROD_INT_ask_error_table());
  });
}

// The host decodes the codes from the time the library is loaded; the module initialisation
// registering the table again changes nothing.
namespace {
// Must stay below the strings, the table and the flags: objects of one source file are initialised
// in the order they are defined, and this initialiser already fills them.
[[maybe_unused]] const bool g_registered_at_load = (PROD_INT_register_error_table(), true);
}  // namespace

void PROD_INT_ask_error_message(Kora::UString* message, int code) {
  const char* text = ERROR_decode_in_table(code, PROD_INT_ask_error_table());
  *message = Kora::UString(text);
}

// ---- Interpart reference list ----------------------------------------------------------------------

void PROD_INT_add_interpart_reference_message(const char* name, PROD_INT_interpart_reference_list* list) {
  if (name == nullptr || list == nullptr) return;
  for (int i = 0; i < list->count; ++i) {
    // A name already listed is not added again, so an object referenced several times shows up
    // once in the message.
    if (list->names[i] != nullptr && std::strcmp(list->names[i], name) == 0) return;
  }
  if (list->count >= list->capacity) {
    // Grows by ten slots: the first name takes the capacity from 0 to 10, the eleventh different
    // name to 20. The loop below nulls the new slots from the old capacity on, so list->capacity
    // may be raised only after it.
    const int capacity = list->capacity + 10;
    list->names = static_cast<char**>(SM_realloc_persistent(list->names, sizeof(char*) * capacity));
    for (int i = list->capacity; i < capacity; ++i) list->names[i] = nullptr;
    list->capacity = capacity;
  }
  // The list keeps its own copy, freed by the clear function; the caller still owns name.
  list->names[list->count++] = SM_string_copy_persistent(name);
}

void PROD_INT_clear_interpart_reference_message(PROD_INT_interpart_reference_list* list) {
  if (list == nullptr) return;
  // The strings go before the array that holds their pointers. The zeroed fields leave the list
  // ready to be filled again.
  for (int i = 0; i < list->count; ++i) SM_free(list->names[i]);
  SM_free(list->names);
  list->names = nullptr;
  list->count = 0;
  list->capacity = 0;
}

// Lends the list's own array: the pointers hold until the next add, which may move the array, or
// until the list is cleared.
void PROD_INT_ask_interpart_reference_messages(const PROD_INT_interpart_reference_list* list, int* count,
                                               char*** names) {
  *count = list != nullptr ? list->count : 0;
  *names = list != nullptr ? list->names : nullptr;
}

void PROD_INT_ask_interpart_reference_message(Kora::UString* message, PROD_INT_interpart_reference_list* list) {
  *message = Kora::UString();
  if (list == nullptr) return;
  if (list->count > 0) {
    Kora::UString text("You have chosen the following objects that are not product interfaces:");
    for (int i = 0; i < list->count; ++i) {
      // A comma follows each name but the last, which gets a full stop: A, B, C and D give the
      // heading, then a line "A, B, C," and a line "D.".
      const char* end = i + 1 < list->count ? "," : ".";
      const char* name = list->names[i] != nullptr ? list->names[i] : "";
      // Three names to a line: every third starts a new, indented line.
      text = Kora::UString::Format(i % 3 == 0 ? "%s\n    %s%s" : "%s %s%s", text.c_str(), name, end);
    }
    *message = text;
  }
  PROD_INT_clear_interpart_reference_message(list);
}
