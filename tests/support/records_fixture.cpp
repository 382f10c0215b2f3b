// Fixture of the record-manager, assembly and parameter tests.
#include "support/records_fixture.h"

#include <kora/context.h>
#include <kora/part.h>
#include <kora/undo.h>

#include <string>

namespace records_test {

// Registers two test entity classes with the object manager and gives each test a fresh part to
// make them in. The registrants are namespace-scope objects, so registration happens during static
// initialisation, before a fixture runs. SetUp then maps the test entity types to the class names
// and notes where new tags begin, and TearDown uses that tag to remove what came after it.
Kora::OM::ClassIdentifier RecordsTestEntityClassId = 0;
Kora::OM::ClassIdentifier RecordsTestDisplayableClassId = 0;
int RecordsTestDisplayable::condemn_calls = 0;

// Counts the call, then lets the base class do the actual work.
void RecordsTestDisplayable::condemn() {
  ++condemn_calls;
  Kora::RM_displayable_entity::condemn();
}

namespace {

Kora::OM::ClassRegistration Registration() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::RecordsTestEntity";
  r.class_id = &RecordsTestEntityClassId;
  r.class_number = 1;
  r.superclass = "Kora::RM_entity";
  r.schema_module = "RecordsTest";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<RecordsTestEntity>;
  r.size = [] { return sizeof(RecordsTestEntity); };
  return r;
}
Kora::OM::ClassRegistrant g_registrant(Registration());

Kora::OM::ClassRegistration DisplayableRegistration() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::RecordsTestDisplayable";
  r.class_id = &RecordsTestDisplayableClassId;
  r.class_number = 1;
  r.superclass = "Kora::RM_displayable_entity";
  r.schema_module = "RecordsTest";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<RecordsTestDisplayable>;
  r.size = [] { return sizeof(RecordsTestDisplayable); };
  return r;
}
Kora::OM::ClassRegistrant g_displayable_registrant(DisplayableRegistration());

}  // namespace

void RecordsFixture::SetUp() {
  UNDO_QK_delete_all_marks();
  RM_set_type_class_mapping(kTestEntityType, 0, "Kora::RecordsTestEntity");
  RM_set_type_class_mapping(kTestDisplayableType, 0, "Kora::RecordsTestDisplayable");
  // The counter is static and would otherwise carry over from the test before.
  RecordsTestDisplayable::condemn_calls = 0;
  // Read before the part is made, so that the part itself falls in the range TearDown clears.
  first_tag_ = TAG_ask_last_allocated_tag() + 1;
  part_ = NewPart("records_part", PART_UNITS_MM);
  CONTEXT_set_display_part(part_);
}

void RecordsFixture::TearDown() {
  UNDO_QK_delete_all_marks();
  // Parts go first; the sweep below then deletes objects that still have a pointer. Parts older
  // than the test are left open.
  for (tag_t part : PART_ask_parts()) {
    if (part >= first_tag_) PART_close(part);
  }
  // Runs from the newest tag down to the first of this test, skipping tags with no object behind
  // them.
  for (tag_t tag = TAG_ask_last_allocated_tag(); tag >= first_tag_ && tag != NULL_TAG; --tag) {
    if (Kora::OM::Object* o = TAG_ask_pointer_of_tag(tag)) OM_delete_object(o);
  }
  // The work and display parts may have just been closed, so neither is left set for the next
  // test.
  CONTEXT_set_work_part_quiet(NULL_TAG);
  CONTEXT_set_display_part(NULL_TAG);
}

tag_t RecordsFixture::NewEntity(tag_t part) {
  Kora::OM::Object* o = OM_create_object(RecordsTestEntityClassId);
  return RM_init_entity(o, part);
}

tag_t RecordsFixture::NewDisplayable(tag_t part) {
  return RM_init_entity(OM_create_object(RecordsTestDisplayableClassId), part);
}

// One counter serves all stems, so two parts of the same stem still get different names.
tag_t RecordsFixture::NewPart(const char* stem, int units) {
  static int parts = 0;
  return PART_create((std::string(stem) + "_" + std::to_string(++parts)).c_str(), static_cast<PART_units_t>(units));
}

}  // namespace records_test
