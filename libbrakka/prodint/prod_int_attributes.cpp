// Built-in attributes of product interfaces and of the host objects that could become one: the
// title list of each kind of object, the value of each title, and the helpers behind them (type
// texts, names, the user and time of an object's last change, defining features). Data management,
// the relations browser, listings and publishing show and compare these texts.
#include <es_solid_forms.h>
#include <es_solids.h>
#include <kora/attr.h>
#include <kora/clock_dates.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/extract_features.h>
#include <kora/feature_duals.h>
#include <kora/feature_groups.h>
#include <kora/feature_parms.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/l10n.h>
#include <kora/link_contexts.h>
#include <kora/located_entities.h>
#include <kora/modl.h>
#include <kora/object_class_names.h>
#include <kora/object_naming.h>
#include <kora/obj_names.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_history.h>
#include <kora/part_load.h>
#include <kora/part_state.h>
#include <kora/part_unit.h>
#include <kora/prom.h>
#include <kora/qkmgr_date_format.h>
#include <kora/rdebug.h>
#include <kora/rm.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <links_info_utils.h>
#include <prod_int.h>
#include <prod_int_attributes.h>
#include <prod_int_objects.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "prodint/prod_int_function_helpers.h"
#include "prodint/prod_int_slots_internal.h"

namespace {

using Kora::UString;
using Kora::ProdInt::InterfaceObject;
using Kora::ProdInt::Internal::InterfaceOf;
using Kora::ProdInt::Internal::IsLoadedObject;
using InfoUtils = Kora::Assy::Linkra::InfoUtils;
using Titles = std::vector<const char*>;

using Kora::ProdInt::Internal::EmptyIfNull;
using Kora::ProdInt::Internal::FillUserAttributes;
using Kora::ProdInt::Internal::Is;
using Kora::ProdInt::Internal::Store;

// ---- Title lists
const Titles kGeometricTitles = {"Name",   "Description",      "Type",          "Parent_Part",
                                 "Last_Modified_By", "Modified_Date", "Status"};
// Unit, Value and Formula are answered only when the object counts as an expression, so they stand
// in the two expression lists and in no other. Title order is the order in which callers receive
// the rows, since HandOut copies a list from front to back.
const Titles kExpressionTitles = {"Name",        "Description",      "Type",          "Unit",  "Value", "Formula",
                                  "Parent_Part", "Last_Modified_By", "Modified_Date", "Status"};
// Description and Status are left out here and in the next list because FillInterfaceValues reads
// them from an interface object, and an unpublished host has none to ask.
const Titles kUnpublishedExpressionTitles = {"Name",        "Type",             "Unit",         "Value",
                                             "Formula",     "Parent_Part",      "Last_Modified_By",
                                             "Modified_Date"};
const Titles kUnpublishedTitles = {"Name", "Type", "Parent_Part", "Last_Modified_By", "Modified_Date"};
// Used for a host that PartOf gives no part for, such as a part itself. It already names Handle
// and LK_Part_Spec, so the identity titles are not appended to it.
const Titles kPartlessTitles = {"LK_Part_Spec", "Handle", "Type", "Name", "Parent_Part"};
// Appended behind another list by WithIdentity unless the caller omits them. They name the object
// and its interface rather than describe it, and Defining_Feature stays empty for an expression.
const Titles kIdentityTitles = {"Handle", "PIO_Handle", "Defining_Feature", "LK_Part_Spec"};

// Entity types the type texts tell apart.
constexpr int kLineType = 3, kArcType = 5, kConicType = 6, kSplineType = 9, kPointType = 2, kGroupType = 15;
constexpr int kDatumAxisType = 196, kDatumPlaneType = 197, kCsysType = 45, kFeatureType = 205;
constexpr int kRoutingStockType = 221;

// ---- Texts fetched once per process
struct TypeTexts {
  UString expression, edge, face, body, routing, curve, point, sketch, datum, curve_feature;
};

// The texts are localized on the first call and kept for the life of the process, so callers may
// hold the reference. A language change after that first call does not reach them.
const TypeTexts& Texts() {
  static const TypeTexts texts = [] {
    auto text = [](const char* key, const char* english) {
      return Kora::System::L10N::Localize("prod_int_attributes", key, english, "");
    };
    return TypeTexts{text("ExpressionType", "Expression"), text("EdgeType", "Edge"),
                     text("FaceType", "Face"),             text("BodyType", "Body"),
                     text("RoutingType", "Routing Object"), text("CurveType", "Curve"),
                     text("PointType", "Point"),           text("SketchType", "Sketch"),
                     text("DatumType", "Datum"),           text("CurveFeatureType", "Curve Feature")};
  }();
  return texts;
}

// The site's format is read once. A null or empty answer selects the built-in day-month-year
// pattern with hours and minutes, so the date conversion is never run with an empty format.
const std::string& DateFormat() {
  static const std::string format = [] {
    const char* site = QKMGR_efm_ask_qj_date_format();
    return std::string(site != nullptr && site[0] != '\0' ? site : "%d-%b-%Y %H:%M");
  }();
  return format;
}

// ---- Small helpers
bool Checking() { return MACH__checking_level != 0; }

// Asserts the precondition in checking builds; answers whether it holds, so that a caller breaking
// it gets nothing rather than a write through a null pointer.
bool Require(bool holds, const char* text) {
  if (!holds && Checking()) ERROR_report_assertion(__FILE__, __LINE__, "%s", text);
  return holds;
}

// The part the object belongs to; NULL_TAG for a part itself and an object of no part.
tag_t PartOf(tag_t object) {
  // The null tag is tested before the pointer is asked for, and the pointer before the owning
  // part. The final comparison turns an object that owns itself into NULL_TAG, which callers read
  // as "no part" and use to choose the partless titles or to give no user.
  if (object == NULL_TAG) return NULL_TAG;
  const Kora::OM::Object* o = TAG_ask_pointer_of_tag(object);
  if (o == nullptr) return NULL_TAG;
  const tag_t part = OM_ask_owning_part(o);
  return part == object ? NULL_TAG : part;
}

int EntityType(tag_t object) {
  int type = 0, subtype = 0;
  RM_ask_type_subtype_of_object(object, &type, &subtype);
  return type;
}

// The copy is allocated by SM, like the other texts put into the value slots, so whoever receives
// it can release every text in the same way with SM_free.
char* Copy(const std::string& text) { return SM_string_copy(text.c_str()); }

// The handle of the interface publishing the object, none when there is none.
char* PublishingInterfaceHandle(tag_t object) {
  const tag_t publisher = PROD_INT_get_product_interface_of_tag(object, true, nullptr, nullptr);
  return publisher == NULL_TAG ? nullptr : InfoUtils::GetObjectHandle(publisher);
}

// The user who last changed an expression, by the part's save history: the entry of the newest
// version at or after the expression's creation and before its modification, else the entry of
// the creation version itself. `version` gets the entry's version (-1 when none was found).
std::string ExpressionModifyingUser(tag_t part, tag_t expression, int* version) {
  *version = -1;
  // Without a part there is no history to search. The object's own record of its last user answers
  // instead, and the version stays -1 so that a caller does not date the change by it.
  if (part == NULL_TAG || expression == NULL_TAG) return PART_ask_object_mod_user(expression);
  int creation = 0, modification = 0;
  PART_ask_tag_cre_mod_vers(expression, &creation, &modification);
  PART_history_list_t list = PART_create_history_list();
  PART_ask_history_of_part(part, list);
  const int count = PART_ask_num_histories(list);
  int chosen = -1, chosen_version = 0;
  for (int i = 0; i < count; ++i) {
    int v = 0;
    PART_ask_version_of_nth_history(list, i, &v, nullptr);
    // The range includes the creation version and excludes the modification version. With creation
    // 3, modification 8 and saves 9, 7, 5 and 2, save 9 is too late, 7 is taken, 5 is older than 7
    // and 2 precedes creation, so 7 wins. If creation equals modification the range is empty and
    // the next loop decides.
    if (creation <= v && v < modification && (chosen < 0 || v > chosen_version)) {
      chosen = i;
      chosen_version = v;
    }
  }
  // Entries are numbered by save, newest first: the creation version names an entry only through
  // its version, never as a position in the list.
  for (int i = 0; chosen < 0 && i < count; ++i) {
    int v = 0;
    PART_ask_version_of_nth_history(list, i, &v, nullptr);
    if (v == creation) chosen = i;
  }
  std::string user;
  if (chosen >= 0) {
    const char* entry_user = nullptr;
    // Reads the version back from the chosen entry, so the caller's number and the user below come
    // from the same save. When neither loop chose an entry, the user stays empty and the version
    // -1.
    PART_ask_version_of_nth_history(list, chosen, version, nullptr);
    PART_ask_info_of_nth_history(list, chosen, nullptr, nullptr, &entry_user);
    if (entry_user != nullptr) user = entry_user;
  }
  // The user name has been copied into a string by now, so nothing returned depends on the history
  // list after it is deleted.
  PART_delete_history_list(list);
  return user;
}

// The name a user knows the object by: an expression's own name, else the object's user name.
UString UserName(tag_t object) {
  // The expression test must come first, because the cast to EXP_generic is valid only for an
  // expression's object.
  if (EXP_is_expression(object)) {
    return static_cast<const Kora::EXP_generic*>(TAG_ask_pointer_of_tag(object))->GetLHS();
  }
  return OBJ_ask_user_name(object);
}

// The "Name" of a host object reached through a context feature.
UString HostObjectName(const Kora::FEATURE_RECORD* context, tag_t object) {
  // The name is sought in three steps: the user's own name, then for a body under a mirror or
  // extract feature the kind that the feature gives it, and last the class name. The middle step
  // needs a context feature, so the same unnamed body can read differently with and without one.
  UString name = UserName(object);
  if (!name.empty()) return name;
  if (context != nullptr && (ES_solid_is_a_solid_body(object) || ES_solid_is_a_sheet_body(object))) {
    const tag_t feature = context->GetTag();
    const Kora::OM::Object* parms = FREC_ask_parms_of_frec(feature);
    const bool mirror = parms != nullptr && parms->IsOfClass(Kora::MODL_mirror_body_parmsClassId);
    // A promotion also has to be told apart from a real extraction here, so it is excluded and its
    // unnamed body falls through to the plain class name.
    const bool extracted = parms != nullptr && parms->IsOfClass(Kora::EXTRBDY_feature_parmsClassId) &&
                           !PROM_is_object_a_promotion(feature);
    if ((mirror || extracted) && FREC_ask_link_facts(feature).parms_names_bodies) {
      // A null kind is not an answer: control leaves the block and the class name below is used.
      if (char* kind = EXTRACT_AskUserClassNameOfTag(object, feature); kind != nullptr) {
        name = UString(kind);
        SM_free(kind);
        return name;
      }
    }
  }
  char* kind = OM_ask_user_class_name(object);
  name = UString(kind != nullptr ? kind : "");
  SM_free(kind);
  return name;
}

// The values the interface (or, without one, the host object) gives by itself.
void FillInterfaceValues(const Kora::FEATURE_RECORD* context, const InterfaceObject* interface_object,
                         tag_t object, tag_t host, int n, const char* const* titles, char** values) {
  // Part and handle questions are asked of the published object while it lives, else of the
  // interface itself.
  const tag_t subject = IsLoadedObject(host) ? host : object;
  // Each title is handled by itself and null titles are passed over, so titles may come in any
  // order, repeat or be mixed with user attributes. Position i of the titles always belongs to
  // position i of the values.
  for (int i = 0; i < n; ++i) {
    const char* title = titles[i];
    if (title == nullptr) continue;
    char** slot = &values[i];
    if (Is(title, "Name")) {
      if (interface_object != nullptr) {
        std::string name = interface_object->GetName();
        const tag_t self = interface_object->GetTag();
        // An interface with an extract feature that is not active shows its state inside its name.
        // An interface named Plate whose status text is S reads Plate(S), without a space. Code
        // that compares names must expect this suffix.
        if (PROD_INT_ask_extract_feature_tag(self, true) != NULL_TAG &&
            PROD_INT_get_prod_int_tag_status(self) != PROD_INT_ACTIVE) {
          name += "(" + std::string(PROD_INT_get_prod_int_tag_status_string(self)) + ")";
        }
        Store(slot, Copy(name));
      } else {
        Store(slot, HostObjectName(context, host));
      }
    } else if (Is(title, "Parent_Part")) {
      char* part_name = nullptr;
      PROD_INT_ask_parent_part_name(subject, &part_name);
      // The text is handed on to the slot and not released here. It may be null when no file name
      // is known, which EmptyIfNull below turns into an empty text.
      Store(slot, part_name);
    } else if (interface_object != nullptr && Is(title, "Description")) {
      Store(slot, SM_string_copy(interface_object->GetUserComments()));
    } else if (interface_object != nullptr && Is(title, "Status")) {
      Store(slot, SM_string_copy(PROD_INT_get_prod_int_tag_status_string(interface_object->GetTag())));
    } else if (Is(title, "Handle")) {
      Store(slot, InfoUtils::GetObjectHandle(subject));
    } else if (Is(title, "PIO_Handle")) {
      // An interface answers with its own handle, a host with that of the interface publishing it.
      // An unpublished host yields null here and so an empty text, which keeps the title marked as
      // known.
      Store(slot, interface_object != nullptr ? InfoUtils::GetObjectHandle(interface_object->GetTag())
                                              : PublishingInterfaceHandle(host));
    } else if (Is(title, "LK_Part_Spec")) {
      const char* file = PART_ask_filename_of_tag(subject);
      Store(slot, file != nullptr ? SM_string_copy(file) : nullptr);
    } else {
      // Skips EmptyIfNull, so a title not handled here keeps its slot as it was. That leaves it
      // for FillTypeValues, and a slot that is still null at the end is how the caller learns that
      // nobody knew the title.
      continue;
    }
    EmptyIfNull(slot);
  }
}

// The values the published host object gives by its kind.
void FillTypeValues(const InterfaceObject* interface_object, tag_t host, bool expression, int n,
                    const char* const* titles, char** values) {
  // Everything below questions the host itself, so with the host not loaded the slots are left
  // untouched.
  if (!IsLoadedObject(host)) return;
  for (int i = 0; i < n; ++i) {
    const char* title = titles[i];
    if (title == nullptr) continue;
    char** slot = &values[i];
    if (Is(title, "Last_Modified_By")) {
      Store(slot, PROD_INT_ask_last_modified_by(host));
    } else if (Is(title, "Modified_Date")) {
      Store(slot, PROD_INT_ask_modified_date(host, false));
    } else if (Is(title, "Type")) {
      // The interface is asked for its own type text when there is one; otherwise the text is
      // worked out from the host's entity type.
      if (interface_object != nullptr) {
        Store(slot, interface_object->AskTypeString());
      } else {
        Store(slot, PROD_INT_ask_object_type_string(host));
      }
    } else if (expression && Is(title, "Unit")) {
      const tag_t part = PartOf(host);
      // The unit is asked for only when the part is more than partially loaded. Otherwise the slot
      // gets null and then the empty text, the same result as for an expression without a valid
      // unit.
      if (part != NULL_TAG && !PART_partially_loaded(part)) {
        const Kora::Part::Unit::TypeRef unit = EXP_ask_unit(host);
        Store(slot, unit.IsValid() ? Kora::Part::Unit::GetSymbol(unit) : UString());
      } else {
        Store(slot, nullptr);
      }
    } else if (expression && Is(title, "Value")) {
      UString text;
      EXP_ask_value_text(host, &text);
      Store(slot, text);
    } else if (expression && Is(title, "Formula")) {
      Store(slot, EXP_ask_formula(host));
    } else if (!expression && Is(title, "Defining_Feature")) {
      // The out parameter starts as null because the helper may find no feature to name. An
      // expression never reaches this branch, so its Defining_Feature remains null until HandOut
      // empties it.
      char* names = nullptr;
      PROD_INT_ask_defining_feature_names(host, &names);
      Store(slot, names);
    } else {
      continue;
    }
    EmptyIfNull(slot);
  }
}

// Copies of the titles and null value slots, filled, every slot still null made "".
void HandOut(const Titles& list, const Kora::FEATURE_RECORD* context, const Kora::OM::Object* object, int* n,
             char*** titles, char*** values) {
  // Leaves the outputs as RequireOutputs set them, a count of 0 and two null arrays, so callers
  // have nothing to release.
  if (list.empty()) return;
  // Both arrays and every text in them are separate SM allocations that pass to the caller, who
  // releases the texts first and then the arrays.
  const size_t count = list.size();
  *titles = static_cast<char**>(SM_alloc(sizeof(char*) * count));
  *values = static_cast<char**>(SM_alloc(sizeof(char*) * count));
  // The values must be null before the fill, since both the fill and the pass after it read null
  // as "no value yet".
  for (size_t i = 0; i < count; ++i) {
    (*titles)[i] = SM_string_copy(list[i]);
    (*values)[i] = nullptr;
  }
  *n = static_cast<int>(count);
  // No presence flags are asked for, because the next line makes every remaining null an empty
  // text. Callers of the title lists therefore never meet a null value.
  PROD_INT_fill_prod_int_attribute_values(context, object, *n, *titles, nullptr, *values);
  for (size_t i = 0; i < count; ++i) EmptyIfNull(&(*values)[i]);
}

// The list is taken by value, so appending does not touch the shared constants. The 7 geometric
// titles become 11, for example; an empty list becomes the 4 identity titles alone.
Titles WithIdentity(Titles list, bool omit_identity) {
  if (!omit_identity) list.insert(list.end(), kIdentityTitles.begin(), kIdentityTitles.end());
  return list;
}

// Resets whichever outputs were given even when another is missing, so an early return by the
// caller still leaves a count of 0 and null arrays rather than stale pointers.
bool RequireOutputs(int* n, char*** titles, char*** values) {
  const bool given = Require(n != nullptr, "num_attributes != NULL") &&
                     Require(titles != nullptr, "attribute_titles != NULL") &&
                     Require(values != nullptr, "attribute_values != NULL");
  if (n != nullptr) *n = 0;
  if (titles != nullptr) *titles = nullptr;
  if (values != nullptr) *values = nullptr;
  return given;
}

}  // namespace

