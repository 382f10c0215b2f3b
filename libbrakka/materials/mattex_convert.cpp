// Conversion of material and texture entities stored before their render-data sub-objects
// existed: the legacy fields are read into a description, the values the old format lacks get
// fixed defaults, the sub-object is made from the description and the legacy fields go.
#include <kora/error.h>
#include <kora/rm_records.h>

#include <cmath>
#include <cstring>
#include <string>

#include "materials/mattex_internal.h"

namespace {

// Legacy file names hold at most 254 bytes.
constexpr size_t kLegacyFileBytes = 254;
// Parts of archive names keep at most 1148 characters.
constexpr int kArchivePartChars = 1148;
// What a key part may take of a file name buffer: characters of several bytes stop it sooner.
constexpr int kArchivePartBytes = 3445;

// Callers take the result as the number of items stored under the key: above 0 allows item 1 to be
// read, and the pattern field needs exactly 2 before item 2 is read.
int Items(tag_t entity, int key) { return rm503(&entity, &key); }

// Items and positions count from 1, and integers and reals share one run of positions: the first
// material field has integers at 1 to 3 and reals at 4 to 12. `values` must have room for `count`
// entries.
void ReadInts(tag_t entity, int key, int item, int position, int count, int32_t* values) {
  rm422(&entity, &key, &item, &position, &count, values);
}
// Callers pass the address of one member and a count, so the values run on into the members behind
// it. The order of those members in the description must stay that of the stored reals.
void ReadReals(tag_t entity, int key, int item, int position, int count, double* values) {
  rm423(&entity, &key, &item, &position, &count, values);
}
void ReadFileName(tag_t entity, int key, int element, char* buffer) {
  const std::string text = RM_read_string_element(entity, key, element);
  // The limit is 255 here: 254 bytes of name and the terminator.
  mattex::CopyBounded(buffer, static_cast<int>(kLegacyFileBytes) + 1, text.c_str());
}

void TakeUserName(tag_t entity, char* name) {
  // Cut by characters first and by bytes second, as a character can take several bytes and the two
  // limits are not the same.
  mattex::CopyBounded(name, SH_NAME_BYTES, mattex::CutToChars(mattex::UserNameOf(entity), SH_NAME_CHARS).c_str());
}

void Set3(double* target, double a, double b, double c) {
  target[0] = a;
  target[1] = b;
  target[2] = c;
}
void Copy3(double* target, const double* source) { std::memcpy(target, source, 3 * sizeof(double)); }

// Splits one file name of an archive texture: the name becomes the file part and `key` the
// name's archive key; a differing key of an earlier name is logged.
void SplitArchiveName(char* name, std::string* remembered, const char* warning, const char* detail) {
  // A name without '+' stays as it is and leaves `remembered` alone, so a key in a later name is
  // then compared with an empty one.
  if (std::strchr(name, '+') == nullptr) return;
  char file[SH_FILE_BYTES] = "";
  // The call leaves the key in `name` and the file part in `file`: "lib+oak+grain.tif" gives
  // "lib+oak" and "grain.tif".
  MATTEX__split_archive_key(name, true, file);
  if (warning != nullptr && *remembered != name) {
    ERROR_lprintf("%s", warning);
    ERROR_lprintf(detail, remembered->c_str(), name);
  }
  // Only the call without a warning sets the key. It has to come first, since the later calls
  // merely compare with it.
  if (warning == nullptr) *remembered = name;
  // `name` holds the archive key up to here, so the key must be compared or remembered before this
  // line overwrites it.
  std::strcpy(name, file);
}

// Moves values that the legacy record kept in other shaders' slots to the pattern members of the
// given shader number. It overwrites defaults, so these must be set before; numbers without a case
// keep them.
void ApplyPatternRules(SH_texture_s* t) {
  SH_pattern_shader_s& p = t->pattern;
  const SH_texturespace_shader_s& ts = t->texturespace;
  const int number = t->pattern_shader_number;
  if (number < 2 || number > 33) return;
  switch (number) {
    case 2:
      Copy3(p.normal_vector, ts.normal_vector);
      break;
    case 4:
      Copy3(p.normal_vector, ts.normal_vector);
      Copy3(p.center, ts.center_point);
      break;
    case 7:
      p.c_fuzz = 0.5;
      break;
    case 20:
    case 21:
    case 23:
    case 24:
    case 25:
    case 26:
      Copy3(p.center, ts.center_point);
      // These shaders take their normal from the up vector, not from the texture space's normal as
      // shaders 2 and 4 do.
      Copy3(p.normal_vector, ts.up_vector);
      p.c_size = p.c_separation;
      break;
    case 22:
      p.subtype = t->displacement.detail;
      Copy3(p.color3, t->transparency.color);
      break;
    case 27:
    case 29:
    case 30:
    case 31:
    case 32:
    case 33: {
      static const double wood[][3] = {{0.67, 0.44, 0.28}, {0, 0, 0},          {0.5, 0.12, 0.08}, {0.72, 0.6, 0.42},
                                       {0.57, 0.29, 0.12}, {0.92, 0.79, 0.58}, {1.0, 0.96, 0.8}};
      p.subtype = p.c_detail;
      p.c_size = p.c_edge_softness;
      // Element i of the array stands for c_expand_r(i + 2), so index 0 is r2 and index 7 is r9.
      p.c_expand_r2_9[0] = p.c_edge_softness;  // c_expand_r2
      p.c_expand_r2_9[1] = p.c_width;          // c_expand_r3
      p.c_expand_r2_9[7] = p.c_separation;     // c_expand_r9
      p.c_expand_r2_9[6] = p.c_fuzz;           // c_expand_r8
      // Row number - 27: shader 27 takes row 0, 29 takes row 2 and 33 takes row 6. Row 1 only
      // keeps the numbering, because 28 has its own case.
      Copy3(p.color3, wood[number - 27]);
      break;
    }
    case 28:
      Copy3(p.color3, t->transparency.color);
      Copy3(p.color4, p.color2);
      p.c_grid_size = p.c_fuzz;
      break;
    default:
      break;
  }
}

void ApplyDisplacementRules(SH_texture_s* t) {
  SH_displacement_shader_s& d = t->displacement;
  // Every displacement shader gets these values first; shaders 8 and 9 then replace the first two
  // reals and the first integer with what was read from the legacy fields.
  d.d_int_data[0] = d.d_int_data[1] = d.d_int_data[2] = 1;
  d.d_real_data[0] = 0.5;
  d.d_real_data[1] = 0.25;
  d.d_real_data[2] = d.d_real_data[3] = d.d_real_data[4] = 0.1;
  if (t->displacement_shader_number == 5) d.blend = 0.5;
  if (t->displacement_shader_number == 8 || t->displacement_shader_number == 9) {
    d.d_real_data[0] = d.d_scale1;
    d.d_real_data[1] = t->transparency.coverage;
    d.d_int_data[0] = d.detail;
  }
}

void ApplyTransparencyRules(SH_texture_s* t) {
  SH_transparency_shader_s& s = t->transparency;
  s.t_int_data1 = s.t_int_data2 = 1;
  for (double& value : s.t_real_data) value = 1.0;
  // Reads the pattern's fuzz after the pattern rules ran: with pattern shader 7 the value taken
  // here is 0.5, not the stored one.
  if (t->transparency_shader_number == 1) s.fuzz = t->pattern.c_fuzz;
  if (t->transparency_shader_number == 2) s.fuzz = 0.5;
  if (t->transparency_shader_number == 5) s.t_int_data1 = t->displacement.detail;
}

}  // namespace

