// Display data of solids as kernel attributes: the named definitions (cached per process), the
// colour, translucency, name, draw style and visibility attributes, the legacy token attributes of
// the system attribute table (hatching, reflectivity and the others), and the copy of a kernel
// body's display data onto its host body and faces. Kernel calls run with the kernel error handler
// off, so kernel failures come back as codes.
#include <es_density.h>
#include <es_grid_counts.h>
#include <es_solid_colors.h>
#include <es_translucency.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qx_att.h>
#include <gemkor_session.h>
#include <kora/attr_display.h>
#include <legacy_attr.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/legacy_commons.h>
#include <kora/mach.h>
#include <kora/modl_facets.h>
#include <kora/obj_names.h>
#include <kora/occ.h>
#include <kora/qk_board.h>
#include <uico.h>
#include <kora/ustring.h>
#include <qx_display_attributes.h>
#include <qx_table.h>

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Kora::System::Gemkor::DisableErrorHandler;

// ---- Named definitions --------------------------------------------------------------------------

enum Definition { kColour, kColour2, kTranslucency, kTranslucency2, kName, kUname, kInvisible, kDrawStyle, kCount };

// One lookup result per named definition. A tag of 0 means not looked up yet or not found;
// `required` decides whether a missing definition is an internal error or just reads as no
// attribute.
struct DefinitionSlot {
  const char* name;
  bool required;
  int tag;
};

// Indexed by the Definition enumerators, so the rows must stay in the order of the enum. The draw
// style, last in both, is the one definition a session may lack.
DefinitionSlot g_definitions[kCount] = {
    {"KDL/ZOVA_COLOUR", true, 0},         {"KDL/ZOVA_COLOUR_2", true, 0},      {"KDL/ZOVA_TRANSLUCENCY", true, 0},
    {"KDL/ZOVA_TRANSLUCENCY_2", true, 0}, {"KDL/ZOVA_NAME", true, 0},          {"KDL/ZOVA_UNAME", true, 0},
    {"KDL/ZOVA_INVISIBLE", true, 0},      {"TRANSLATOR/DRAW_STYLE", false, 0},
};

// The test for a positive tag comes first, so an empty slot costs no kernel call. The class test
// rejects a tag that has come to name some other kind of entity.
bool IsLiveDefinition(int tag) {
  int kernel_class = 0;
  return tag > 0 && QW_ENTITY_ask_class(tag, &kernel_class) == 0 && kernel_class == QW_CLASS_attdef;
}

// The tag of a definition; a slot whose tag no longer names a definition (the kernel session was
// restarted and gave its definitions new tags) is looked up again, as an empty slot is.
int AttdefOf(Definition which) {
  DefinitionSlot& slot = g_definitions[which];
  // The cached tag is checked on each call, which replaces the search by name with a cheaper
  // question about one tag.
  if (IsLiveDefinition(slot.tag)) return slot.tag;
  // Emptied before the search, so that a stale tag cannot stay behind if the error below leaves
  // the function.
  slot.tag = 0;
  int tag = 0;
  if (QW_ATTDEF_find(slot.name, &tag) != 0) tag = 0;
  // An optional definition that is missing passes this test and comes back as 0, which FirstAttrib
  // takes as "no attribute" without asking the kernel.
  if (tag == 0 && slot.required) {
    ERROR_internal(__FILE__, __LINE__, "The Gemkor \"%s\" attribute definition tag has not been found", slot.name);
  }
  slot.tag = tag;
  return tag;
}