void PROD_INT_ask_prod_int_out_of_box_attributes(const InterfaceObject* interface_object, int* n, char*** titles,
                                                 char*** values, bool omit_identity) {
  if (!RequireOutputs(n, titles, values) || !Require(interface_object != nullptr, "object != NULL")) return;
  Titles list;
  // An interface of neither class keeps an empty list. It then hands out the identity titles, or
  // nothing at all when those are omitted.
  if (interface_object->IsOfClass(Kora::ProdInt::GeomInterfaceObjectClassId)) {
    list = kGeometricTitles;
  } else if (interface_object->IsOfClass(Kora::ProdInt::ExpInterfaceObjectClassId)) {
    list = kExpressionTitles;
  }
  HandOut(WithIdentity(list, omit_identity), nullptr, interface_object, n, titles, values);
}

void PROD_INT_ask_prod_int_out_of_box_attributes(tag_t object, int* n, char*** titles, char*** values,
                                                 bool omit_identity) {
  // The added first argument picks the overload with a context feature, which does the work;
  // NULL_TAG there means no context.
  PROD_INT_ask_prod_int_out_of_box_attributes(NULL_TAG, object, n, titles, values, omit_identity);
}

void PROD_INT_ask_prod_int_out_of_box_attributes(tag_t context_feature, tag_t object, int* n, char*** titles,
                                                 char*** values, bool omit_identity) {
  if (!RequireOutputs(n, titles, values) || !Require(object != NULL_TAG, "qv_tag != NULL_TAG")) return;
  const Kora::OM::Object* host = TAG_ask_pointer_of_tag(object);
  if (host == nullptr) return;
  Titles list;
  // An object in a part is tried in turn as an interface itself, as a host that some interface
  // publishes, and as a host that could be published. The first two are answered from the
  // interface object, so asking about a published host gives the same titles as asking about its
  // interface.
  if (PartOf(object) != NULL_TAG) {
    if (InfoUtils::IsProductInterfaceTag(object)) {
      if (const InterfaceObject* own = InterfaceOf(object); own != nullptr) {
        PROD_INT_ask_prod_int_out_of_box_attributes(own, n, titles, values, omit_identity);
      }
      return;
    }
    const tag_t publisher = PROD_INT_get_product_interface_of_tag(object, true, nullptr, nullptr);
    if (const InterfaceObject* found = InterfaceOf(publisher); found != nullptr) {
      PROD_INT_ask_prod_int_out_of_box_attributes(found, n, titles, values, omit_identity);
      return;
    }
    // An object that could not become an interface has no attributes: the outputs keep their count
    // of 0.
    if (!PROD_INT_can_be_product_interface(object)) return;
    list = WithIdentity(EXP_is_expression(object) ? kUnpublishedExpressionTitles : kUnpublishedTitles, omit_identity);
  } else {
    list = kPartlessTitles;
  }
  const Kora::FEATURE_RECORD* context = nullptr;
  // The tag is checked for null, for an object behind it and for the feature type before its
  // record is asked for. A context that fails is dropped without an error, and the host is then
  // named without it.
  if (context_feature != NULL_TAG && TAG_ask_pointer_of_tag(context_feature) != nullptr &&
      EntityType(context_feature) == kFeatureType) {
    context = FREC_ask_record(context_feature);
  }
  HandOut(list, context, host, n, titles, values);
}

