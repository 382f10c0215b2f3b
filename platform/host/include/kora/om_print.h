// Full prints of objects to the system log, for error reports.
#pragma once

#include <kora/om.h>

// Writes the object to the system log: its class, tag, part and owner, then every attribute
// (inherited first) with its value; arrays give their length and elements, texts in quotes,
// references and tags by tag, custom kinds their kind only. A pointer that is no live object
// writes one line saying so.
void OM_error_print_object_in_full(const Kora::OM::Object* object);