// An assertion failure reported through the host error system that does not stop the caller.
void ReportAssertion(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The text is formatted here and handed on through "%s", so a percent sign in an inserted name is
// not read as a format again. Anything beyond 511 characters is cut off.
void ReportAssertion(const char* file, int line, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  ERROR_note(file, line, "Assertion failed: %s", text);
}

// Frees an array or string of kernel memory when it goes.
template <class T>
struct KernelMemory {
  // Stays null until a kernel call fills it, so an early return before or after a failed call
  // frees nothing by mistake. The object owns the block and must not be copied, or the block would
  // be freed twice.
  T* pointer = nullptr;
  ~KernelMemory() {
    if (pointer != nullptr) QW_MEMORY_free(pointer);
  }
};

// Deletes a legacy list when it goes.
struct LegacyList {
  // 0 means the list was never made, and the destructor then does nothing. A failure to delete is
  // ignored, since a destructor has no caller to tell.
  int tag = 0;
  ~LegacyList() {
    if (tag != 0) {
      int ifail = 0;
      KI_delent(&tag, &ifail);
    }
  }
};

// Gives 0 alike for a missing definition, a failed call and an entity without the attribute;
// callers cannot tell these apart and treat them all as nothing there.
int FirstAttrib(int entity, int attdef) {
  int attrib = 0;
  if (attdef == 0 || QW_ENTITY_ask_first_attrib(entity, attdef, &attrib) != 0) return 0;
  return attrib;
}

// ---- Double attributes ----------------------------------------------------------------------------

bool ReadDoubles(int entity, int attdef, int expected, double* out) {
  // A missing attribute is an ordinary answer and returns false quietly; only an attribute that
  // exists but cannot be read, or holds the wrong number of values, is reported below.
  const int attrib = FirstAttrib(entity, attdef);
  if (attrib == 0) return false;
  int n = 0;
  KernelMemory<double> values;
  const int code = QW_ATTRIB_ask_doubles(attrib, 0, &n, &values.pointer);
  if (code != 0) {
    ReportAssertion(__FILE__, __LINE__, "QW_ATTRIB_ask_doubles of attribute %d failed with %d", attrib, code);
    return false;
  }
  // An empty attribute counts as no value and is not reported, so a caller with a second
  // definition goes on to try that one.
  if (n < 1) return false;
  if (n != expected) {
    ReportAssertion(__FILE__, __LINE__, "n_values == %d (attribute %d holds %d)", expected, attrib, n);
    return false;
  }
  // A null `out` asks only whether a proper value exists. The copy comes after the count check, so
  // `out` is left untouched whenever the result is false.
  if (out != nullptr) std::memcpy(out, values.pointer, sizeof(double) * static_cast<size_t>(expected));
  return true;
}

// Tries to create the attribute first and learns from the error code whether one exists, instead
// of searching beforehand. True means the entity has the attribute, not that these values were
// written: with `overwrite` false an existing one is kept and still counts as success.
bool WriteDoubles(int entity, int attdef, int n, const double* values, bool overwrite) {
  int attrib = 0;
  int code = QW_ATTRIB_create_empty(entity, attdef, &attrib);
  // Remembered because `code` is reused below, and a failed write may delete only an attribute
  // made in this call, not one the entity had before.
  bool made = code == 0;
  if (code == QW_ERROR_attrib_exists) {
    if (!overwrite) return true;
    attrib = FirstAttrib(entity, attdef);
    if (attrib == 0) return false;
  } else if (code != 0) {
    return false;
  }
  code = QW_ATTRIB_set_doubles(attrib, 0, n, values);
  if (code != 0) {
    ReportAssertion(__FILE__, __LINE__, "QW_ATTRIB_set_doubles of attribute %d failed with %d", attrib, code);
    // An attribute made here and left empty would read as no value at all: it goes again.
    if (made) QW_ENTITY_delete(1, &attrib);
    return false;
  }
  return true;
}

// Removes one attribute of the definition. False covers both nothing to delete and a failed
// deletion, but only the failure is reported.
bool DeleteFirst(int entity, int attdef) {
  int attrib = FirstAttrib(entity, attdef);
  if (attrib == 0) return false;
  const int code = QW_ENTITY_delete(1, &attrib);
  if (code != 0) {
    ReportAssertion(__FILE__, __LINE__, "QW_ENTITY_delete of attribute %d failed with %d", attrib, code);
    return false;
  }
  return true;
}

// ---- Strings --------------------------------------------------------------------------------------

bool ReadString(int entity, int attdef, bool unicode, std::string* out) {
  const int attrib = FirstAttrib(entity, attdef);
  if (attrib == 0) return false;
  KernelMemory<char> text;
  const int code =
      unicode ? QW_ATTRIB_ask_ustring(attrib, 0, &text.pointer) : QW_ATTRIB_ask_string(attrib, 0, &text.pointer);
  // An empty string still counts as read here; QX_get_name makes its own test for emptiness.
  if (code != 0 || text.pointer == nullptr) return false;
  *out = text.pointer;
  return true;
}

// Writes the name into the definition, reusing an attribute the entity has already.
bool WriteString(int entity, int attdef, bool unicode, const char* text) {
  // The same create-or-reuse steps as in WriteDoubles, but without an overwrite switch: an
  // existing text is replaced.
  int attrib = 0;
  int code = QW_ATTRIB_create_empty(entity, attdef, &attrib);
  const bool made = code == 0;
  if (code == QW_ERROR_attrib_exists) {
    attrib = FirstAttrib(entity, attdef);
    if (attrib == 0) return false;
  } else if (code != 0) {
    return false;
  }
  code = unicode ? QW_ATTRIB_set_ustring(attrib, 0, text) : QW_ATTRIB_set_string(attrib, 0, text);
  if (code != 0) {
    // An attribute that was there before the call is left in place when the write fails.
    if (made) QW_ENTITY_delete(1, &attrib);
    return false;
  }
  return true;
}

// ---- Hatching ---------------------------------------------------------------------------------------

bool HatchingAttributeMatches(int attrib, int* stored_kind, double stored[4]) {
  // The layout expected is four reals in field 0 and one integer in field 1. Both outputs are
  // filled only when the two counts fit, so a mismatch tells QX_write_hatching that the attribute
  // cannot be updated in place.
  int n_reals = 0;
  KernelMemory<double> reals;
  if (QW_ATTRIB_ask_doubles(attrib, 0, &n_reals, &reals.pointer) != 0 || n_reals != 4) return false;
  int n_ints = 0;
  KernelMemory<int> ints;
  if (QW_ATTRIB_ask_ints(attrib, 1, &n_ints, &ints.pointer) != 0 || n_ints != 1) return false;
  *stored_kind = ints.pointer[0];
  std::memcpy(stored, reals.pointer, 4 * sizeof(double));
  return true;
}

// Goes through the older list interface: the kind goes into an integer list, the four values into
// a real list, and the attribute is created from the two. Each step runs only while `ifail` is
// still 0, so the first failure skips the rest, and the lists are deleted on return either way.
bool MakeHatchingAttribute(int entity, int kind, const double values[4]) {
  int attdef = QX_read_attribute_tag(QX_ATT_TOKEN_HATCHING);
  const int int_type = QW_CLASS_int_list;
  const int real_type = QW_CLASS_real_list;
  LegacyList ints;
  LegacyList reals;
  int ifail = 0;
  KI_crlist(&int_type, &ints.tag, &ifail);
  if (ifail == 0) KI_crlist(&real_type, &reals.tag, &ifail);
  const int append = 0;
  const int one = 1;
  const int four = 4;
  if (ifail == 0) KI_ptinli(&ints.tag, &append, &one, &kind, &ifail);
  if (ifail == 0) KI_ptrlli(&reals.tag, &append, &four, values, &ifail);
  int attrib = 0;
  if (ifail == 0) KI_creatt(&entity, &attdef, &ints.tag, &reals.tag, &attrib, &ifail);
  return ifail == 0;
}

// The face's parameter ranges (u min, u max, v min, v max), with the failures the caller handles
// named first; false when the kernel cannot tell them.
bool ParameterRanges(int face, double ranges[4], int n_handled) {
  // `n_handled` takes a prefix of this array: 1 names only 900, as QX_grid_to_hatching asks, and 2
  // names 900 and 947, as QX_hatching_to_grid asks. Reordering the codes would change what both
  // callers handle.
  const int handled[] = {900, 947};
  KI_error_set_hit_list(n_handled, handled);
  int ifail = 0;
  KI_enpben(&face, ranges, &ifail);
  return ifail == 0;
}

// ---- Copy onto host entities --------------------------------------------------------------------

void Apply(int entity, unsigned int host, int default_translucency, int default_colour, bool facet) {
  // Hatching has no default from the body: an entity without it, or with invalid values, leaves
  // the host's record as it is.
  QX_update_hatching(entity, host);
  int translucency = 0;
  // The entity's own value wins over the default passed in. A face without translucency on a body
  // of 40 percent gets 40; with a default of -1 the host entity gets its default translucency
  // instead.
  if (QX_get_translucency(entity, &translucency)) {
    ES_write_translucency(host, translucency, facet);
  } else if (default_translucency == -1) {
    ES_write_def_translucency(host, facet);
  } else {
    ES_write_translucency(host, default_translucency, facet);
  }
  int colour = 0;
  // Unlike translucency, a colour found neither on the entity nor in the default writes nothing,
  // so the host keeps the colour it has.
  if (QX_get_color(entity, &colour)) {
    ES_write_face_color(host, colour, facet);
  } else if (default_colour != -1) {
    ES_write_face_color(host, default_colour, facet);
  }
  Kora::UString name;
  // An empty name counts as none, so the host object's own name is not wiped by an unnamed entity.
  if (QX_get_name(entity, &name)) Kora::OM::UserObjectName::Set(OM_ask_object_of_tag(host), name);
}

}  // namespace

