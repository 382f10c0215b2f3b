// Internals of the translation naming services that the save path and the tests reach.
#pragma once

#include <string>

namespace Kora::Lvtrans {

// A translator configuration option's value ("" when it has none).
std::string ConfigOption(const char* name);
// The text with the translator's sanitising set replaced by "_", when "autoNameSanitize" asks.
std::string SanitizeFileName(const std::string& text);

}  // namespace Kora::Lvtrans
