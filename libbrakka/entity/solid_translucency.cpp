// The display word of solids (translucency, partial shading, face analysis): in a face's own member,
// in the TRANSL record of bodies, faceted bodies and other objects, and as an override record of
// entity and part occurrences; read with inheritance (face from body, entity occurrence from its
// component and its prototype), written, converted from legacy factors, and the occurrence
// overrides discarded.
#include <entity/solid_topol.h>
#include <es_solids.h>
#include <es_translucency.h>
#include <facet/facet_topols.h>
#include <kora/display_prefs.h>
#include <kora/error.h>
#include <kora/es_shadow.h>
#include <kora/occ.h>
#include <kora/occ_shadow.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_release.h>
#include <kora/rdebug.h>
#include <kora/rm.h>
#include <kora/rm_object_display.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <cstdarg>
#include <cstdio>

namespace {

using Kora::Solid::Face;

// Together with the subtype below, this identifies a CAE face. Such a face is not a solid face:
// its body comes from the registered g_cae_face_body_fn, and its word stands in a TRANSL record
// instead of the member of Face.
constexpr int kCaeFaceType = 31;
constexpr int kCaeFaceSubtype = 9;
// Parts saved before this release keep no translucency of their own on face occurrences.
constexpr int kFirstReleaseWithTranslucency = 39;

// Hook asked before the stored translucency. An answer of 0 or more replaces the stored value, and
// a negative answer leaves the normal lookup to run. Null means no hook.
ES_translucency_modifier_fn_t g_modifier = nullptr;
// Hook that can force partial shading on for an object. It is called with g_shade_data, so the two
// are set together; a false answer lets the stored setting decide.
ES_ask_shade_fn_t g_shade_fn = nullptr;
void* g_shade_data = nullptr;
ES_caegeom_face_ask_body_fn_t g_cae_face_body_fn = nullptr;
// This flag and the next are cleared by the first note of their kind, so a model with many such
// objects is reported once per session and not on each read.
bool g_note_inherit_on_non_face = true;
bool g_note_body_inherited = true;
bool g_tokens_registered = false;

// The format attribute lets the compiler check the arguments against the format, which is the
// third parameter with its values from the fourth. GCC does not take such an attribute on a
// definition, hence the separate declaration.
void ReportAssertion(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
void ReportAssertion(const char* file, int line, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  // A text longer than the buffer is cut to 511 characters and a terminator. The finished text is
  // then passed on as a %s argument, so percent signs in it are not read as a format again.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  ERROR_note(file, line, "Assertion failed: %s", text);
}

// Each writer passes a flag of its own, so each one reports tracing once. The count is shared by
// the writers and goes on rising after the report, so the printed number is the total of writer
// calls up to that moment.
void TraceWriter(bool* noted) {
  static int count = 0;
  ++count;
  if (*noted || !RDEBUG_ask_flag("ES_solid_disp_attr_trace", 1)) return;
  *noted = true;
  ERROR_lprintf("Tracing is enabled, count: %d\n", count);
}

// Occurrences come in two kinds here: part occurrences (components) and the rest, which stand for
// an entity inside a component. Only the latter take display settings from a prototype.
bool IsEntityOccurrence(tag_t tag) { return OCC_is_occurrence(tag) && !OCC_is_part_occurrence(tag); }

// Type and subtype stay 0, 0 when there is no prototype or it is not an entity, so the tests built
// on this answer false for such tags without a check of their own.
void TypeOf(tag_t tag, int* type, int* subtype) {
  *type = *subtype = 0;
  const tag_t entity = ES__find_prototype_of_occ(tag);
  if (entity != NULL_TAG && RM_is_entity(entity)) RM_ask_entity_type_and_subtype(entity, type, subtype);
}

// A solid face by its entity type (an occurrence: its prototype's).
bool IsFaceType(tag_t tag) {
  int type = 0;
  int subtype = 0;
  TypeOf(tag, &type, &subtype);
  return type == ES_SOLID_ENTITY_TYPE && subtype == ES_SOLID_SUBTYPE_FACE;
}

bool IsCaeFace(tag_t tag) {
  int type = 0;
  int subtype = 0;
  TypeOf(tag, &type, &subtype);
  return type == kCaeFaceType && subtype == kCaeFaceSubtype;
}

// The class is looked up by name at each call because no class identifier is at hand here. While
// no class of that name is known the identifier is 0 and the answer is false.
bool IsOfClassNamed(tag_t tag, const char* name) {
  const Kora::OM::ClassIdentifier class_id = OM_lookup_class(name);
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
  return class_id != 0 && object != nullptr && object->IsOfClass(class_id);
}

bool IsFieldImpl(tag_t tag) { return IsOfClassNamed(tag, "Kora::Part::Field::AbstractImpl"); }

bool IsOfClass(tag_t tag, Kora::OM::ClassIdentifier class_id) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
  return object != nullptr && object->IsOfClass(class_id);
}

// The face object of a tag that must be a face: the class is tested whatever the checking level,
// since the caller reads or writes the face's own member.
Face* FaceObject(tag_t tag) {
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
  if (object == nullptr || !object->IsOfClass(Kora::Solid::FaceClassId)) {
    int type = 0;
    int subtype = 0;
    TypeOf(tag, &type, &subtype);
    ERROR_internal(__FILE__, __LINE__, "Passed object %u of type [%d,%d] when expecting a face\n", tag, type, subtype);
  }
  return static_cast<Face*>(object);
}

// The cast to uint16_t stops sign extension. A word with bit 15 set, such as 0x8032, is held as
// -32718 in the int16_t member; widened directly it would become 0xFFFF8032 and put stray bits
// above the word.
int FaceWord(tag_t face) { return static_cast<uint16_t>(FaceObject(face)->transl_shaded); }

void SetFaceWord(tag_t face, int word) {
  Face* object = FaceObject(face);
  // The two casts keep the 16-bit pattern: 0x8032 is handed over as -32718, and FaceWord turns it
  // back into 0x8032.
  OM_set_int(object, Face::transl_shadedAttId, static_cast<int16_t>(static_cast<uint16_t>(word)));
}

// ---- The TRANSL record (an occurrence's override record) --------------------------------------

bool ReadTransl(tag_t object, int* word) {
  if (object == NULL_TAG) return false;
  int value = 0;
  if (OCC_is_occurrence(object)) {
    if (!RM_ask_occ_override_record(object, ES_TRANSL_KEY, &value)) return false;
  } else {
    if (!RM_is_entity(object) || rm503(&object, &ES_TRANSL_KEY) <= 0) return false;
    const int first = 1;
    const int count = 1;
    rm402(&object, &ES_TRANSL_KEY, &first, &count, &value);
  }
  *word = value & 0xFFFF;
  return true;
}

// Replaces the whole word, so a caller that changes one setting must first merge in the others. On
// an object that is not an occurrence, an existing record is changed in place and a missing one is
// created.
void WriteTransl(tag_t object, int word) {
  word &= 0xFFFF;
  if (OCC_is_occurrence(object)) {
    RM_write_occ_override_record(object, ES_TRANSL_KEY, word);
    return;
  }
  const int first = 1;
  const int count = 1;
  if (rm503(&object, &ES_TRANSL_KEY) > 0) {
    rm412(&object, &ES_TRANSL_KEY, &first, &count, &word);
  } else {
    rm202(&object, &ES_TRANSL_KEY, &count, &word);
  }
}

// Removes all three settings at once, after which an occurrence falls back to its component or
// prototype. Deleting where no record stands on an entity is harmless, since the record is looked
// for first.
void DeleteTransl(tag_t object) {
  if (OCC_is_occurrence(object)) {
    RM_delete_occ_override_record(object, ES_TRANSL_KEY);
  } else if (RM_is_entity(object) && rm503(&object, &ES_TRANSL_KEY) > 0) {
    rm221(&object, &ES_TRANSL_KEY);
  }
}

// The low byte holds 0 to 100 or ES_TRANSLUCENCY_INHERITED, which lies outside that range yet must
// fit in the 8 bits.
int TranslucencyBits(int word) { return word & 0xFF; }
// Face analysis (bits 12-13) and partial shading (bits 14-15) in their places, ready to be
// combined with a new translucency.
int Bits12To15(int word) { return word & 0xF000; }

// The body of a solid face (or face occurrence) for resolving an inherited setting. A failure of the
// host is logged with the solid and raised again as a severe error.
tag_t BodyOfSolid(tag_t object, const char* reader) {
  tag_t body = NULL_TAG;
  try {
    ES_solid_ask_body(object, &body);
  } catch (const Kora::Error::Exception& error) {
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(error);
    ERROR_lprintf("ask_body_of_solid failed for solid %u\n", object);
    ERROR_lprintf("%s failed for eid %d\n", reader, static_cast<int>(object));
    throw severe;
  }
  // A missing body is an error only while checking. Otherwise NULL_TAG goes back to the caller, so
  // the readers test the body before they ask it for a setting.
  if (body == NULL_TAG && MACH__checking_level >= 1) {
    ERROR_internal(__FILE__, __LINE__, "ES_solid_ask_body could not find body for solid %u\n", object);
  }
  return body;
}

// Whether the prototype's part is one saved before translucencies of face occurrences were kept.
bool IsOldPart(tag_t prototype) {
  const tag_t part = PART_ask_part_of_object(prototype);
  // The release number is consulted only for a partially loaded part. Release 38 then counts as
  // old and 39 does not; a part that is not partially loaded is treated as current whatever its
  // release.
  return part != NULL_TAG && PART_partially_loaded(part) &&
         PART_ask_release_number(part) < kFirstReleaseWithTranslucency;
}

int write_translucency(tag_t object, int translucency, bool facet);

}  // namespace