// ---- Colour -------------------------------------------------------------------------------------

bool QX_get_color(int entity, double rgb[3]) {
  // Held for the whole expression below, because both the search for a definition and the read of
  // its attribute call the kernel.
  DisableErrorHandler guard;
  // The second definition is read only when the first gives no usable colour, so the first wins
  // where an entity carries both.
  return ReadDoubles(entity, AttdefOf(kColour), 3, rgb) || ReadDoubles(entity, AttdefOf(kColour2), 3, rgb);
}

// Turns the stored colour into the nearest index of the host's palette. Only when neither named
// definition holds a colour does it fall back on the index from QX_ATT_get_body_color, which needs
// no conversion. A null `colour` just asks whether there is one.
bool QX_get_color(int entity, int* colour) {
  double rgb[3] = {0, 0, 0};
  if (QX_get_color(entity, rgb)) {
    const int index = UICO_ask_closest_color(UICO_MODEL_RGB, rgb, 1);
    if (colour != nullptr) *colour = index;
    return true;
  }
  // The guard inside the other overload ended when that call returned, so this kernel access needs
  // its own.
  DisableErrorHandler guard;
  int kept = 0;
  if (!QX_ATT_get_body_color(entity, &kept)) return false;
  if (colour != nullptr) *colour = kept;
  return true;
}

