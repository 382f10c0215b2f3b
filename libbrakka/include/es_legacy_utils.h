// Small legacy utilities of the entity store: the legacy entity header, the last non-blank
// character of a text, item counters of record 480 and the integer-and-tag links of record 502.
// Every argument by address.
#pragma once

#include <brakka_export.h>
#include <kora/om.h>
#include <kora/tag.h>
#include <kora/ustring.h>
#include <es_surface_records.h>  // ES_KEY_R1, record 1 of the deprecated readers

constexpr int ES_KEY_R480 = 0x480f3c03;        // the integer at position 6 is counted
constexpr int ES_KEY_R502 = 0x8023ec3;         // an integer and a tag
constexpr int ES_KEY_R502_BACK = 0x28013ec1;

// The 16-integer header: type, subtype, matrix tag, display values 1 to 3, 0, 0, 0, display values
// 4 and 5, 0, 0, 0, 0, the entity tag.
BRAKKA_EXTERN_C void eu42(const tag_t* entity, int header[16]);
// The position (from 1) of the last non-blank character; 1 when all are blank; unchanged for a
// length below 1.
BRAKKA_EXTERN_C void ep2529(const char* text, const int* length, int* position);
BRAKKA_EXTERN_C int es1143(const tag_t* entity);
BRAKKA_EXTERN_C int es1144(const tag_t* entity, const int* n);
// Item `index` of record 502: its integer at position 2 and its tag; error 1 out of range.
BRAKKA_EXTERN_C void et0934(const tag_t* entity, const int* index, int* value, tag_t* tag, int* error);
// The entity `index` of those that list this one in record 502; error 1 out of range.
BRAKKA_EXTERN_C void et09b4(const tag_t* entity, const int* index, tag_t* tag, int* error);

// ---- Device data (device by value) ----------------------------------------------------------------
// Items 1 to 8 of record 2 and 1 to 14 of record 1 of a device entity (type 54). At the checking
// level another type is the internal error "Device entity routine sent non-device %u, type %d".
BRAKKA_EXTERN_C void ES_read_device_data(tag_t device, int ints[8], double doubles[14]);
// Rewrites them as a transient change of the device's part (the part is not marked modified, and
// a transient modification already under way stays so).
BRAKKA_EXTERN_C void ES_set_device_data(tag_t device, const int ints[8], const double doubles[14]);

// ---- Transform copy of entities (every argument by address unless noted) --------------------------
// Transform argument: a 3 x 3 matrix by rows (0 to 8), a translation (9 to 11), a scale (12).
constexpr int ES_KEY_R523 = 0x48094163;
constexpr int ES_SURF_PARAM_FACE_TYPE = 65;
constexpr int ES_ERR_ADD_CMOD = 670008;          // "\nAdd cmod data failure in QK transform copy\n"
constexpr int ES_ERR_TRANSFORM_UNSUITABLE = 37;  // kernel status of a transform that does not suit the body
// Copies (move 0) or moves a legacy face of the transform operation under way; the new face
// (the face itself when moving) out. A box that cannot be computed is asked for once more and then
// left absent (the failure was reported).
BRAKKA_EXTERN_C void em271(const tag_t* face, const int* kind, const double transform[13], const int* move,
                           tag_t* new_face);
// Copies a solid body with its face and edge data under the transform (by value but the transform
// and the out tag); with the move flag the body itself is transformed and is the result. A face or
// edge gives a null result. The scale is 1 while a part upgrade is in progress; matrix rows not of
// unit length are normalised. A transform the body cannot take is shown against the highlighted
// solid and raised as 820037; the copy's missing modelling data as ES_ERR_ADD_CMOD. Answers 0 or
// the code of a failure while carrying over face data (reported).
BRAKKA_EXTERN_C int em_transform_solid_body(tag_t solid, const double transform[13], int move, int link,
                                            tag_t* new_solid);
// The box of a face's (or a surface entity's) surface, stored on the entity (record 462); a surface
// that cannot be boxed is reported through qxerr (999) and nothing is stored.
BRAKKA_EXTERN_C void k7100(const tag_t* entity);
// A new curve on a surface of the source's subtype with a copy of each of its segments.
BRAKKA_EXTERN_C void copy_spcurve_points(const tag_t* source, tag_t* copy);

// ---- Drawing views, curve ends and the deprecated readers and writers -------------------------------
constexpr int ES_ERR_NO_ROOT_PART = 660009;  // "ES_find_drawing_view_from_name called with no root part set"
// The first drawing view (entity type 60) of the root part whose user name is the name as a view
// name; NULL_TAG for none or an empty name.
BRAKKA_EXPORT tag_t ES_find_drawing_view_from_name(const Kora::UString& name);
// Which ends of curves 1 and 2 meet an end of curve 3 within 1e-10: out 1 and 2 are the end of
// curve 1 and 2 (1 start, 2 end), out 3 the end of curve 3 met (last by curve 2); 4 where none.
BRAKKA_EXTERN_C void du550(const tag_t* curve1, const tag_t* curve2, const tag_t* curve3, int* end1, int* end2,
                           int* end3);
// Deprecated: `count` doubles of the entity named by a legacy header from the 0-based double index
// `first`: the full data of a point (3), line (6), arc (6) or matrix (9), else record 1 from item
// first + 1. An index outside the full data is RM_ERR_BAD_ITEM.
BRAKKA_EXTERN_C void eu62(const int header[16], const int* first, const int* count, double* doubles);
// Deprecated: writes them back the same way (points, lines and arcs through their data; any other
// entity's record 1, the doubles past its last item appended).
BRAKKA_EXTERN_C void eu63(const int header[16], const int* first, const int* count, const double* doubles);

// ---- Callbacks over members and relationship notification -------------------------------------------
// The callback on every member of a group (type 15: the group walk, the group itself first), of a
// part occurrence (type 63: its members' walk), or on the entity itself for any other type. The
// callback gets the address of a tag of its own.
BRAKKA_EXTERN_C void es0093(const tag_t* entity, void (*callback)(tag_t*));
// Tells the entities related to the entity that it changed: through the record-manager
// relationships of roles 2 and 6 to 8, each tag of the relationship's record goes to the drafting
// library (key 0xb4010b01), to the machining root of the entity's part (geometry keys 0x34014ec1 and
// 0x34014ee1, boundary key 0x340162e1), or is logged for update (any other key).
BRAKKA_EXTERN_C void du535(const tag_t* entity);
