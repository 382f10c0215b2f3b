// Copies of object-manager objects.
#pragma once

#include <kora/om.h>

// A new object of the source's class in the work part, its attributes copies of the source's
// (texts and arrays copied, references naming the same objects); it has no owner.
Kora::OM::Object* OM_copy_object(const Kora::OM::Object* source);