bool QX_set_color(int entity, const double rgb[3], bool overwrite) {
  DisableErrorHandler guard;
  // The second definition is only a fallback for a failed write. With `overwrite` false, a colour
  // already under the first counts as success, and the second is not touched.
  return WriteDoubles(entity, AttdefOf(kColour), 3, rgb, overwrite) ||
         WriteDoubles(entity, AttdefOf(kColour2), 3, rgb, overwrite);
}

bool QX_set_color(int entity, int colour, bool overwrite) {
  double rgb[3] = {0, 0, 0};
  char* label = nullptr;
  UICO_ask_color(colour, UICO_MODEL_RGB, &label, rgb);
  // The label comes along with the colour values though only the values are used; it still has to
  // be released.
  UICO_free_label(label);
  return QX_set_color(entity, rgb, overwrite);
}

bool QX_delete_color(int entity) {
  DisableErrorHandler guard;
  return DeleteFirst(entity, AttdefOf(kColour));
}

// ---- Translucency -----------------------------------------------------------------------------------

double QX_translucency_percentage_to_fraction(int percentage) {
  // Values out of range are reported and then clamped, so the caller always gets a usable
  // fraction: -5 gives 0.0 and 130 gives 1.0.
  if (percentage < 0) {
    ReportAssertion(__FILE__, __LINE__, "value < 0");
    return 0.0;
  }
  if (percentage > 100) {
    ReportAssertion(__FILE__, __LINE__, "value > 100");
    return 1.0;
  }
  if (percentage == 0) return 0.0;
  if (percentage == 100) return 1.0;
  return percentage / 100.0;
}

int QX_translucency_fraction_to_percentage(double fraction) {
  if (fraction < 0.0) {
    ReportAssertion(__FILE__, __LINE__, "value < 0.0");
    return 0;
  }
  if (fraction > 1.0) {
    ReportAssertion(__FILE__, __LINE__, "value > 1.0");
    return 100;
  }
  // The cast drops the fractional part and does not round: 0.999 gives 99.
  return static_cast<int>(fraction * 100.0);
}

// Reads like the colour: the first definition, then the second if the first gives no single usable
// value. The result is the fraction as stored, with no range check here.
bool QX_get_translucency(int entity, double* fraction) {
  DisableErrorHandler guard;
  return ReadDoubles(entity, AttdefOf(kTranslucency), 1, fraction) ||
         ReadDoubles(entity, AttdefOf(kTranslucency2), 1, fraction);
}

// The conversion clamps, so a stored fraction of 1.5 is reported and read as 100 percent.
bool QX_get_translucency(int entity, int* percentage) {
  double fraction = 0.0;
  if (!QX_get_translucency(entity, &fraction)) return false;
  const int value = QX_translucency_fraction_to_percentage(fraction);
  if (percentage != nullptr) *percentage = value;
  return true;
}

bool QX_set_translucency(int entity, double fraction, bool overwrite) {
  DisableErrorHandler guard;
  return WriteDoubles(entity, AttdefOf(kTranslucency), 1, &fraction, overwrite) ||
         WriteDoubles(entity, AttdefOf(kTranslucency2), 1, &fraction, overwrite);
}

// The conversion clamps first, so what is stored lies between 0.0 and 1.0 even for a percentage
// out of range.
bool QX_set_translucency(int entity, int percentage, bool overwrite) {
  return QX_set_translucency(entity, QX_translucency_percentage_to_fraction(percentage), overwrite);
}

// ---- Name -------------------------------------------------------------------------------------------

bool QX_get_name(int entity, Kora::UString* name) {
  DisableErrorHandler guard;
  std::string text;
  // The Unicode name comes first. One that is present but empty is treated as missing, so that a
  // name under the plain definition can still be found.
  if (!ReadString(entity, AttdefOf(kUname), true, &text) || text.empty()) {
    text.clear();
    if (!ReadString(entity, AttdefOf(kName), false, &text)) text.clear();
  }
  // Written even when no name was found, so the caller's string is then emptied and does not keep
  // its old text. The return value tells whether there is a name.
  if (name != nullptr) *name = Kora::UString(text);
  return !text.empty();
}

// Without the third argument the name goes under the Unicode definition, even if it is pure ASCII.
bool QX_set_name(int entity, const Kora::UString& name) { return QX_set_name(entity, name, false); }

bool QX_set_name(int entity, const Kora::UString& name, bool ascii) {
  DisableErrorHandler guard;
  // The plain definition is used only if asked for, if the text is ASCII and if the write works;
  // otherwise control falls through to the Unicode definition.
  if (ascii && TEXT_is_ascii(name.utf8_str()) && WriteString(entity, AttdefOf(kName), false, name.utf8_str())) {
    // A Unicode name left behind would hide the one just written, because QX_get_name reads that
    // definition first.
    DeleteFirst(entity, AttdefOf(kUname));
    return true;
  }
  // Written before the plain name is deleted, so a failed write leaves the entity with the plain
  // name it had.
  if (!WriteString(entity, AttdefOf(kUname), true, name.utf8_str())) return false;
  DeleteFirst(entity, AttdefOf(kName));
  return true;
}

