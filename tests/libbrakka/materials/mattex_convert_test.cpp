// Conversion of material and texture entities stored with legacy fields: the fields' values reach
// the description with the old format's defaults, archive names are split, and a part opened with
// such entities converts each once.
#include <kora/obj_names.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_state.h>
#include <kora/sm.h>
#include <kora/syslog.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "mattex_fixture.h"

namespace mattex_test {
namespace {

// Writes one item of a legacy field: integers from unit 1, reals after them.
void WriteItem(tag_t entity, int key, int item, const std::vector<int>& ints, const std::vector<double>& reals) {
  const int one = 1;
  // At most one item is added, so items of a field must be written in ascending order: item 2 only
  // after item 1.
  if (rm503(&entity, &key) < item) rm207(&entity, &key, &one);
  const int first = 1;
  const int int_count = static_cast<int>(ints.size());
  if (int_count > 0) rm432(&entity, &key, &item, &first, &int_count, ints.data());
  // Reals start at the unit right after the last integer: with the three integers of material
  // field 1 they begin at unit 4, and with none, as in the texture space field, at unit 1.
  const int position = int_count + 1;
  const int real_count = static_cast<int>(reals.size());
  if (real_count > 0) rm433(&entity, &key, &item, &position, &real_count, reals.data());
}

std::vector<double> Count(int n, double from) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(from + i);
  return v;
}

// Builds entities that hold just the legacy fields. The reals of each texture field start at their
// own hundred, so a value read after conversion names its field and place: 307 is the eighth real
// of the texture space field. Changing a start or a count here shifts the numbers expected in the
// tests below.
class LegacyConversion : public MattexFixture {
 protected:
  template <class Entity>
  tag_t NewLegacy(Kora::OM::ClassIdentifier class_id, const char* name) {
    Kora::OM::Object* entity = OM_create_object(class_id);
    RM_init_entity(entity, part_);
    Kora::OM::UserObjectName::Set(entity, Kora::UString(name));
    return entity->askTag();
  }
  // The first integer becomes the material type, and the next two are the shader numbers the cases
  // vary. The reals run from 0.5 to 8.5 in field 1 and from 10 to 38 in field 2.
  tag_t LegacyMaterial(int color_shader, int reflectance) {
    const tag_t m = NewLegacy<Kora::ES_material_type>(Kora::ES_material_typeClassId, "old");
    WriteItem(m, MATTEX_LEGACY_MATERIAL_FIELD1, 1, {2, color_shader, reflectance}, Count(9, 0.5));
    WriteItem(m, MATTEX_LEGACY_MATERIAL_FIELD2, 1, {1, 1}, Count(29, 10.0));
    return m;
  }
  // A texture with the pattern number and, when given, a second pattern record of file `d_file`
  // whose c_expand_r5 marks an archive.
  tag_t LegacyTexture(int pattern_number, const char* t_file, const char* c_file, const char* d_file, bool archive) {
    const tag_t t = NewLegacy<Kora::ES_texture_type>(Kora::ES_texture_typeClassId, "grain");
    // In order, the tests read back from here: texture type 1, transparency 2, displacement 8,
    // then in fifth place the pattern number and last the part default 1. The transparency and
    // displacement numbers choose the rules that TexturesTakeTheirFieldsAndThePatternRules checks.
    WriteItem(t, MATTEX_LEGACY_TEXTURE_HEADER, 1, {1, 2, 8, 4, pattern_number, 1}, {});
    WriteItem(t, MATTEX_LEGACY_TRANSPARENCY_FIELD, 1, {0, 0, 0, 0, 0, 0}, Count(10, 100.0));
    RM_append_string_element(t, MATTEX_LEGACY_TRANSPARENCY_FIELD, t_file);
    WriteItem(t, MATTEX_LEGACY_DISPLACEMENT_FIELD, 1, {7, 3}, Count(9, 200.0));
    WriteItem(t, MATTEX_LEGACY_TEXTURESPACE_FIELD, 1, {}, Count(15, 300.0));
    WriteItem(t, MATTEX_LEGACY_PATTERN_FIELD, 1, {0, 0, 0, 0, 0, 0, 5}, Count(12, 400.0));
    // The order of the appends matters: the first string of the pattern field is read back as the
    // pattern's file, the second, appended below, as the displacement's.
    RM_append_string_element(t, MATTEX_LEGACY_PATTERN_FIELD, c_file);
    if (d_file != nullptr) {
      std::vector<double> second = Count(12, 500.0);
      // Replaces the 507 that Count put in eighth place, so this real is a flag and not part of
      // the series.
      second[7] = archive ? 1.0 : 0.0;  // c_expand_r5
      // The closing 9 differs from the 5 of the first record, so the image mode that is read back
      // shows which record supplied it.
      WriteItem(t, MATTEX_LEGACY_PATTERN_FIELD, 2, {0, 0, 0, 0, 0, 0, 9}, second);
      RM_append_string_element(t, MATTEX_LEGACY_PATTERN_FIELD, d_file);
    }
    return t;
  }
  static bool HasLegacyRecords(tag_t entity) { return RM_has_records(entity); }
};

TEST_F(LegacyConversion, MaterialsTakeTheirFieldsAndTheOldFormatsDefaults) {
  struct Case {
    int color_shader, reflectance, color_expected, int_param2;
  };
  // A stored colour shader of 2 reads back as 0 while -1 stays -1, and the reflectance number
  // decides int_param2: 3 gives 3, 14 gives 1.
  for (const Case c : {Case{2, 3, 0, 3}, Case{-1, 14, -1, 1}}) {
    const tag_t m = LegacyMaterial(c.color_shader, c.reflectance);
    MATTEX_convert_material(TAG_ask_pointer_of_tag(m));
    EXPECT_TRUE(MATTEX__is_module_initialised());
    auto d = std::make_unique<SH_material_s>();
    MATTEX_read_material(m, d.get());
    EXPECT_EQ(d->material_type, 2);
    EXPECT_EQ(d->color_shader_type, c.color_expected);
    EXPECT_EQ(d->reflectance_shader_type, c.reflectance);
    // The second case stores no integer 3 in either field, so this value is a default of the
    // conversion and not something read from the entity.
    EXPECT_EQ(d->int_param1, 3);
    EXPECT_EQ(d->int_param2, c.int_param2);
    EXPECT_EQ(d->int_param3, 1);
    EXPECT_DOUBLE_EQ(d->ambient_factor, 0.5);
    EXPECT_DOUBLE_EQ(d->translucency[2], 8.5);
    EXPECT_EQ(d->detail, 1);
    EXPECT_DOUBLE_EQ(d->scale, 10.0);
    EXPECT_DOUBLE_EQ(d->chrome_factor, 38.0) << "the 29th real of field 2";
    EXPECT_FALSE(HasLegacyRecords(m)) << "the legacy fields are gone";

    // Converted once: a second conversion keeps what the material holds now.
    d->ambient_factor = 0.75;
    // 0.75 differs from the 0.5 of the legacy field, so a second conversion that took the field's
    // value again would show in the read that follows.
    MATTEX_update_material(m, d.get());
    MATTEX_convert_material(TAG_ask_pointer_of_tag(m));
    MATTEX_read_material(m, d.get());
    EXPECT_EQ(d->material_type, 2);
    EXPECT_DOUBLE_EQ(d->ambient_factor, 0.75);
  }
}

TEST_F(LegacyConversion, TexturesTakeTheirFieldsAndThePatternRules) {
  const tag_t t = LegacyTexture(28, "t.png", "c.png", nullptr, false);
  MATTEX_convert_texture(TAG_ask_pointer_of_tag(t));
  auto d = std::make_unique<SH_texture_s>();
  MATTEX_read_texture(t, d.get());
  EXPECT_EQ(d->texture_type, 1);
  EXPECT_EQ(d->pattern_shader_number, 28);
  EXPECT_EQ(d->part_default, 1);
  EXPECT_STREQ(d->transparency.file_name, "t.png");
  EXPECT_STREQ(d->pattern.c_file_name, "c.png");
  EXPECT_STREQ(d->displacement.d_file_name, "") << "one pattern record: no displacement file";
  EXPECT_EQ(d->pattern.c_image_mode, 0);
  EXPECT_EQ(d->pattern.c_detail, 5);
  EXPECT_DOUBLE_EQ(d->transparency.t_scale, 100.0);
  // The last of the 15 texture space reals, 300 + 14.
  EXPECT_DOUBLE_EQ(d->texturespace.center_point[2], 314.0);
  EXPECT_DOUBLE_EQ(d->pattern.color3[0], 101.0) << "number 28: the transparency colour";
  EXPECT_DOUBLE_EQ(d->pattern.color4[0], 0.0) << "number 28: color2, empty without a second record";
  // Compares the two members with each other only; the value they share is not fixed here.
  EXPECT_DOUBLE_EQ(d->pattern.c_grid_size, d->pattern.c_fuzz);
  EXPECT_DOUBLE_EQ(d->displacement.d_real_data[0], 201.0) << "displacement 8: d_scale1";
  EXPECT_DOUBLE_EQ(d->displacement.d_real_data[1], 104.0) << "displacement 8: the transparency coverage";
  EXPECT_EQ(d->displacement.d_int_data[0], 7);
  // The transparency integers were all written as 0 and its reals start at 100, so this 1 and the
  // fuzz of 0.5 come from the rule for transparency 2, not from the field.
  EXPECT_EQ(d->transparency.t_int_data1, 1);
  EXPECT_DOUBLE_EQ(d->transparency.fuzz, 0.5) << "transparency 2";
  EXPECT_FALSE(HasLegacyRecords(t));
  MATTEX_convert_texture(TAG_ask_pointer_of_tag(t));
  MATTEX_read_texture(t, d.get());
  EXPECT_EQ(d->texture_type, 1) << "a second conversion keeps the texture";
  EXPECT_EQ(d->pattern_shader_number, 28);

  const tag_t plain = LegacyTexture(3, "", "", nullptr, false);
  MATTEX_convert_texture(TAG_ask_pointer_of_tag(plain));
  MATTEX_read_texture(plain, d.get());
  // The description is reused from number 28, whose colour here was 102, so 1.0 also shows that
  // the read replaced the earlier value.
  EXPECT_DOUBLE_EQ(d->pattern.color3[1], 1.0) << "number 3 keeps the defaults";
  EXPECT_DOUBLE_EQ(d->pattern.normal_vector[0], 1.0);
}

// The pattern rules by number, from the fixture's fields: texture space 300.., transparency 100..,
// displacement 200.. (detail 7), pattern 400.. (c_detail 5).
TEST_F(LegacyConversion, PatternNumbersTakeTheirValuesFromTheOtherShaders) {
  using V3 = std::array<double, 3>;
  struct Case {
    int number;
    V3 normal, center, color3;
    double c_size;
    int subtype;
  };
  const V3 ones{1, 1, 1}, zeros{0, 0, 0}, ts_normal{306, 307, 308}, ts_up{309, 310, 311}, ts_center{312, 313, 314};
  // Number 20 takes the up vector as its normal and the sixth pattern real, 405, as its size; 27
  // and 33 take the eighth, 407. Their colours are constants that no field holds. The subtype is
  // the displacement detail 7 for number 22 and the pattern detail 5 for 27 and 33.
  const Case cases[] = {
      {2, ts_normal, zeros, ones, 400, 0},           {4, ts_normal, ts_center, ones, 400, 0},
      {20, ts_up, ts_center, ones, 405, 0},          {22, ones, zeros, {101, 102, 103}, 400, 7},
      {27, ones, zeros, {0.67, 0.44, 0.28}, 407, 5}, {33, ones, zeros, {1.0, 0.96, 0.8}, 407, 5},
  };
  auto d = std::make_unique<SH_texture_s>();
  for (const Case& c : cases) {
    const tag_t t = LegacyTexture(c.number, "", "", nullptr, false);
    MATTEX_convert_texture(TAG_ask_pointer_of_tag(t));
    MATTEX_read_texture(t, d.get());
    const SH_pattern_shader_s& p = d->pattern;
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments. The arrays compare exactly, without the tolerance of EXPECT_DOUBLE_EQ, so
    // constants such as 0.67 must be stored unrounded.
    EXPECT_EQ((V3{p.normal_vector[0], p.normal_vector[1], p.normal_vector[2]}), c.normal) << c.number;
    EXPECT_EQ((V3{p.center[0], p.center[1], p.center[2]}), c.center) << c.number;
    EXPECT_EQ((V3{p.color3[0], p.color3[1], p.color3[2]}), c.color3) << c.number;
    EXPECT_DOUBLE_EQ(p.c_size, c.c_size) << c.number;
    EXPECT_EQ(p.subtype, c.subtype) << c.number;
    if (c.number >= 27) {
      EXPECT_DOUBLE_EQ(p.c_expand_r2_9[0], 407) << "r2: the edge softness";
      EXPECT_DOUBLE_EQ(p.c_expand_r2_9[1], 408) << "r3: the width";
      EXPECT_DOUBLE_EQ(p.c_expand_r2_9[6], 410) << "r8: the fuzz";
      EXPECT_DOUBLE_EQ(p.c_expand_r2_9[7], 405) << "r9: the separation";
    }
  }
}

TEST_F(LegacyConversion, ArchiveNamesAreSplitAndDifferingKeysLogged) {
  struct Case {
    const char* d_file;
    const char* t_file;
    const char* c_file;
    const char* d_expected;
    const char* t_expected;
    const char* c_expected;
    const char* extra;
    int warnings;
  };
  // The displacement file's key is the reference. In the second row it has none, so A+B and X+Y
  // both differ and two warnings follow, yet both names are still split. In the third row the name
  // is a key alone, which leaves the file empty, and c.png without a key raises no warning.
  const Case cases[] = {
      {"A+B+d.png", "A+B+t.png", "A+B+c.png", "d.png", "t.png", "c.png", "A+B", 0},
      {"plain.png", "A+B+t.png", "X+Y+c.png", "plain.png", "t.png", "c.png", "", 2},
      {"A+B", "A+B+t.png", "c.png", "", "t.png", "c.png", "A+B", 0},
  };
  for (const Case& c : cases) {
    // Warnings are counted per case, so those of the previous case must not remain in the log.
    SYSLOG_clear();
    const tag_t t = LegacyTexture(3, c.t_file, c.c_file, c.d_file, true);
    MATTEX_convert_texture(TAG_ask_pointer_of_tag(t));
    auto d = std::make_unique<SH_texture_s>();
    MATTEX_read_texture(t, d.get());
    EXPECT_STREQ(d->displacement.d_file_name, c.d_expected) << c.d_file;
    EXPECT_STREQ(d->transparency.file_name, c.t_expected) << c.d_file;
    EXPECT_STREQ(d->pattern.c_file_name, c.c_expected) << c.d_file;
    EXPECT_STREQ(d->extra_file_name, c.extra) << c.d_file;
    const std::string log = SYSLOG_ask_contents();
    int warnings = 0;
    for (size_t at = log.find("archive key name discrepency"); at != std::string::npos;
         at = log.find("archive key name discrepency", at + 1)) {
      ++warnings;
    }
    EXPECT_EQ(warnings, c.warnings) << c.d_file;
    if (c.warnings > 0) {
      // Nothing stands between the colon and the comma because plain.png carries no key.
      EXPECT_NE(log.find("previous key : , Li shader key : A+B"), std::string::npos);
    }
  }
}

TEST_F(LegacyConversion, APartOpenedWithLegacyEntitiesConvertsThemOnceWithoutChangingThePart) {
  const tag_t m = LegacyMaterial(0, 3);
  // With the archive mark at 0 the names are kept whole, and the second record supplies d.png and
  // the image mode 9 checked below.
  LegacyTexture(7, "t.png", "c.png", "d.png", false);
  const tag_t face = NewDisplayable();
  ES_link_material(face, m);
  const std::string file = (dir_ / "legacy.prt").string();
  ASSERT_EQ(PART_save(part_, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  // No conversion is called in this test: the part is saved with its legacy fields, and opening it
  // has to convert them. The tags taken before the close are not used again; the entities are
  // looked up anew in the reopened part.
  PART_close(part_);
  ASSERT_EQ(PART_open(file.c_str(), &part_), 0) << PART_FILES_ask_last_failure().message;
  const tag_t material = RM_cycle_entities_by_type(part_, RM_material_type);
  const tag_t texture = RM_cycle_entities_by_type(part_, RM_texture_type);
  ASSERT_NE(mattex::MaterialOf(material), nullptr);
  ASSERT_NE(mattex::TextureOf(texture), nullptr);
  EXPECT_FALSE(RM_has_records(texture));
  auto d = std::make_unique<SH_texture_s>();
  MATTEX_read_texture(texture, d.get());
  // The first pattern record's reals start at 400 and the second's at 500, so 0.5 comes from the
  // rule for number 7.
  EXPECT_DOUBLE_EQ(d->pattern.c_fuzz, 0.5) << "pattern 7";
  EXPECT_STREQ(d->displacement.d_file_name, "d.png");
  EXPECT_EQ(d->pattern.c_image_mode, 9);
  EXPECT_FALSE(PART_ask_modified(part_)) << "converting what was read is no change";
  EXPECT_STREQ(mattex::TextOf(mattex::MaterialOf(material)->name), "old") << "the entity's name, restored at open";
  EXPECT_STREQ(mattex::TextOf(mattex::TextureOf(texture)->name), "grain");
  int users = 0;
  tag_t* entities = nullptr;
  ES_read_material_objects(material, 1, &users, &entities);
  EXPECT_EQ(users, 1) << "the link survives the conversion";
  SM_free(entities);
}

TEST(ArchiveKeys, SplittingKeepsTheKeyAndHandsOutTheFile) {
  struct Case {
    const char* name;
    bool want_key;
    const char* name_after;
    const char* key_after;
  };
  // Two plus signs are needed for a split, which happens at the last one. A name without any is
  // copied whole to the key, but only when the key is wanted, and the two letters of the last row
  // are too short for that.
  const Case cases[] = {{"A+B+K", true, "A+B", "K"},
                        {"A+B", true, "A+B", "untouched"},
                        {"file", true, "file", "file"},
                        {"file", false, "file", "untouched"},
                        {"ab", true, "ab", "untouched"}};
  for (const Case& c : cases) {
    char name[64];
    // The preset text tells a key that was left alone from one that was written, even if written
    // empty.
    char key[64] = "untouched";
    std::strcpy(name, c.name);
    MATTEX__split_archive_key(name, c.want_key, key);
    EXPECT_STREQ(name, c.name_after) << c.name;
    EXPECT_STREQ(key, c.key_after) << c.name;
  }
  // A key of characters of four bytes stops at the bytes a file name buffer gives a part, on a
  // whole character.
  std::string wide = "A+B+";
  // 1148 characters of four bytes make a key of 4592 bytes, well over the limit. Since 3445 is no
  // multiple of four, a cut at exactly that byte would split a character; the longest whole result
  // is 3444 bytes, 861 characters.
  for (int i = 0; i < 1148; ++i) wide += "\xF0\x9F\x98\x80";
  std::vector<char> name(wide.begin(), wide.end());
  // The range copied from the string leaves out its terminator, which the split needs to find the
  // end of the name.
  name.push_back('\0');
  std::vector<char> key(SH_FILE_BYTES, '\0');
  MATTEX__split_archive_key(name.data(), true, key.data());
  const std::string kept(key.data());
  EXPECT_LE(kept.size(), 3445u);
  EXPECT_EQ(kept.size() % 4, 0u);
  EXPECT_STREQ(name.data(), "A+B");
}

}  // namespace
}  // namespace mattex_test