void PROD_INT_ask_prod_int_attribute_values(const InterfaceObject* interface_object, int n, const char* const* titles,
                                            bool* present, char** values) {
  PROD_INT_fill_prod_int_attribute_values(nullptr, interface_object, n, titles, present, values);
}

void PROD_INT_fill_prod_int_attribute_values(const Kora::FEATURE_RECORD* context_feature,
                                             const Kora::OM::Object* object, int n, const char* const* titles,
                                             bool* present, char** values) {
  if (!Require(values != nullptr, "attribute_data != NULL") || !Require(object != nullptr, "object != NULL")) return;
  if (n <= 0 || titles == nullptr) return;
  const tag_t object_tag = OM_ask_object_tag(object);
  const InterfaceObject* interface_object = InterfaceOf(object_tag);
  // With an interface, the host is the object it publishes, which may be null or not loaded;
  // without one, the object passed in is the host. The two are kept apart because names and status
  // come from the first and type, unit and date from the second.
  const tag_t host = interface_object != nullptr ? interface_object->GetQvTag() : object_tag;
  // The interface's class answers for it, so the question can be settled while the published
  // expression is not loaded.
  const bool expression = interface_object != nullptr
                              ? interface_object->IsOfClass(Kora::ProdInt::ExpInterfaceObjectClassId)
                              : EXP_is_expression(host);
  if (IsLoadedObject(host)) {
    // User attributes go in first and the built-in values after them, so for a title known to both
    // the built-in value is stored last. Swapping the order would let a user attribute called Name
    // replace the real name.
    if (!expression && PartOf(host) != NULL_TAG) {
      FillUserAttributes(host, n, titles, values);
    }
    FillInterfaceValues(context_feature, interface_object, object_tag, host, n, titles, values);
    FillTypeValues(interface_object, host, expression, n, titles, values);
    if (present != nullptr) {
      // A slot that is not null counts as present, so a known title with an empty text is present
      // too. This works only if the caller passed the slots in as null.
      for (int i = 0; i < n; ++i) present[i] = values[i] != nullptr;
    }
  } else if (interface_object != nullptr) {
    // The host cannot be questioned now, so only what the interface knows by itself is filled,
    // such as its name, description and status.
    FillInterfaceValues(context_feature, interface_object, object_tag, host, n, titles, values);
  }
}

