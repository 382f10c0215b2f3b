// Customer defaults: read from the key=value file named by QK_CUSTOMER_DEFAULTS, else the
// built-in values registered by the host's modules (and by tests). In the file, blanks around a
// name and its value are dropped, lines starting with "#" or "!" are comments, and a value in
// double quotes keeps its blanks (the quotes are dropped).
#pragma once

#include <string>

// Each ask returns 0 and fills the value; a name with no value anywhere returns PMAN_NOT_FOUND
// and leaves the value as it was.
constexpr int PMAN_NOT_FOUND = 1;

int PMAN_ask_logical(const char* name, bool* value);
// A value that is not a whole number cannot be read as one: PMAN_ERR_UNREADABLE is raised.
constexpr int PMAN_ERR_UNREADABLE = 3550001;
int PMAN_ask_int(const char* name, int* value);
int PMAN_ask_real(const char* name, double* value);
// Fills a copy of the text; returns PMAN_NOT_FOUND with an empty text when absent.
int PMAN_get_string(const char* name, std::string* value);
bool PMAN_is_pman_error(int code);
// A list of texts: the value's entries separated by ";" (blanks around each dropped, empty entries
// left out), as an SM_alloc array of SM_alloc texts (the caller frees each and the array with
// SM_free; null when there are none). A name with no value anywhere: PMAN_NOT_FOUND, 0 and null.
int PMAN_ask_string_list(const char* name, int* count, char*** strings);

// Platform defaults: a site may set a default for the platform the host runs on under the name with
// the platform's suffix ("_WIN"). These asks answer the suffixed name when it holds a value (a
// text that is not empty, a list with an entry), else the plain name, as the plain asks do.
const char* PMAN_ask_platform_suffix();
int PMAN_get_platform_string(const char* name, std::string* value);
int PMAN_ask_platform_string_list(const char* name, int* count, char*** strings);

// The assembly customer defaults the assembly dialogs read, in one record.
struct CD_assembly_values_s {
  // "Assemblies_GenerateWeightData": 0 off, 1 update mass properties when a part is saved (0 when
  // the default has no value).
  int generate_weight_data = 0;
  // "Assemblies_WeightDataAccuracy": the accuracy of weight data calculated by the assembly
  // functions (0.99 when the default has no value).
  double weight_data_accuracy = 0.99;
};
void cdUIgetAssemblyCDvalues(CD_assembly_values_s* values);

// Built-in value of a default, used when the file does not name it.
void PMAN_set_builtin(const char* name, const char* value);
// Forgets the built-in value of a default (tests that need a pristine process).
void PMAN_clear_builtin(const char* name);
// Forgets the file's values so the next ask reads QK_CUSTOMER_DEFAULTS again.
void PMAN_reload();
