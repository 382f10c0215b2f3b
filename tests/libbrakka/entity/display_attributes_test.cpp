// Display data as kernel attributes: colour, translucency and name attributes with their two
// definitions and conversions, draw styles, the hatching attribute and the parameter grid, the
// legacy token attributes, and the display data of a block carried through a saved part and taken
// back onto its host body and faces.
#include <es_density.h>
#include <es_grid_counts.h>
#include <es_solid_colors.h>
#include <es_translucency.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qx_att.h>
#include <gemkor_session.h>
#include <kernel/kernel_session.h>
#include <kora/attr_display.h>
#include <kora/error.h>
#include <kora/legacy_commons.h>
#include <kora/obj_names.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/part_structure.h>
#include <kora/qk_board.h>
#include <kora/rm_records.h>
#include <kora/syslog.h>
#include <kora/ustring.h>
#include <qx_display_attributes.h>
#include <qx_table.h>
#include <support/solids_fixture.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using solids_fixture::SolidEntities;

// Runs the call and gives the code of the Kora exception it raised, or 0 when it returned
// normally. An exception of another type is not caught and fails the test.
int RaisedCode(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const Kora::Error::Exception& error) {
    return error.askCode();
  }
  return 0;
}

// Searches the whole log, so a test has to clear it before the step it checks, or an older entry
// could satisfy the search.
bool LogHas(const std::string& text) { return SYSLOG_ask_contents().find(text) != std::string::npos; }

// ASSERT macros need a function that returns void, so a failed lookup is only recorded here and
// the caller goes on with the tag it got.
int Definition(const char* name) {
  int attdef = 0;
  EXPECT_EQ(QW_ATTDEF_find(name, &attdef), 0);
  return attdef;
}

// An attribute of the definition on the entity with the doubles in field 0.
void PlantDoubles(int entity, const char* definition, std::vector<double> values) {
  // The attribute is written through the kernel directly, which lets a test plant shapes the QX
  // setters do not produce, such as a colour of two values.
  int attrib = 0;
  ASSERT_EQ(QW_ATTRIB_create_empty(entity, Definition(definition), &attrib), 0);
  ASSERT_EQ(QW_ATTRIB_set_doubles(attrib, 0, static_cast<int>(values.size()), values.data()), 0);
}

int CountAttribs(int entity, int attdef) {
  int n = 0;
  int* attribs = nullptr;
  EXPECT_EQ(QW_ENTITY_ask_attribs(entity, attdef, &n, &attribs), 0);
  // The kernel allocates the array for the caller. Only the count is wanted, so it is released at
  // once.
  QW_MEMORY_free(attribs);
  return n;
}

// Gives each test a fresh block with both sides at hand: the kernel body and its faces, and the
// host body and faces made for them in block_.
class DisplayAttributesTest : public solids_fixture::SolidsTest {
 protected:
  void SetUp() override {
    SolidsTest::SetUp();
    block_ = MakeSolids(MakeBlock(), 1);
  }
  // Gives the kernel face at this index. The tests pair it with block_.faces of the same index, so
  // both lists have to run in the same order.
  int Face(int i) const { return KernelFaces(block_.kernel_body)[static_cast<size_t>(i)]; }
  SolidEntities block_;
};