Kora::UString PROD_INT_ask_object_type_string(tag_t object) {
  if (object == NULL_TAG || TAG_ask_pointer_of_tag(object) == nullptr) return UString();
  const TypeTexts& texts = Texts();
  if (EXP_is_expression(object)) return texts.expression;
  int type = 0, subtype = 0;
  RM_ask_type_subtype_of_object(object, &type, &subtype);
  // A solid of some other subtype is not answered here and goes on to the tests below.
  if (type == ES_SOLID_ENTITY_TYPE) {
    if (subtype == ES_SOLID_SUBTYPE_EDGE) return texts.edge;
    if (subtype == ES_SOLID_SUBTYPE_FACE) return texts.face;
    if (subtype == ES_SOLID_SUBTYPE_BODY) return texts.body;
  }
  // Must precede the switch: a routing object may be built on an entity type listed there and
  // would otherwise be called a curve, for example. Without a routing module the test is skipped.
  if (const Kora::Routing::ModuleRoot* routing = Kora::Part::AskRoutingModuleRoot();
      routing != nullptr && routing->IsRoutingObject(object)) {
    return texts.routing;
  }
  switch (type) {
    case kLineType:
    case kArcType:
    case kConicType:
    case kSplineType:
      return texts.curve;
    case kPointType:
      return texts.point;
    case MODL_SKETCH_ENTITY_TYPE:
      return texts.sketch;
    case kDatumAxisType:
    case kDatumPlaneType:
    case kCsysType:
      return texts.datum;
    case kGroupType:
      return texts.body;
    case kFeatureType:
      // The order of these tests decides a feature that fits several: one that contains a body is
      // a Body even if it has other geometry, then comes the point test, and the rest are curve
      // features.
      if (!FREC_is_frec(object)) return UString();
      if (FREC_ContainAnyBodyFeature(object)) return texts.body;
      if (FREC_is_point_frec(object)) return texts.point;
      return texts.curve_feature;
    case kRoutingStockType:
      return texts.routing;
    default:
      return UString();
  }
}

