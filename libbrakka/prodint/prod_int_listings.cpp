// The information listing of a product interface and the diagnostic dumps that support staff read:
// the layout of every line is fixed, so each is written with its exact format.
#include <kora/bref.h>
#include <kora/duc.h>
#include <kora/error.h>
#include <kora/extract_features.h>
#include <kora/feature_outputs.h>
#include <kora/feature_states.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/l10n.h>
#include <kora/legacy_errors.h>
#include <kora/listwin.h>
#include <kora/om.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/ui_dialogs.h>
#include <prod_int.h>
#include <prod_int_listings.h>
#include <prod_int_objects.h>

#include <set>
#include <string>
#include <strings.h>
#include <vector>

#include "prod_int_function_helpers.h"
#include "prod_int_kinds_internal.h"

using Kora::ProdInt::InterfaceObject;
using Kora::ProdInt::Internal::InterfaceOf;

namespace {

// Writes what is known about product interfaces in two forms: a short attribute listing for the
// user in the listing window, and detailed dumps through ERROR_lprintf. The part dump walks the
// interfaces of a part and dumps each in turn: name, attributes, fixed fields, then the internal
// extract with its state, outputs and sources. The outputs are gathered before the sources,
// because a source that is also an output is reported as a self-reference. Attribute arrays are
// held by a small owner class that frees them when the listing or dump returns.
constexpr const char* kHasInterfaces = "has the following interface objects: ";

// The legacy translation of a fixed text.
std::string Translated(const char* text) {
  const std::string source = text != nullptr ? text : "";
  // The buffer leaves room for a translation longer than its source: 37 characters give 37 * 4 +
  // 256 = 404 bytes. The vector starts zero-filled, so the result reads as an empty string if
  // nothing is written to it.
  std::vector<char> out(source.size() * 4 + 256);
  nat110(source.c_str(), out.data(), static_cast<int>(out.size()));
  return out.data();
}

// The built-in attributes of an interface, freed with the object.
class Attributes {
 public:
  // A null object leaves the count at zero and the arrays null, so loops over the attributes do
  // nothing.
  explicit Attributes(InterfaceObject* object) {
    if (object != nullptr) PROD_INT_ask_prod_int_out_of_box_attributes(object, &count_, &titles_, &values_, true);
  }
  // The strings go before the arrays that hold their pointers; freeing the arrays first would
  // leave the strings out of reach.
  ~Attributes() {
    for (int i = 0; i < count_; ++i) {
      SM_free(titles_[i]);
      SM_free(values_[i]);
    }
    SM_free(titles_);
    SM_free(values_);
  }
  // A copy would share the same arrays and free them a second time, so copying is ruled out.
  Attributes(const Attributes&) = delete;
  Attributes& operator=(const Attributes&) = delete;
  int Count() const { return count_; }
  // A null entry reads as "", since callers build a std::string from it, compare it or print it
  // with %s. The index is not checked and must lie between 0 and Count() - 1.
  const char* Title(int i) const { return titles_[i] != nullptr ? titles_[i] : ""; }
  const char* Value(int i) const { return values_[i] != nullptr ? values_[i] : ""; }

