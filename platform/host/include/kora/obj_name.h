// The name text an object reports: a part its name, other objects their class name and tag.
#pragma once

namespace Kora::OM {
class Object;
}

// A transient host text (freed with SM_free); null for a null object.
char* OBJ_ask_name(const Kora::OM::Object* object);
// The class name of the object ("" when unknown); the host's text.
const char* OBJ_ask_type_name(const Kora::OM::Object* object);
