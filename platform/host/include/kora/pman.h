// Customer defaults: read from the key=value file named by QK_CUSTOMER_DEFAULTS, else the
// built-in values registered by the host's modules (and by tests).
#pragma once

#include <string>

// Each ask returns 0 and fills the value; a name with no value anywhere returns PMAN_NOT_FOUND
// and leaves the value as it was.
constexpr int PMAN_NOT_FOUND = 1;

int PMAN_ask_logical(const char* name, bool* value);
int PMAN_ask_int(const char* name, int* value);
int PMAN_ask_real(const char* name, double* value);
// Fills a copy of the text; returns PMAN_NOT_FOUND with an empty text when absent.
int PMAN_get_string(const char* name, std::string* value);
bool PMAN_is_pman_error(int code);

// Built-in value of a default, used when the file does not name it.
void PMAN_set_builtin(const char* name, const char* value);
// Forgets the file's values so the next ask reads QK_CUSTOMER_DEFAULTS again.
void PMAN_reload();
