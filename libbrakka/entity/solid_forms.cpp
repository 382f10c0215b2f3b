// Entity forms of solid entities: computed from the kernel, stored with the "Solid Body Form
// Changed" notification, and the body-kind tests that read them.
#include <entity/solid_topol.h>
#include <es_solid_forms.h>
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <kora/callback.h>
#include <kora/error.h>
#include <kora/modl_facet_topology.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <qx_queries.h>

#include <cstdio>

namespace {

using Kora::Solid::Topol;

int g_form_changed_reason = -1;

// The solid entity of a tag or of its prototype. Everything read of it is a solid's own member, so
// another object is refused whatever the checking level.
Topol* SolidOrPrototype(unsigned int tag) {
  Kora::OM::Object* object = RM_ask_entity_of_tag(ES__find_prototype_of_occ(tag), RM_access_read);
  if (object == nullptr || !object->IsOfClass(Kora::Solid::TopolClassId)) {
    if (MACH__checking_level > 0) {
      ERROR_assertion_failed(__FILE__, __LINE__, "OM_is_subclass( OM_ask_object_class( solid_entity ), SOLID_c )");
    }
    ERROR_severe(__FILE__, __LINE__, ES_ERR_NOT_GEMKOR_ENTITY, "Tag %u is not a QK gemkor entity", tag);
  }
  return static_cast<Topol*>(object);
}

// An assertion that the computation survives: raised while checking, else noted in the log.
void ReportAssertion(const char* text) {
  if (MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, text);
  ERROR_note(__FILE__, __LINE__, "%s", text);
}

int BodyForm(unsigned int tag, int kernel_body) {
  int form = QX_body_ask_type(tag) - 5600;
  if (Kora::ModlUtils::IsTopologyFacetted(kernel_body)) {
    if (form == ES_FORM_SOLID_BODY) return ES_FORM_FACETED_SOLID_BODY;
    if (form == ES_FORM_SHEET_BODY) return ES_FORM_FACETED_SHEET_BODY;
    char text[128];
    std::snprintf(text, sizeof text, "Encountered a Faceted Solid::Body (%u) thats neither solid nor sheet.", tag);
    ReportAssertion(text);
  }
  return form;
}

int FaceForm(unsigned int tag) {
  const int type = QX_face_ask_type(tag);
  if (type == QX_MESH_SURFACE_TYPE) return ES_FORM_FACE_MESH;
  if (type == 0) return ES_FORM_FACE_NO_SURFACE;
  return type - 3980;
}

int EdgeForm(unsigned int tag) {
  const int type = QX_edge_ask_type(tag);
  if (type == 100007) return ES_FORM_EDGE_POLYLINE;
  if (type == 0) return 0;
  return type - 2999;
}

// The body form of a tag for the body tests; 0 for a part occurrence and anything that is no body.
int get_form(unsigned int tag, bool update) {
  Kora::OM::Object* object = nullptr;
  if (OCC_is_occurrence(tag)) {
    const unsigned int prototype = OCC_ask_prototype(tag);
    if (PART_is_part(prototype)) return 0;
    object = RM_ask_entity_of_tag(prototype, RM_access_read);
  } else {
    object = TAG_ask_pointer_of_tag(tag);
  }
  if (object == nullptr || !object->IsOfClass(Kora::Solid::BodyClassId)) return 0;
  auto* body = static_cast<Kora::Solid::Body*>(object);
  if (!body->IsInLWState() && update) return ES_solid_update_entity_form(tag);
  return body->entity_form;
}

bool IsSolidForm(int form) { return form == ES_FORM_SOLID_BODY || form == ES_FORM_FACETED_SOLID_BODY; }
bool IsSheetForm(int form) { return form == ES_FORM_SHEET_BODY || form == ES_FORM_FACETED_SHEET_BODY; }

}  // namespace

int ES_GetSolidBodyFormChangedCbReason() {
  if (g_form_changed_reason == -1) g_form_changed_reason = CALLBACK_add_reason(ES_SOLID_BODY_FORM_CHANGED);
  return g_form_changed_reason;
}

