// Labels the host kernel-utility library puts on kernel entities that leave the session in a
// transmit file: the part definition of a written part and the identity of a host entity.
#pragma once

// Which label: the part definition ("QX/PART_DEFINITION" on bodies and assemblies: the part's
// stripped name, its history string and a units code, 1 for a part of unit code 1 and 2 for unit
// code 0) or the identity of a host entity ("QX/ENTITY_IDENTITY" on bodies, faces and edges: one integer field
// of sub-file identifier, version and layer).
enum QX_ATT_label_e { QX_ATT_part_definition = 0, QX_ATT_identity = 1 };

// The definition of the label, made in the session on first ask; 0 for another value.
int QX_ATT_ask_attdef(int which);
// Deletes the label from the entity itself (QX_ATT_delete) or, for a body, from the body and
// every entity in it (QX_ATT_delete_all); answers the number deleted.
int QX_ATT_delete(int entity, int which);
int QX_ATT_delete_all(int entity, int which);
