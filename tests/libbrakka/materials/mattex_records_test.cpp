// Render materials and textures through their description records: every value round-trips
// through its byte offset and through a saved part, names and file names are cut where they must
// be, the texture-space placement is stored only by a write, decal images follow the pattern file,
// searches by name honour the renderer, and the directory names of parts.
#include <kora/obj_names.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_state.h>
#include <kora/update_log.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "mattex_fixture.h"

namespace mattex_test {
namespace {

// Compares the half-open byte range [from, to) of two records. The comparison is bitwise, so for
// doubles 0.0 and -0.0 count as different.
bool SameBytes(const void* a, const void* b, size_t from, size_t to) {
  return std::memcmp(static_cast<const char*>(a) + from, static_cast<const char*>(b) + from, to - from) == 0;
}

// The byte ranges of the values of each description, its padding left out.
const std::vector<std::pair<size_t, size_t>> kMaterialValues = {{400, 412}, {416, 740}, {744, 780}};
// Besides the padding, these ranges skip three stretches of 3472 bytes, at 440, 4168 and 7808, and
// the bytes before 400. Names and file names are therefore compared as strings in the tests. A
// field added to the record shifts every later offset here.
const std::vector<std::pair<size_t, size_t>> kTextureValues = {
    {400, 440}, {3912, 4032}, {4032, 4124}, {4128, 4168}, {7640, 7760}, {11280, 11284}, {11288, 11388}, {11392, 11616}};
// Six doubles, three for rotation and three for translation. They stand apart from kTextureValues
// because creating a texture does not store them, so a comparison straight after creation has to
// leave them out.
const std::vector<std::pair<size_t, size_t>> kPlacement = {{7760, 7808}};

// The first value range in which the two differ; "" when none does.
std::string DifferingRange(const void* a, const void* b, const std::vector<std::pair<size_t, size_t>>& ranges) {
  // Stops at the first mismatch and returns its offsets as text, such as "416-740", so a failed
  // expectation against "" prints where the records part.
  for (const auto& [from, to] : ranges) {
    if (!SameBytes(a, b, from, to)) return std::to_string(from) + "-" + std::to_string(to);
  }
  return "";
}

std::unique_ptr<SH_material_s> NumberedMaterial(const char* name) {
  auto d = Numbered<SH_material_s>(name, 7);
  d->cgfx_file_name[0] = d->iray_xml_path[0] = '\0';
  d->material_type = 2;
  d->reflectance_shader_type = 4;
  // The real value and its integer copy have to agree. A write stores the integer copy, so 9.5
  // beside 9 would come back as 9.0 and fail the byte comparison.
  d->real_param1 = 9.0;
  d->real_param1_int = 9;
  return d;
}

std::unique_ptr<SH_texture_s> NumberedTexture(const char* name) {
  auto d = Numbered<SH_texture_s>(name, 11);
  // Each file name gets its own short text, so a name that lands in the wrong buffer shows up in
  // the string comparisons.
  std::strcpy(d->transparency.file_name, "t.png");
  std::strcpy(d->displacement.d_file_name, "d.png");
  std::strcpy(d->pattern.c_file_name, "c.png");
  std::strcpy(d->extra_file_name, "extra");
  d->pattern_shader_number = 4;
  return d;
}

using MaterialRecords = MattexFixture;

// Checks the same description twice, first against the live object and then against the object
// loaded from a saved part, so a value that is kept in memory but not filed fails in the second
// half.
TEST_F(MaterialRecords, EveryValueRoundTripsThroughItsOffsetAndThroughTheSavedPart) {
  auto in = NumberedMaterial("brass");
  tag_t material = NULL_TAG;
  MATTEX_create_material(in.get(), &material);
  ASSERT_EQ(RM_ask_entity_type(material), RM_material_type);
  auto out = std::make_unique<SH_material_s>();
  MATTEX_read_material(material, out.get());
  EXPECT_STREQ(out->name, "brass");
  EXPECT_EQ(DifferingRange(in.get(), out.get(), kMaterialValues), "")
      << "types, values and parameters at their offsets";
  EXPECT_EQ(MATTEX_read_material_type(material), 2);

  const std::string file = (dir_ / "materials.prt").string();
  ASSERT_EQ(PART_save(part_, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  // The part has to be closed before it is opened again, so that the second read takes its values
  // from the file. part_ then receives the tag of the reopened part.
  PART_close(part_);
  ASSERT_EQ(PART_open(file.c_str(), &part_), 0) << PART_FILES_ask_last_failure().message;
  // The tag from before the close is not used again. The test made one material in this part, so
  // the first entity of the type is the one wanted.
  const tag_t reopened = RM_cycle_entities_by_type(part_, RM_material_type);
  ASSERT_NE(reopened, NULL_TAG);
  // A fresh description, so nothing left from the first read can make the second comparison pass.
  auto again = std::make_unique<SH_material_s>();
  MATTEX_read_material(reopened, again.get());
  EXPECT_STREQ(again->name, "brass");
  EXPECT_EQ(DifferingRange(in.get(), again.get(), kMaterialValues), "");
}

TEST_F(MaterialRecords, NamesAreCutToTheirCharactersAndTheUserNameWins) {
  auto d = std::make_unique<SH_material_s>();
  std::string long_name;
  // Gives 200 characters in 300 bytes. Mixed widths tell a limit in characters from one in bytes:
  // 132 bytes would end after 44 pairs, while 132 characters reach 66 pairs, or 198 bytes.
  for (int i = 0; i < 200; ++i) long_name += (i % 2 == 0) ? "\xc3\xa9" : "a";  // two-byte characters too
  std::strcpy(d->name, long_name.substr(0, SH_NAME_BYTES - 1).c_str());
  tag_t material = NULL_TAG;
  MATTEX_create_material(d.get(), &material);
  const std::string cut = long_name.substr(0, 66 * 3);  // 132 characters: 66 pairs of 3 bytes
  EXPECT_EQ(std::string(d->name), cut) << "the caller's description is cut too";
  EXPECT_EQ(Kora::OM::UserObjectName::Get(TAG_ask_pointer_of_tag(material)).str(), cut);
  // An update cuts the stored name the same way.
  std::strcpy(d->name, ("b" + long_name.substr(0, SH_NAME_BYTES - 2)).c_str());
  // The leading "b" shifts the limit to the middle of a pair. The 132 characters are now "b", 65
  // whole pairs and one two-byte character, 1 + 195 + 2 = 198 bytes, so the cut must keep that
  // last character whole.
  MATTEX_update_material(material, d.get());
  EXPECT_EQ(std::string(mattex::TextOf(mattex::MaterialOf(material)->name)), "b" + long_name.substr(0, 66 * 3 - 1));

  // The user name is set on the tagged object, while the render data still holds the long name
  // written above. The read has to prefer the user name.
  Kora::OM::UserObjectName::Set(TAG_ask_pointer_of_tag(material), Kora::UString("renamed"));
  auto out = std::make_unique<SH_material_s>();
  MATTEX_read_material(material, out.get());
  EXPECT_STREQ(out->name, "renamed");
}

TEST_F(MaterialRecords, TheIntegerCopyOfTheFirstRealParameterDecidesOnWrite) {
  const tag_t material = NewMaterial("steel", 2);
  Kora::MATTEX_material* m = mattex::MaterialOf(material);
  ASSERT_NE(m, nullptr);
  // Sets the attribute directly, because a write through the description could not leave a
  // fraction in it.
  OM_set_real(m, Kora::MATTEX_material::real_param1AttId, 2.7);
  auto d = std::make_unique<SH_material_s>();
  MATTEX_read_material(material, d.get());
  EXPECT_DOUBLE_EQ(d->real_param1, 2.7);
  EXPECT_EQ(d->real_param1_int, 2);
  // Writing back an unchanged description is not neutral here: the copy 2 is stored and the
  // fraction of 2.7 is lost.
  MATTEX_update_material(material, d.get());
  EXPECT_DOUBLE_EQ(m->real_param1, 2.0);

  // Past the integer range the copy holds at the range's end, keeping its sign.
  OM_set_real(m, Kora::MATTEX_material::real_param1AttId, 3e9);
  MATTEX_read_material(material, d.get());
  EXPECT_EQ(d->real_param1_int, INT32_MAX);
  // The lower end is tested on the fourth parameter and through the shading record, so the clamp
  // is covered for both records.
  OM_set_real(m, Kora::MATTEX_material::real_param4AttId, -1e12);
  CGP_material_s cgp{};
  m->ask_CGP_material(&cgp);
  EXPECT_EQ(cgp.real_param4_int, INT32_MIN);
}

TEST_F(MaterialRecords, CgEffectMaterialsAreOfTheirOwnClassAndReportTheirEffectFile) {
  auto d = std::make_unique<SH_material_s>();
  std::strcpy(d->name, "glow");
  // Shader type 18 is what makes the creation choose the Cg effect class, seen below as subtype 1.
  // The material type stays 0 from the zeroed description.
  d->reflectance_shader_type = 18;
  tag_t material = NULL_TAG;
  MATTEX_create_material(d.get(), &material);
  EXPECT_EQ(RM_ask_entity_subtype(material), 1);
  auto* cgfx = Kora::OM::TagToTypedPointer<Kora::Display::CgfxMaterial>(material, Kora::Display::CgfxMaterialClassId);
  ASSERT_NE(cgfx, nullptr);
  // The effect file is set on the object itself, since the point is that a read fetches it from
  // there into the description.
  cgfx->SetCgFXFileName("glow.cgfx");
  auto out = std::make_unique<SH_material_s>();
  MATTEX_read_material(material, out.get());
  EXPECT_STREQ(out->cgfx_file_name, "glow.cgfx");
}

TEST_F(MaterialRecords, AnIrayPlusMaterialWithoutItsXmlFileFailsTheCheck) {
  SH_set_working_material_path((dir_.string() + "/").c_str());
  const tag_t material = NewMaterial("chrome", 6);
  SH_set_rendering_engine(SH_RENDERER_IRAY_PLUS);
  OM_check_control_s control;
  // The check returns 5 and leaves one message in the control while the XML file is missing, and
  // returns 0 once the file exists.
  EXPECT_EQ(mattex::MaterialOf(material)->check_validity(&control), 5);
  ASSERT_EQ(control.messages.size(), 1u);
  EXPECT_NE(control.messages[0].find("Material chrome does not exist"), std::string::npos);
  auto before = std::make_unique<SH_material_s>();
  MATTEX_read_material(material, before.get());
  EXPECT_STREQ(before->iray_xml_path, "");
  EXPECT_FALSE(std::filesystem::exists(MATTEX__working_material_dir(part_))) << "a read makes no directory";

  // Once the XML file is in the part's material directory, the read finds it and the check passes.
  const std::string xml = MATTEX__iray_material_xml_path(material);
  ASSERT_FALSE(xml.empty());
  // The read above made no directory, so the test has to make it before the stream can create the
  // file.
  std::filesystem::create_directories(std::filesystem::path(xml).parent_path());
  std::ofstream(xml) << "<material/>";
  auto d = std::make_unique<SH_material_s>();
  MATTEX_read_material(material, d.get());
  EXPECT_EQ(std::string(d->iray_xml_path), xml);
  EXPECT_EQ(mattex::MaterialOf(material)->check_validity(&control), 0);
}

TEST_F(MaterialRecords, WritingAnIrayPlusMaterialTakesItsXmlFileIntoThePartsDirectory) {
  SH_set_working_material_path((dir_.string() + "/work/").c_str());
  const std::filesystem::path xml = dir_ / "library" / "gold.xml";
  std::filesystem::create_directories(xml.parent_path());
  std::ofstream(xml) << "<gold/>";
  std::ofstream(dir_ / "library" / "gold.tif") << "preview";
  const tag_t material = NewMaterial("gold", 6);
  auto d = std::make_unique<SH_material_s>();
  MATTEX_read_material(material, d.get());
  std::strcpy(d->iray_xml_path, xml.c_str());
  // This first write runs before the Iray+ renderer is set. The second one below repeats it with
  // only the renderer changed, so the copying can be put down to the renderer alone.
  MATTEX_update_material(material, d.get());
  const std::string dir = MATTEX__working_material_dir(part_);
  EXPECT_FALSE(std::filesystem::exists(dir + "/gold.xml")) << "only while the Iray+ renderer is current";
  SH_set_rendering_engine(SH_RENDERER_IRAY_PLUS);
  MATTEX_update_material(material, d.get());
  EXPECT_TRUE(std::filesystem::exists(dir + "/gold.xml"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/gold.tif")) << "the preview beside it goes along";
  // rfind with position 0 can match only at the start, which makes this a test for a prefix.
  EXPECT_EQ(dir.rfind(dir_.string() + "/work/", 0), 0u) << "inside the working material path";
}

TEST_F(MaterialRecords, ShadingValuesAndShedMaterialsAreReadThroughTheirOwnRecords) {
  auto in = NumberedMaterial("satin");
  // Tells truncation from rounding down: -3.9 truncates to -3, while the floor would be -4.
  in->real_param4 = -3.9;
  tag_t material = NULL_TAG;
  MATTEX_create_material(in.get(), &material);
  auto cgp = std::make_unique<CGP_material_s>();
  // Old text is put in first, so the read has to empty the field for a material without a
  // reflection map and may not merely skip it.
  std::strcpy(cgp->reflection_map_file_name, "stale");
  MATTEX_read_CGP_material(material, cgp.get());
  EXPECT_EQ(cgp->tag, material);
  EXPECT_STREQ(cgp->name, "satin");
  EXPECT_EQ(cgp->reflectance_shader_type, 4);
  EXPECT_EQ(cgp->color1[2], in->color1[2]);
  // The two records place their reals at different offsets, so they are compared field by field
  // and not with DifferingRange.
  EXPECT_EQ(cgp->mirror_factor, in->mirror_factor) << "the reals follow the colours without the gaps";
  EXPECT_EQ(cgp->chrome_factor, in->chrome_factor);
  EXPECT_EQ(cgp->real_param4_int, -3) << "truncated toward zero";
  EXPECT_STREQ(cgp->reflection_map_file_name, "");

  // A SHED material is read and written by the display's own class.
  Kora::OM::Object* object = OM_create_object(Kora::Display::SimpleHighEndDisplayMaterialClassId);
  RM_init_entity(object, part_);
  auto* shed = static_cast<Kora::Display::SimpleHighEndDisplayMaterial*>(object);
  // The map is given with a folder, but the shading record reports the working material path
  // joined to the leaf "sky.hdr"; "/maps/" is dropped.
  shed->SetReflectionMap(1, "/maps/sky.hdr");
  const tag_t shed_tag = object->askTag();
  MATTEX_update_material(shed_tag, in.get());
  auto out = std::make_unique<SH_material_s>();
  MATTEX_read_material(shed_tag, out.get());
  EXPECT_EQ(out->reflectance_shader_type, 4);
  EXPECT_EQ(MATTEX_read_material_type(shed_tag), -1) << "no render-data sub-object";
  MATTEX_read_CGP_material(shed_tag, cgp.get());
  EXPECT_EQ(cgp->tag, shed_tag);
  EXPECT_EQ(std::string(cgp->reflection_map_file_name), std::string(SH_get_working_material_path()) + "sky.hdr");
}

TEST_F(MaterialRecords, NameSearchesTakeTheRenderersMaterialAndLeaveTheLastOneRead) {
  const tag_t classic = NewMaterial("paint", 2);
  const tag_t iray = NewMaterial("paint", 6);
  auto d = std::make_unique<SH_material_s>();
  // A value that is neither material's tag, so the search must have written the answer.
  tag_t found = 99;
  EXPECT_EQ(MATTEX__find_material_by_name("paint", &found, d.get()), 1);
  EXPECT_EQ(found, classic);
  SH_set_rendering_engine(SH_RENDERER_IRAY_PLUS);
  EXPECT_EQ(MATTEX__find_material_by_name(Kora::UString("paint"), d.get()), iray);
  found = NULL_TAG;
  // The Iray+ renderer is still current, yet render type 1 finds the classic material: the
  // argument decides here, not the current renderer.
  EXPECT_EQ(MATTEX__find_material_by_name_and_renderType("paint", &found, d.get(), 1), 1);
  EXPECT_EQ(found, classic);
  // Reset because the previous search left a tag here. The check after the failed search thus
  // shows just that no tag was put in, not that an old one would be cleared.
  found = NULL_TAG;
  EXPECT_EQ(MATTEX__find_material_by_name_and_renderType("none", &found, d.get(), 0), 0);
  EXPECT_EQ(found, NULL_TAG);

  const tag_t texture = NewTexture("paint", 3);
  auto t = std::make_unique<SH_texture_s>();
  tag_t found_texture = NULL_TAG;
  EXPECT_EQ(MATTEX__find_texture_by_name("paint", &found_texture, t.get()), 1) << "type 3 is the Iray+ renderer's";
  EXPECT_EQ(found_texture, texture);
  SH_set_rendering_engine(SH_RENDERER_STANDARD);
  // found_texture still holds the tag from the successful search, so NULL_TAG afterwards proves
  // that a failed search overwrites it.
  EXPECT_EQ(MATTEX__find_texture_by_name("paint", &found_texture, t.get()), 0);
  EXPECT_EQ(found_texture, NULL_TAG) << "the plain form always writes the answer";
}

using TextureRecords = MattexFixture;

TEST_F(TextureRecords, ShadersRoundTripAndOnlyAWriteStoresThePlacement) {
  auto in = NumberedTexture("oak");
  tag_t texture = NULL_TAG;
  MATTEX_create_texture(in.get(), &texture);
  auto out = std::make_unique<SH_texture_s>();
  MATTEX_read_texture(texture, out.get());
  EXPECT_STREQ(out->name, "oak");
  EXPECT_STREQ(out->transparency.file_name, "t.png");
  EXPECT_STREQ(out->displacement.d_file_name, "d.png");
  EXPECT_STREQ(out->pattern.c_file_name, "c.png");
  EXPECT_STREQ(out->extra_file_name, "extra");
  EXPECT_EQ(DifferingRange(in.get(), out.get(), kTextureValues), "")
      << "shader numbers, privacy codes in header order and every shader value at its offset";
  // The input's placement was not taken over at creation; the update below, with the same
  // description, is what stores it.
  EXPECT_EQ(out->texturespace.rotation[0], 0.0) << "a new texture keeps the initial rotation";
  EXPECT_EQ(out->texturespace.translation[2], 0.0);

  MATTEX_update_texture(texture, in.get());
  MATTEX_read_texture(texture, out.get());
  EXPECT_EQ(DifferingRange(in.get(), out.get(), kPlacement), "") << "a write stores rotation and translation";
  EXPECT_EQ(MATTEX_read_texture_type(texture), in->texture_type);
}

TEST_F(TextureRecords, LongExtraFileNamesKeepWhatAFileNameBufferHolds) {
  auto d = std::make_unique<SH_texture_s>();
  // Far beyond the 132 characters allowed for a name, so this also shows that the name limit is
  // not applied to file names.
  const std::string long_name(2000, 'x');
  std::strcpy(d->extra_file_name, long_name.c_str());
  tag_t texture = NULL_TAG;
  MATTEX_create_texture(d.get(), &texture);
  auto out = std::make_unique<SH_texture_s>();
  MATTEX_read_texture(texture, out.get());
  EXPECT_EQ(std::string(out->extra_file_name), long_name) << "2000 bytes fit the 3469-byte buffer";
}

TEST_F(TextureRecords, DecalImagesFollowThePatternFileByLeafName) {
  const std::filesystem::path first = dir_ / "a" / "logo.png";
  const std::filesystem::path moved = dir_ / "b" / "logo.png";
  const std::filesystem::path other = dir_ / "b" / "mark.png";
  for (const auto& p : {first, moved, other}) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << "image";
  }
  const tag_t texture = NewTexture("decal", 3);
  Kora::MATTEX_texture* t = MATTEX_get_MATTEX_texture(texture);
  auto d = std::make_unique<SH_texture_s>();
  MATTEX_read_texture(texture, d.get());
  // The shader number is set before any file name, so the first update shows that the decal shader
  // alone makes no image.
  d->pattern_shader_number = C_LOGO_DECAL;
  MATTEX_update_texture(texture, d.get());
  EXPECT_EQ(t->AskPatternImageData(), nullptr) << "no file, no image";

  std::strcpy(d->pattern.c_file_name, first.c_str());
  MATTEX_update_texture(texture, d.get());
  Kora::Display::ImageData* image = t->AskPatternImageData();
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->IsReferencedByEntity(2));
  // Both paths end in logo.png, so the image object is kept and the pointers compare equal. The
  // next step changes the leaf to mark.png, which does bring an image with the new path.
  std::strcpy(d->pattern.c_file_name, moved.c_str());
  MATTEX_update_texture(texture, d.get());
  EXPECT_EQ(t->AskPatternImageData(), image) << "the same leaf in another folder makes no new image";
  std::strcpy(d->pattern.c_file_name, other.c_str());
  MATTEX_update_texture(texture, d.get());
  ASSERT_NE(t->AskPatternImageData(), nullptr);
  EXPECT_STREQ(t->AskPatternImageData()->GetFileName(), other.c_str());

  // Only an image is given up to the update's deletions.
  const tag_t replaced = image->askTag();
  // The deletion is logged for the update. A null tag, or the tag of something other than an
  // image, is refused with false and the texture stays out of the log.
  EXPECT_TRUE(t->DeleteImageData(replaced));
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(replaced));
  EXPECT_FALSE(t->DeleteImageData(NULL_TAG));
  EXPECT_FALSE(t->DeleteImageData(texture));
  EXPECT_FALSE(UPDATE_is_object_logged_to_delete(texture));

  // A texture of a part that is not the work part gets no image of its own.
  const tag_t owner = part_;
  NewPart("elsewhere", PART_UNITS_MM);
  const tag_t foreign = NewTexture("foreign", 3);
  // The new part is the work part by now, so the texture and its render data are both handed to
  // the first part. The description is the one that gave an image above, which leaves ownership as
  // the difference.
  OM_set_owning_part(TAG_ask_pointer_of_tag(foreign), owner);
  OM_set_owning_part(MATTEX_get_MATTEX_texture(foreign), owner);
  MATTEX_update_texture(foreign, d.get());
  EXPECT_EQ(MATTEX_get_MATTEX_texture(foreign)->AskPatternImageData(), nullptr);
}

TEST(MattexNames, PartDirectoriesAreShortUniquePerFolderAndNeverEmpty) {
  const std::string forty(40, 'p');
  // Forty bytes is the longest leaf kept as it is, with ".prt" removed. The 41-byte leaf below is
  // the first length to be shortened.
  EXPECT_EQ(MATTEX__short_part_leaf((forty + ".prt").c_str()), forty);
  // A leaf given with a folder gets a suffix even when it is short, and that suffix differs
  // between folders.
  const std::string a = MATTEX__short_part_leaf("/one/bracket.prt");
  const std::string b = MATTEX__short_part_leaf("/two/bracket.prt");
  EXPECT_EQ(a.rfind("bracket_", 0), 0u);
  EXPECT_NE(a, b) << "parts of one name in two folders get two directories";
  const std::string long_leaf = "abcdefghijklmnopqrstuvwxyz0123456789ABCDE";  // 41 bytes
  const std::string hashed = MATTEX__short_part_leaf(long_leaf.c_str());
  // The checksum is zlib's Adler-32 from 1, continued over the leaf a second time.
  const auto* bytes = reinterpret_cast<const Bytef*>(long_leaf.data());
  const auto length = static_cast<uInt>(long_leaf.size());
  char expected[64];
  // The pieces are the first 16 bytes, the checksum in hexadecimal and the last 16, here
  // "z0123456789ABCDE". The inner adler32 call runs first and its result seeds the outer one, so
  // the checksum equals that of the leaf written twice in a row.
  std::snprintf(expected, sizeof expected, "abcdefghijklmnop_%lx_%s", adler32(adler32(1, bytes, length), bytes, length),
                long_leaf.substr(long_leaf.size() - 16).c_str());
  EXPECT_EQ(hashed, expected);
  EXPECT_EQ(MATTEX__short_part_leaf("con.prt").rfind("con_", 0), 0u) << "a device name is never used as it is";
  // A reserved name is hashed with no last characters to add; the checksum is Adler-32 run twice over the leaf.
  const auto twice = [](const std::string& s) {
    const auto* b = reinterpret_cast<const Bytef*>(s.data());
    return adler32(adler32(1, b, static_cast<uInt>(s.size())), b, static_cast<uInt>(s.size()));
  };
  char hex[24];
  std::snprintf(hex, sizeof hex, "_%lx_", twice("con"));
  // The checksum covers "con" without its extension. Over "concon" the two Adler sums are 641 and
  // 2224, or 0x281 and 0x8b0, which gives "con_8b00281_".
  EXPECT_EQ(MATTEX__short_part_leaf("con.prt"), "con" + std::string(hex));
  // Both leaves are 41 bytes with the same first and last 16, so the checksum is all that
  // separates the two directories.
  EXPECT_NE(MATTEX__short_part_leaf((std::string(20, 'a') + "x" + std::string(20, 'b') + ".prt").c_str()),
            MATTEX__short_part_leaf((std::string(20, 'a') + "y" + std::string(20, 'b') + ".prt").c_str()))
      << "long names differing in the middle only";
  // An empty path, or one that ends in a slash, has no leaf and gives an empty name, so callers
  // have to expect that result.
  EXPECT_EQ(MATTEX__short_part_leaf(""), "");
  EXPECT_EQ(MATTEX__short_part_leaf("/work/"), "");

  // A long leaf of three-byte characters keeps whole characters at both ends: its first ones within sixteen
  // bytes and its last sixteen characters.
  std::string wide;
  // Twenty characters but 60 bytes: the leaf is shortened, so the limit of 40 counts bytes.
  for (int i = 0; i < 20; ++i) wide += "\xe2\x82\xac";  // twenty euro signs
  const std::string cut = MATTEX__short_part_leaf((wide + ".prt").c_str());
  // Sixteen bytes hold five whole characters of three bytes, and a sixth would be split, so the
  // head is 15 bytes and the underscore follows at once.
  EXPECT_EQ(cut.substr(0, 16), wide.substr(0, 15) + "_");
  // The tail is counted in characters, unlike the head: 16 characters of 3 bytes are 48 bytes, and
  // the underscore before them makes 49.
  EXPECT_EQ(cut.substr(cut.size() - 49), "_" + wide.substr(wide.size() - 48));
}

}  // namespace
}  // namespace mattex_test