// ---- Readers ------------------------------------------------------------------------------------

int ES_ask_translucency_with_inheritance(unsigned int object, int* translucency) {
  *translucency = 0;
  // The hook comes before everything else, including the test for a face, and its answer is
  // returned as it is, without a range check.
  if (g_modifier != nullptr) {
    const int modified = g_modifier(object);
    if (modified >= 0) {
      *translucency = modified;
      return ES_DISP_ATTR_SUCCESS;
    }
  }
  tag_t face = NULL_TAG;
  // A face that is not an occurrence keeps its word in its own member, so the lookup of records
  // and components below is skipped for it.
  if (!OCC_is_occurrence(object) && IsFaceType(object)) {
    face = object;
  } else {
    object = ES_SHADOW_ask_vde_entity(object);
    // The record of a component also carries partial shading and face analysis, so its existence
    // does not prove that a translucency was set. The separate flag tells; without it the
    // component has no translucency and entity occurrences in it use their own.
    if (OCC_is_part_occurrence(object) && !RM_ask_part_occ_translucency_set(object)) return ES_DISP_ATTR_FAILURE;
    const bool entity_occurrence = IsEntityOccurrence(object);
    if (entity_occurrence) {
      const tag_t part_occ = OCC_ask_part_occurrence(object);
      int value = 0;
      // The component wins over the entity occurrence's own record: with 30 on the component and
      // 60 on the occurrence the answer is 30. The two functions call each other here, but a part
      // occurrence does not enter this branch.
      if (part_occ != NULL_TAG && ES_read_translucency(part_occ, &value) == ES_DISP_ATTR_SUCCESS) {
        *translucency = value;
        return ES_DISP_ATTR_SUCCESS;
      }
    }
    int word = 0;
    // The low byte may be ES_TRANSLUCENCY_INHERITED, which is passed on unresolved. Turning it
    // into the body's value is the work of ES_read_translucency.
    if (ReadTransl(object, &word)) {
      *translucency = TranslucencyBits(word);
      return ES_DISP_ATTR_SUCCESS;
    }
    if (!entity_occurrence) return ES_DISP_ATTR_FAILURE;
    const tag_t prototype = OCC_ask_prototype(object);
    const bool old = IsOldPart(prototype);
    if (IsFaceType(prototype)) {
      // For a face in an old part the face's own word is not used; the answer is inherited, so
      // that ES_read_translucency goes on to the body.
      if (old) {
        *translucency = ES_TRANSLUCENCY_INHERITED;
        return ES_DISP_ATTR_SUCCESS;
      }
      face = prototype;
    } else {
      if (ReadTransl(prototype, &word)) {
        *translucency = TranslucencyBits(word);
        return ES_DISP_ATTR_SUCCESS;
      }
      // Without a record on the prototype, an old part answers success with the 0 set on entry,
      // while a current part answers that no translucency is set.
      return old ? ES_DISP_ATTR_SUCCESS : ES_DISP_ATTR_FAILURE;
    }
  }
  // Reached with the face itself or with the face prototype of an entity occurrence. With a face
  // word of 0x4019 the answer is 25, the low byte.
  if (MACH__checking_level > 0 && !IsOfClass(face, Kora::Solid::FaceClassId)) {
    int type = 0;
    int subtype = 0;
    TypeOf(face, &type, &subtype);
    ERROR_internal(__FILE__, __LINE__, "proto %u is not a QK solid face but rather type %d subtype %d", face, type,
                   subtype);
  }
  *translucency = TranslucencyBits(FaceWord(face));
  return ES_DISP_ATTR_SUCCESS;
}

