// Colours, fonts, widths and blank status of solid bodies and their elements; hatching mirrored into
// the kernel face; occurrence writes of grid counts and hatching refused at every checking level;
// re-applying a face's data to its kernel face; and a face's data carried over to its replacement.
#include <es_grid_counts.h>
#include <es_solid_colors.h>
#include <es_translucency.h>
#include <kora/asso_grid.h>
#include <kora/display_prefs.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/rm_entity_header.h>
#include <kora/rm_object_display.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <mattex.h>
#include <qx_display_attributes.h>
#include <support/solids_fixture.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using solids_fixture::SolidEntities;

// Builds a fresh block with its entities for each test, changes display data through the
// entity-level writers, and reads the result back from two places: the entity's record and the
// kernel face behind it. Body, faces and edges start with the same display data, so a value that
// reached an element can be told from one that did not. Raised errors are compared as codes, 0
// standing for nothing raised. MACH__checking_level is shared state: the tests that change it set
// it back to 1 at the end.
int RaisedCode(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const Kora::Error::Exception& error) {
    return error.askCode();
  }
  return 0;
}

// Returns the stored item, so a face that shows its body's colour gives the marker
// ES_COLOR_INHERIT_FROM_BODY here and not the body's colour.
int Item(unsigned int entity, int item) { return RM_ask_display_item(entity, item); }

class SolidColorsTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    block_ = MakeSolids(MakeBlock(), 1);
    // Body and elements all start on layer 1 with colour 40, so a 40 read later from a face means
    // that a body write passed it by.
    RM_set_display_data(OM_ask_object_of_tag(block_.body), 1, 1, 40, 1);
    for (unsigned int face : block_.faces) RM_set_display_data(OM_ask_object_of_tag(face), 1, 1, 40, 1);
    for (unsigned int edge : block_.edges) RM_set_display_data(OM_ask_object_of_tag(edge), 1, 1, 40, 1);
  }
  // Looks the kernel faces up again on each call. The tests pair KernelFace(i) with
  // block_.faces[i], so both lists have to keep the same order; the index is not range-checked.
  int KernelFace(int i) const { return KernelFaces(block_.kernel_body)[static_cast<size_t>(i)]; }
  SolidEntities block_;
};

TEST_F(SolidColorsTest, BodyColourReachesFacesAndEdges) {
  // The flag false holds back the faces but not the edges: edges go from 40 to 186, while face 0
  // still reads 40.
  ES_write_body_color(block_.body, 186, false);
  int colour = 0;
  ES_read_solid_color(block_.body, &colour);
  EXPECT_EQ(colour, 186);
  ES_read_face_color(block_.faces[0], &colour);
  EXPECT_EQ(colour, 40) << "faces keep theirs without the all-faces flag";
  for (unsigned int edge : block_.edges) EXPECT_EQ(Item(edge, RM_DISPLAY_ITEM_COLOUR), 186);

  // With the flag true, faces and edges are treated differently: a face gets the inherit marker,
  // an edge gets the number 6 itself.
  ES_write_body_color(block_.body, 6, true);
  for (unsigned int face : block_.faces) EXPECT_EQ(Item(face, RM_DISPLAY_ITEM_COLOUR), ES_COLOR_INHERIT_FROM_BODY);
  for (unsigned int edge : block_.edges) EXPECT_EQ(Item(edge, RM_DISPLAY_ITEM_COLOUR), 6);
  ES_write_qk_body_color(block_.body, 11);
  for (unsigned int edge : block_.edges) EXPECT_EQ(Item(edge, RM_DISPLAY_ITEM_COLOUR), 11);

  ES_write_face_color(block_.faces[1], 20);
  ES_write_face_color_inherit_conv(block_.faces[2]);
  EXPECT_EQ(Item(block_.faces[1], RM_DISPLAY_ITEM_COLOUR), 20);
  EXPECT_EQ(Item(block_.faces[2], RM_DISPLAY_ITEM_COLOUR), ES_COLOR_INHERIT_FROM_BODY);
  // ES_write_def_face_color takes no colour argument; it uses the part's creation colour. Setting
  // that to 87 first makes the result differ from the 20 written to this face above.
  ES_set_creation_display_data(part_, 87, RM_OBJECT_FONT_SOLID, RM_OBJECT_WIDTH_NORMAL);
  ES_write_def_face_color(block_.faces[1]);
  EXPECT_EQ(Item(block_.faces[1], RM_DISPLAY_ITEM_COLOUR), 87);
  EXPECT_EQ(RaisedCode([&] { ES_read_face_color(block_.body, &colour); }), ERROR_CODE_INTERNAL) << "not a face";
}

