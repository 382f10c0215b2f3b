// Entity forms of solid entities (what kind of body, surface or curve each one is), with the
// "Solid Body Form Changed" notification and the body-kind tests built on them; the sleep state
// and parent body of elements; and the loading states of bodies (just loaded, lightweight, exact
// loading, unloading, orphaned elements, occurrences switched off).
#pragma once

#include <brakka_export.h>
#include <kora/prom.h>

namespace Kora::OM {
class Oset;
}
namespace Kora::Solid {
class Topol;
}

// Forms of bodies: the body type less 5600, and the faceted kinds.
constexpr int ES_FORM_SOLID_BODY = 1;
constexpr int ES_FORM_SHEET_BODY = 2;
constexpr int ES_FORM_MINIMUM_BODY = 3;
constexpr int ES_FORM_FACETED_SOLID_BODY = 17;
constexpr int ES_FORM_FACETED_SHEET_BODY = 18;
// Forms of faces (surface type less 3980) and edges (curve type less 2999) with their exceptions.
constexpr int ES_FORM_FACE_MESH = 16;
constexpr int ES_FORM_FACE_NO_SURFACE = 20;
constexpr int ES_FORM_FACE_NO_SURFACE_OLD = -3980;  // as older data holds a face without surface
constexpr int ES_FORM_EDGE_POLYLINE = 15;
constexpr int ES_FORM_SLEEPY_FACE = 21;
constexpr int ES_FORM_SLEEPY_EDGE = 2;
constexpr int ES_FORM_OTHER = -1;

// The callback reason of a body's form change and the data it is called with.
constexpr const char* ES_SOLID_BODY_FORM_CHANGED = "Solid Body Form Changed";
struct ES_solid_form_changed_s {
  int old_form;
  int new_form;
  unsigned int entity;
};

// Host error of an aborted exact loading.
constexpr int ES_ERR_EXACT_LOAD_ABORTED = 641160;

// ---- Entity form ------------------------------------------------------------------------------
// The reason, made on the first call.
BRAKKA_EXPORT int ES_GetSolidBodyFormChangedCbReason();
// The form the kernel gives the entity (an occurrence: its prototype); nothing is stored. A solid
// whose kernel tag is null or unknown answers its stored form (a failed assertion is reported).
BRAKKA_EXTERN_C int ES_solid_calc_entity_form(const unsigned int* tag);
// Computes and stores the form of an awake entity, with the notification; a sleeping one answers
// its stored form; a stored -3980 becomes 20 without notification.
BRAKKA_EXTERN_C int ES_solid_update_entity_form(unsigned int tag);
BRAKKA_EXTERN_C void es_solid_read_entity_form(const unsigned int* tag, int* form);
// The stored form (an occurrence: its prototype's); no computation.
BRAKKA_EXTERN_C int ES_solid_read_entity_form(unsigned int tag);
// Stores the form with the notification; an occurrence is refused with 660019.
BRAKKA_EXTERN_C void es_solid_set_entity_form(const unsigned int* tag, const int* form);
// Stores 0 with the notification (the entity of the tag or of its prototype).
BRAKKA_EXTERN_C void ES_solid_clear_entity_form(const unsigned int* tag);
// Stores a form, logged for undo; with `notify`, a body's change of form calls the reason's list
// with {old, new, tag}. A null entity is 660011.
BRAKKA_EXPORT void es_solid_store_entity_form(bool notify, unsigned int tag, Kora::Solid::Topol* entity, int form);

// Body kinds: the form with update (solid 1 or 17, sheet 2 or 18, minimum 3), and the "lite" forms
// on the stored form. A part occurrence and anything that is no body answer false.
BRAKKA_EXTERN_C bool ES_solid_is_a_solid_body(unsigned int tag);
BRAKKA_EXTERN_C bool ES_solid_is_a_sheet_body(unsigned int tag);
BRAKKA_EXTERN_C bool ES_solid_is_a_minimum_body(unsigned int tag);
BRAKKA_EXTERN_C bool ES_solid_is_a_solid_body_lite(unsigned int tag);
BRAKKA_EXTERN_C bool ES_solid_is_a_sheet_body_lite(unsigned int tag);
BRAKKA_EXTERN_C bool ES_solid_is_a_minimum_body_lite(unsigned int tag);

// ---- Sleep state and parents ------------------------------------------------------------------
// The host put a solid entity to sleep or woke it: an element changes sets within its body; a body
// is shown again in a design-in-context display and the part navigator is told.
BRAKKA_EXTERN_C void ES_solid_set_sleep_state(unsigned int tag, bool asleep);
// Moves elements to another body (nothing when it is already their body, unless forced), with
// their reference-set memberships or, where promotions are involved, the promotion library told.
BRAKKA_EXPORT void ES_solid_set_parent_body(unsigned int element, unsigned int body, bool force,
                                            const PROM_promotion_map_t* promotions);
BRAKKA_EXPORT void ES_set_parent_body_for_set(Kora::OM::Oset* elements, unsigned int body, bool force,
                                              const PROM_promotion_map_t* promotions);

// ---- Loading and lifetime ---------------------------------------------------------------------
// A body read in: its sets rebuilt; its lightweight proxies let go when it is exact.
BRAKKA_EXTERN_C void ES_solid_body_just_loaded(unsigned int body);
BRAKKA_EXTERN_C bool ES_is_solid_in_lw_state(unsigned int tag);
// Loads the exact representation of every lightweight solid of the list under an undo mark, with
// progress in the status area; a user's abort undoes to the mark and raises 641160.
BRAKKA_EXPORT void ES_ensure_exact_loaded_for_solids(int count, const unsigned int* tags);
// Asks the body (of the entity, its prototype or its parent) to let go of its kernel body; true
// when it did.
BRAKKA_EXTERN_C bool ES_solid_try_unloading_gemkor(unsigned int tag);
// Hands every element of the part that has no body to the update for deletion.
BRAKKA_EXTERN_C void ES_delete_unreferenced_solids(unsigned int part);
// Deletes the body's occurrences, takes it out of its reference sets and keeps it from getting
// occurrences again.
BRAKKA_EXTERN_C void ES_solid_disable_occ_creation(unsigned int body);
