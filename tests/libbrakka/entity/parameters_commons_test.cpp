// Parameter objects mirroring the legacy common blocks: creation by subtype, the ACOM and TOLCOM
// copies in both directions with their older record layouts, a round trip through the part's
// filed objects, and the conversion of calculator registers and functions into expressions.
#include <es_parameters.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/kanji.h>
#include <kora/legacy_commons.h>
#include <kora/library_callbacks.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/syslog.h>
#include <support/records_fixture.h>

#include <cstring>
#include <string>
#include <vector>

namespace records_test {
namespace {

// Checks parameter objects whose records mirror global blocks (acom, TOLCOM, cmpute). Objects are
// made by subtype, then UpdateEntityFromCommon copies the block into the entity's records and
// UpdateCommonFromEntity copies them back, bringing older record layouts up to date on the way.
// The blocks are shared by the whole process, so tests reset them between writing and reading to
// prove that a value came from the record. The coordinate system and its matrix are kept per part
// instead. The calculator tests turn registers and function texts into expressions of the part.
constexpr int kIntKey = 0x10040;
constexpr int kRealKey = 0xc040020;
constexpr int kTagKey = 0x40010581;
constexpr int kTextKey = 0x605a4;

class Parameters : public RecordsFixture {
 protected:
  // The blocks, the expressions and the coordinate system tags are cleared so that no test sees
  // another's values. The class registrations run again before each test, so they have to bear
  // being repeated.
  void SetUp() override {
    RecordsFixture::SetUp();
    LEGACY_commons_reset();
    EXP_reset();
    WCS_set_tag(NULL_TAG);
    WCS__set_matrix_tag(NULL_TAG);
    MTABLE_parameter_register_class();
    CALCULATOR_parameter_register_class();
    ACOM_parameter_register_class();
  }
  void TearDown() override {
    LEGACY_commons_reset();
    EXP_reset();
    RecordsFixture::TearDown();
  }
  // Makes the bare object. For subtype 20 it leaves the integer record empty, while es5350 returns
  // an ACOM object whose records are already written.
  static tag_t Create(int subtype) {
    tag_t tag = NULL_TAG;
    es5302(&subtype, &tag);
    return tag;
  }
  // Gives null for an object that is not a parameter, so callers pass only tags of parameter
  // objects.
  static Kora::ES_base_parameter* Param(tag_t tag) {
    return dynamic_cast<Kora::ES_base_parameter*>(TAG_ask_pointer_of_tag(tag));
  }
  // Number of items in a record; 0 if the record was never written.
  static int Count(tag_t e, int key) { return rm503(&e, &key); }
};

TEST_F(Parameters, SubtypesMakeTheirClassesOrAreRefused) {
  struct Case {
    int subtype;
    Kora::OM::ClassIdentifier* class_id;
  };
  for (Case c : {Case{17, &Kora::KANJI_parameterClassId}, Case{19, &Kora::MTABLE_parameterClassId},
                 Case{20, &Kora::ACOM_parameterClassId}, Case{32, &Kora::CALCULATOR_parameterClassId},
                 Case{34, &Kora::TOLCOM_parameterClassId}}) {
    const tag_t tag = Create(c.subtype);
    EXPECT_TRUE(TAG_ask_pointer_of_tag(tag)->IsOfClass(*c.class_id)) << c.subtype;
    EXPECT_EQ(RM_ask_entity_type(tag), 53);
    EXPECT_EQ(RM_ask_entity_subtype(tag), c.subtype);
  }
  // These numbers lie around and between the accepted ones. ADD_FAILURE does not leave the test,
  // so each subtype that is wrongly accepted gets reported.
  for (int refused : {12, 15, 18, 21, 23, 29, 31, 46}) {
    try {
      Create(refused);
      ADD_FAILURE() << refused;
    } catch (const Kora::Error::Exception& e) {
      EXPECT_NE(e.askMessage().find("Invalid display parameter subtype: " + std::to_string(refused)),
                std::string::npos);
    }
  }
  // The class can be found from type and subtype alone, without an object.
  EXPECT_EQ(RM_ask_class_of_type(53, 20), Kora::ACOM_parameterClassId);
  EXPECT_TRUE(
      dynamic_cast<Kora::CALCULATOR_parameter*>(TAG_ask_pointer_of_tag(Create(32)))->IsIgnoredByWorldCheckIfLogged());
}

TEST_F(Parameters, CharacterSetSubtypeTakesItsClassFromTheRegisteredInterface) {
  const int saved = MACH__checking_level;
  MACH__checking_level = 1;
  {
    // A character-set library that names no class of its own is no class at all.
    Kora::System::LibraryCallbackRegistrant none(Kora::System::LIBKANJI_INTERFACE_NAME, nullptr);
    // The empty registration hides the real one until the end of this block, so the creation fails
    // on the missing interface and not on the subtype.
    try {
      Create(17);
      ADD_FAILURE();
    } catch (const Kora::Error::Exception& e) {
      EXPECT_EQ(e.askCode(), ERROR_CODE_ASSERTION);
      EXPECT_NE(e.askMessage().find("api != nullptr"), std::string::npos) << e.askMessage();
    }
  }
  MACH__checking_level = saved;
  EXPECT_TRUE(TAG_ask_pointer_of_tag(Create(17))->IsOfClass(Kora::KANJI_parameterClassId))
      << "the library's interface is found again once the shadowing registration goes";
}

TEST_F(Parameters, AcomRoundTripsItsBlockThroughThePart) {
  // Each word gets three times its own number, so a value that lands in the wrong place is
  // noticed: word 1140 must come back as 3420.
  for (int w = 1120; w <= 1209; ++w) acom.word(w) = w * 3;
  acom.word(1169) = 0;
  for (int w : {420, 422, 423}) acom.word(w) = -w;
  for (int d = 117; d <= 143; ++d) acom.real(d) = d + 0.5;
  for (int d = 183; d <= 186; ++d) acom.real(d) = d * 2.0;
  const tag_t matrix = NewEntity();
  const tag_t wcs = NewEntity();
  // Set before the object is created, so that the tag record has a coordinate system and a matrix
  // to name.
  WCS__set_matrix_tag(matrix);
  WCS_set_tag(wcs);

  tag_t acom_tag = NULL_TAG;
  es5350(&acom_tag);
  // Words 1120 to 1209 are 1209 - 1120 + 1 = 90 items.
  EXPECT_EQ(Count(acom_tag, kIntKey), 90);
  EXPECT_EQ(Count(acom_tag, kRealKey), 42);
  EXPECT_EQ(Count(acom_tag, kTagKey), 3);
  EXPECT_EQ(acom.word(1120), -1);  // creation resets these in the block
  EXPECT_EQ(acom.word(1209), 2);
  // Creation has overwritten words of the block, so they are filled again before the record is
  // written. Without this the load would bring back creation values such as -1 in word 1120.
  for (int w = 1120; w <= 1209; ++w) acom.word(w) = w * 3;
  acom.word(1169) = 0;
  for (int d = 183; d <= 186; ++d) acom.real(d) = d * 2.0;
  Param(acom_tag)->UpdateEntityFromCommon();

  std::vector<unsigned char> bytes;
  OM_file_objects(part_, &bytes);
  const tag_t copy = NewPart("acom_copy", PART_UNITS_MM);
  tag_t copy_acom = NULL_TAG;
  // Filing the part brings along more than the ACOM object, so the copy is picked out by its
  // class.
  for (Kora::OM::Object* o : OM_unfile_objects(copy, bytes.data(), bytes.size())) {
    if (o->IsOfClass(Kora::ACOM_parameterClassId)) copy_acom = o->askTag();
  }
  ASSERT_NE(copy_acom, NULL_TAG);
  // After the reset, a value matching the old pattern can only have come from the copy's record.
  LEGACY_commons_reset();
  acom.word(1141) = 77;  // kept by the load
  Param(copy_acom)->UpdateCommonFromEntity();
  EXPECT_EQ(acom.word(1120), 1120 * 3);
  EXPECT_EQ(acom.word(1140), 1140 * 3);
  EXPECT_EQ(acom.word(1141), 77);
  EXPECT_EQ(acom.word(1127), 0);  // item 8 is not loaded
  EXPECT_EQ(acom.word(1122), 2);  // set after the load
  EXPECT_EQ(acom.word(1162), 0);
  EXPECT_EQ(acom.word(1206), 1206 * 3);
  EXPECT_EQ(acom.word(422), -422);
  EXPECT_EQ(acom.word(1209), 1209 * 3);
  EXPECT_EQ(acom.real(119), 119.5);
  EXPECT_EQ(acom.real(117), 117.5);
  EXPECT_EQ(acom.real(185), 370.0);
  // The tags name the copies of the coordinate system and its matrix.
  EXPECT_NE(WCS_ask_tag_of_part(copy), NULL_TAG);
  EXPECT_NE(WCS_ask_tag_of_part(copy), wcs);
  EXPECT_EQ(PART_ask_part_of_object(WCS_ask_tag_of_part(copy)), copy);
  EXPECT_EQ(PART_ask_part_of_object(WCS__ask_matrix_tag_of_part(copy)), copy);
  // Each part keeps its own: loading the copy left the first part's as it was.
  EXPECT_EQ(WCS_ask_tag_of_part(part_), wcs);
  EXPECT_EQ(WCS__ask_matrix_tag_of_part(part_), matrix);
  // The copy's object writes the copy's, also while another part is at work.
  CONTEXT_set_work_part_quiet(part_);
  // The work part is now the first one, so the new tag reaches the record only if the object asks
  // its own part. In the tag record the matrix is item 1 and the coordinate system item 3.
  const tag_t other_wcs = NewEntity(copy);
  WCS_set_tag_of_part(copy, other_wcs);
  Param(copy_acom)->UpdateEntityFromCommon();
  tag_t written[3] = {NULL_TAG, NULL_TAG, NULL_TAG};
  const int first = 1, three = 3;
  rm404(&copy_acom, &kTagKey, &first, &three, written);
  EXPECT_EQ(written[2], other_wcs);
  EXPECT_EQ(written[0], WCS__ask_matrix_tag_of_part(copy));
  // A pair set after the record was written is the part's own: loading the record again keeps it.
  const tag_t newer_wcs = NewEntity(copy), newer_matrix = NewEntity(copy);
  WCS_set_tag_of_part(copy, newer_wcs);
  WCS__set_matrix_tag_of_part(copy, newer_matrix);
  Param(copy_acom)->UpdateCommonFromEntity();
  EXPECT_EQ(WCS_ask_tag_of_part(copy), newer_wcs);
  EXPECT_EQ(WCS__ask_matrix_tag_of_part(copy), newer_matrix);
}

TEST_F(Parameters, AcomOlderLayoutsGainTheirItems) {
  // The bare object has no integer record yet, so the old layout can be written from scratch: 89
  // integers and 26 reals.
  const tag_t acom_tag = Create(20);
  const std::vector<int> ints(89, 4);
  const int n89 = 89;
  rm202(&acom_tag, &kIntKey, &n89, ints.data());
  const std::vector<double> reals(26, 0.5);
  const int n26 = 26;
  rm203(&acom_tag, &kRealKey, &n26, reals.data());
  // 6.25 appears nowhere in the record, so finding it in real 123 after the load shows that the
  // value was taken from real 5 of the block.
  acom.real(5) = 6.25;
  acom.real(121) = -1.0;
  acom.real(131) = 3.0;
  Param(acom_tag)->UpdateCommonFromEntity();
  // The missing 90th integer is added with the value 2 and ends up in word 1209.
  EXPECT_EQ(Count(acom_tag, kIntKey), 90);
  EXPECT_EQ(acom.word(1209), 2);
  EXPECT_EQ(Count(acom_tag, kRealKey), 42);  // 12 items, then 4
  EXPECT_EQ(acom.real(123), 6.25);
  // The last four reals gained have fixed starting values, of which 185 is 1 and 183 and 186 are
  // 0.
  EXPECT_EQ(acom.real(183), 0.0);
  EXPECT_EQ(acom.real(185), 1.0);
  EXPECT_EQ(acom.real(186), 0.0);
  EXPECT_EQ(acom.real(121), 0.5);  // read from the record, not negative
}

TEST_F(Parameters, AcomRefusesOccurrencesAndOtherPartsAndKeepsTheActiveFilter) {
  const tag_t acom_tag = Create(20);
  auto* acom_object = dynamic_cast<Kora::ACOM_parameter*>(TAG_ask_pointer_of_tag(acom_tag));
  EXPECT_EQ(acom_object->GetActiveFilter(), "");
  acom_object->SetActiveFilter("Solids");
  EXPECT_EQ(acom_object->GetActiveFilter(), "Solids");
  const tag_t other = NewPart("acom_other", PART_UNITS_MM);
  // The coordinate system belongs to another part than the object. The update has to notice this
  // before it writes its first record, which the count of 0 at the end confirms.
  WCS_set_tag_of_part(part_, NewEntity(other));
  try {
    acom_object->UpdateEntityFromCommon();
    ADD_FAILURE();
  } catch (const Kora::Error::Exception& e) {
    EXPECT_NE(e.askMessage().find("is not in the work part"), std::string::npos);
  }
  EXPECT_EQ(Count(acom_tag, kIntKey), 0);  // nothing written
}

TEST_F(Parameters, AcomLoadMovesTheLastApplicationIntoThePartHead) {
  tag_t acom_tag = NULL_TAG;
  es5350(&acom_tag);
  // Puts the text where older data kept it, on the object itself, so that loading the filed copy
  // has something to move.
  OM_set_text(TAG_ask_pointer_of_tag(acom_tag), Kora::ACOM_parameter::last_applicationAttId, "Drafting");
  std::vector<unsigned char> bytes;
  OM_file_objects(part_, &bytes);
  const tag_t copy = NewPart("acom_head", PART_UNITS_MM);
  Kora::ACOM_parameter* loaded = nullptr;
  for (Kora::OM::Object* o : OM_unfile_objects(copy, bytes.data(), bytes.size())) {
    if (o->IsOfClass(Kora::ACOM_parameterClassId)) loaded = static_cast<Kora::ACOM_parameter*>(o);
  }
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(PART_HEAD_ask_last_application(copy), "Drafting");
  EXPECT_EQ(loaded->last_application, nullptr) << "the old attribute goes once moved";

  // An object in no part has no head to take the text.
  auto* loose = static_cast<Kora::ACOM_parameter*>(OM_create_object(Kora::ACOM_parameterClassId));
  // Taken out of its part before post_load is called by hand, since the move needs the head of an
  // owning part.
  OM_set_owning_part(loose, NULL_TAG);
  OM_set_text(loose, Kora::ACOM_parameter::last_applicationAttId, "Gateway");
  try {
    loose->post_load();
    ADD_FAILURE();
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), ERROR_CODE_ASSERTION);
    EXPECT_NE(e.askMessage().find("Always condition false: rmPart != NULL"), std::string::npos) << e.askMessage();
  }
  // No part owns the object any more, so the test deletes it itself.
  OM_delete_object(loose);
}