// Splits at the first two '+': "a+b+c" leaves "a+b" in `file_name` and puts "c" in `key`. The name
// is rewritten in place, and `key` is written only when `want_key` is set.
void MATTEX__split_archive_key(char* file_name, bool want_key, char* key) {
  const std::string name = file_name != nullptr ? file_name : "";
  // Nothing shorter than "a+b" can be split; `key` is not written either, so the caller must have
  // initialised it.
  if (name.size() < 3) return;
  auto part = [](const std::string& text) { return mattex::CutToChars(text, kArchivePartChars); };
  const size_t first = name.find('+');
  if (first == std::string::npos) {
    // Without a '+' the whole name counts as the file part and `file_name` stays unchanged.
    if (want_key) mattex::CopyBounded(key, kArchivePartBytes + 1, part(name).c_str());
    return;
  }
  const std::string a = part(name.substr(0, first));
  std::string rest = name.substr(first + 1);
  if (const size_t second = rest.find('+'); second != std::string::npos) {
    // Any further '+' stays in this part. It must be taken before `rest` is cut on the next line.
    if (want_key) mattex::CopyBounded(key, kArchivePartBytes + 1, part(rest.substr(second + 1)).c_str());
    rest = rest.substr(0, second);
  }
  const std::string joined = a + "+" + part(rest);
  // The joined text is never longer than the name it was made from, so it fits the caller's
  // buffer.
  std::strcpy(file_name, joined.c_str());
}

