// The binding unit of "QVOpen.FontCollection" and its implementation functions over the font
// services: each takes the font table of the part the call is made on.
#include <ja_binding.h>
#include <ja_font_collection.h>
#include <ja_result_codes.h>
#include <kora/sm.h>
#include <qkfont.h>

namespace {

using namespace Kora::Automation;
using Kora::UString;

constexpr const char* kClass = Kora::JAM::kFontCollectionClass;

// Filled in by the class initialiser. The member descriptions below keep its address, so an enum
// parameter finds its type although the descriptions are built earlier, while this is still null.
JAM_type_enum_s* g_type_enum = nullptr;

void ja_font_collection_initialise_class();
void ja_font_collection_destroy_class() { JAM_destroy_class(kClass, "QVOpen.Object"); }

// The type field is not named here because the initialiser sets it when it creates the class;
// until then there is no class type to use.
Binding g_binding{.class_name = kClass,
                  .superclass = "QVOpen.Object",
                  .unit = "ja_font_collection_jam",
                  .initialise = ja_font_collection_initialise_class};

const Member k_add_font = Method("AddFont", {InUtf8String("fontName"), ResultInt("fontIndex")});
// Both overloads carry the name "AddFont", so this one also gets "AddFont1" to tell it apart. The
// registration table below hands on the javascript text of both descriptions for the same reason.
const Member k_add_font1 =
    Method("AddFont", {InUtf8String("fontName"), InEnum("type", &g_type_enum), ResultInt("fontIndex")}, "AddFont1");
const Member k_does_font_exist = Method("DoesFontExist", {InInt("fontIndex"), ResultLogical("exists")});
const Member k_get_font_name = Method("GetFontName", {InInt("fontIndex"), ResultString("name")});
const Member k_get_font_type = Method("GetFontType", {InInt("fontIndex"), ResultEnum("type", &g_type_enum)});
const Member k_get_length = Method("GetLength", {ResultInt("numberOfFonts")});
// The type comes before the name here, the reverse of the typed AddFont. The description, the
// implementation function and the entry point must keep this same order.
const Member k_replace_font =
    Method("ReplaceFont", {InInt("fontIndex"), InEnum("type", &g_type_enum), InUtf8String("fontName")});

using member_add_font = Wrapped<&JAX_FONT_add_font, g_binding, k_add_font, __LINE__>;
using member_add_font1 = Wrapped<&JAX_FONT_add_font1, g_binding, k_add_font1, __LINE__>;
using member_does_font_exist = Wrapped<&JAX_FONT_does_font_exist, g_binding, k_does_font_exist, __LINE__>;
using member_get_font_name = Wrapped<&JAX_FONT_get_font_name, g_binding, k_get_font_name, __LINE__>;
using member_get_font_type = Wrapped<&JAX_FONT_get_font_type, g_binding, k_get_font_type, __LINE__>;
using member_get_length = Wrapped<&JAX_FONT_get_length, g_binding, k_get_length, __LINE__>;
using member_replace_font = Wrapped<&JAX_FONT_replace_font, g_binding, k_replace_font, __LINE__>;

// The table of the part as the autotest print shows it: its length.
void ja_font_collection_print(const void* tag_address, const char* label, int flag) {
  // The lambda receives the tag from PrintTestData and reads the length through the implementation
  // function itself, not through the wrapped member.
  PrintTestData(g_binding, tag_address, label, flag, [](tag_t tag) {
    JAM_test_print_int_prop("GetLength", tag, JAX_FONT_get_length, "numberOfFonts");
  });
}

void ja_font_collection_initialise_class() {
  // Leaves before the enum and the class are created when the binding reports that there is
  // nothing to begin.
  if (!BeginClassInitialisation(g_binding)) return;
  // The enum must exist before its members are added, and g_type_enum must be set for the three
  // descriptions that point at it.
  g_type_enum = JAM_lookup_or_create_enum("QVOpen.FontCollection.Type", 4);
  g_binding.type = JAM_create_class(kClass, "QVOpen.Object");
  // Each member pairs the name shown to the automation languages with the C constant, so a new
  // constant needs a line here as well.
  JAM_add_enum_member(g_type_enum, "Qv", JA_FONT_COLLECTION_Type_Qv);
  JAM_add_enum_member(g_type_enum, "Standard", JA_FONT_COLLECTION_Type_Standard);
  JAM_add_enum_member(g_type_enum, "Empty", JA_FONT_COLLECTION_Type_Empty);
  JAM_declare_ownership(JAM_lookup_or_create_class("QVOpen.BasePart"), g_binding.type, "Fonts");
  JAM_test_register_print_fn(kClass, ja_font_collection_print);
}

// Each method passes its arguments unchanged to the Forward function of its wrapped member. The
// interface has two AddFont overloads but the wrapped members have separate names, so the overload
// with a type must go to member_add_font1.
class FontCollection_JournalledImpl : public Kora::JAM::FontCollection_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::JAM::kFontCollectionInterfaceCode; }
  int AddFont(tag_t p, const char* n, int* i) override { return member_add_font::Forward(p, n, i); }
  int AddFont(tag_t p, const char* n, JA_FONT_COLLECTION_Type t, int* i) override {
    return member_add_font1::Forward(p, n, t, i);
  }
  int DoesFontExist(tag_t p, int i, bool* e) override { return member_does_font_exist::Forward(p, i, e); }
  int GetFontName(tag_t p, int i, char** n) override { return member_get_font_name::Forward(p, i, n); }
  int GetFontType(tag_t p, int i, JA_FONT_COLLECTION_Type* t) override { return member_get_font_type::Forward(p, i, t); }
  int GetLength(tag_t p, int* n) override { return member_get_length::Forward(p, n); }
  int ReplaceFont(tag_t p, int i, JA_FONT_COLLECTION_Type t, const char* n) override {
    return member_replace_font::Forward(p, i, t, n);
  }
};