char* PROD_INT_ask_last_modified_by(tag_t object) {
  const tag_t part = PartOf(object);
  if (part == NULL_TAG) return nullptr;
  if (EXP_is_expression(object)) {
    int creation = 0, modification = 0;
    PART_ask_tag_cre_mod_vers(object, &creation, &modification);
    // Equal versions mean no change since creation, so the object's own record names the user.
    // Only a changed expression is looked up in the save history. An object without a part has
    // returned null above.
    if (creation != modification) {
      int version = -1;
      return Copy(ExpressionModifyingUser(part, object, &version));
    }
  }
  return Copy(PART_ask_object_mod_user(object));
}

char* PROD_INT_ask_modified_date(tag_t object, bool part_history) {
  const std::string& format = DateFormat();
  int32_t time = 0;
  if (part_history) {
    // With part_history set, a tag that is not a part leaves the time at 0, as does a part with an
    // empty history.
    if (PART_is_part(object)) {
      PART_history_list_t list = PART_create_history_list();
      PART_ask_history_of_part(object, list);
      // The host lists the saves newest first (index 0 is the last save): a part is dated by it.
      if (PART_ask_num_histories(list) > 0) PART_ask_version_of_nth_history(list, 0, nullptr, &time);
      PART_delete_history_list(list);
    }
  } else {
    const tag_t part = PartOf(object);
    if (IsLoadedObject(object) && part != NULL_TAG && !PART_partially_loaded(part)) {
      int creation = 0, modification = 0;
      PART_ask_tag_cre_mod_vers(object, &creation, &modification);
      if (EXP_is_expression(object) && creation != modification) {
        int version = -1;
        // Only the version is wanted here, not the user. It replaces the modification version so
        // that date and user come from the same save: with creation 3, modification 8 and saves 9,
        // 7 and 5, both are those of save 7. A version of -1 keeps the modification version.
        ExpressionModifyingUser(part, object, &version);
        if (version != -1) modification = version;
      }
      PART_ask_time_of_version(object, modification, &time);
    }
  }
  std::tm local{};
  // If the time found cannot be converted, the current time stands in, so the caller still gets a
  // well-formed date. It is then not the object's real change time, which the optional log line
  // records.
  if (!CLOCK_qk_comp_to_local_tm(time, &local)) {
    CLOCK_qk_comp_time_t now = 0;
    CLOCK_ask_qk_comp_time(&now);
    CLOCK_qk_comp_to_local_tm(now, &local);
    if (RDEBUG_ask_flag("PROD_INT_publishing_debug", 1) != 0) {
      char line[128];
      std::snprintf(line, sizeof line, "Warning: current time used as last modified time for object %d\n",
                    static_cast<int>(object));
      SYSLOG_write(line);
    }
  }
  char buffer[400];
  CLOCK_strftime(buffer, sizeof buffer, format.c_str(), &local);
  return SM_string_copy(buffer);
}