TEST_F(DisplayAttributesTest, TranslucencyConvertsBetweenFractionAndPercentage) {
  const int face = Face(0);
  struct Case {
    int percentage;
    double stored;
    int read_back;
    const char* report;  // the assertion reported, or null
  };
  // Percentage 29 is stored as 0.29, and 0.29 * 100 is 28.999999999999996 in double arithmetic, so
  // cutting off the fraction reads back 28. Values outside 0 to 100 are clamped before they are
  // stored and leave a report in the log.
  const Case cases[] = {
      {29, 0.29, 28, nullptr},  // truncated, never rounded
      {100, 1.0, 100, nullptr}, {0, 0.0, 0, nullptr}, {150, 1.0, 100, "value > 100"}, {-5, 0.0, 0, "value < 0"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that a report found below was made by this case and not by the one
    // before.
    SYSLOG_clear();
    ASSERT_TRUE(QX_set_translucency(face, c.percentage, true)) << c.percentage;
    double fraction = -1;
    // The type of the output pointer selects the reading: a double receives the stored fraction,
    // an int the percentage.
    ASSERT_TRUE(QX_get_translucency(face, &fraction));
    EXPECT_EQ(fraction, c.stored) << c.percentage;
    int percentage = -1;
    ASSERT_TRUE(QX_get_translucency(face, &percentage));
    EXPECT_EQ(percentage, c.read_back) << c.percentage;
    if (c.report != nullptr) {
      EXPECT_TRUE(LogHas(c.report)) << c.percentage;
    }
  }
  // The conversion clamps by itself too, which covers fractions that did not pass through the
  // setter: 1.5 gives 100 and -0.1 gives 0.
  EXPECT_EQ(QX_translucency_fraction_to_percentage(1.5), 100);
  EXPECT_EQ(QX_translucency_fraction_to_percentage(-0.1), 0);
  EXPECT_TRUE(LogHas("value < 0.0"));

  int untouched = 77;
  EXPECT_FALSE(QX_get_translucency(Face(1), &untouched));
  EXPECT_EQ(untouched, 77) << "stored only when found";
}

TEST_F(DisplayAttributesTest, ColourAttributesAndTheirSecondDefinition) {
  const int face = Face(0);
  ASSERT_TRUE(QX_set_color(face, 186, true));
  int colour = 0;
  ASSERT_TRUE(QX_get_color(face, &colour));
  EXPECT_EQ(colour, 186);
  // With overwrite false the call still reports success although it changes nothing, so the result
  // does not tell whether this colour was stored.
  ASSERT_TRUE(QX_set_color(face, 6, false));
  ASSERT_TRUE(QX_get_color(face, &colour));
  EXPECT_EQ(colour, 186) << "an existing colour is kept without overwrite";
  ASSERT_TRUE(QX_set_color(face, 6, true));
  ASSERT_TRUE(QX_get_color(face, &colour));
  EXPECT_EQ(colour, 6);
  // The result says whether there was a colour to delete, hence true first and false on the
  // repeat.
  EXPECT_TRUE(QX_delete_color(face));
  EXPECT_FALSE(QX_delete_color(face));
  EXPECT_FALSE(QX_get_color(face, &colour));

  // A colour kept only under the second definition is found there; a colour of the wrong count is
  // no colour, with a report.
  PlantDoubles(Face(1), "KDL/ZOVA_COLOUR_2", {0.0, 0.0, 1.0});
  double rgb[3] = {0, 0, 0};
  ASSERT_TRUE(QX_get_color(Face(1), rgb));
  EXPECT_EQ(rgb[2], 1.0);
  // A colour needs three values. The planted attribute has two, so the reader has to reject it
  // instead of reading past its end.
  PlantDoubles(Face(2), "KDL/ZOVA_COLOUR", {0.5, 0.5});
  SYSLOG_clear();
  EXPECT_FALSE(QX_get_color(Face(2), rgb));
  EXPECT_TRUE(LogHas("Assertion failed: n_values == 3"));

  // Without a colour attribute the body colour of the utility library answers.
  ASSERT_EQ(QX_ATT_set_body_color(block_.kernel_body, 40), 0);
  ASSERT_TRUE(QX_get_color(block_.kernel_body, &colour));
  EXPECT_EQ(colour, 40);
  // A null output only asks whether there is a colour. The cast picks the int overload, since a
  // bare null would fit the double one equally well.
  EXPECT_TRUE(QX_get_color(block_.kernel_body, static_cast<int*>(nullptr)));
}

TEST_F(DisplayAttributesTest, NamesGoToTheAsciiOrTheUnicodeDefinition) {
  const int body = block_.kernel_body;
  const int ascii = Definition("KDL/ZOVA_NAME");
  const int unicode = Definition("KDL/ZOVA_UNAME");
  Kora::UString name("stale");
  EXPECT_FALSE(QX_get_name(body, &name));
  EXPECT_TRUE(name.empty()) << "cleared when there is none";

  // The last argument asks for the ASCII definition, and it is honoured because the name is pure
  // ASCII.
  ASSERT_TRUE(QX_set_name(body, Kora::UString("BRACKET"), true));
  EXPECT_EQ(CountAttribs(body, ascii), 1);
  EXPECT_EQ(CountAttribs(body, unicode), 0);
  ASSERT_TRUE(QX_get_name(body, &name));
  EXPECT_EQ(name.str(), "BRACKET");

  const Kora::UString umlaut("Gr\xc3\xbc\xc3\x9f");
  ASSERT_TRUE(QX_set_name(body, umlaut, true)) << "non-ASCII goes to the Unicode definition whatever the flag";
  EXPECT_EQ(CountAttribs(body, ascii), 0) << "the earlier ASCII name went";
  EXPECT_EQ(CountAttribs(body, unicode), 1);
  ASSERT_TRUE(QX_get_name(body, &name));
  EXPECT_EQ(name, umlaut);

  // Without the flag, an ASCII name does not move back to the ASCII definition, so the count under
  // the Unicode one stays at 1.
  ASSERT_TRUE(QX_set_name(body, Kora::UString("PLATE")));
  EXPECT_EQ(CountAttribs(body, unicode), 1) << "the existing attribute is reused";
  ASSERT_TRUE(QX_get_name(body, &name));
  EXPECT_EQ(name.str(), "PLATE");
  EXPECT_TRUE(QX_delete_name(body));
  EXPECT_FALSE(QX_delete_name(body));
  // A null output is accepted here as well and only asks whether a name exists.
  EXPECT_FALSE(QX_get_name(body, nullptr));

  // The export writes ASCII names to the ASCII definition only when asked through the environment.
  unsetenv("QKII_EXPORT_ZOVA_NAME_ATTRIBUTE");
  // The variable was removed first, so a value inherited from the surrounding environment cannot
  // decide the outcome.
  ASSERT_TRUE(QX_set_name_for_export(body, Kora::UString("BRACKET")));
  EXPECT_EQ(CountAttribs(body, unicode), 1);
  // The value is empty on purpose: the presence of the variable counts, not its content.
  setenv("QKII_EXPORT_ZOVA_NAME_ATTRIBUTE", "", 1);
  ASSERT_TRUE(QX_set_name_for_export(body, Kora::UString("BRACKET")));
  EXPECT_EQ(CountAttribs(body, ascii), 1);
  EXPECT_EQ(CountAttribs(body, unicode), 0);
  // The environment belongs to the whole process, so the variable is removed again for the tests
  // that follow.
  unsetenv("QKII_EXPORT_ZOVA_NAME_ATTRIBUTE");
}

TEST_F(DisplayAttributesTest, DrawStylesThroughTheHostTables) {
  const int edge = KernelEdges(block_.kernel_body)[0];
  // The outputs start with values that can be recognised afterwards, which shows that a failed
  // read leaves them as they were.
  RM_object_width_e_t width = RM_OBJECT_WIDTH_THIN;
  RM_object_line_font_e_t font = RM_OBJECT_FONT_ORIGINAL;
  POINT_marker_t marker = POINT_MARKER_SQUARE;
  EXPECT_FALSE(QX_get_draw_style_for_curve(edge, &width, &font)) << "no definition in the session";
  EXPECT_FALSE(QX_get_draw_style_for_point(edge, &width, &marker));
  EXPECT_EQ(width, RM_OBJECT_WIDTH_THIN) << "outputs left alone";
  EXPECT_EQ(font, RM_OBJECT_FONT_ORIGINAL);
  EXPECT_EQ(marker, POINT_MARKER_SQUARE);

  const int owners[] = {QW_CLASS_topol, QW_CLASS_geom};
  const int fields[] = {QW_ATTRIB_field_string_c, QW_ATTRIB_field_real_c};
  // Field 0 holds the name of the line font and field 1 the width. The structure only points to
  // the arrays above, so they have to stay alive until the definition is created.
  QW_ATTDEF_sf_s sf;
  sf.name = "TRANSLATOR/DRAW_STYLE";
  sf.n_owner_types = 2;
  sf.owner_types = owners;
  sf.n_fields = 2;
  sf.field_types = fields;
  int attdef = 0;
  ASSERT_EQ(QW_ATTDEF_create(&sf, &attdef), 0);
  int attrib = 0;
  ASSERT_EQ(QW_ATTRIB_create_empty(edge, attdef, &attrib), 0);
  ASSERT_EQ(QW_ATTRIB_set_string(attrib, 0, "center_dashed"), 0);
  const double one_mm = 1.0;
  ASSERT_EQ(QW_ATTRIB_set_doubles(attrib, 1, 1, &one_mm), 0);
  // The reads above already failed for want of this definition. Had that miss been remembered for
  // good, this read would fail too.
  ASSERT_TRUE(QX_get_draw_style_for_curve(edge, &width, &font)) << "the definition made later is found";
  EXPECT_EQ(font, RM_OBJECT_FONT_CENTERLINE);
  EXPECT_EQ(width, RM_OBJECT_WIDTH_5);

  struct WidthCase {
    double width;
    RM_object_width_e_t expected;
  };
  // Two pairs sit on either side of a threshold: 0.3685 still gives the first width and 0.3686 the
  // second, 3.9685 the eighth and 3.9686 the ninth. Negative and very large widths end at the
  // first and the last.
  for (const WidthCase& c :
       {WidthCase{-1.0, RM_OBJECT_WIDTH_1}, WidthCase{0.0, RM_OBJECT_WIDTH_1}, WidthCase{0.3686, RM_OBJECT_WIDTH_2},
        WidthCase{0.3685, RM_OBJECT_WIDTH_1}, WidthCase{3.9685, RM_OBJECT_WIDTH_8},
        WidthCase{3.9686, RM_OBJECT_WIDTH_9}, WidthCase{50.0, RM_OBJECT_WIDTH_9}}) {
    EXPECT_EQ(QX_width_of_draw_style(c.width), c.expected) << c.width;
  }
  SYSLOG_clear();
  // An unknown font name falls back to the invisible font and is reported, while an unknown marker
  // name below gives no marker.
  EXPECT_EQ(QX_line_font_of_name("wavy"), RM_OBJECT_FONT_INVISIBLE);
  EXPECT_TRUE(LogHas("Unrecognized line font string: \"wavy\""));
  EXPECT_EQ(QX_line_font_of_name("line_font_11"), RM_OBJECT_FONT_ELEVEN);
  EXPECT_EQ(QX_point_marker_of_name("cross"), POINT_MARKER_CROSS);
  EXPECT_EQ(QX_point_marker_of_name("Cross"), POINT_MARKER_NONE) << "compared exactly";

  EXPECT_FALSE(QX_is_invisible(edge));
  int invisible = 0;
  // No field is filled in: the mere presence of the attribute makes the entity invisible.
  ASSERT_EQ(QW_ATTRIB_create_empty(edge, Definition("KDL/ZOVA_INVISIBLE"), &invisible), 0);
  EXPECT_TRUE(QX_is_invisible(edge));
}

TEST_F(DisplayAttributesTest, HatchingAttributeAndParameterGrid) {
  const int face = Face(0);
  // Filled as low u, high u, low v, high v. The expected spacings below are derived from these
  // differences.
  double ranges[4] = {0, 0, 0, 0};
  int ifail = 0;
  KI_enpben(&face, ranges, &ifail);
  ASSERT_EQ(ifail, 0);
  const double u_range = ranges[1] - ranges[0];

  int kind = 0;
  double values[4] = {-1, -1, -1, -1};
  const int none[2] = {0, 0};
  // No grid lines in a direction are written as spacing 0, not as the full range.
  QX_grid_to_hatching(face, none, &kind, values);
  EXPECT_EQ(kind, 22);
  for (double v : values) EXPECT_EQ(v, 0.0);
  // The spacing is the range divided by the count plus one, so a count of 1 halves the v range.
  // For INT_MAX the addition has to be done in floating point, because as an int it would
  // overflow.
  const int huge[2] = {INT_MAX, 1};
  QX_grid_to_hatching(face, huge, &kind, values);
  EXPECT_GT(values[0], 0.0) << "no overflow into a negative spacing";
  EXPECT_DOUBLE_EQ(values[1], (ranges[3] - ranges[2]) / 2);

  // A u spacing of 0.4 of the range gives n = 2.5, rounded away from zero to 3: 2 grid lines.
  const double spacing[4] = {u_range / 2.5, 0.0, 0, 0};
  int counts[2] = {-1, -1};
  QX_hatching_to_grid(face, 22, spacing, counts);
  EXPECT_EQ(counts[0], 2);
  // A spacing of 0 has to be caught before the range is divided by it, and it counts as no lines.
  EXPECT_EQ(counts[1], 0) << "a spacing within the tolerance";
  QX_hatching_to_grid(face, 5, spacing, counts);
  EXPECT_EQ(counts[0], 0) << "only the parameter grid has counts";

  EXPECT_EQ(QX_read_hatching(face, &kind, values), 0);
  // The flag is cleared by hand to prove that the write below sets it.
  acom.word(ACOM_EVER_ANY_HATCHING) = 0;
  const double first[4] = {0.01, 0.02, 0, 0};
  QX_write_hatching(face, 22, first);
  EXPECT_TRUE(ACOM_ask_ever_any_hatching());
  ASSERT_EQ(QX_read_hatching(face, &kind, values), 1);
  EXPECT_EQ(kind, 22);
  EXPECT_EQ(values[1], 0.02);
  int attrib = 0;
  // The attribute's tag is kept, so that the next write can be shown to leave the same attribute
  // in place.
  ASSERT_EQ(QW_ENTITY_ask_first_attrib(face, QX_read_attribute_tag(8003), &attrib), 0);

  // Equal values leave the attribute as it is, and the flag is still set.
  acom.word(ACOM_EVER_ANY_HATCHING) = 0;
  QX_write_hatching(face, 22, first);
  EXPECT_TRUE(ACOM_ask_ever_any_hatching());
  int same = 0;
  ASSERT_EQ(QW_ENTITY_ask_first_attrib(face, QX_read_attribute_tag(8003), &same), 0);
  // An unchanged tag means that the attribute was neither deleted nor made anew for equal values.
  EXPECT_EQ(same, attrib);
  const double second[4] = {0.03, 0.02, 0, 0};
  // The kind and one spacing both change here, and the read has to give the new ones from a single
  // attribute.
  QX_write_hatching(face, 3, second);
  ASSERT_EQ(QX_read_hatching(face, &kind, values), 1);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(values[0], 0.03);

  // A malformed attribute (three values) is replaced, not left to block every later write.
  const int other = Face(1);
  int bad = 0;
  // Planted through the kernel, since QX_write_hatching writes four values and would not produce
  // this shape.
  ASSERT_EQ(QW_ATTRIB_create_empty(other, QX_read_attribute_tag(8003), &bad), 0);
  const double three[3] = {1, 2, 3};
  ASSERT_EQ(QW_ATTRIB_set_doubles(bad, 0, 3, three), 0);
  QX_write_hatching(other, 22, first);
  ASSERT_EQ(QX_read_hatching(other, &kind, values), 1);
  EXPECT_EQ(values[0], 0.01);

  QX_remove_hatching(face);
  EXPECT_EQ(QX_read_hatching(face, &kind, values), 0);
  // The token lookup raises an internal error for a number it does not know, instead of returning
  // a zero tag that later kernel calls would be given.
  EXPECT_EQ(RaisedCode([] { QX_read_attribute_tag(8005); }), ERROR_CODE_INTERNAL);
}

TEST_F(DisplayAttributesTest, HatchingOntoTheHostFaceOnlyWithValidValues) {
  const double valid[4] = {0.01, 0.02, 0, 0};
  QX_write_hatching(Face(0), 22, valid);
  // The kernel face is the source and the host face the target.
  ASSERT_TRUE(QX_update_hatching(Face(0), block_.faces[0]));
  int kind = 0;
  double values[4] = {0, 0, 0, 0};
  ASSERT_EQ(ES_read_hatching(block_.faces[0], &kind, values), 1);
  EXPECT_EQ(values[0], 0.01);

  // One value that is not a number is enough to refuse the whole hatching. The values are checked
  // before anything is written, so the host face does not end up with the valid first spacing
  // alone.
  const double invalid[4] = {0.01, std::nan(""), 0, 0};
  QX_write_hatching(Face(1), 22, invalid);
  SYSLOG_clear();
  EXPECT_FALSE(QX_update_hatching(Face(1), block_.faces[1]));
  EXPECT_TRUE(LogHas("has invalid real hatch value"));
  EXPECT_EQ(ES_read_hatching(block_.faces[1], &kind, values), 0) << "nothing written";
  EXPECT_FALSE(QX_update_hatching(Face(2), block_.faces[2])) << "no hatching";
}

TEST_F(DisplayAttributesTest, RemovingDisplayAttributesTakesTheLegacyOnesOfTheWholeBody) {
  // Creates an empty attribute for a token. The removal goes by the definition, so no values are
  // needed.
  auto plant = [](int entity, int token) {
    int attrib = 0;
    ASSERT_EQ(QW_ATTRIB_create_empty(entity, QX_read_attribute_tag(token), &attrib), 0);
  };
  plant(block_.kernel_body, 8014);
  plant(Face(0), 8014);
  plant(Face(1), 8015);
  plant(KernelEdges(block_.kernel_body)[3], 8001);
  plant(Face(2), 8013);
  const double hatch[4] = {0.01, 0.01, 0, 0};
  QX_write_hatching(Face(2), 22, hatch);
  // Entity 0 is accepted and does nothing, so a caller without a body needs no check of its own.
  QX_remove_display_attributes(0);  // nothing
  // Only the body is passed, yet the attributes planted on its faces and on one edge have to go as
  // well.
  QX_remove_display_attributes(block_.kernel_body);
  for (int token : {8014, 8015, 8001}) {
    int n = 0;
    int* attribs = nullptr;
    // This query covers the body with all its faces and edges, unlike CountAttribs, which asks a
    // single entity.
    ASSERT_EQ(QW_PART_ask_all_attribs(block_.kernel_body, QX_read_attribute_tag(token), &n, &attribs), 0);
    QW_MEMORY_free(attribs);
    EXPECT_EQ(n, 0) << token;
  }
  EXPECT_EQ(CountAttribs(Face(2), QX_read_attribute_tag(8013)), 1) << "other tokens stay";
  int kind = 0;
  double values[4];
  EXPECT_EQ(QX_read_hatching(Face(2), &kind, values), 1) << "hatching stays";

  plant(Face(3), 8014);
  // Here the removal is asked for one face, and it takes the attribute of token 8014.
  QX_remove_reflectivity(Face(3));
  EXPECT_EQ(CountAttribs(Face(3), QX_read_attribute_tag(8014)), 0);
}

TEST_F(DisplayAttributesTest, KernelBodyDataOntoItsHostBodyAndFaces) {
  const int body = block_.kernel_body;
  // The body has no colour, its first face has one, the second its own translucency; the body a
  // translucency that faces without one take, a density and a name.
  ASSERT_TRUE(QX_set_color(Face(0), 6, true));
  ASSERT_TRUE(QX_set_translucency(Face(1), 70, true));
  ASSERT_TRUE(QX_set_translucency(body, 40, true));
  ASSERT_TRUE(QX_set_name(body, Kora::UString("HOUSING")));
  ASSERT_TRUE(QX_set_name(Face(2), Kora::UString("TOP")));
  // Set on the kernel body in kilograms per cubic metre, and read below from the host body in the
  // same unit.
  ES_set_gemkor_body_density(body, 2700.0);
  int invisible = 0;
  ASSERT_EQ(QW_ATTRIB_create_empty(body, Definition("KDL/ZOVA_INVISIBLE"), &invisible), 0);

  // The counters and the log are reset right before the call, so what is checked afterwards comes
  // from this call alone.
  QK_BOARD__reset();
  AT020__reset();
  SYSLOG_clear();
  // Host body 0 leaves it to the call to find the host body that belongs to the kernel body.
  QX_set_attribute_from_qg_body(body, 0, true, true, true);
  EXPECT_EQ(QK_BOARD__ask_process_count(), 1);
  EXPECT_TRUE(LogHas("has KDL/ZOVA_INVISIBLE attribute."));

  int colour = 0;
  ES_read_solid_color(block_.body, &colour);
  // The kernel body has no colour of its own. Face 0 is the only coloured face, and its colour 6
  // goes both to the host body and to the host face.
  EXPECT_EQ(colour, 6) << "the first face's colour became the body colour";
  ES_read_face_color(block_.faces[0], &colour);
  EXPECT_EQ(colour, 6);
  int translucency = 0;
  ASSERT_EQ(ES_read_translucency(block_.faces[1], &translucency), 1);
  // Face 1 keeps its own 70, so the body's 40 fills in only where a face has no translucency.
  EXPECT_EQ(translucency, 70);
  ASSERT_EQ(ES_read_translucency(block_.faces[2], &translucency), 1);
  EXPECT_EQ(translucency, 40) << "the body's translucency as default";
  EXPECT_EQ(Kora::OM::UserObjectName::Get(OM_ask_object_of_tag(block_.body)).str(), "HOUSING");
  EXPECT_EQ(Kora::OM::UserObjectName::Get(OM_ask_object_of_tag(block_.faces[2])).str(), "TOP");
  EXPECT_EQ(AT020__ask_last_object(), block_.body);
  double density = 0, kernel_density = 0;
  int status = -1;
  const int kg_m3 = 4;
  es7013(&block_.body, &kg_m3, &density, &kernel_density, &status);
  EXPECT_EQ(density, 2700.0);

  // The same name again sets nothing.
  AT020__reset();
  // This time the host body is named by the caller. It is already called HOUSING, so the naming
  // routine must not be called again.
  QX_set_attribute_from_qg_body(body, block_.body, false, true, true);
  EXPECT_EQ(AT020__ask_call_count(), 0);
  // This cylinder exists in the kernel only. No host solid was made for it, so with host body 0
  // the lookup has nothing to find and raises an error.
  const int stray = MakeCylinder();
  ASSERT_TRUE(QX_set_color(stray, 6, true));
  EXPECT_EQ(RaisedCode([&] { QX_set_attribute_from_qg_body(stray, 0, false, true, false); }), QX_TABLE_ERR_NO_ENTRY)
      << "a kernel body without host body";
}

TEST_F(DisplayAttributesTest, DisplayDataTravelWithTheKernelBodyThroughASavedPart) {
  // Host display data, mirrored onto the kernel body and faces.
  ES_write_body_color(block_.body, 186, false);
  ES_write_face_color(block_.faces[0], 6);
  ES_write_translucency(block_.faces[1], 30);
  const int counts[2] = {3, 7};
  ES_write_grid_counts(block_.faces[2], counts);
  // Copies each host face's display data onto its kernel face. It has to run after the host writes
  // and before the save, because the kernel attributes are what is checked after loading.
  for (unsigned int face : block_.faces) ES_reset_display_attribs(face);
  ASSERT_TRUE(QX_set_color(block_.kernel_body, 186, true));
  ASSERT_TRUE(QX_set_translucency(block_.kernel_body, 0, true));
  ASSERT_TRUE(QX_set_name(block_.kernel_body, Kora::UString("HOUSING")));
  // 7.85 grams per cubic centimetre is 7850 kilograms per cubic metre, the value expected on the
  // kernel body after loading.
  ES_set_solid_density(block_.body, ES_DENSITY_G_PER_CU_CM, 7.85, false);

  const std::string file = FileName("display.prt");
  ASSERT_EQ(PART_save(part_, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  PART_close(part_);
  // The part is closed, so its tag must not stay in the fixture for later use.
  part_ = NULL_TAG;
  tag_t part = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &part), 0) << PART_FILES_ask_last_failure().message;
  unsigned int body = NULL_TAG;
  for (tag_t entity : PART_ask_entities_of_type(part, 70)) {
    // Entities of type 70 include other solid entities besides the body, so the subtype decides.
    if (RM_ask_entity_subtype(entity) == ES_SOLID_SUBTYPE_BODY) body = entity;
  }
  ASSERT_NE(body, NULL_TAG);
  const int kernel_body = ES_solid_ask_gemkor_tag(body);
  ASSERT_NE(kernel_body, 0);
  // The checks below rely on the faces coming back in their old order: index 0 had the colour, 1
  // the translucency, 2 the grid.
  const std::vector<int> kernel_faces = KernelFaces(kernel_body);

  // The kernel attributes came back with the kernel data.
  int colour = 0;
  ASSERT_TRUE(QX_get_color(kernel_body, &colour));
  EXPECT_EQ(colour, 186);
  ASSERT_TRUE(QX_get_color(kernel_faces[0], &colour));
  EXPECT_EQ(colour, 6);
  int translucency = -1;
  ASSERT_TRUE(QX_get_translucency(kernel_faces[1], &translucency));
  EXPECT_EQ(translucency, 30);
  int kind = 0;
  double values[4] = {0, 0, 0, 0};
  ASSERT_EQ(QX_read_hatching(kernel_faces[2], &kind, values), 1);
  EXPECT_EQ(kind, 22);
  int grid[2] = {0, 0};
  // Counts 3 and 7 were stored as a quarter and an eighth of the ranges. Dividing the ranges by
  // these spacings gives 4 and 8, and one less is the number of lines.
  QX_hatching_to_grid(kernel_faces[2], kind, values, grid);
  EXPECT_EQ(grid[0], 3);
  EXPECT_EQ(grid[1], 7);
  Kora::UString name;
  ASSERT_TRUE(QX_get_name(kernel_body, &name));
  EXPECT_EQ(name.str(), "HOUSING");
  double density = 0;
  ES_ask_gemkor_body_density(kernel_body, &density);
  EXPECT_NEAR(density, 7850.0, 1e-9);

  // Taken back onto host entities whose own data were lost.
  std::vector<unsigned int> faces;
  // Look gives the host entity that belongs to a kernel face, so faces runs in the same order as
  // kernel_faces.
  for (int face : kernel_faces) faces.push_back(Look(face));
  for (unsigned int face : faces) {
    // The host data are overwritten with other values first. Otherwise the checks at the end could
    // pass on what the host entities had kept from the file.
    ES_write_face_color(face, 1);
    ES_write_translucency(face, 0);
    // The grid counts are removed only where the record exists, since only the third face was
    // given any.
    if (rm503(&face, &ES_HTCHNG_KEY) > 0) rm221(&face, &ES_HTCHNG_KEY);
  }
  ES_write_body_color(body, 1, false);
  QX_set_attribute_from_qg_body(kernel_body, body, false, true, true);
  ES_read_solid_color(body, &colour);
  EXPECT_EQ(colour, 186);
  ES_read_face_color(faces[0], &colour);
  EXPECT_EQ(colour, 6);
  ASSERT_EQ(ES_read_translucency(faces[1], &translucency), 1);
  EXPECT_EQ(translucency, 30);
  int read_counts[2] = {0, 0};
  ASSERT_EQ(ES_read_grid_counts(faces[2], read_counts), 1);
  EXPECT_EQ(read_counts[0], 3);
  // The counts survived the whole way: host face, spacings on the kernel face, file, and back to
  // the host face.
  EXPECT_EQ(read_counts[1], 7);
  EXPECT_EQ(Kora::OM::UserObjectName::Get(OM_ask_object_of_tag(body)).str(), "HOUSING");
}

// A plain test without the fixture, because it starts and stops the kernel session itself.
TEST(DisplayAttributesSession, DefinitionsAreFoundAgainAfterASessionRestart) {
  // The definitions get new tags in every session; the cache must not answer the old ones.
  int saved = MACH__checking_level;
  SYS_start_gemkor_session();
  QW_AXIS2_sf_s frame{{{0, 0, 0}}, {{0, 0, 1}}, {{1, 0, 0}}};
  int first = 0;
  // Setting a colour on this block makes the first session look up the colour definition, which
  // fills the cache that the second session must not use.
  ASSERT_EQ(QW_BODY_create_solid_block(0.1, 0.1, 0.1, &frame, &first), 0);
  ASSERT_TRUE(QX_set_color(first, 6, true));
  int status = 0;
  // Ending the session also ends the life of the first block, so the second session needs a body
  // of its own.
  qxstop(&status);
  SYS_start_gemkor_session();
  int second = 0;
  ASSERT_EQ(QW_BODY_create_solid_block(0.1, 0.1, 0.1, &frame, &second), 0);
  EXPECT_TRUE(QX_set_color(second, 186, true));
  int colour = 0;
  EXPECT_TRUE(QX_get_color(second, &colour));
  EXPECT_EQ(colour, 186);
  qxstop(&status);
  MACH__checking_level = saved;
}

}  // namespace
