// Attribute definitions and attributes: system definitions, fields of each type, one-per-owner
// classes, owners, and attributes following their owners through modelling.
#include <string>

#include "memory_frustrum.h"

namespace {

// The tag starts at -1, which no check here accepts, so a lookup that never writes its result
// cannot pass for the 0 that an unknown name yields.
int find_def(const char* name) {
  int def = -1;
  EXPECT_EQ(QW_ATTDEF_find(name, &def), 0);
  return def;
}

// Takes both lists by value because the record holds plain pointers into them; they stay alive
// until the create call has returned. A failure is only recorded, since the fatal ASSERT macros
// need a function returning void, and the caller then gets whatever tag was written, initially 0.
int define(const char* name, int cls, std::vector<int> owners, std::vector<int> fields) {
  QW_ATTDEF_sf_s sf;
  sf.name = name;
  sf.attdef_class = cls;
  sf.n_owner_types = static_cast<int>(owners.size());
  sf.owner_types = owners.data();
  sf.n_fields = static_cast<int>(fields.size());
  sf.field_types = fields.data();
  int def = 0;
  EXPECT_EQ(QW_ATTDEF_create(&sf, &def), 0);
  return def;
}

TEST_F(KernelTest, SystemDefinitionsAreKnownFromTheStart) {
  for (const char* name : {"KDL/ZOVA_COLOUR", "KDL/ZOVA_COLOUR_2", "KDL/ZOVA_TRANSLUCENCY", "KDL/ZOVA_TRANSLUCENCY_2",
                           "KDL/ZOVA_NAME", "KDL/ZOVA_UNAME", "KDL/ZOVA_INVISIBLE", "KDL/ZOVA_DELETED_FACES"}) {
    EXPECT_GT(find_def(name), 0) << name;
  }
  // An unknown name is not an error: the call inside find_def still has to return 0, and the tag
  // comes back as 0.
  EXPECT_EQ(find_def("TRANSLATOR/DRAW_STYLE"), 0);
  char* name = nullptr;
  int cls = 0, n = 0;
  int* fields = nullptr;
  ASSERT_EQ(QW_ATTDEF_ask(find_def("KDL/ZOVA_NAME"), &name, &cls, &n, &fields), 0);
  EXPECT_STREQ(name, "KDL/ZOVA_NAME");
  EXPECT_EQ(cls, QW_ATTDEF_class_01_c);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(fields[0], QW_ATTRIB_field_string_c);
  // The name and the field list are handed over by the query, so the caller releases both.
  QW_MEMORY_free(name);
  QW_MEMORY_free(fields);
}

TEST_F(KernelTest, FieldsRoundTripByType) {
  // The order of this list gives the field numbers used below: 0 integer, 1 real, 2 string, 3
  // ustring, 4 vector.
  int def = define("body_id", QW_ATTDEF_class_01_c, {QW_CLASS_body},
                   {QW_ATTRIB_field_integer_c, QW_ATTRIB_field_real_c, QW_ATTRIB_field_string_c,
                    QW_ATTRIB_field_ustring_c, QW_ATTRIB_field_vector_c});
  int body = block(0.1, 0.1, 0.1);
  int attrib = 0;
  ASSERT_EQ(QW_ATTRIB_create_empty(body, def, &attrib), 0);
  // A numeric field holds a run of values, not just one, so two go into each of the integer and
  // real fields.
  const int ints[] = {7, -3};
  const double reals[] = {0.25, 1e300};
  const double vector[] = {1, 2, 3};
  ASSERT_EQ(QW_ATTRIB_set_ints(attrib, 0, 2, ints), 0);
  ASSERT_EQ(QW_ATTRIB_set_doubles(attrib, 1, 2, reals), 0);
  ASSERT_EQ(QW_ATTRIB_set_string(attrib, 2, "Kg/Cu M "), 0);
  // The literal is split before the final e because a hex escape takes in every hex digit that
  // follows, and e is one.
  ASSERT_EQ(QW_ATTRIB_set_ustring(attrib, 3,
                                  "Gr\xc3\xbc\xc3\x9f"
                                  "e"),
            0);
  ASSERT_EQ(QW_ATTRIB_set_doubles(attrib, 4, 3, vector), 0);
  EXPECT_EQ(QW_ATTRIB_set_doubles(attrib, 4, 2, vector), QW_ERROR_bad_value) << "vectors come in threes";
  // Field 1 exists but holds reals, and field 5 is one past the last, 4; both give the same error.
  EXPECT_EQ(QW_ATTRIB_set_ints(attrib, 1, 2, ints), QW_ERROR_bad_field);
  EXPECT_EQ(QW_ATTRIB_set_ints(attrib, 5, 2, ints), QW_ERROR_bad_field);

  int n = 0;
  int* got_ints = nullptr;
  ASSERT_EQ(QW_ATTRIB_ask_ints(attrib, 0, &n, &got_ints), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(got_ints[1], -3);
  QW_MEMORY_free(got_ints);
  double* got_reals = nullptr;
  ASSERT_EQ(QW_ATTRIB_ask_doubles(attrib, 1, &n, &got_reals), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(got_reals[1], 1e300);
  QW_MEMORY_free(got_reals);
  double nth = 0;
  ASSERT_EQ(QW_ATTRIB_ask_nth_double(attrib, 1, 0, &nth), 0);
  EXPECT_EQ(nth, 0.25);
  // Two reals were stored, so valid indices are 0 and 1, and 2 is the first one refused.
  EXPECT_EQ(QW_ATTRIB_ask_nth_double(attrib, 1, 2, &nth), QW_ERROR_bad_index);
  char* text = nullptr;
  ASSERT_EQ(QW_ATTRIB_ask_string(attrib, 2, &text), 0);
  // The trailing blank has to survive, so the text must come back untrimmed.
  EXPECT_STREQ(text, "Kg/Cu M ");
  QW_MEMORY_free(text);
  ASSERT_EQ(QW_ATTRIB_ask_ustring(attrib, 3, &text), 0);
  EXPECT_STREQ(text,
               "Gr\xc3\xbc\xc3\x9f"
               "e");
  QW_MEMORY_free(text);
  int owner = 0, attdef = 0;
  ASSERT_EQ(QW_ATTRIB_ask_owner(attrib, &owner), 0);
  ASSERT_EQ(QW_ATTRIB_ask_attdef(attrib, &attdef), 0);
  EXPECT_EQ(owner, body);
  EXPECT_EQ(attdef, def);
}

// Contrasts a definition that allows one attribute per owner with one that allows several on the
// same body, then counts and deletes them. The later totals depend on every attribute made earlier
// in the test.
TEST_F(KernelTest, OnePerOwnerClassesAndOwnerRules) {
  int colour = find_def("KDL/ZOVA_COLOUR");
  int deleted = find_def("KDL/ZOVA_DELETED_FACES");
  int body = block(0.1, 0.1, 0.1);
  int face = list(QW_BODY_ask_faces, body)[0];
  // Starting second at -1 shows that the refused create overwrites its result with 0.
  int first = 0, second = -1;
  ASSERT_EQ(QW_ATTRIB_create_empty(face, colour, &first), 0);
  EXPECT_EQ(QW_ATTRIB_create_empty(face, colour, &second), QW_ERROR_attrib_exists);
  EXPECT_EQ(second, 0);
  int found = 0;
  ASSERT_EQ(QW_ENTITY_ask_first_attrib(face, colour, &found), 0);
  EXPECT_EQ(found, first);
  ASSERT_EQ(QW_ENTITY_ask_first_attrib(body, colour, &found), 0);
  EXPECT_EQ(found, 0) << "none is not a failure";

  int a = 0, b = 0;
  ASSERT_EQ(QW_ATTRIB_create_empty(body, deleted, &a), 0);
  ASSERT_EQ(QW_ATTRIB_create_empty(body, deleted, &b), 0);
  // Passing 0 as the definition lists attributes of every definition, here in order of creation.
  // The lambda fixes that extra argument so the call fits the shape list expects.
  EXPECT_EQ(list([](int e, int* n, int** t) { return QW_ENTITY_ask_attribs(e, 0, n, t); }, body),
            (std::vector<int>{a, b}));
  int none = 0;
  EXPECT_EQ(QW_ATTRIB_create_empty(face, deleted, &none), QW_ERROR_bad_owner);
  int surf = 0, on_surf = 0;
  ASSERT_EQ(QW_FACE_ask_surf(face, &surf), 0);
  ASSERT_EQ(QW_ATTRIB_create_empty(surf, colour, &on_surf), 0);

  // Asking the part reaches beyond the body itself: two attributes on the body, one on the face
  // and one on the face's surface make 4. Restricted to colour, the face and surface ones remain,
  // making 2.
  std::vector<int> everything = list([](int e, int* n, int** t) { return QW_PART_ask_all_attribs(e, 0, n, t); }, body);
  EXPECT_EQ(everything.size(), 4u);
  std::vector<int> colours =
      list([colour](int e, int* n, int** t) { return QW_PART_ask_all_attribs(e, colour, n, t); }, body);
  EXPECT_EQ(colours.size(), 2u);

  int removed = 0;
  ASSERT_EQ(QW_ENTITY_delete_attribs(body, deleted, &removed), 0);
  EXPECT_EQ(removed, 2);
  // Starts true so that the false below must have been written by the call.
  QW_LOGICAL_t is = 1;
  QW_ENTITY_is(a, &is);
  EXPECT_FALSE(is);
  ASSERT_EQ(QW_ENTITY_delete(1, &first), 0);
  ASSERT_EQ(QW_ATTRIB_create_empty(face, colour, &second), 0) << "the face has none again";
}

TEST_F(KernelTest, DefinitionsAreUniqueByName) {
  int def = define("my/attr", QW_ATTDEF_class_06_c, {QW_CLASS_topol}, {QW_ATTRIB_field_integer_c});
  // Repeating an identical definition succeeds and returns the existing tag; only a differing one
  // under the same name, as below, is refused.
  EXPECT_EQ(define("my/attr", QW_ATTDEF_class_06_c, {QW_CLASS_topol}, {QW_ATTRIB_field_integer_c}), def);
  QW_ATTDEF_sf_s other;
  other.name = "my/attr";
  other.attdef_class = QW_ATTDEF_class_06_c;
  int owner = QW_CLASS_body, field = QW_ATTRIB_field_real_c;
  other.n_owner_types = 1;
  other.owner_types = &owner;
  other.n_fields = 1;
  other.field_types = &field;
  int tag = -1;
  EXPECT_EQ(QW_ATTDEF_create(&other, &tag), QW_ERROR_attdef_exists);
  other.name = "";
  EXPECT_EQ(QW_ATTDEF_create(&other, &tag), QW_ERROR_bad_value);
  int edge = list(QW_BODY_ask_edges, block(0.1, 0.1, 0.1))[0], attrib = 0;
  EXPECT_EQ(QW_ATTRIB_create_empty(edge, def, &attrib), 0) << "topol owners take edges";
}

TEST_F(KernelTest, AttributesFollowTheirOwnersThroughModelling) {
  int def = define("mark", QW_ATTDEF_class_01_c, {QW_CLASS_face, QW_CLASS_body}, {QW_ATTRIB_field_integer_c});
  int body = block(0.2, 0.2, 0.2);
  int on_body = 0;
  ASSERT_EQ(QW_ATTRIB_create_empty(body, def, &on_body), 0);
  std::vector<int> faces = list(QW_BODY_ask_faces, body);
  std::vector<int> attribs;
  for (size_t i = 0; i < faces.size(); ++i) {
    int a = 0;
    ASSERT_EQ(QW_ATTRIB_create_empty(faces[i], def, &a), 0);
    // Each face's attribute stores the face's index, so the check after the cut can tell whether a
    // surviving face still has its own attribute and not a neighbour's.
    int value = static_cast<int>(i);
    ASSERT_EQ(QW_ATTRIB_set_ints(a, 0, 1, &value), 0);
    attribs.push_back(a);
  }
  // A half-space cut removes the top face and keeps the rest.
  int cutter = block(0.4, 0.4, 0.4, 0, 0, 0.1);
  // The cutter starts at height 0.1 and is wider than the 0.2 block, so it takes the whole upper
  // half. The bottom and four shortened sides keep their tags, which gives the 5 survivors counted
  // below.
  QW_BODY_boolean_o_s options;
  options.function = QW_boolean_subtract_c;
  ASSERT_EQ(QW_BODY_boolean(body, 1, &cutter, &options, nullptr, nullptr), 0);
  int survivors = 0;
  for (size_t i = 0; i < faces.size(); ++i) {
    QW_LOGICAL_t face_alive = 0, attrib_alive = 0;
    QW_ENTITY_is(faces[i], &face_alive);
    QW_ENTITY_is(attribs[i], &attrib_alive);
    // An attribute lives exactly as long as its face, so the removed top face must take its
    // attribute with it.
    EXPECT_EQ(face_alive, attrib_alive);
    if (!face_alive) continue;
    ++survivors;
    int found = 0, value = -1;
    ASSERT_EQ(QW_ENTITY_ask_first_attrib(faces[i], def, &found), 0);
    ASSERT_EQ(QW_ATTRIB_ask_nth_int(found, 0, 0, &value), 0);
    EXPECT_EQ(value, static_cast<int>(i));
  }
  EXPECT_EQ(survivors, 5);
  QW_LOGICAL_t is = 0;
  QW_ENTITY_is(on_body, &is);
  EXPECT_TRUE(is);
  int copy = 0;
  ASSERT_EQ(QW_ENTITY_copy(body, &copy), 0);
  // The copy carries one attribute for each of the 5 surviving faces plus the body's own, 6 in
  // all; the face made by the cut adds none.
  EXPECT_EQ(list([def](int e, int* n, int** t) { return QW_PART_ask_all_attribs(e, def, n, t); }, copy).size(),
            static_cast<size_t>(survivors + 1));
}

}  // namespace