TEST_F(SolidColorsTest, FontWidthAndBlankOfABodyAndItsElements) {
  ES_write_body_font(block_.body, RM_OBJECT_FONT_DASHED, false);
  EXPECT_EQ(Item(block_.body, RM_DISPLAY_ITEM_FONT), RM_OBJECT_FONT_DASHED);
  EXPECT_EQ(Item(block_.faces[0], RM_DISPLAY_ITEM_FONT), 1) << "without apply the body alone";
  ES_write_body_font(block_.body, RM_OBJECT_FONT_PHANTOM, true);
  ES_write_body_width(block_.body, RM_OBJECT_WIDTH_3, true);
  // Blanking has no apply flag, unlike font and width; faces and edges follow the body straight
  // away.
  ES_write_body_blank_status(block_.body, 1);
  for (const std::vector<unsigned int>* elements : {&block_.faces, &block_.edges}) {
    for (unsigned int element : *elements) {
      EXPECT_EQ(Item(element, RM_DISPLAY_ITEM_FONT), RM_OBJECT_FONT_PHANTOM);
      EXPECT_EQ(Item(element, RM_DISPLAY_ITEM_WIDTH), RM_OBJECT_WIDTH_3);
      EXPECT_EQ(Item(element, RM_DISPLAY_ITEM_BLANK), 1);
    }
  }
  ES_write_qk_body_blank_status(block_.body, 0);
  EXPECT_EQ(Item(block_.edges[5], RM_DISPLAY_ITEM_BLANK), 0);

  // The reset writes each body's own font and width onto its elements again.
  ES_set_object_line_font(block_.body, RM_OBJECT_FONT_DOTTED);
  // The elements were last given phantom and width 3, so dotted and width 7 found on them show
  // that the body's newer values were pushed down.
  ES_set_object_line_width(block_.body, RM_OBJECT_WIDTH_7);
  es_ftn_reset_solid_attributes();
  EXPECT_EQ(Item(block_.faces[3], RM_DISPLAY_ITEM_FONT), RM_OBJECT_FONT_DOTTED);
  EXPECT_EQ(Item(block_.edges[3], RM_DISPLAY_ITEM_WIDTH), RM_OBJECT_WIDTH_7);
}

TEST_F(SolidColorsTest, HatchingIsMirroredIntoTheKernelFace) {
  const unsigned int face = block_.faces[0];
  const int counts[2] = {3, 7};
  ES_write_grid_counts(face, counts);
  int kind = 0;
  double values[4] = {0, 0, 0, 0};
  ASSERT_EQ(QX_read_hatching(KernelFace(0), &kind, values), 1);
  EXPECT_EQ(kind, ES_HATCH_PARAMETER_GRID);
  // Counts of 0 by 0 act as a removal: after this write both the record and the kernel face report
  // no hatching.
  const int none[2] = {0, 0};
  ES_write_grid_counts(face, none);
  EXPECT_EQ(ES_read_hatching(face, &kind, values), 0);
  EXPECT_EQ(QX_read_hatching(KernelFace(0), &kind, values), 0) << "the kernel face's hatching went too";

  // Kind 5 writes no record, but the kernel attribute (without the checking level).
  MACH__checking_level = 0;
  const double hatch[4] = {0.01, 0.02, 0, 0};
  EXPECT_EQ(ES_write_hatching(block_.faces[1], 5, hatch), 1);
  // A return of 0 here beside a 1 from the kernel reader is the point of this case: after such a
  // write the two places differ on purpose, so neither reader can stand in for the other.
  EXPECT_EQ(ES_read_hatching(block_.faces[1], &kind, values), 0);
  ASSERT_EQ(QX_read_hatching(KernelFace(1), &kind, values), 1);
  EXPECT_EQ(kind, 5);
  MACH__checking_level = 1;

  // Reflectivity: the record and the kernel attribute.
  const unsigned int other = block_.faces[2];
  const int count = 1;
  const int value = 3;
  // The record and the kernel attribute are each put in place directly, so that the one remove
  // call below has both to delete.
  rm202(&other, &ES_REFLECTIVITY_KEY, &count, &value);
  int attrib = 0;
  ASSERT_EQ(QW_ATTRIB_create_empty(KernelFace(2), QX_read_attribute_tag(8014), &attrib), 0);
  ES_remove_reflectivity(other);
  EXPECT_EQ(rm503(&other, &ES_REFLECTIVITY_KEY), 0);
  int left = 0;
  // The return value 0 means that the query itself worked; whether an attribute is left is told by
  // the output, where 0 means none.
  ASSERT_EQ(QW_ENTITY_ask_first_attrib(KernelFace(2), QX_read_attribute_tag(8014), &left), 0);
  EXPECT_EQ(left, 0);
}

TEST_F(SolidColorsTest, OccurrenceWritesAreRefusedAtEveryCheckingLevel) {
  const unsigned int face = block_.faces[0];
  Kora::OM::Object* occ = OM_create_object(Kora::Solid::FaceClassId);
  OM_set_owning_part(occ, part_);
  // Setting a prototype is what turns this plain face object into an occurrence of the block's
  // face.
  OCC_set_prototype(occ->askTag(), face);
  const int counts[2] = {2, 2};
  const double hatch[4] = {0.01, 0.02, 0, 0};
  // The refusal must not be a mere checking-time assertion, so the same three writers are tried
  // with level 0 as well as 1 and 2.
  for (int level : {0, 1, 2}) {
    MACH__checking_level = level;
    EXPECT_EQ(RaisedCode([&] { ES_write_grid_counts(occ->askTag(), counts); }), ES_ERR_NOT_PROTOTYPE_FACE) << level;
    EXPECT_EQ(RaisedCode([&] { ES__write_hatching_record(occ->askTag(), 22, hatch); }), ES_ERR_NOT_PROTOTYPE_FACE);
    EXPECT_EQ(RaisedCode([&] { ES_write_hatching(occ->askTag(), 22, hatch); }), ES_ERR_NOT_PROTOTYPE_FACE);
  }
  MACH__checking_level = 1;
  int kind = 0;
  double values[4];
  EXPECT_EQ(ES_read_hatching(face, &kind, values), 0) << "the prototype is untouched";
  EXPECT_EQ(QX_read_hatching(KernelFace(0), &kind, values), 0);
}