// Looks in this order: the registered hook, the component, the object's own record, then the
// prototype. The result may be inherited, which ES_read_shaded resolves through the body.
ES_partial_shading_with_inheritance_t ES_ask_partial_shading_with_inheritance(unsigned int object) {
  if (object == NULL_TAG) {
    ReportAssertion(__FILE__, __LINE__, "object != NULL_TAG");
    return ES_partial_shading_off;
  }
  object = ES_SHADOW_ask_vde_entity(object);
  if (g_shade_fn != nullptr && g_shade_fn(object, g_shade_data)) return ES_partial_shading_on;
  const bool occurrence = OCC_is_occurrence(object);
  const bool entity_occurrence = IsEntityOccurrence(object);
  const tag_t prototype = entity_occurrence ? OCC_ask_prototype(object) : object;
  if (prototype == NULL_TAG && MACH__checking_level >= 1) {
    ERROR_internal(__FILE__, __LINE__, "proto is unexpectedly NULL_TAG\n");
  }
  const bool face = IsFaceType(prototype);
  // A face that is not an occurrence goes straight to its own word at the end. The occurrence of a
  // face gets there too, but only when neither its component nor its own record has decided.
  if (occurrence || !face) {
    if (entity_occurrence) {
      const tag_t part_occ = OCC_ask_part_occurrence(object);
      // Only a component that is on overrides its contents. Off on the component does not switch
      // the entity occurrence off; the search goes on with its own record.
      if (part_occ != NULL_TAG && ES_ask_partial_shading_with_inheritance(part_occ) == ES_partial_shading_on) {
        return ES_partial_shading_on;
      }
    }
    int word = 0;
    if (ReadTransl(object, &word))
      return static_cast<ES_partial_shading_with_inheritance_t>(ES_word_partial_shading(word));
    if (!entity_occurrence) return ES_partial_shading_off;
    if (!face) {
      return ReadTransl(prototype, &word)
                 ? static_cast<ES_partial_shading_with_inheritance_t>(ES_word_partial_shading(word))
                 : ES_partial_shading_off;
    }
  }
  return static_cast<ES_partial_shading_with_inheritance_t>(ES_word_partial_shading(FaceWord(prototype)));
}

// Unlike translucency and partial shading, face analysis is not taken from the component: the own
// record of an entity occurrence decides, then its prototype. The result may be inherited, which
// ES_read_srfanl resolves.
ES_face_analysis_with_inheritance_t ES_ask_face_analysis_with_inheritance(unsigned int object) {
  object = ES_SHADOW_ask_vde_entity(object);
  if (!OCC_is_occurrence(object) && IsFaceType(object)) {
    return static_cast<ES_face_analysis_with_inheritance_t>(ES_word_face_analysis(FaceWord(object)));
  }
  int word = 0;
  if (ReadTransl(object, &word)) return static_cast<ES_face_analysis_with_inheritance_t>(ES_word_face_analysis(word));
  if (!IsEntityOccurrence(object)) return ES_face_analysis_off;
  const tag_t prototype = OCC_ask_prototype(object);
  if (IsFaceType(prototype)) {
    return static_cast<ES_face_analysis_with_inheritance_t>(ES_word_face_analysis(FaceWord(prototype)));
  }
  return ReadTransl(prototype, &word) ? static_cast<ES_face_analysis_with_inheritance_t>(ES_word_face_analysis(word))
                                      : ES_face_analysis_off;
}

