// The host's JT attribute layer: the kernel attribute definitions that JT import stamps on the
// bodies and faces it makes, each made in the kernel session on first ask (0 without a session).
#pragma once

// Body: field 0 integer, the body's running number.
int QX_JT_ATT_GetReferenceIdTrackingAttdef();
// Body: field 0 text, the JT part node name; field 1 integer, the running number.
int QX_JT_ATT_GetVisNodeNameTrackingAttdef();
// Body: field 0 text, the geometry-override text; field 1 integer, the running number.
int QX_JT_ATT_GetGeomOverrideTrackingAttdef();
// Body: no fields, one per body ("QV/DisjoinedBodyTracking": the body was combined from several
// sheets).
int QX_JT_ATT_GetDisjoinedBodyTrackingAttdef();
// Face: field 0 text, the GUID; field 1 integer, the face index.
int QX_JT_ATT_GetMonikerGuidTrackingAttdef();
// Body: field 0 real, the body id.
int QX_JT_ATT_GetBodyMonikerTrackingAttdef();
// Face and edge: field 0 integers, the reader's entity ids.
int QX_JT_ATT_GetQyEntityIdAttdef();