// Calls the implementation functions directly, without passing through the wrapped members. A
// change to a signature has to be made here, in the journalled class and in the member description
// together.
class FontCollection_UnjournalledImpl : public Kora::JAM::FontCollection_Interface {
 public:
  unsigned int GetInterfaceCode() const override { return Kora::JAM::kFontCollectionInterfaceCode; }
  int AddFont(tag_t p, const char* n, int* i) override { return JAX_FONT_add_font(p, n, i); }
  int AddFont(tag_t p, const char* n, JA_FONT_COLLECTION_Type t, int* i) override {
    return JAX_FONT_add_font1(p, n, t, i);
  }
  int DoesFontExist(tag_t p, int i, bool* e) override { return JAX_FONT_does_font_exist(p, i, e); }
  int GetFontName(tag_t p, int i, char** n) override { return JAX_FONT_get_font_name(p, i, n); }
  int GetFontType(tag_t p, int i, JA_FONT_COLLECTION_Type* t) override { return JAX_FONT_get_font_type(p, i, t); }
  int GetLength(tag_t p, int* n) override { return JAX_FONT_get_length(p, n); }
  int ReplaceFont(tag_t p, int i, JA_FONT_COLLECTION_Type t, const char* n) override {
    return JAX_FONT_replace_font(p, i, t, n);
  }
};

FontCollection_JournalledImpl g_journalled;
FontCollection_UnjournalledImpl g_unjournalled;

// Two rows share the name "AddFont" and differ in their replay function and javascript text. The
// c_str() pointers stay usable because the descriptions are constants with static lifetime,
// defined above this object and never changed. The other rows have a single overload and give an
// empty text.
BindingRegistration g_registration(kClass, &g_journalled, &g_unjournalled,
                                   {{0, "AddFont", member_add_font::Replay, k_add_font.javascript.c_str()},
                                    {0, "AddFont", member_add_font1::Replay, k_add_font1.javascript.c_str()},
                                    {0, "DoesFontExist", member_does_font_exist::Replay, ""},
                                    {0, "GetFontName", member_get_font_name::Replay, ""},
                                    {0, "GetFontType", member_get_font_type::Replay, ""},
                                    {0, "GetLength", member_get_length::Replay, ""},
                                    {0, "ReplaceFont", member_replace_font::Replay, ""}},
                                   ja_font_collection_initialise_class, ja_font_collection_destroy_class);

// Common path of both AddFont forms. The result pointer is checked first because the index is set
// to 0 before anything else can fail, so a call refused for its name leaves 0 behind and not an
// old value.
int AddFontOfType(tag_t part, const char* font_name, QKFONT_font_type_t type, int* font_index) {
  if (font_index == nullptr) return JA_ERR_NULL_POINTER;
  *font_index = 0;
  // Refused before the UString is built from the pointer. The caller sees the same status as for a
  // font that cannot be found.
  if (font_name == nullptr) return QKFONT_ERR_NOT_FOUND;
  // The font table is looked up from the part on each call, and the status of the font service is
  // returned as it is.
  return QKFONT_add_font(UString(font_name), type, QKFONT_ask_fte_tag_of_part(part), font_index);
}

}  // namespace

