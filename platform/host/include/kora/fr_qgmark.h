// The host's rollback-mark module: where it keeps the kernel data of its marks.
#pragma once

#include <string>

// The directory the module writes its mark files into ("." until set).
void FR_QGMARK_set_mark_dir(const char* directory);
std::string FR_QGMARK_ask_mark_dir();