void MATTEX_convert_material(Kora::OM::Object* entity) {
  MATTEX_init_module();
  auto* material = dynamic_cast<Kora::ES_material_type*>(entity);
  // An entity converted before keeps what it holds now: converting again would put defaults in its place.
  if (material == nullptr || material->askMattex() != nullptr) return;
  const tag_t tag = material->askTag();
  // Zeroed, so a legacy field that is absent leaves zeros instead of stray values.
  SH_material_s d{};
  TakeUserName(tag, d.name);
  if (Items(tag, MATTEX_LEGACY_MATERIAL_FIELD1) > 0) {
    int32_t types[3];
    ReadInts(tag, MATTEX_LEGACY_MATERIAL_FIELD1, 1, 1, 3, types);
    d.material_type = types[0];
    // Positive types all become 0, while 0 and negative ones are kept: 2 turns into 0, -1 stays
    // -1.
    d.color_shader_type = types[1] > 0 ? 0 : types[1];
    d.reflectance_shader_type = types[2];
    ReadReals(tag, MATTEX_LEGACY_MATERIAL_FIELD1, 1, 4, 9, &d.ambient_factor);
  }
  if (Items(tag, MATTEX_LEGACY_MATERIAL_FIELD2) > 0) {
    int32_t flags[2];
    ReadInts(tag, MATTEX_LEGACY_MATERIAL_FIELD2, 1, 1, 2, flags);
    d.detail = flags[0];
    d.part_default = flags[1];
    ReadReals(tag, MATTEX_LEGACY_MATERIAL_FIELD2, 1, 3, 29, &d.scale);
  }
  d.int_param1 = 3;
  // Depends on the reflectance type read above, so it cannot move ahead of the first legacy field.
  d.int_param2 = d.reflectance_shader_type == 14 ? 1 : 3;
  d.int_param3 = 1;
  d.real_param1 = d.real_param2 = d.real_param3 = d.real_param4 = 0.0;
  d.real_param1_int = 0;
  d.arg_privacy_code = 0;
  material->setMattex(Kora::MATTEX_materialFactory::from_QK_material(&d));
  // The legacy fields go last, once the sub-object holds their values; from then on the check at
  // the top stops a second conversion.
  for (int key : {MATTEX_LEGACY_MATERIAL_FIELD1, MATTEX_LEGACY_MATERIAL_FIELD2}) rm221(&tag, &key);
}