 private:
  int count_ = 0;
  char** titles_ = nullptr;
  char** values_ = nullptr;
};

// The listing shows three titles in the user's language; the rest as they are.
Kora::UString ListingTitle(const char* title) {
  struct Localised {
    const char* title;
    const char* key;
    const char* text;
  };
  static const Localised kTitles[] = {
      {"Parent_Part", "PIAttributeTitleParentPart", "Parent Part"},
      {"Modified_Date", "PIAttributeTitleModifiedDate", "Modified Date"},
      {"Last_Modified_By", "PIAttributeTitleLastModifiedBy", "Last Modified By"},
  };
  for (const Localised& l : kTitles) {
    // The match is exact and case-sensitive: "Modified_Date" is localised, while "Name" falls
    // through and is shown unchanged.
    if (std::string(title) == l.title) {
      return Kora::System::L10N::Localize("prod_int", l.key, l.text, "Part Navigator->Feature->information");
    }
  }
  return Kora::UString(title);
}

std::string DebugName(tag_t tag) { return OM_ask_debug_object_name_of_tag(tag); }

// An object unknown to RM counts as alive as soon as its tag resolves to a pointer; RM entities
// must also be reported alive by RM. The pointer test comes first, so RM is not asked about a tag
// that resolves to nothing.
bool IsAlive(tag_t tag) {
  if (tag == NULL_TAG || TAG_ask_pointer_of_tag(tag) == nullptr) return false;
  return !RM_is_entity(tag) || RM_is_alive(tag);
}

void DumpFeatureState(tag_t feature) {
  const int fail = FREC_ask_failure_code(feature);
  // The message is fetched for positive codes only. Zero or a negative code prints "[no error]",
  // though the number itself still appears as UpdateErr.
  const std::string fail_text = fail > 0 ? ERROR_ask_fail_message(fail) : std::string("[no error]");
  const bool copy_inactive =
      COPY_BODY_parms_ask_inactive_flag(feature);  // only body-copy parameters carry the flag
  // TS is the inverse of the copy flag: a set inactive flag prints OFF. The temporary strings
  // behind the c_str() calls live until the whole call ends, so the pointers stay valid while the
  // line is formatted.
  ERROR_lprintf(
      "                   Status = %s (%s), SupFlag = %d (%s), TS = %s, Dumb = %d (Inactive = %d), UpdateErr = %d "
      "(%s)\n",
      RM_ask_out_of_date(feature) ? "RM OOD" : "RM UTD", DUC_is_object_out_of_date(feature) ? "DUC OOD" : "DUC UTD",
      SUP_ask_suppress_flag(feature), SUP_ask_suppress_text(feature).c_str(), copy_inactive ? "OFF" : "ON",
      FREC_parms_ask_non_associative(feature) ? 1 : 0, FREC_parms_ask_inactive(feature) ? 1 : 0, fail,
      fail_text.c_str());
}

// The outputs of the extract, remembered for the self-reference test of its sources.
std::set<tag_t> DumpOutputs(tag_t feature) {
  std::set<tag_t> outputs;
  const std::vector<tag_t> bodies = FREC_ask_bodies(feature);
  if (bodies.empty()) {
    ERROR_lprintf("???????????????????Oops[NO_OUTPUT_GEOMETRY] - no body eids?!\n");
    return outputs;
  }
  for (tag_t eid : bodies) {
    if (eid == NULL_TAG) continue;
    outputs.insert(eid);
    if (Kora::ProdInt::KindOfEntity(eid) == PROD_INT_SINGLE_BODY_TYPE) {
      // A body is remembered under its bref as well as its own tag, so the self-reference test
      // recognises a source given in either form.
      if (const tag_t bref = BREF_ask_bref_of_eidbody(eid); bref != NULL_TAG) outputs.insert(bref);
    }
    ERROR_lprintf("                   eid = %d; %s - %s\n", static_cast<int>(eid), IsAlive(eid) ? "alive" : "not alive",
                  DebugName(eid).c_str());
  }
  return outputs;
}

void DumpSources(tag_t feature, const std::set<tag_t>& outputs) {
  // The tag set belongs to this function and is deleted after the loop, so a new early return in
  // between would leak it.
  Kora::OM::Set* sources = OM_create_tag_set();
  if (const tag_t source = EXTRACT_ask_source(feature); source != NULL_TAG) OM_insert_into_tag_set(sources, source);
  // Taken now because the set is already deleted when the answer is needed. It counts tags, so a
  // source whose tag no longer resolves is skipped below but does not count as a missing source.
  const bool none = sources->Count() == 0;
  for (tag_t source : sources->Members()) {
    if (TAG_ask_pointer_of_tag(source) == nullptr) continue;
    const std::string name = DebugName(source);
    ERROR_lprintf("                   source = %d (%s) - %s\n", static_cast<int>(source),
                  IsAlive(source) ? "Alive" : "Not Alive", name.c_str());
    if (outputs.count(source) != 0) {
      ERROR_lprintf("???????????????????Oops[SELF_REFERENCE] - this source is part of the internal extract's output!\n");
    }
    tag_t owner = MOD_UI_ask_frec_of_disp_entity(source);
    // The second lookup is a fallback for sources whose owner is not found as a display entity;
    // the missing owner is reported when both fail.
    if (owner == NULL_TAG) owner = EXTRACT_UTILS_GetLatestFrecAndBrefsOfEntity(source, false);
    if (owner != NULL_TAG) {
      ERROR_lprintf("                       owner = %d - %s\n", static_cast<int>(owner), DebugName(owner).c_str());
    } else {
      ERROR_lprintf(
          "???????????????????????Oops[NO_SRC_OWNER_FEATURE] - the owner feature cannot be found for %d - %s\n",
          static_cast<int>(source), name.c_str());
    }
  }
  OM_delete_object(sources);
  // A missing source is reported for associative extracts alone; a non-associative one may have
  // none.
  if (none && !FREC_parms_ask_non_associative(feature)) {
    ERROR_lprintf(
        "???????????????????Oops[ASSOCIATIVE_EXTRACT_WITHOUT_SRC] - why does an associative extract has no source "
        "geometry?!\n");
  }
}

}  // namespace