void PROD_INT_ask_parent_part_name(tag_t object, char** text) {
  if (text == nullptr) return;
  const char* file = PART_ask_filename_of_tag(object);
  *text = file != nullptr ? PART_legacy_name_for_display(file, 5) : nullptr;
}

void PROD_INT_ask_defining_feature_names(tag_t object, char** text) {
  if (text == nullptr) return;
  *text = nullptr;
  // The object must be loaded before its pointer is used, and its part's modelling data before its
  // parent features are asked for. Whatever fails leaves the text null rather than empty.
  if (object == NULL_TAG || !IsLoadedObject(object)) return;
  const tag_t part = OM_ask_owning_part(TAG_ask_pointer_of_tag(object));
  if (!PART_is_part(part) || !PART_is_cmod_data_loaded(part) || !RM_is_entity(object)) return;
  tag_t parents[2] = {NULL_TAG, NULL_TAG};
  MODL_ask_parent_frec(object, parents);
  std::string joined;
  // The second parent is listed before the first. Two features named A and B in slots 1 and 0,
  // with B suppressed, read "A, B [Suppressed]"; a null or nameless parent adds neither text nor
  // comma.
  for (tag_t feature : {parents[1], parents[0]}) {
    if (feature == NULL_TAG) continue;
    const UString name = PROD_INT_ask_feature_display_name(feature);
    if (name.empty()) continue;
    if (!joined.empty()) joined += ", ";
    joined += name.utf8_str();
    if (SUP_ask_suppress_flag(feature) != 0) joined += " [Suppressed]";
  }
  if (!joined.empty()) *text = Copy(joined);
}