void MATTEX_convert_texture(Kora::OM::Object* entity) {
  MATTEX_init_module();
  auto* texture = dynamic_cast<Kora::ES_texture_type*>(entity);
  if (texture == nullptr || texture->askMattex() != nullptr) return;
  const tag_t tag = texture->askTag();
  SH_texture_s d{};
  TakeUserName(tag, d.name);
  // An entity without a header gets 0 for its type and all its shader numbers.
  int32_t header[6] = {};
  if (Items(tag, MATTEX_LEGACY_TEXTURE_HEADER) > 0) ReadInts(tag, MATTEX_LEGACY_TEXTURE_HEADER, 1, 1, 6, header);
  d.texture_type = header[0];
  d.transparency_shader_number = header[1];
  d.displacement_shader_number = header[2];
  d.texturespace_shader_number = header[3];
  d.pattern_shader_number = header[4];
  d.part_default = header[5];
  if (Items(tag, MATTEX_LEGACY_TRANSPARENCY_FIELD) > 0) {
    ReadFileName(tag, MATTEX_LEGACY_TRANSPARENCY_FIELD, 1, d.transparency.file_name);
    ReadReals(tag, MATTEX_LEGACY_TRANSPARENCY_FIELD, 1, 7, 10, &d.transparency.t_scale);
  }
  if (Items(tag, MATTEX_LEGACY_DISPLACEMENT_FIELD) > 0) {
    ReadInts(tag, MATTEX_LEGACY_DISPLACEMENT_FIELD, 1, 1, 2, &d.displacement.detail);
    ReadReals(tag, MATTEX_LEGACY_DISPLACEMENT_FIELD, 1, 3, 9, &d.displacement.d_scale);
  }
  if (Items(tag, MATTEX_LEGACY_TEXTURESPACE_FIELD) > 0) {
    ReadReals(tag, MATTEX_LEGACY_TEXTURESPACE_FIELD, 1, 1, 15, &d.texturespace.ts_scale);
  }
  const int pattern_records = Items(tag, MATTEX_LEGACY_PATTERN_FIELD);
  if (pattern_records > 0) {
    ReadFileName(tag, MATTEX_LEGACY_PATTERN_FIELD, 1, d.pattern.c_file_name);
    ReadInts(tag, MATTEX_LEGACY_PATTERN_FIELD, 1, 7, 1, &d.pattern.c_detail);
    ReadReals(tag, MATTEX_LEGACY_PATTERN_FIELD, 1, 8, 12, &d.pattern.c_size);
  }
  // The second item has the layout of the first, but its values belong to other members: the file
  // name goes to the displacement shader and the integer is the image mode.
  if (pattern_records == 2) {
    ReadFileName(tag, MATTEX_LEGACY_PATTERN_FIELD, 2, d.displacement.d_file_name);
    ReadInts(tag, MATTEX_LEGACY_PATTERN_FIELD, 2, 7, 1, &d.pattern.c_image_mode);
    double reals[12];
    ReadReals(tag, MATTEX_LEGACY_PATTERN_FIELD, 2, 8, 12, reals);
    d.pattern.c_expand_r1 = reals[0];
    Copy3(d.pattern.color2, reals + 1);
    // Of the twelve reals, index 0 is c_expand_r1, 1 to 3 are color2 and 4 to 11 fill the eight
    // values from r2 to r9.
    std::memcpy(d.pattern.c_expand_r2_9, reals + 4, 8 * sizeof(double));
  }
  // An archive material's file names are "key+file".
  if (std::fabs(d.pattern.c_expand_r2_9[3]) > 1e-10) {
    std::string key;
    SplitArchiveName(d.displacement.d_file_name, &key, nullptr, nullptr);
    SplitArchiveName(d.transparency.file_name, &key,
                     "Warning: QV2 Material Conversion: archive key name discrepency in LW shader\n",
                     "previous key : %s, Li shader key : %s\n");
    SplitArchiveName(d.pattern.c_file_name, &key,
                     "Warning: QV2 Material Conversion: archive key name discrepency in color shader\n",
                     "previous key : %s, color shader key : %s\n");
    // The file names have lost their key by now, so this member is where it is kept.
    mattex::CopyBounded(d.extra_file_name, SH_FILE_BYTES, key.c_str());
  }
  // These defaults have to precede the rules below, which replace some of them: pattern shader 2,
  // for example, overwrites the normal vector.
  SH_pattern_shader_s& p = d.pattern;
  p.subtype = 0;
  p.new_int_data = 0;
  Set3(p.color3, 1, 1, 1);
  Set3(p.color4, 1, 1, 1);
  Set3(p.color5, 1, 1, 1);
  Set3(p.center, 0, 0, 0);
  Set3(p.normal_vector, 1, 1, 1);
  d.texturespace_privacy_code = d.displacement_privacy_code = d.transparency_privacy_code = d.pattern_privacy_code = 0;
  // The pattern rules must run before the transparency rules, which read the pattern's fuzz.
  ApplyPatternRules(&d);
  ApplyDisplacementRules(&d);
  ApplyTransparencyRules(&d);
  texture->setMattex(Kora::MATTEX_textureFactory::from_QK_texture(&d));
  for (int key : {MATTEX_LEGACY_TEXTURE_HEADER, MATTEX_LEGACY_TRANSPARENCY_FIELD, MATTEX_LEGACY_DISPLACEMENT_FIELD,
                  MATTEX_LEGACY_TEXTURESPACE_FIELD, MATTEX_LEGACY_PATTERN_FIELD}) {
    rm221(&tag, &key);
  }
}

namespace {
// The host converts what a part was stored with when it reads the entity.
struct ConversionRegistration {
  // Runs when the library's static objects are constructed, so the converters are registered
  // without an explicit call.
  ConversionRegistration() { ES_MATTEX_set_conversion_functions(MATTEX_convert_material, MATTEX_convert_texture); }
} g_conversion_registration;
}  // namespace