// The old layout has 210 integers, with a 40-character text packed four to an integer in items 6
// to 15. The load takes the text out, moves the later items up and leaves 180 items for words 101
// to 280. Item 16, holding 16, thus arrives in word 106. Reals count from 0 in the block: the 50th
// item, 49 * 0.25 = 12.25, is real 49.
TEST_F(Parameters, TolcomDropsAnOldTextCopyAndRoundTrips) {
  const tag_t tol = Create(34);
  std::vector<int> ints(210);
  for (int i = 0; i < 210; ++i) ints[static_cast<size_t>(i)] = i + 1;
  char text[41] = "TOLERANCE TEXT OF FORTY CHARACTERS......";
  std::memcpy(&ints[5], text, 40);  // items 6 to 15
  const int n = 210;
  rm202(&tol, &kIntKey, &n, ints.data());
  std::vector<double> reals(50);
  for (int i = 0; i < 50; ++i) reals[static_cast<size_t>(i)] = i * 0.25;
  const int fifty = 50;
  rm203(&tol, &kRealKey, &fifty, reals.data());
  Param(tol)->UpdateCommonFromEntity();
  EXPECT_EQ(Count(tol, kIntKey), 180);
  EXPECT_EQ(std::string(TOLCOM.text(1124, 40), 40), std::string(text, 40));
  EXPECT_EQ(TOLCOM.word(101), 1);
  EXPECT_EQ(TOLCOM.word(105), 5);
  EXPECT_EQ(TOLCOM.word(106), 16);  // item 16 moved up after the ten text items went
  EXPECT_EQ(TOLCOM.real(49), 12.25);

  TOLCOM.word(280) = 999;
  TOLCOM.real(3) = -8.0;
  Param(tol)->UpdateEntityFromCommon();
  // Wiping the block between writing and loading proves that the changed values, and the text as
  // well, are kept by the entity.
  LEGACY_commons_reset();
  Param(tol)->UpdateCommonFromEntity();
  EXPECT_EQ(TOLCOM.word(280), 999);
  EXPECT_EQ(TOLCOM.real(3), -8.0);
  EXPECT_EQ(std::string(TOLCOM.text(1124, 40), 40), std::string(text, 40));
}

