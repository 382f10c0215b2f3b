// Names of a part's entities filed with the part: a named body and a named parameter object keep
// their names through save and open, and the body is found by its name in the reopened part.
#include <es_parameters.h>
#include <es_solids.h>
#include <kora/obj_names.h>
#include <kora/part.h>
#include <kora/part_files.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <support/solids_fixture.h>

namespace {

class ParameterNames : public solids_fixture::SolidsTest {};

TEST_F(ParameterNames, NamedBodyAndParameterObjectKeepTheirNamesThroughSaveAndOpen) {
  const solids_fixture::SolidEntities block = MakeSolids(MakeBlock(), 1);
  const solids_fixture::SolidEntities cylinder = MakeSolids(MakeCylinder(), 2);
  tag_t parameter = NULL_TAG;
  es5350(&parameter);
  OM_set_object_name(block.body, "BLOCK");
  OM_set_object_name(parameter, "MODELLING SETTINGS");
  OM_set_object_name(cylinder.faces[0], "BLOCK");  // a face of the same name is no body

  const std::string file = FileName("named.prt");
  ASSERT_EQ(PART_save(part_, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  PART_close(part_);
  part_ = NULL_TAG;
  tag_t part = NULL_TAG;
  ASSERT_EQ(PART_open(file.c_str(), &part), 0) << PART_FILES_ask_last_failure().message;

  unsigned int* bodies = nullptr;
  int count = 0;
  ASSERT_TRUE(
      ES_solid_find_solid_entity_from_name(part, Kora::UString("BLOCK"), ES_SOLID_SUBTYPE_BODY, &bodies, &count));
  ASSERT_EQ(count, 1);
  const unsigned int body = bodies[0];
  SM_free(bodies);
  EXPECT_EQ(ES_solid_ask_body_id(body), 1);
  EXPECT_EQ(ES_solid_ask_gemkor_tag(body) != 0, true);

  const tag_t acom_object = ES_cycle_entities_by_subtype(part, 53, 20, NULL_TAG);
  ASSERT_NE(acom_object, NULL_TAG);
  EXPECT_STREQ(OM_ask_object_name(acom_object), "MODELLING SETTINGS");
  const std::vector<tag_t> named = OM_find_objects_by_name(part, Kora::UString("BLOCK"));
  ASSERT_EQ(named.size(), 2u);
  EXPECT_EQ(named[0], body) << "names come back in the order they were given";
  EXPECT_EQ(RM_ask_entity_subtype(named[1]), ES_SOLID_SUBTYPE_FACE);
}

}  // namespace