bool QX_set_name_for_export(int entity, const Kora::UString& name) {
  // Only whether the variable is set counts, not its value. Unset, the export writes Unicode
  // names.
  return QX_set_name(entity, name, Kora::System::EnvironmentVariable("QKII_EXPORT_ZOVA_NAME_ATTRIBUTE").IsSet());
}

bool QX_delete_name(int entity) {
  DisableErrorHandler guard;
  // Two separate statements, because joining the calls with || would skip the second deletion
  // after the first succeeded.
  const bool ascii = DeleteFirst(entity, AttdefOf(kName));
  const bool unicode = DeleteFirst(entity, AttdefOf(kUname));
  return ascii || unicode;
}

// ---- Draw style and visibility --------------------------------------------------------------------

bool QX_get_draw_style(int entity, Kora::UString* font, double* width) {
  DisableErrorHandler guard;
  // The definition is optional, so in a session without it this gives 0 and the entity simply has
  // no draw style.
  const int attrib = FirstAttrib(entity, AttdefOf(kDrawStyle));
  if (attrib == 0) return false;
  KernelMemory<char> text;
  // Field 0 holds the font or marker name and field 1 the width. An attribute that lacks either is
  // reported and rejected as a whole.
  if (QW_ATTRIB_ask_string(attrib, 0, &text.pointer) != 0 || text.pointer == nullptr) {
    ReportAssertion(__FILE__, __LINE__, "draw style attribute %d has no readable font name", attrib);
    return false;
  }
  int n = 0;
  KernelMemory<double> values;
  const int code = QW_ATTRIB_ask_doubles(attrib, 1, &n, &values.pointer);
  if (code != 0 || n != 1) {
    ReportAssertion(__FILE__, __LINE__, "draw style attribute %d has %d widths (code %d)", attrib, n, code);
    return false;
  }
  // Both outputs are set only now that both fields have been read, so a false result leaves them
  // alone. Either pointer may be null.
  if (font != nullptr) *font = Kora::UString(text.pointer);
  if (width != nullptr) *width = values.pointer[0];
  return true;
}

RM_object_line_font_e_t QX_line_font_of_name(const char* name) {
  struct Entry {
    const char* name;
    RM_object_line_font_e_t font;
  };
  // Names are compared exactly, case included. Three spellings lead to the centreline font, so
  // this mapping cannot be reversed into a single name.
  static const Entry kFonts[] = {
      {"solid", RM_OBJECT_FONT_SOLID},
      {"dashed", RM_OBJECT_FONT_DASHED},
      {"phantom", RM_OBJECT_FONT_PHANTOM},
      {"centreline", RM_OBJECT_FONT_CENTERLINE},
      {"center_dashed", RM_OBJECT_FONT_CENTERLINE},
      {"centerline", RM_OBJECT_FONT_CENTERLINE},
      {"dotted", RM_OBJECT_FONT_DOTTED},
      {"long_dashed", RM_OBJECT_FONT_LONG_DASHED},
      {"dashed_dotted", RM_OBJECT_FONT_DOTTED_DASHED},
      {"line_font_8", RM_OBJECT_FONT_EIGHT},
      {"line_font_9", RM_OBJECT_FONT_NINE},
      {"line_font_10", RM_OBJECT_FONT_TEN},
      {"line_font_11", RM_OBJECT_FONT_ELEVEN},
      {"invisible", RM_OBJECT_FONT_INVISIBLE},
  };
  for (const Entry& entry : kFonts) {
    if (std::strcmp(entry.name, name) == 0) return entry.font;
  }
  // An unknown name is reported and gives the invisible font, the same result as the valid name
  // "invisible"; the caller can tell the two apart only by the report.
  ReportAssertion(__FILE__, __LINE__, "Unrecognized line font string: \"%s\"", name);
  return RM_OBJECT_FONT_INVISIBLE;
}

POINT_marker_t QX_point_marker_of_name(const char* name) {
  struct Entry {
    const char* name;
    POINT_marker_t marker;
  };
  static const Entry kMarkers[] = {
      {"plus", POINT_MARKER_PLUS},     {"dot", POINT_MARKER_DOT},     {"star", POINT_MARKER_STAR},
      {"circle", POINT_MARKER_CIRCLE}, {"cross", POINT_MARKER_CROSS}, {"square", POINT_MARKER_SQUARE},
  };
  for (const Entry& entry : kMarkers) {
    if (std::strcmp(entry.name, name) == 0) return entry.marker;
  }
  // Here an unknown name gives a marker value that no entry of the table has.
  ReportAssertion(__FILE__, __LINE__, "Unrecognized point marker string: \"%s\"", name);
  return POINT_MARKER_NONE;
}

