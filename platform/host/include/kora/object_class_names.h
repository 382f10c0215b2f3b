// The user class name of an object (the name of its kind shown to users: "Solid Body", "Face",
// "Expression" ...), the look-up of objects by their journal identifiers, the host's switch for
// translating such texts, and the declashing of user names among the objects of a part.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

// A new SM text the caller frees, null for a null or dead tag. A class may name its kind
// (OM_set_user_class_name, inherited by subclasses); other record-manager entities are named by their
// entity type, anything else by its class name. While text translation is on the name is given
// through the host's message translation (nat110).
char* OM_ask_user_class_name(tag_t object);
void OM_set_user_class_name(Kora::OM::ClassIdentifier class_id, const char* name);

// The live tagged object of the part whose journal identifier (TaggedObject::GetSid) is `sid` in the
// part's naming context `context` ("" the part's own); the first in tag order, NULL_TAG when none
// or for an empty identifier.
tag_t OM_find_object_by_sid(tag_t part, const char* context, const char* sid);

// Text translation of user class names: on unless switched off; answers the state before.
bool OM_set_text_translation(bool on);
bool OM_ask_text_translation();

// Makes the object's user name unique among the named objects of its part: option 0 keeps a name
// nobody else has and otherwise appends "_n" with the smallest n from 1 that makes it unique; an
// unnamed object is left alone. Undoable as any naming.
void OM_declash_user_name(tag_t object, int option);
