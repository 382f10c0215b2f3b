// Monikers of kernel bodies and faces: the identity a body keeps across files and sessions, held on the
// body as "MONIKER/BODY_ID_ATTRIB" attributes (field 0 the id, a real; field 1 the text of the
// application that gave it), and the process-wide switch that allows making them.
#pragma once

#include <kora/tag.h>

#include <string>
#include <vector>

constexpr int MONIKER_ERR_KERNEL = 1258001;  // the kernel refused to read or write a body id (code in the message)

struct MONIKER_body_id_s {
  int id = 0;
  std::string application;
};

// Whether monikers may be made (true at start). Code that splits or merges bodies turns it off for
// the rest of its operation and puts it back.
bool MONIKER_ask_moniker_allowed();
void MONIKER_set_moniker_allowed(bool allowed);

// The body ids on the body, in the order made; none for a body without any (or a tag that is no body).
bool MONIKER_body_has_body_id_attrib(int body);
std::vector<MONIKER_body_id_s> MONIKER_body_ask_body_id_attrib(int body);
// Adds a body id given by an application (importers of other systems' bodies).
void MONIKER_body_add_body_id_attrib(int body, int id, const char* application);

// The body GUID moniker a body carries when its source system gave it a lasting identity
// ("MONIKER/BODY_GUID", one string field).
bool MONIKER_body_has_body_guid(int body);
void MONIKER_body_set_body_guid(int body, const char* guid);

// Takes every moniker off the body and its faces: body ids, the body GUID and the moniker
// attributes other systems' bodies come with (any definition named "MONIKER/...").
void MONIKER_strip_body(int body);

namespace Kora::OM {
// Whether parts made in the session keep a cache of the JT monikers of their bodies' faces (on at
// start), which JT imports into such parts fill.
bool IsCreateJtMonikerRefCacheEnabled();
void SetCreateJtMonikerRefCacheEnabled(bool enabled);
}  // namespace Kora::OM
// The moniker a face keeps from its source system ("MONIKER/FACE_ID": two numbers and a text,
// empty when it has none). The ask answers false for a face without one.
struct MONIKER_face_id_s {
  int first = 0;
  int second = 0;
  std::string text;
};
bool MONIKER_face_ask_face_id(int face, MONIKER_face_id_s* id);
void MONIKER_face_set_face_id(int face, int first, int second, const char* text);

// The moniker of a body of the part: its first body id, made when it has none with the next id
// of the part (one above the largest id on the bodies of the part's kernel partition) and an empty
// application text. Answers the id; 0 while monikers are not allowed (nothing made). A moniker
// made is part of the model's changes: an undo to a mark set before takes it off again.
int MONIKER_CM_create_moniker_of_body(tag_t part, int body);