RM_object_width_e_t QX_width_of_draw_style(double width) {
  static const double kBelow[] = {0.3686, 0.5102, 0.7087, 0.9922, 1.4174, 1.9843, 2.8347, 3.9686};
  // The bounds are exclusive and ascending, and the first one above the width decides: 0.6 passes
  // 0.3686 and 0.5102, stops at 0.7087 and gives RM_OBJECT_WIDTH_1 + 2. A width of exactly 0.3686
  // already falls in the second class, and 3.9686 or more in the ninth. The sum needs the width
  // enumerators to be consecutive.
  for (int i = 0; i < 8; ++i) {
    if (width < kBelow[i]) return static_cast<RM_object_width_e_t>(RM_OBJECT_WIDTH_1 + i);
  }
  return RM_OBJECT_WIDTH_9;
}

// Both outputs must be valid pointers, since they are written without a null test once a style is
// found. Without a style they stay unchanged, so the caller can set defaults beforehand.
bool QX_get_draw_style_for_curve(int entity, RM_object_width_e_t* width, RM_object_line_font_e_t* font) {
  Kora::UString name;
  double value = 0.0;
  if (!QX_get_draw_style(entity, &name, &value)) return false;
  *font = QX_line_font_of_name(name.utf8_str());
  *width = QX_width_of_draw_style(value);
  return true;
}

// Reads the same attribute as for curves, but takes the name as a marker: "dot" is known here and
// unknown as a line font, while "dotted" is the reverse.
bool QX_get_draw_style_for_point(int entity, RM_object_width_e_t* width, POINT_marker_t* marker) {
  Kora::UString name;
  double value = 0.0;
  if (!QX_get_draw_style(entity, &name, &value)) return false;
  *marker = QX_point_marker_of_name(name.utf8_str());
  *width = QX_width_of_draw_style(value);
  return true;
}

bool QX_is_invisible(int entity) {
  DisableErrorHandler guard;
  // The mere presence of the attribute means invisible; its contents are not read.
  return FirstAttrib(entity, AttdefOf(kInvisible)) != 0;
}

// ---- Legacy token attributes ------------------------------------------------------------------------

int QX_read_attribute_tag(int token) {
  // The tags come from the table `qxsatt`, not from the named definitions above, so AttdefOf plays
  // no part for these attributes.
  switch (token) {
    case 8001:
      return qxsatt.att8001;
    case 8002:
      return qxsatt.att8002;
    case 8003:
      return qxsatt.hatching;
    case 8004:
      return qxsatt.density;
    case 8013:
      return qxsatt.att8013;
    case 8014:
      return qxsatt.reflectivity;
    case 8015:
      return qxsatt.att8015;
    case 8017:
      return qxsatt.att8017;
    default:
      // Control must not come back from this call, as no value is returned after it.
      ERROR_internal(__FILE__, __LINE__, "Unexpected attribute token %d", token);
  }
}

// Gives 1 when a complete record was read and 0 otherwise, in which case `kind` and `values` are
// left as they were.
int QX_read_hatching(int entity, int* kind, double values[4]) {
  DisableErrorHandler guard;
  int attdef = QX_read_attribute_tag(QX_ATT_TOKEN_HATCHING);
  int attrib = 0;
  int ifail = 0;
  KI_idaten(&entity, &attdef, &attrib, &ifail);
  if (ifail != 0 || attrib == 0) return 0;
  // Declared before the call that fills them, so that both lists are deleted on each return that
  // follows.
  LegacyList ints;
  LegacyList reals;
  KI_outatt(&attrib, &ints.tag, &reals.tag, &ifail);
  if (ifail != 0) return 0;
  const int first = 1;
  const int one = 1;
  const int four = 4;
  // Read into locals first, so that a failure on the second list cannot leave the caller with a
  // new kind and old values.
  int read_kind = 0;
  double read_values[4] = {0, 0, 0, 0};
  KI_gtinli(&ints.tag, &first, &one, &read_kind, &ifail);
  if (ifail == 0) KI_gtrlli(&reals.tag, &first, &four, read_values, &ifail);
  if (ifail != 0) return 0;
  *kind = read_kind;
  std::memcpy(values, read_values, sizeof read_values);
  return 1;
}

void QX_write_hatching(int entity, int kind, const double values[4]) {
  DisableErrorHandler guard;
  const int attdef = QX_read_attribute_tag(QX_ATT_TOKEN_HATCHING);
  int attrib = FirstAttrib(entity, attdef);
  int stored_kind = 0;
  double stored[4] = {0, 0, 0, 0};
  // An attribute of the expected layout is updated in place, and only the field that differs is
  // written; if kind and values are the same already, the kernel entity is not modified at all.
  if (attrib != 0 && HatchingAttributeMatches(attrib, &stored_kind, stored)) {
    if (stored_kind != kind) QW_ATTRIB_set_ints(attrib, 1, 1, &kind);
    bool equal = true;
    for (int i = 0; i < 4 && equal; ++i) equal = stored[i] == values[i];  // a NaN is never equal
    if (!equal) QW_ATTRIB_set_doubles(attrib, 0, 4, values);
  } else {
    // An attribute of other counts cannot be mended in place; as the kernel keeps one per entity,
    // it goes before the new one is made.
    if (attrib != 0) QW_ENTITY_delete(1, &attrib);
    if (!MakeHatchingAttribute(entity, kind, values)) {
      ReportAssertion(__FILE__, __LINE__, "hatching attribute of entity %d could not be made", entity);
    }
  }
  // Reached from both branches, so the flag is also set when the stored hatching was already the
  // same.
  ACOM_set_ever_any_hatching(true);
}