// Names sit three characters to a register in one 36-character text, so register 12 starts at
// offset 33. The values are not in the calculator but in the ACOM object's real record, where
// register 1 is item 27 and register 12 is item 38.
TEST_F(Parameters, CalculatorRegistersBecomeExpressions) {
  const tag_t calc = Create(32);
  const int zero = 0, one = 1;
  rm202(&calc, &kIntKey, &one, &zero);
  std::string names(36, ' ');
  names.replace(33, 3, "AB ");  // register 12
  names.replace(0, 3, "X  ");   // register 1
  RM_write_string_record(calc, kTextKey, 36, names.c_str());
  tag_t acom_tag = NULL_TAG;
  es5350(&acom_tag);

  es5355(&calc);  // every register 0.0: nothing created
  EXPECT_TRUE(EXP_ask_exps(part_).empty());
  // The names reach the block even when there is nothing to convert.
  EXPECT_EQ(std::string(cmpute.text(0, 36), 36), names);

  const double two = 2.0, half = 0.5;
  const int item38 = 38, item27 = 27;
  rm413(&acom_tag, &kRealKey, &item38, &one, &two);
  rm413(&acom_tag, &kRealKey, &item27, &one, &half);
  SYSLOG_clear();
  // One register other than 0.0 is enough for the conversion to run over all of them. Names lose
  // their padding and become lower case, so "AB " with 2.0 gives "ab=2". A register with neither
  // name nor value is tried as "=0", and its failure does not stop the others.
  es5355(&calc);
  const std::vector<std::string> exps = EXP_ask_exps(part_);
  ASSERT_EQ(exps.size(), 2u);
  EXPECT_EQ(exps[0], "ab=2");
  EXPECT_EQ(exps[1], "x=0.5");
  // Registers without names fail one by one and are logged.
  EXPECT_NE(SYSLOG_ask_contents().find("exp conversion: failed to convert calc register: =0"), std::string::npos);

  // A calculator that still holds expressions is left alone.
  EXP_reset();
  const int three = 3;
  // The registers still hold 2.0 and 0.5, so only the 3 in the calculator's integer item keeps
  // es5355 from creating the two expressions again.
  rm412(&calc, &kIntKey, &one, &one, &three);
  es5355(&calc);
  EXPECT_TRUE(EXP_ask_exps(part_).empty());
}