// Gives the translucency to display, with inheritance from the body resolved. If the object holds
// 40 the answer is 40; if it is a face set to inherit and the body holds 25, the answer is 25. On
// failure *translucency is 0, so the status is needed to tell an unset translucency from an opaque
// one.
int ES_read_translucency(unsigned int object, int* translucency) {
  int value = 0;
  if (ES_ask_translucency_with_inheritance(object, &value) != ES_DISP_ATTR_SUCCESS) {
    *translucency = 0;
    return ES_DISP_ATTR_FAILURE;
  }
  if (value != ES_TRANSLUCENCY_INHERITED) {
    *translucency = value;
    return ES_DISP_ATTR_SUCCESS;
  }
  tag_t body = NULL_TAG;
  // CAE faces are not known to the solid lookup in BodyOfSolid, so the registered function finds
  // their body. Without one the inherited value cannot be resolved and the read fails.
  if (IsCaeFace(object)) {
    if (g_cae_face_body_fn == nullptr) {
      *translucency = 0;
      return ES_DISP_ATTR_FAILURE;
    }
    body = g_cae_face_body_fn(object);
  } else if (IsFaceType(object)) {
    body = BodyOfSolid(object, "ES_read_translucency");
  } else {
    if (MACH__checking_level >= 1 && g_note_inherit_on_non_face) {
      g_note_inherit_on_non_face = false;
      ERROR_note(__FILE__, __LINE__, "Inherit translucency unexpectedly set on non-face %u", object);
    }
    *translucency = 0;
    return ES_DISP_ATTR_FAILURE;
  }
  int body_value = 0;
  const int status = body != NULL_TAG ? ES_ask_translucency_with_inheritance(body, &body_value) : ES_DISP_ATTR_FAILURE;
  // Inheritance stops at the body, which has nothing above it here. A body that itself says
  // inherited counts as 0, and the status remains success.
  if (status == ES_DISP_ATTR_SUCCESS && body_value == ES_TRANSLUCENCY_INHERITED) {
    if (MACH__checking_level >= 1 && g_note_body_inherited) {
      g_note_body_inherited = false;
      ERROR_note(__FILE__, __LINE__, "body %u has inherited translucency\n%s", body,
                 "Modify the body's translucency to a proper value to get rid of this note");
    }
    body_value = 0;
  }
  *translucency = status == ES_DISP_ATTR_SUCCESS ? body_value : 0;
  return status;
}

// Resolves an inherited setting through the body. If no body is found, or the body is itself
// inherited, the setting is not on and *shaded becomes false. The return value is 1 in each case.
int ES_read_shaded(unsigned int object, bool* shaded) {
  ES_partial_shading_with_inheritance_t setting = ES_ask_partial_shading_with_inheritance(object);
  if (setting == ES_partial_shading_inherited) {
    tag_t body = NULL_TAG;
    if (IsCaeFace(object)) {
      if (g_cae_face_body_fn != nullptr) body = g_cae_face_body_fn(object);
    } else {
      // Called for its class test alone; the face it returns is not needed. Occurrences are left
      // out because their own object is not the face.
      if (MACH__checking_level > 0 && !OCC_is_occurrence(object)) FaceObject(object);
      body = BodyOfSolid(object, "ES_read_shaded");
    }
    if (body != NULL_TAG) {
      setting = ES_ask_partial_shading_with_inheritance(body);
      if (setting == ES_partial_shading_inherited && MACH__checking_level >= 1) {
        ERROR_internal(__FILE__, __LINE__, "body %u has ES_partial_shading_inherited\n", body);
      }
    }
  }
  *shaded = setting == ES_partial_shading_on;
  return 1;
}

// Follows the same steps as ES_read_shaded: only the value on gives true, so a setting still
// inherited after the body was asked reads as off.
int ES_read_srfanl(unsigned int object, bool* analysis) {
  ES_face_analysis_with_inheritance_t setting = ES_ask_face_analysis_with_inheritance(object);
  if (setting == ES_face_analysis_inherited) {
    if (MACH__checking_level > 0 && !OCC_is_occurrence(object)) FaceObject(object);
    const tag_t body = BodyOfSolid(object, "ES_read_srfanl");
    if (body != NULL_TAG) {
      setting = ES_ask_face_analysis_with_inheritance(body);
      if (setting == ES_face_analysis_inherited && MACH__checking_level >= 1) {
        ERROR_internal(__FILE__, __LINE__, "body %u has ES_face_analysis_inherited\n", body);
      }
    }
  }
  *analysis = setting == ES_face_analysis_on;
  return 1;
}

// Hands out the whole 16-bit word of the record, not just the translucency. The member of a face
// is not consulted, and *word stays unchanged when the answer is false.
bool ES_read_translucency_of_object(unsigned int object, int* word) { return ReadTransl(object, word); }

bool ES_interpret_transl_record(unsigned int object, int* translucency,
                                ES_partial_shading_with_inheritance_t* partial_shading,
                                ES_face_analysis_with_inheritance_t* face_analysis) {
  // Reads the object's own record without asking component, prototype or body. When there is none,
  // the three outputs say inherited, so they are set whatever the answer.
  int word = 0;
  if (object == NULL_TAG || !ReadTransl(object, &word)) {
    *translucency = ES_TRANSLUCENCY_INHERITED;
    *partial_shading = ES_partial_shading_inherited;
    *face_analysis = ES_face_analysis_inherited;
    return false;
  }
  *translucency = TranslucencyBits(word);
  *partial_shading = static_cast<ES_partial_shading_with_inheritance_t>(ES_word_partial_shading(word));
  *face_analysis = static_cast<ES_face_analysis_with_inheritance_t>(ES_word_face_analysis(word));
  return true;
}