namespace {
// An entity without the attribute is left alone without a report, so removing twice does no harm.
void RemoveTokenAttribute(int entity, int token) {
  DisableErrorHandler guard;
  int attdef = QX_read_attribute_tag(token);
  int attrib = 0;
  int ifail = 0;
  KI_idaten(&entity, &attdef, &attrib, &ifail);
  if (ifail == 0 && attrib != 0) KI_delent(&attrib, &ifail);
}
}  // namespace

void QX_remove_hatching(int entity) { RemoveTokenAttribute(entity, QX_ATT_TOKEN_HATCHING); }
void QX_remove_reflectivity(int entity) { RemoveTokenAttribute(entity, QX_ATT_TOKEN_REFLECTIVITY); }

bool QX_update_hatching(int entity, unsigned int host_tag) {
  int kind = 0;
  double values[4] = {0, 0, 0, 0};
  if (QX_read_hatching(entity, &kind, values) == 0) return false;
  // All four values are checked before anything is written: one invalid number rejects the whole
  // record, and the host keeps the hatching it had.
  for (double value : values) {
    if (!MACH_is_valid_double(value)) {
      ReportAssertion(__FILE__, __LINE__, "para_tag %d has invalid real hatch value\n", entity);
      return false;
    }
  }
  ES__write_hatching_record(host_tag, kind, values);
  return true;
}

void QX_grid_to_hatching(int face, const int counts[2], int* kind, double values[4]) {
  *kind = ES_HATCH_PARAMETER_GRID;
  // Zeroed before the early returns, so a facetted face, or one whose ranges cannot be read,
  // yields a grid without lines. The last two values stay 0 in any case, as a grid has only a u
  // and a v spacing.
  for (int i = 0; i < 4; ++i) values[i] = 0.0;
  if (Kora::ModlUtils::IsFaceFacetted(face)) return;
  DisableErrorHandler guard;
  double ranges[4] = {0, 0, 0, 0};
  if (!ParameterRanges(face, ranges, 1)) return;
  for (int i = 0; i < 2; ++i) {
    // In doubles: a count of INT_MAX must not overflow on its way to the divisor.
    if (counts[i] != 0) values[i] = (ranges[2 * i + 1] - ranges[2 * i]) / (counts[i] + 1.0);
  }
}

// The inverse of QX_grid_to_hatching. Both counts start at 0 and stay so for another kind of
// hatching, for a facetted face and when the ranges cannot be read.
void QX_hatching_to_grid(int face, int kind, const double values[4], int counts[2]) {
  counts[0] = counts[1] = 0;
  if (kind != ES_HATCH_PARAMETER_GRID) return;
  const double number_tol = EQ_ask_number_tolerance();
  // A tolerance that is not positive would let tiny spacings through to the division, so a small
  // fixed one takes its place.
  const double tolerance = number_tol > 0.0 ? number_tol : 1e-10;
  if (Kora::ModlUtils::IsFaceFacetted(face)) return;
  DisableErrorHandler guard;
  double ranges[4] = {0, 0, 0, 0};
  if (!ParameterRanges(face, ranges, 2)) return;
  for (int i = 0; i < 2; ++i) {
    // A spacing of about zero means no lines in this direction, and skipping it also avoids
    // dividing by zero. A NaN is not caught here, as the comparison is false for it; it is picked
    // up by the test below.
    if (std::fabs(values[i]) <= tolerance) continue;
    // Gives the number of gaps, one more than the lines: a range of 10 with spacing 2.0 gives 5,
    // hence 4 lines. Rounding absorbs the small error of the earlier division, which a plain cast
    // could turn into one line fewer.
    const double n = std::round((ranges[2 * i + 1] - ranges[2 * i]) / values[i]);
    // A spacing that gives no number (-1) or more lines than an int holds is handed on as an
    // invalid count for the reader to report, never as a wrapped value.
    if (std::isnan(n)) {
      counts[i] = -1;
    } else if (n - 1 >= static_cast<double>(INT_MAX)) {
      counts[i] = INT_MAX;
    } else {
      // A spacing much wider than the range rounds to 0 gaps, and a negative one to a negative
      // number; both give no lines instead of a negative count, which is kept for NaN.
      counts[i] = n > 0 ? static_cast<int>(n - 1) : 0;
    }
  }
}