// The leading blanks are dropped, the blanks after the name stay in front of the equals sign, and
// the rest is the formula. A text starting with # and a blank one create nothing and raise no
// error, so a single expression remains.
TEST_F(Parameters, CalculatorFunctionsBecomeExpressions) {
  const std::string area = "  area  x*y";
  const int length = static_cast<int>(area.size());
  cal_fnct_to_exp(area.c_str(), &length);
  const std::string hash = "#comment";
  const int hash_length = static_cast<int>(hash.size());
  cal_fnct_to_exp(hash.c_str(), &hash_length);
  const std::string blank = "   ";
  const int blank_length = 3;
  cal_fnct_to_exp(blank.c_str(), &blank_length);
  EXPECT_EQ(EXP_ask_exps(part_), std::vector<std::string>{"area  =x*y"});
}

TEST_F(Parameters, SolidParameterLookupNotesASecondObject) {
  EXPECT_EQ(ES_ask_solid_parameter_entity(part_), NULL_TAG);
  const std::string note = "More than one Solid::Parameter object in part[" + std::to_string(part_) + "]";
  // Cleared so that a note from an earlier lookup cannot count. The note names the part by its
  // tag, which ties it to this one.
  SYSLOG_clear();
  const tag_t first = Create(13);
  EXPECT_EQ(ES_ask_solid_parameter_entity(part_), first);
  EXPECT_EQ(SYSLOG_ask_contents().find(note), std::string::npos) << "one object: no note";
  // A second object is allowed to exist. The lookup does not fail on it but keeps answering with
  // the first and writes the note.
  const tag_t second = Create(13);
  ASSERT_NE(second, first);
  EXPECT_EQ(ES_ask_solid_parameter_entity(part_), first) << "the first still answers";
  EXPECT_NE(SYSLOG_ask_contents().find(note), std::string::npos) << SYSLOG_ask_contents();
}

}  // namespace
}  // namespace records_test