// Tells whether the component forces partial shading on, in which case a setting on the entity
// occurrence itself has no visible effect. A component set to off does not count.
bool ES_in_component_with_specific_partial_shading(unsigned int object) {
  if (!IsEntityOccurrence(object)) return false;
  const tag_t part_occ = OCC_ask_part_occurrence(object);
  return part_occ != NULL_TAG && ES_ask_partial_shading_with_inheritance(part_occ) == ES_partial_shading_on;
}

// Here the existence of a component translucency counts, not its value: a component set to 0 also
// overrides its contents, so the value read is dropped.
bool ES_in_component_with_specific_translucency(unsigned int object) {
  if (!IsEntityOccurrence(object)) return false;
  const tag_t part_occ = OCC_ask_part_occurrence(object);
  int value = 0;
  return part_occ != NULL_TAG && ES_read_translucency(part_occ, &value) == ES_DISP_ATTR_SUCCESS;
}

// ---- Writers ------------------------------------------------------------------------------------

namespace {

bool ValidTranslucency(int translucency, tag_t object) {
  // The cast covers both ends of the range in one comparison: -1 becomes a huge unsigned number
  // and fails just as 101 does. The inherited value is let through separately.
  if (static_cast<unsigned>(translucency) > 100 && translucency != ES_TRANSLUCENCY_INHERITED) {
    ReportAssertion(__FILE__, __LINE__, "Invalid translucency %d, valid is 0 - 100 or inherited (object %u)",
                    translucency, object);
    return false;
  }
  return true;
}

// A face keeps its word in itself: the translucency replaces bits 0-11, the settings stay.
void es_write_translucency(tag_t object, int translucency) {
  if (!ValidTranslucency(translucency, object)) return;
  Kora::OM::Object* face = TAG_ask_pointer_of_tag(object);
  if (face == nullptr || !face->IsOfClass(Kora::Solid::FaceClassId)) {
    ReportAssertion(__FILE__, __LINE__, "solid_entity derived from %u results in NULL ptr\n", object);
    return;
  }
  // With a face word of 0x5019 (translucency 25) and a new value of 60, the settings 0x5000 are
  // kept and the result is 0x503C.
  SetFaceWord(object, translucency | Bits12To15(FaceWord(object)));
}

// Common path of the translucency writers. A face that is not an occurrence changes its own
// member; other objects change or receive a TRANSL record. The answer is 1 for a refused value as
// well, in which case the stored word stays as it was.
int write_translucency(tag_t object, int translucency, bool facet) {
  static bool noted = false;
  TraceWriter(&noted);
  if (!OCC_is_occurrence(object) && IsFaceType(object)) {
    es_write_translucency(object, translucency);
  } else {
    // Outside 0 to 100 the value would spill into the other settings of the word.
    if (!ValidTranslucency(translucency, object)) return 1;
    object = ES_SHADOW_ask_vde_entity(object);
    if (OCC_is_part_occurrence(object)) {
      // Without this flag ES_ask_translucency_with_inheritance ignores the translucency in a
      // component's record. The overrides of the entity occurrences inside are then dropped, while
      // their partial shading and face analysis are left to stand.
      RM_set_part_occ_translucent(object, true);
      for (tag_t entity_occ : OCC_cycle_ents_in_part_occ(object, -1)) {
        ES_discard_ent_occ_display_properties(entity_occ, false, true, false);
      }
    }
    int word = 0;
    int old = 0;
    if (ReadTransl(object, &old)) {
      word = translucency | Bits12To15(old);
    } else {
      // A new record hides what the object took from elsewhere until now, so it starts with the
      // settings in effect and only the translucency changes. For example translucency 50 with
      // partial shading of value 1 and face analysis of value 0 gives 0x4032.
      word = translucency | (ES_ask_partial_shading_with_inheritance(object) << 14) |
             (ES_ask_face_analysis_with_inheritance(object) << 12);
    }
    // Only faces have a body to inherit from. For other objects the low byte is cleared to 0,
    // since an inherited value stored there could not be resolved when read.
    if (TranslucencyBits(word) == ES_TRANSLUCENCY_INHERITED && !IsFaceType(object) && !IsCaeFace(object)) {
      ReportAssertion(__FILE__, __LINE__, "Incorrectly using inherited translucency with a non-face %u", object);
      word &= ~0xFF;
    }
    WriteTransl(object, word);
    int type = 0;
    int subtype = 0;
    TypeOf(object, &type, &subtype);
    // A faceted body is also given the word directly, besides its record. An occurrence of one is
    // left out, as its override must not reach the shared prototype.
    if (type == FACET_ENTITY_TYPE && !OCC_is_occurrence(object)) FACET_set_body_transl(object, word);
  }
  // Callers that pass false, such as the conversion writers, leave the facet topology unmarked.
  if (facet) ES__process_associated_faceted_bodies(object);
  return 1;
}

}  // namespace

int ES_write_translucency(unsigned int object, int translucency, bool facet) {
  return write_translucency(object, translucency, facet);
}

int BASE_OBJECT_set_translucency(unsigned int object, int translucency, int facet) {
  return write_translucency(object, translucency, facet != 0);
}