const char* PROD_INT_object_type_name(int type) {
  static const char* const kNames[] = {"EXPRESSION_TYPE",    "ROUTING_OBJECT_TYPE", "SINGLE_FACE_TYPE",
                                       "SINGLE_EDGE_TYPE",   "SINGLE_CURVE_TYPE",   "CURVE_FEATURE_TYPE",
                                       "SKETCH_TYPE",        "SINGLE_POINT_TYPE",   "DATUM_CSYS_TYPE",
                                       "DATUM_PLANE_TYPE",   "DATUM_AXIS_TYPE",     "SINGLE_BODY_TYPE",
                                       "BODY_FEATURE_TYPE",  "BODY_GROUP_TYPE"};
  // Types count from 1 and the table from 0: type 1 gives EXPRESSION_TYPE, 12 gives
  // SINGLE_BODY_TYPE, and 0 or 15 gives the fallback text. The position in the table is the
  // meaning, so a name may not be moved, and an added one needs the upper bound raised.
  return type >= 1 && type <= 14 ? kNames[type - 1] : "UNKNOW_TYPE";
}

const char* PROD_INT_status_name(int status) {
  static const char* const kNames[] = {"PROD_INT_ACTIVE",          "PROD_INT_SUPPRESSED",
                                       "PROD_INT_MODELED_AWAY",    "PROD_INT_DELETED_FROM_PART",
                                       "PROD_INT_ORDER_SUPPRESSED", "PROD_INT_PIO_REMOVED",
                                       "PROD_INT_ORPHAN"};
  // Unlike the types, statuses start at 0 and index the table directly: 0 gives PROD_INT_ACTIVE, 6
  // gives PROD_INT_ORPHAN, and -1 or 7 gives the unknown text.
  return status >= 0 && status <= 6 ? kNames[status] : "PROD_INT_UNKNOWN_STATUS";
}

void PROD_INT_list_info_of_object(tag_t object) {
  if (object == NULL_TAG) return;
  // An occurrence is replaced by its prototype first, so picking a component's geometry in an
  // assembly finds the interface held by the object it stands for.
  const tag_t prototype = OCC_is_occurrence(object) ? OCC_ask_prototype(object) : object;
  const tag_t interface_object = PROD_INT_get_product_interface_of_tag(prototype, false, nullptr, nullptr);
  if (interface_object != NULL_TAG) PROD_INT_list_prod_int_info(interface_object);
}

void PROD_INT_list_prod_int_info(tag_t interface_object) {
  InterfaceObject* object = InterfaceOf(interface_object);
  // Leaving before the first separator keeps the listing window untouched when the tag is not an
  // interface.
  if (object == nullptr) return;
  base_ListWin_OutputSep(-1);
  LISTING_WINDOW_write_line("Product Interface Object Information:");
  const Attributes attributes(object);
  for (int i = 0; i < attributes.Count(); ++i) {
    base_ListWin_OutputString(ListingTitle(attributes.Title(i)).c_str(), attributes.Value(i));
  }
  base_ListWin_OutputSep(-1);
}

void PROD_INT_dump_attributes_of_product_interface(tag_t interface_object) {
  InterfaceObject* object = InterfaceOf(interface_object);
  if (object == nullptr) return;
  ERROR_lprintf("\tProductInterfaceTag %d &%p attribute information----------\n", static_cast<int>(interface_object),
                static_cast<void*>(object));
  const Attributes attributes(object);
  for (int i = 0; i < attributes.Count(); ++i) {
    // The name is left out in any letter case; the full dump has already printed it in its heading
    // line.
    if (strcasecmp(attributes.Title(i), "Name") == 0) continue;
    ERROR_lprintf("\t[%s] = [%s]\n", attributes.Title(i), attributes.Value(i));
  }
}

