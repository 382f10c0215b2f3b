// The icons the host's user interface shows for objects: a class may name its icon, and an object
// shows the icon it names itself (TaggedObject::ask_icon_name), else that of its own class or,
// when that names none, of its nearest base class that does.
#pragma once

#include <kora/om.h>

// Names the icon of the class; a null or empty name forgets it.
void OM_set_class_icon_name(Kora::OM::ClassIdentifier class_id, const char* icon_name);
// The object's icon name, a new SM text the caller frees with SM_free; "" for a null object or
// when neither its class nor any base class names one.
char* OM_ask_icon_name(const Kora::OM::Object* object);
// Forgets every icon name (tests, session end).
void OM_reset_class_icon_names();