int ES_write_translucency_conv(unsigned int object, int translucency) {
  return write_translucency(object, translucency, false);
}

// Meant for faces: on an object that is neither a solid face nor a CAE face, write_translucency
// reports an assertion and stores 0 instead.
int ES_write_translucency_inherit_conv(unsigned int object) {
  return write_translucency(object, ES_TRANSLUCENCY_INHERITED, false);
}

int ES_write_def_translucency(unsigned int object, bool facet) {
  return write_translucency(object, cdUIaskTranslucency(), facet);
}

// Changes bits 14-15 and keeps the rest of the word. The check at the start reports an inherited
// setting on a non-face while checking, but does not itself change the value.
void ES_set_partial_shading_with_inheritance(unsigned int object, ES_partial_shading_with_inheritance_t setting) {
  static bool noted = false;
  TraceWriter(&noted);
  if (MACH__checking_level > 0 && setting == ES_partial_shading_inherited && !IsFaceType(object) &&
      !IsCaeFace(object)) {
    int type = 0;
    int subtype = 0;
    TypeOf(object, &type, &subtype);
    ERROR_internal(__FILE__, __LINE__, "Object %u has Invalid type [%d, %d] for inheritance\n", object, type, subtype);
  }
  // A field object can answer to the face type without its word being in the member of Face, so it
  // goes on to the record path.
  if (!OCC_is_occurrence(object) && IsFaceType(object) && !IsFieldImpl(object)) {
    // The old two bits must be cleared before the new ones are put in, or they would mix. A word
    // of 0x1032 with a setting of value 1 becomes 0x5032.
    SetFaceWord(object, (FaceWord(object) & ~0xC000) | (setting << 14));
    return;
  }
  object = ES_SHADOW_ask_vde_entity(object);
  if (OCC_is_part_occurrence(object)) {
    // The entity occurrences give up their own partial shading so that they follow the component.
    // Their translucency overrides are not asked to go.
    for (tag_t entity_occ : OCC_cycle_ents_in_part_occ(object, -1)) {
      ES_discard_ent_occ_display_properties(entity_occ, false, false, true);
    }
  }
  int word = 0;
  if (ReadTransl(object, &word)) {
    WriteTransl(object, (word & ~0xC000) | (setting << 14));
    return;
  }
  int translucency = 0;
  // With no record yet, the new one is filled with the translucency and face analysis in effect. A
  // translucency that cannot be read is stored as 0.
  if (ES_ask_translucency_with_inheritance(object, &translucency) != ES_DISP_ATTR_SUCCESS) translucency = 0;
  WriteTransl(object,
              TranslucencyBits(translucency) | (ES_ask_face_analysis_with_inheritance(object) << 12) | (setting << 14));
}

// Changes bits 12-13 and keeps the rest of the word, in the member of a face or in a record
// otherwise.
void ES_set_face_analysis_with_inheritance(unsigned int object, ES_face_analysis_with_inheritance_t setting) {
  static bool noted = false;
  TraceWriter(&noted);
  // What is left after these exclusions is taken for a solid face, and FaceObject reports an
  // object that is not one. Bodies, faceted bodies and fields keep their word in a record.
  if (!OCC_is_occurrence(object) && !IsOfClass(object, Kora::Solid::BodyClassId) &&
      !IsOfClass(object, Kora::FACET::bodyClassId) && !IsFieldImpl(object)) {
    SetFaceWord(object, (FaceWord(object) & ~0x3000) | (setting << 12));
    return;
  }
  object = ES_SHADOW_ask_vde_entity(object);
  // A part occurrence keeps the partial-shading overrides of its entity occurrences: they are no
  // business of the face analysis.
  if (IsEntityOccurrence(object)) {
    const tag_t prototype = OCC_ask_prototype(object);
    // Entity occurrences of other classes get no record: the call returns without writing, and the
    // message appears only while checking.
    if (!IsOfClass(prototype, Kora::Solid::BodyClassId) && !IsOfClass(prototype, Kora::Solid::FaceClassId) &&
        !IsOfClass(prototype, Kora::FACET::bodyClassId)) {
      if (MACH__checking_level >= 1) {
        Kora::OM::Object* proto_object = TAG_ask_pointer_of_tag(prototype);
        const char* name = proto_object != nullptr ? OM_ask_class_name(proto_object->askClassId()) : "(none)";
        ERROR_internal(__FILE__, __LINE__, "Unexpected class %s for occurrence tag %u with prototype tag %u",
                       name != nullptr ? name : "(unknown)", object, prototype);
      }
      return;
    }
  }
  int word = 0;
  if (ReadTransl(object, &word)) {
    WriteTransl(object, (word & ~0x3000) | (setting << 12));
    return;
  }
  // As with partial shading, a new record takes over the other settings in effect, so that
  // creating it changes the face analysis alone.
  int translucency = 0;
  if (ES_ask_translucency_with_inheritance(object, &translucency) != ES_DISP_ATTR_SUCCESS) translucency = 0;
  WriteTransl(object, TranslucencyBits(translucency) | (ES_ask_partial_shading_with_inheritance(object) << 14) |
                          (setting << 12));
}

// Stores an explicit on or off, so a face that inherited the setting from its body no longer does
// so after this call.
int ES_write_shaded(unsigned int object, bool shaded) {
  ES_set_partial_shading_with_inheritance(object, shaded ? ES_partial_shading_on : ES_partial_shading_off);
  return 1;
}