void PROD_INT_dump_info_of_product_interface(tag_t interface_object) {
  // The heading is written before the tag is resolved, so a tag without an interface object still
  // leaves a line in the dump.
  ERROR_lprintf("***PI_Tag_Name = [%s]***\n", Translated(PROD_INT_ask_tag_name(interface_object)).c_str());
  PROD_INT_dump_attributes_of_product_interface(interface_object);
  const InterfaceObject* object = InterfaceOf(interface_object);
  if (object == nullptr) return;
  ERROR_lprintf("********\n          QV Tag = %d\n", static_cast<int>(object->m_qvTag));
  ERROR_lprintf("          Handle = %s\n", object->GetHandle());
  ERROR_lprintf("       QJ Handle = %s\n", object->GetQJHandle());
  ERROR_lprintf("            Type = %s\n", object->GetType());
  ERROR_lprintf("  QV Object Type = %s\n", PROD_INT_object_type_name(object->m_qvObjectType));
  ERROR_lprintf("          Status = %s\n", PROD_INT_status_name(PROD_INT_get_prod_int_tag_status(interface_object)));
  ERROR_lprintf("    User Comment = %s\n", object->GetUserComments());
  ERROR_lprintf("            Flip = %d\n", object->m_flip ? 1 : 0);

  const tag_t extract = object->m_extractFeatureTag;
  // The pointer is looked up separately from the tag, so the line below can show a tag that is set
  // but no longer resolves, as its number followed by "<Null Pointer>".
  const Kora::OM::Object* extract_object = extract != NULL_TAG ? TAG_ask_pointer_of_tag(extract) : nullptr;
  ERROR_lprintf("Internal Extract = %d &%p (%s)\n", static_cast<int>(extract),
                static_cast<const void*>(extract_object),
                extract_object != nullptr ? DebugName(extract).c_str() : "<Null Pointer>");
  // A driven expression (or no copy at all) ends the dump: only features have outputs and sources.
  if (extract_object == nullptr || !FREC_is_frec(extract)) return;
  DumpFeatureState(extract);
  // The inner call runs first, so the output lines are printed ahead of the source lines and the
  // returned set feeds the self-reference test.
  DumpSources(extract, DumpOutputs(extract));
}

void PROD_INT_dump_product_interfaces_in_part(tag_t part, bool show_dialog) {
  int count = 0;
  tag_t* interfaces = nullptr;
  PROD_INT_ask_product_interface_tags(part, PROD_INT_UNKNOWN_STATUS, 0, &count, &interfaces);
  char* display = PART_name_for_display(1, part);
  // The display name is copied so that the buffer can be freed at once; a null name becomes an
  // empty string.
  const std::string part_name = display != nullptr ? display : "";
  SM_free(display);

  std::vector<std::string> lines;
  // The heading takes the first place, so there is always one line more than there are interfaces.
  // The dialog call relies on this when it passes count + 1: three interfaces make four lines.
  lines.push_back(part_name + " " + Translated(kHasInterfaces));
  for (int i = 0; i < count; ++i) lines.push_back("     " + Translated(PROD_INT_ask_tag_name(interfaces[i])));

  if (count == 0) {
    ERROR_lprintf("\n=======================%s has no interface objects.\n", part_name.c_str());
  } else {
    // The dump keeps the fixed text untranslated, while the dialog heading uses its translation.
    ERROR_lprintf("\n=======================%s %s\n", part_name.c_str(), kHasInterfaces);
  }
  for (int i = 0; i < count; ++i) {
    PROD_INT_dump_info_of_product_interface(interfaces[i]);
    // The separator goes between entries only, so three interfaces give two of them.
    if (i + 1 < count) ERROR_lprintf("\t---------------------\n");
  }
  if (show_dialog) {
    std::vector<const char*> texts;
    // These pointers reach into the strings of the lines vector, which must stay unchanged until
    // the dialog call returns.
    for (const std::string& line : lines) texts.push_back(line.c_str());
    mtWarningDialog(Kora::UString("Interface Objects"), count + 1, texts.data(), true);
  }
  SM_free(interfaces);
}

void PROD_INT_dump_info_of_product_interfaces_in_part(tag_t part) { PROD_INT_dump_product_interfaces_in_part(part, false); }

// Showing the dialog does not replace the dump: the same text is written first, and the dialog
// then lists the interface names.
void PROD_INT_list_info_of_product_interfaces_in_part(tag_t part) { PROD_INT_dump_product_interfaces_in_part(part, true); }