void QX_remove_display_attributes(int body) {
  if (body == 0) return;
  DisableErrorHandler guard;
  // Covers these three tokens only; hatching and the named colour, translucency and name
  // definitions stay on the body.
  for (int token : {QX_ATT_TOKEN_REFLECTIVITY, 8015, 8001}) {
    const int attdef = QX_read_attribute_tag(token);
    int n = 0;
    KernelMemory<int> attribs;
    // A failed query or an empty result moves on to the next token, so one missing attribute does
    // not keep the others from being removed.
    if (QW_PART_ask_all_attribs(body, attdef, &n, &attribs.pointer) != 0 || n == 0) continue;
    const int code = QW_ENTITY_delete(n, attribs.pointer);
    if (code != 0) ReportAssertion(__FILE__, __LINE__, "QW_ENTITY_delete of %d attributes failed with %d", n, code);
  }
}

// ---- Onto host entities -------------------------------------------------------------------------

void QX_update_display_attributes(int entity, unsigned int host_tag, bool use_colour, int colour) {
  // -1 stands for "no default" in Apply: without a translucency of its own the host entity gets
  // the default one, and without a colour it keeps its colour unless the caller supplies one.
  Apply(entity, host_tag, -1, use_colour ? colour : -1, true);
}

// Copies density, then the body's translucency and colour, then each face's data with the body's
// values as defaults, and last the name. The body's values must be read before the faces are
// visited, because Apply needs them.
void QX_set_attribute_from_qg_body(int body, unsigned int host_body, bool process_board, bool facet_processing,
                                   bool copy_name) {
  if (host_body == 0) {
    // A kernel body the table does not know raises (610004): its data have nowhere to go.
    QX_look_checking(body, &host_body);
    if (host_body == 0) {
      ReportAssertion(__FILE__, __LINE__, "body == NULL_TAG");
      return;
    }
  }
  // Starts negative, so that nothing is written to the host unless the call supplies a positive
  // density.
  double density = -1.0;
  ES_ask_gemkor_body_density(body, &density);
  if (density > 0.0) {
    // The occurrence test is made only when checking is switched on. It reports but does not stop,
    // so the density is written either way.
    if (MACH__checking_level != 0 && OCC_is_occurrence(host_body)) {
      ReportAssertion(__FILE__, __LINE__, "!OCC_is_occurrence( solid_body ) (%u)", host_body);
    }
    ES_set_solid_density(host_body, ES_DENSITY_KG_PER_CU_M, density, true);
  }
  if (process_board) process_qk_board();

  // The faces are copied into a vector so that the kernel's list is freed and the error handler
  // guard ends with the block, before the host is written to. If the query fails the vector stays
  // empty, and the data of the body itself are still copied.
  std::vector<int> faces;
  {
    DisableErrorHandler guard;
    int n_faces = 0;
    KernelMemory<int> list;
    if (QW_BODY_ask_faces(body, &n_faces, &list.pointer) == 0) faces.assign(list.pointer, list.pointer + n_faces);
  }

  int body_translucency = -1;
  // Set back to -1 explicitly, since that is the value Apply takes as "the body has none".
  if (!QX_get_translucency(body, &body_translucency)) body_translucency = -1;
  int body_colour = -1;
  if (QX_get_color(body, &body_colour)) {
    ES_write_body_color(host_body, body_colour, false, facet_processing);
  } else {
    body_colour = -1;
  }
  // Invisibility is only reported; nothing is hidden on the host side.
  if (QX_is_invisible(body)) {
    ReportAssertion(__FILE__, __LINE__, "Gemkor body %d (QV tag %u) has KDL/ZOVA_INVISIBLE attribute.", body,
                    host_body);
  }
  for (int face : faces) {
    unsigned int host_face = 0;
    qxlook(&face, &host_face);
    // A face the lookup gives no host tag for is skipped without a report, and the remaining faces
    // are still handled.
    if (host_face != 0) Apply(face, host_face, body_translucency, body_colour, facet_processing);
  }
  // The body had no colour, so one is looked for elsewhere, in the end on its first face. This
  // runs after the face loop, so a colour borrowed this way goes to the host body only and is not
  // spread as a default to faces without one.
  if (body_colour == -1) {
    int colour = 0;
    bool found = false;
    {
      DisableErrorHandler guard;
      found = QX_ATT_get_body_color(body, &colour);
    }
    if (!found && !faces.empty()) found = QX_get_color(faces.front(), &colour);
    if (found) ES_write_body_color(host_body, colour, false, facet_processing);
  }
  if (copy_name) {
    Kora::UString name;
    Kora::OM::Object* object = OM_ask_object_of_tag(host_body);
    // An unnamed kernel body does not erase the host's name, and a name that is already the same
    // is not written again.
    if (QX_get_name(body, &name) && !(name == Kora::OM::UserObjectName::Get(object))) {
      Kora::OM::UserObjectName::Set(object, name);
      at020(&host_body);
    }
  }
}