int ES_write_srfanl(unsigned int object, bool analysis) {
  ES_set_face_analysis_with_inheritance(object, analysis ? ES_face_analysis_on : ES_face_analysis_off);
  return 1;
}

// Turns a legacy factor into a percentage: 3 becomes 50, while 4 and 5 both become 75. Other
// values, 0 included, are left alone. The results 0, 25, 50 and 75 are not factors themselves, so
// a second run leaves them unchanged; but a real percentage of 1 to 5 would be taken for a factor.
void ES_convert_translucency(unsigned int object) {
  auto percentage = [](int factor) {
    switch (factor) {
      case 1:
        return 0;
      case 2:
        return 25;
      case 3:
        return 50;
      case 4:
      case 5:
        return 75;
      default:
        return -1;
    }
  };
  // An occurrence is converted only if it has a record of its own. Reading with inheritance here
  // would give it an override copied from its component or prototype.
  if (OCC_is_occurrence(object)) {
    int word = 0;
    if (!ReadTransl(object, &word)) return;
    const int converted = percentage(TranslucencyBits(word));
    if (converted >= 0) WriteTransl(object, converted | Bits12To15(word));
    return;
  }
  int factor = 0;
  if (ES_read_translucency(object, &factor) != ES_DISP_ATTR_SUCCESS) return;
  const int converted = percentage(factor);
  if (converted >= 0) write_translucency(object, converted, false);
}

// Marks the facet topology of a solid as modified so that the facets do not keep an outdated
// display word. Objects that are not solids are left alone. For a face, the topology of its body
// is marked as well.
void ES__process_associated_faceted_bodies(unsigned int object) {
  int type = 0;
  int subtype = 0;
  TypeOf(object, &type, &subtype);
  if (type != ES_SOLID_ENTITY_TYPE) return;
  auto mark_first = [](tag_t entity) {
    int count = 0;
    tag_t* topols = nullptr;
    // The array belongs to the caller and is freed below. Only its first topology is marked, and
    // not when it is already out of date.
    FACET_ask_loaded_dep_topols(entity, &count, &topols);
    if (count > 0 && !FACET_is_topology_out_of_date(topols[0])) FACET_set_topology_modified(topols[0]);
    SM_free(topols);
  };
  if (subtype == ES_SOLID_SUBTYPE_FACE) {
    mark_first(object);
    tag_t body = NULL_TAG;
    if (OCC_is_occurrence(object)) {
      // The parent body is known to the prototype only. Its occurrence is then looked up in the
      // same component, so that the facets marked belong to this placement and not to the
      // prototype body.
      const tag_t parent = ES_solid_ask_parent_body(OCC_ask_prototype(object));
      body = parent != NULL_TAG ? OCC_find_occurrence(OCC_ask_part_occurrence(object), parent, true) : NULL_TAG;
    } else {
      body = ES_solid_ask_parent_body(object);
    }
    if (body == NULL_TAG) return;
    object = body;
  }
  mark_first(object);
}

// ---- Discarding overrides -------------------------------------------------------------------------

bool ES_discard_ent_occ_display_properties(unsigned int occurrence, bool colour, bool translucency,
                                           bool partial_shading) {
  // Answers whether something changed. An occurrence that cannot carry overrides has nothing to
  // discard, and is turned away before its record is read.
  if (!RM_CanOccHaveAttributeOverrides(occurrence)) return false;
  bool changed = false;
  // Colour is kept apart from the display word, so it is handled first and its result is returned
  // even when the checks below end the call.
  if (colour) changed = RM_discard_ent_occ_color(occurrence);
  int word = 0;
  int type = 0;
  int subtype = 0;
  TypeOf(occurrence, &type, &subtype);
  const bool kind_ok =
      (type == ES_SOLID_ENTITY_TYPE && (subtype == ES_SOLID_SUBTYPE_BODY || subtype == ES_SOLID_SUBTYPE_FACE)) ||
      type == FACET_ENTITY_TYPE;
  if (!RM_is_entity_displayable(occurrence) || !ReadTransl(occurrence, &word) || !kind_ok) return changed;
  bool analysis = false;
  ES_read_srfanl(occurrence, &analysis);
  // Face analysis has no discard flag of its own, so a record that carries it as on must survive.
  // If it is off and both other settings go, nothing is left worth keeping and the record is
  // deleted.
  if (!analysis && translucency && partial_shading) {
    DeleteTransl(occurrence);
    return true;
  }
  int old_translucency = 0;
  // Both old values are read before the first write below, since they decide whether the record
  // can go and whether the call changed something.
  const bool translucency_read = ES_read_translucency(occurrence, &old_translucency) == ES_DISP_ATTR_SUCCESS;
  const ES_partial_shading_with_inheritance_t shading = ES_ask_partial_shading_with_inheritance(occurrence);
  const tag_t prototype = OCC_ask_prototype(occurrence);
  if (translucency && translucency_read) {
    // The translucency is the only thing the record expresses here, so deleting it restores the
    // prototype's value.
    if (shading == ES_partial_shading_off && !analysis) {
      DeleteTransl(occurrence);
      return true;
    }
    // The record has to stay for the other settings, so it takes on the prototype's translucency
    // instead. With 60 on the occurrence and 25 on the prototype, 25 is written and the call
    // counts as a change. A prototype that is not loaded is not asked and gives 0.
    int proto_translucency = 0;
    if (TAG_ask_tag_loaded(prototype) &&
        ES_ask_translucency_with_inheritance(prototype, &proto_translucency) != ES_DISP_ATTR_SUCCESS) {
      proto_translucency = 0;
    }
    write_translucency(occurrence, proto_translucency, false);
    if (proto_translucency != old_translucency) changed = true;
  }
  if (partial_shading && shading != ES_partial_shading_off) {
    // The record stays while it still carries a translucency or face analysis, and takes the
    // prototype's partial shading. Otherwise partial shading was its last content and the record
    // is deleted.
    if (translucency_read || analysis) {
      const ES_partial_shading_with_inheritance_t proto_shading = ES_ask_partial_shading_with_inheritance(prototype);
      if (proto_shading != shading) changed = true;
      ES_set_partial_shading_with_inheritance(occurrence, proto_shading);
    } else {
      DeleteTransl(occurrence);
      return true;
    }
  }
  return changed;
}