Kora::UString PROD_INT_ask_feature_display_name(tag_t feature) {
  if (!FREC_is_frec(feature)) return UString();
  FREC_name_composition_s composition;
  char* displayed = FREC_ask_displayed_name(feature, &composition);
  std::string name = displayed != nullptr ? displayed : "";
  SM_free(displayed);
  // A custom name follows the displayed name in quotes, without its leading spaces: Pad with the
  // custom name "  rib" reads Pad"rib". A name of spaces alone adds nothing. The composition is
  // freed afterwards because the custom text is read from it.
  if (const char* custom = composition.second; custom != nullptr) {
    const char* start = custom + std::strspn(custom, " ");
    if (*start != '\0') name += "\"" + std::string(start) + "\"";
  }
  FREC_free_composition(&composition);
  return UString(name);
}

char* PROD_INT_GetDefiningFeatureName(tag_t interface_object) {
  const InterfaceObject* found = InterfaceOf(interface_object);
  // An unknown interface and one that publishes nothing both give null. A text that is returned
  // belongs to the caller.
  if (found == nullptr || found->GetQvTag() == NULL_TAG) return nullptr;
  char* names = nullptr;
  PROD_INT_ask_defining_feature_names(found->GetQvTag(), &names);
  return names;
}

Kora::UString PROD_INT_ask_full_source_name(tag_t object, bool use_interface_name) {
  char* part_name = nullptr;
  PROD_INT_ask_parent_part_name(object, &part_name);
  std::string name;
  // The two ways of naming can differ for one object: the first goes through the tag name helper,
  // the second uses the user's name and falls back to the class name when that is empty.
  if (use_interface_name) {
    name = PROD_INT_ask_tag_name(object);
  } else {
    name = UserName(object).utf8_str();
    if (name.empty()) {
      char* kind = OM_ask_user_class_name(object);
      if (kind != nullptr) name = kind;
      SM_free(kind);
    }
  }
  // Part and name are joined by "::", as in bracket::width. The separator stays when the part has
  // no file name, giving ::width.
  std::string text = std::string(part_name != nullptr ? part_name : "") + "::" + name;
  SM_free(part_name);
  return UString(text);
}
