// The renderer's material user data: named entries, each an integer, a float or a text, that the
// display library hands to materials to write their values into and to read them back from.
#pragma once

#include <string>
#include <vector>

struct SH_LWA_user_data_s;

SH_LWA_user_data_s* SH_create_LWA_user_data();
void SH_delete_LWA_user_data(SH_LWA_user_data_s* data);

// Writing an entry replaces whatever the name held before, of any kind. A null name writes nothing;
// a null text is stored as "".
void SH_copy_int_data_to_LWA_user_data(SH_LWA_user_data_s* data, const char* name, int value);
void SH_copy_float_data_to_LWA_user_data(SH_LWA_user_data_s* data, const char* name, float value);
void SH_copy_string_data_to_LWA_user_data(SH_LWA_user_data_s* data, const char* name, const char* value);

// True, with the value, when the name holds an entry of that kind; false (value untouched) otherwise.
bool SH_get_LWA_int_user_data_value(const SH_LWA_user_data_s* data, const char* name, int* value);
bool SH_get_LWA_float_user_data_value(const SH_LWA_user_data_s* data, const char* name, float* value);
// A new SM text the caller frees (SM_free), or null when the name holds no text entry.
char* SH_get_LWA_string_user_data_value(const SH_LWA_user_data_s* data, const char* name);

// The entry names in the order they were first written.
std::vector<std::string> SH_ask_LWA_user_data_names(const SH_LWA_user_data_s* data);