bool ES_discard_part_occ_display_properties(unsigned int part_occ, bool colour, bool translucency,
                                            bool partial_shading) {
  // Discards the overrides of a component, of the entity occurrences in it and, by recursion, of
  // the components below it. The component's own record is reached through its real occurrence,
  // while entities and children are taken from the occurrence passed in.
  const std::vector<tag_t> children = OCC_ask_children_of_part_occ(part_occ);
  const tag_t real = OCC_ask_real_occurrence(part_occ);
  bool changed = false;
  if (colour && RM_discard_part_occ_color(real)) changed = true;
  int word = 0;
  if ((translucency || partial_shading) && ReadTransl(real, &word)) {
    if (translucency && partial_shading) {
      DeleteTransl(real);
      RM_set_part_occ_translucent(real, false);
      changed = true;
    } else if (translucency) {
      // Clearing the flag is enough: the record stays for its partial shading, and readers ignore
      // its translucency while the flag is off.
      if (RM_set_part_occ_translucent(real, false)) changed = true;
    } else {
      int value = 0;
      if (ES_read_translucency(real, &value) == ES_DISP_ATTR_SUCCESS) {
        // Writes back the translucency alone, so bits 8-15 of the record become 0. It counts as a
        // change only if partial shading was on before.
        WriteTransl(real, TranslucencyBits(value));
        if (ES_word_partial_shading(word) == ES_partial_shading_on) changed = true;
      } else {
        DeleteTransl(real);
        changed = true;
      }
    }
  }
  if (translucency || partial_shading) {
    for (tag_t entity_occ : OCC_cycle_ents_in_part_occ(part_occ, -1)) {
      if (ES_discard_ent_occ_display_properties(entity_occ, false, translucency, partial_shading)) changed = true;
    }
  }
  for (tag_t child : children) {
    if (ES_discard_part_occ_display_properties(child, colour, translucency, partial_shading)) changed = true;
  }
  // A change in a child is passed up through the answer, so the part of each component on the way
  // up to the first call is marked as modified too.
  if (changed) PART_set_modified(PART_ask_part_of_object(real));
  return changed;
}

bool ES_discard_ent_occ_line_font(unsigned int occurrence) {
  return RM_CanOccHaveAttributeOverrides(occurrence) && RM_discard_ent_occ_font(occurrence);
}

bool ES_discard_ent_occ_width(unsigned int occurrence) {
  return RM_CanOccHaveAttributeOverrides(occurrence) && RM_discard_ent_occ_density(occurrence);
}

namespace {
// Runs the given function on the real occurrence and on each direct child, and marks the part as
// modified if one of them answered that it changed. It does not descend further itself.
bool DiscardPartOccOverride(tag_t part_occ, bool (*discard)(tag_t)) {
  const tag_t real = OCC_ask_real_occurrence(part_occ);
  bool changed = discard(real);
  for (tag_t child : OCC_ask_children_of_part_occ(part_occ)) {
    if (discard(child)) changed = true;
  }
  if (changed) PART_set_modified(PART_ask_part_of_object(real));
  return changed;
}
}  // namespace

bool ES_discard_part_occ_line_font(unsigned int part_occ) {
  return DiscardPartOccOverride(part_occ, RM_discard_part_occ_font);
}

bool ES_discard_part_occ_width(unsigned int part_occ) {
  return DiscardPartOccOverride(part_occ, RM_discard_part_occ_width);
}

// ---- Hooks and start-up -----------------------------------------------------------------------------

void ES_register_translucency_modifier(ES_translucency_modifier_fn_t modifier) { g_modifier = modifier; }

// Replaces function and data together, so the data handed to the hook belongs to the function in
// use. A null function switches the hook off.
void ES_set_ask_shade_cb(ES_ask_shade_fn_t fn, void* client_data) {
  g_shade_fn = fn;
  g_shade_data = client_data;
}

void ES_solid_display_register_caegeom_face_ask_body_fn(ES_caegeom_face_ask_body_fn_t fn) { g_cae_face_body_fn = fn; }

void ES__init_solid_display_attributes() {
  // The flag is set only when the tokens are really registered, so a call at checking level 0 does
  // not prevent a later one at a higher level from registering them. Repeated calls do nothing.
  if (g_tokens_registered || MACH__checking_level < 1) return;
  g_tokens_registered = true;
  // ES_solid_disp_attr_trace is the token that TraceWriter asks for; the spelling must be the same
  // in both places.
  for (const char* token : {"ES_solid_disp_attr", "ES_solid_disp_attr_verbose", "ES_solid_disp_attr_trace",
                            "ES_switch_face_attr", "ES_translucency", "ES_partial_shading", "ES_face_analysis",
                            "ES_grid_counts", "MODL_conversion", "MASS_properties"}) {
    RDEBUG_register_token(token);
  }
}