TEST_F(SolidColorsTest, ResetWritesTheFacesDataToItsKernelFace) {
  const unsigned int face = block_.faces[0];
  const int counts[2] = {4, 2};
  ES_write_grid_counts(face, counts);
  // Removing the kernel hatching leaves the record with 4 by 2 and the kernel face with nothing,
  // so the reset has to rebuild it from the record.
  QX_remove_hatching(KernelFace(0));
  ES_write_translucency(face, 35);
  ES_write_face_color(face, 186);
  EXPECT_EQ(ES_reset_display_attribs(face), 1);
  int kind = 0;
  double values[4] = {0, 0, 0, 0};
  EXPECT_EQ(QX_read_hatching(KernelFace(0), &kind, values), 1);
  int translucency = 0;
  ASSERT_TRUE(QX_get_translucency(KernelFace(0), &translucency));
  EXPECT_EQ(translucency, 35);
  int colour = 0;
  ASSERT_TRUE(QX_get_color(KernelFace(0), &colour));
  EXPECT_EQ(colour, 186);

  // A face that shows its body's colour has no colour of its own on the kernel face (32767 is no
  // palette colour to look up).
  ES_write_face_color_inherit_conv(face);
  // The first reset left 186 on the kernel face, so this one must take the colour away; merely
  // skipping the inherit marker would leave 186 behind.
  EXPECT_EQ(ES_reset_display_attribs(face), 1);
  EXPECT_FALSE(QX_get_color(KernelFace(0), &colour));
}

TEST_F(SolidColorsTest, SwitchingCarriesTheOldFacesDataOver) {
  const unsigned int old_face = block_.faces[0];
  const unsigned int new_face = block_.faces[1];
  ES_write_translucency(old_face, 25);
  ES_write_face_color(old_face, 186);
  ES_set_partial_shading_with_inheritance(old_face, ES_partial_shading_on);
  ES_set_face_analysis_with_inheritance(old_face, ES_face_analysis_on);
  auto description = std::make_unique<SH_texture_s>();
  std::snprintf(description->name, sizeof description->name, "%s", "grain");
  tag_t texture = NULL_TAG;
  MATTEX_create_texture(description.get(), &texture);
  ES_link_texture(old_face, texture);
  // The new face has counts and the old one has none, so the switch must overwrite 4 by 4 instead
  // of leaving it alone.
  const int four[2] = {4, 4};
  ES_write_grid_counts(new_face, four);

  ES_switch_face_attributes(old_face, new_face);
  // Starting at -1 shows that the zeros below come from the read.
  int counts[2] = {-1, -1};
  ASSERT_EQ(ES_read_grid_counts(new_face, counts), 1);
  EXPECT_EQ(counts[0], 0) << "counts of 0 clear the new face's";
  EXPECT_EQ(counts[1], 0);
  int translucency = 0;
  ES_read_translucency(new_face, &translucency);
  EXPECT_EQ(translucency, 25);
  EXPECT_EQ(Item(new_face, RM_DISPLAY_ITEM_COLOUR), 186);
  EXPECT_EQ(ES_ask_partial_shading_with_inheritance(new_face), ES_partial_shading_on);
  EXPECT_EQ(ES_ask_face_analysis_with_inheritance(new_face), ES_face_analysis_on);
  int n = 0;
  tag_t* textures = nullptr;
  ES_read_object_texture_of_all_render_types(new_face, &n, &textures);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(textures[0], texture);
  // The caller owns the returned array and frees it after the last use.
  SM_free(textures);

  // A sleeping old face gives the grid counts the associativity kept.
  const unsigned int asleep = block_.faces[2];
  const int kept[2] = {5, 6};
  // The counts have to be kept before the switch: 5 by 6 then replaces the 0 by 0 that the first
  // switch left on the new face.
  ASSO_keep_old_grid_counts(asleep, kept);
  RM_set_sleep_state(asleep, true);
  ES_switch_face_attributes(asleep, new_face);
  ASSERT_EQ(ES_read_grid_counts(new_face, counts), 1);
  EXPECT_EQ(counts[0], 5);
  EXPECT_EQ(counts[1], 6);
  RM_set_sleep_state(asleep, false);
  // The kept counts live outside the fixture, so they are dropped here before another test can
  // meet them.
  ASSO__reset_old_grid_counts();
}

}  // namespace