// The form without a type adds the font as QKFONT_QV.
int JAX_FONT_add_font(tag_t part, const char* font_name, int* font_index) {
  return AddFontOfType(part, font_name, QKFONT_QV, font_index);
}

// The cast keeps the number, so the automation enum and the font service's enum have to agree
// value for value.
int JAX_FONT_add_font1(tag_t part, const char* font_name, JA_FONT_COLLECTION_Type type, int* font_index) {
  return AddFontOfType(part, font_name, static_cast<QKFONT_font_type_t>(type), font_index);
}

// A missing font is an answer and not an error: the status is 0 with exists set to false. Only a
// null result pointer gives a failure.
int JAX_FONT_does_font_exist(tag_t part, int font_index, bool* exists) {
  if (exists == nullptr) return JA_ERR_NULL_POINTER;
  *exists = QKFONT_is_font(font_index, QKFONT_ask_fte_tag_of_part(part));
  return 0;
}

// On success the caller receives its own copy of the name, allocated by SM_string_copy. The result
// is set to null before the lookup, so after a bad index there is nothing to release.
int JAX_FONT_get_font_name(tag_t part, int font_index, char** name) {
  if (name == nullptr) return JA_ERR_NULL_POINTER;
  *name = nullptr;
  const UString font = QKFONT_ask_font_name(font_index, QKFONT_ask_fte_tag_of_part(part));
  // The query has no status of its own here; an empty name is taken to mean that the index names
  // no font in the table.
  if (font.empty()) return QKFONT_ERR_BAD_NUMBER;
  *name = SM_string_copy(font.utf8_str());
  return 0;
}

int JAX_FONT_get_font_type(tag_t part, int font_index, JA_FONT_COLLECTION_Type* type) {
  if (type == nullptr) return JA_ERR_NULL_POINTER;
  // Starts as QKFONT_EMPTY, so if the query leaves the variable alone the caller reads the Empty
  // type together with status 0. Unlike GetFontName, this function reports no error for the index.
  QKFONT_font_type_t font_type = QKFONT_EMPTY;
  QKFONT_ask_font_type(font_index, QKFONT_ask_fte_tag_of_part(part), &font_type);
  *type = static_cast<JA_FONT_COLLECTION_Type>(font_type);
  return 0;
}

int JAX_FONT_get_length(tag_t part, int* number_of_fonts) {
  if (number_of_fonts == nullptr) return JA_ERR_NULL_POINTER;
  // Held in a local because the count query takes the address of the table's tag, while the other
  // queries take the tag itself.
  const tag_t fte = QKFONT_ask_fte_tag_of_part(part);
  *number_of_fonts = QKFONT_ask_number_of_fonts(&fte);
  return 0;
}

int JAX_FONT_replace_font(tag_t part, int font_index, JA_FONT_COLLECTION_Type type, const char* font_name) {
  // The null test has to come before the UString is built. There is no result to preset, as the
  // call only returns a status.
  if (font_name == nullptr) return QKFONT_ERR_NOT_FOUND;
  // The font service takes the name first and the index third, so the arguments are reordered from
  // the automation signature here.
  return QKFONT_replace_font(UString(font_name), static_cast<QKFONT_font_type_t>(type), font_index,
                             QKFONT_ask_fte_tag_of_part(part));
}

extern "C" {
// C functions cannot be overloaded, so the two AddFont forms have entry points with different
// prefixes, this one for the form without a type. Like the others, it goes through the Entry
// function of its wrapped member and not straight to the implementation.
int X0JA_FONT_add_font(tag_t part, const char* font_name, int* font_index) {
  return member_add_font::Entry(part, font_name, font_index);
}
int X4JA_FONT_add_font(tag_t part, const char* font_name, JA_FONT_COLLECTION_Type type, int* font_index) {
  return member_add_font1::Entry(part, font_name, type, font_index);
}
int XJA_FONT_does_font_exist(tag_t part, int font_index, bool* exists) {
  return member_does_font_exist::Entry(part, font_index, exists);
}
int XJA_FONT_get_font_name(tag_t part, int font_index, char** name) {
  return member_get_font_name::Entry(part, font_index, name);
}
int XJA_FONT_get_font_type(tag_t part, int font_index, JA_FONT_COLLECTION_Type* type) {
  return member_get_font_type::Entry(part, font_index, type);
}
int XJA_FONT_get_length(tag_t part, int* number_of_fonts) { return member_get_length::Entry(part, number_of_fonts); }
int XJA_FONT_replace_font(tag_t part, int font_index, JA_FONT_COLLECTION_Type type, const char* font_name) {
  return member_replace_font::Entry(part, font_index, type, font_name);
}
}