int ES_solid_calc_entity_form(const unsigned int* tag) {
  Topol* entity = SolidOrPrototype(*tag);
  const int stored = entity->entity_form;
  int kernel_tag = 0;
  es7010_occ(tag, &kernel_tag);
  QW_LOGICAL_t known = QW_LOGICAL_false;
  if (kernel_tag != 0) QW_ENTITY_is(kernel_tag, &known);
  if (kernel_tag == 0 || known != QW_LOGICAL_true) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "Encountered Solid %u with NULL QG Tag. \nPlease investigate why this Body has a NULL QG Tag.", *tag);
    ReportAssertion(text);
    return stored;
  }
  const unsigned int own = entity->askTag();
  switch (RM_ask_entity_subtype(own)) {
    case ES_SOLID_SUBTYPE_BODY:
      return BodyForm(own, kernel_tag);
    case ES_SOLID_SUBTYPE_FACE:
      return FaceForm(own);
    case ES_SOLID_SUBTYPE_EDGE:
      return EdgeForm(own);
    default:
      return ES_FORM_OTHER;
  }
}

void es_solid_store_entity_form(bool notify, unsigned int tag, Topol* entity, int form) {
  if (entity == nullptr) {
    ERROR_severe(__FILE__, __LINE__, ES_ERR_NOT_GEMKOR_ENTITY, "Invalid solid entity (%p)", static_cast<void*>(entity));
  }
  const int old_form = static_cast<int16_t>(entity->entity_form);
  OM_set_int(entity, Topol::entity_formAttId, static_cast<int16_t>(form));
  const int new_form = static_cast<int16_t>(form);
  // Only a body's change of kind concerns the listeners (a face or edge form changes with every edit).
  if (notify && old_form != new_form && entity->askEntitySubtype() == ES_SOLID_SUBTYPE_BODY) {
    const ES_solid_form_changed_s data{old_form, new_form, tag};
    CALLBACK_call_list(ES_GetSolidBodyFormChangedCbReason(), &data);
  }
}

int ES_solid_update_entity_form(unsigned int tag) {
  Topol* entity = SolidOrPrototype(tag);
  if (entity->entity_form == ES_FORM_FACE_NO_SURFACE_OLD) {
    // Older data's face without a surface is repaired quietly: nothing changed for the listeners.
    OM_set_int(entity, Topol::entity_formAttId, ES_FORM_FACE_NO_SURFACE);
    return ES_FORM_FACE_NO_SURFACE;
  }
  if (RM_ask_sleep_state(tag)) return entity->entity_form;
  const int form = ES_solid_calc_entity_form(&tag);
  es_solid_store_entity_form(true, tag, entity, form);
  return form;
}

void es_solid_read_entity_form(const unsigned int* tag, int* form) { *form = ES_solid_update_entity_form(*tag); }

int ES_solid_read_entity_form(unsigned int tag) { return SolidOrPrototype(tag)->entity_form; }

void es_solid_set_entity_form(const unsigned int* tag, const int* form) {
  if (OCC_is_occurrence(*tag)) {
    ERROR_severe(__FILE__, __LINE__, ES_ERR_OCCURRENCE_PASSED, "es_solid_set_entity_form passed occurrence");
  }
  Kora::OM::Object* object = RM_ask_entity_of_tag(*tag, RM_access_write);
  // Unchecked too: a form stored into another object would land in a member it does not have.
  if (object == nullptr || !object->IsOfClass(Kora::Solid::TopolClassId)) {
    if (MACH__checking_level > 0) {
      ERROR_assertion_failed(__FILE__, __LINE__, "OM_is_subclass( OM_ask_object_class( solid_entity ), SOLID_c )");
    }
    object = nullptr;
  }
  es_solid_store_entity_form(true, *tag, static_cast<Topol*>(object), *form);
}

void ES_solid_clear_entity_form(const unsigned int* tag) {
  es_solid_store_entity_form(true, *tag, SolidOrPrototype(*tag), 0);
}

bool ES_solid_is_a_solid_body(unsigned int tag) { return IsSolidForm(get_form(tag, true)); }
bool ES_solid_is_a_sheet_body(unsigned int tag) { return IsSheetForm(get_form(tag, true)); }
bool ES_solid_is_a_minimum_body(unsigned int tag) { return get_form(tag, true) == ES_FORM_MINIMUM_BODY; }
bool ES_solid_is_a_solid_body_lite(unsigned int tag) { return IsSolidForm(get_form(tag, false)); }
bool ES_solid_is_a_sheet_body_lite(unsigned int tag) { return IsSheetForm(get_form(tag, false)); }
bool ES_solid_is_a_minimum_body_lite(unsigned int tag) { return get_form(tag, false) == ES_FORM_MINIMUM_BODY; }
