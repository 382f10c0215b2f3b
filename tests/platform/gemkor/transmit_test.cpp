// Transmit and receive through the frustrum, text and binary: geometry, identifiers and
// attributes survive; damaged streams fail cleanly and make nothing.
#include <gemkor/ki_assembly.h>
#include <gemkor/qw_assembly.h>
#include <gemkor/qw_query_ki.h>

#include <cmath>

#include "memory_frustrum.h"

namespace {

using memfru::S;

// Writes bodies, partitions, sessions and assemblies to the in-memory frustrum, reads them back
// and compares the copies with the originals, in text and in binary. Received entities get new
// tags, so they are matched by position, volume, counts and identifiers, which a Snapshot gathers
// for one body. Streams are kept in S().files under a guise and a key, which lets the tests
// inspect, damage or re-label the bytes between transmit and receive. Failure tests also check
// that no file, open channel or part is left behind.
struct Snapshot {
  double volume;
  std::vector<int> counts;
  std::vector<int> identifiers;
};

// Asks for five kinds of topology in a fixed order and appends their identifiers to one list. Two
// snapshots are therefore equal only if the entities of each kind also come in the same order,
// which the position lookups in the tests rely on.
Snapshot snapshot(int body) {
  Snapshot s;
  QW_TOPOL_mass_props_s p{};
  EXPECT_EQ(QW_TOPOL_eval_mass_props(1, &body, 0.0, nullptr, &p), 0);
  s.volume = p.amount;
  using Ask = QW_ERROR_code_t (*)(int, int*, int**);
  for (Ask ask : {Ask(QW_BODY_ask_faces), Ask(QW_BODY_ask_edges), Ask(QW_BODY_ask_vertices), Ask(QW_BODY_ask_loops),
                  Ask(QW_BODY_ask_fins)}) {
    int n = 0;
    int* tags = nullptr;
    EXPECT_EQ(ask(body, &n, &tags), 0);
    s.counts.push_back(n);
    for (int i = 0; i < n; ++i) {
      int id = 0;
      EXPECT_EQ(QW_ENTITY_ask_identifier(tags[i], &id), 0);
      s.identifiers.push_back(id);
    }
    // Each list is an allocation of its own that the caller gives back, so it is freed inside the
    // loop before the pointer is reused.
    QW_MEMORY_free(tags);
  }
  return s;
}

// The parameter is the transmit format, so each test runs once for text and once for binary. The
// option helpers put that format into both directions, because a stream can be read only in the
// format it was written in.
class TransmitTest : public KernelTest, public ::testing::WithParamInterface<int> {
 protected:
  // A block with a hole, a sphere and a cylinder, with attributes on a body, a face and a surface.
  std::vector<int> make_part() {
    int holed = block(0.2, 0.2, 0.2);
    // The tool runs from z = -0.1 to 0.3 while the block ends at 0 and 0.2. It sticks out on both
    // sides, so the hole goes right through and no end faces coincide.
    int hole = cylinder(0.03, 0.4, 0, 0, -0.1);
    QW_BODY_boolean_o_s subtract;
    subtract.function = QW_boolean_subtract_c;
    EXPECT_EQ(QW_BODY_boolean(holed, 1, &hole, &subtract, nullptr, nullptr), 0);
    int ball = sphere(0.05, 0.4);
    int rod = cylinder(0.01, 0.3, -0.4);
    int name = 0, colour = 0, attrib = 0;
    QW_ATTDEF_find("KDL/ZOVA_NAME", &name);
    QW_ATTDEF_find("KDL/ZOVA_COLOUR", &colour);
    EXPECT_EQ(QW_ATTRIB_create_empty(holed, name, &attrib), 0);
    // The semicolon, the percent sign and above all the newline test the text format, which has to
    // carry them without mistaking them for its own layout.
    EXPECT_EQ(QW_ATTRIB_set_string(attrib, 0, "holed block; with\nodd % text"), 0);
    // The test reads the attribute back from face 2 of the received body, so the index must stay
    // the same in both places.
    int face = list(QW_BODY_ask_faces, holed)[2];
    // One third has no finite decimal form, so it comes back equal only if the text format writes
    // enough digits.
    const double rgb[] = {0.1, 0.25, 1.0 / 3.0};
    EXPECT_EQ(QW_ATTRIB_create_empty(face, colour, &attrib), 0);
    EXPECT_EQ(QW_ATTRIB_set_doubles(attrib, 0, 3, rgb), 0);
    // A surface is geometry, reached through its face and not among the body's own topology, so
    // its attribute needs a separate check.
    int surf = 0;
    EXPECT_EQ(QW_FACE_ask_surf(list(QW_BODY_ask_faces, ball)[0], &surf), 0);
    EXPECT_EQ(QW_ATTRIB_create_empty(surf, colour, &attrib), 0);
    EXPECT_EQ(QW_ATTRIB_set_doubles(attrib, 0, 3, rgb), 0);
    int own = 0;
    QW_ATTDEF_sf_s sf;
    // A definition made by the caller, unlike the two found by name above. It allows edges only
    // and has two fields, integers in field 0 and reals in field 1.
    sf.name = "test/own";
    sf.attdef_class = QW_ATTDEF_class_06_c;
    int owners[] = {QW_CLASS_edge};
    int fields[] = {QW_ATTRIB_field_integer_c, QW_ATTRIB_field_real_c};
    sf.n_owner_types = 1;
    sf.owner_types = owners;
    sf.n_fields = 2;
    sf.field_types = fields;
    EXPECT_EQ(QW_ATTDEF_create(&sf, &own), 0);
    EXPECT_EQ(QW_ATTRIB_create_empty(list(QW_BODY_ask_edges, rod)[1], own, &attrib), 0);
    const int ints[] = {1, 2, 3};
    // Values that plain printing easily loses: not a number, the sign of zero, and 1e-310, which
    // lies below the smallest normal double of about 2.2e-308.
    const double odd[] = {NAN, -0.0, 1e-310};
    EXPECT_EQ(QW_ATTRIB_set_ints(attrib, 0, 3, ints), 0);
    EXPECT_EQ(QW_ATTRIB_set_doubles(attrib, 1, 3, odd), 0);
    // The order matters: the tests find the holed block, the ball and the rod at positions 0, 1
    // and 2 after receiving.
    return {holed, ball, rod};
  }

  QW_PART_transmit_o_s transmit_options() const {
    QW_PART_transmit_o_s o;
    o.transmit_format = GetParam();
    return o;
  }
  QW_PART_receive_o_s receive_options() const {
    QW_PART_receive_o_s o;
    o.transmit_format = GetParam();
    return o;
  }
  bool text() const { return GetParam() == QW_transmit_format_text_c; }
  // Counts assemblies as well as bodies. A null array asks for the number alone, so there is
  // nothing to free.
  int parts_in_session() const {
    int n = 0;
    QW_SESSION_ask_parts(&n, nullptr);
    return n;
  }
};

TEST_P(TransmitTest, ReceivedBodiesMatchWhatWasTransmitted) {
  std::vector<int> bodies = make_part();
  std::vector<Snapshot> before;
  // Taken before the transmit, so the comparison is with the state that was written.
  for (int b : bodies) before.push_back(snapshot(b));
  QW_PART_transmit_o_s to = transmit_options();
  ASSERT_EQ(QW_PART_transmit(3, bodies.data(), "part1", &to), 0);
  const std::string& stream = S().files.at({QW_PART_transmit_guise, "part1"});
  if (text()) {
    size_t line = 0;
    // Counts the characters since the last newline. A line may hold up to 3568 of them, and each
    // must be printable ASCII, 0x20 to 0x7e, so the newline inside the name attribute cannot
    // appear as itself in a way that breaks these limits.
    for (char c : stream) {
      line = c == '\n' ? 0 : line + 1;
      ASSERT_LT(line, 3569u);
      ASSERT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << static_cast<int>(c);
    }
  }
  QW_PART_receive_o_s from = receive_options();
  int n = 0;
  int* received = nullptr;
  ASSERT_EQ(QW_PART_receive("part1", &from, &n, &received), 0);
  ASSERT_EQ(n, 3);
  // The tags are copied out first because the kernel's array is freed on the next line.
  std::vector<int> got(received, received + n);
  QW_MEMORY_free(received);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(got[i], bodies[i]) << "received entities get tags of their own";
    Snapshot after = snapshot(got[i]);
    // The tolerance is relative to the volume: a body of 0.008 may differ by 8e-15. The counts and
    // identifiers must match exactly.
    EXPECT_NEAR(after.volume, before[i].volume, 1e-12 * before[i].volume);
    EXPECT_EQ(after.counts, before[i].counts);
    EXPECT_EQ(after.identifiers, before[i].identifiers);
    // A copy can match in numbers and still be damaged, so the kernel's own check has to find no
    // faults. The -1 shows that the count was really written.
    int n_faults = -1;
    ASSERT_EQ(QW_BODY_check(got[i], nullptr, &n_faults, nullptr), 0);
    EXPECT_EQ(n_faults, 0);
  }
  int name = 0, colour = 0, attrib = 0;
  QW_ATTDEF_find("KDL/ZOVA_NAME", &name);
  QW_ATTDEF_find("KDL/ZOVA_COLOUR", &colour);
  ASSERT_EQ(QW_ENTITY_ask_first_attrib(got[0], name, &attrib), 0);
  char* text_value = nullptr;
  ASSERT_EQ(QW_ATTRIB_ask_string(attrib, 0, &text_value), 0);
  EXPECT_STREQ(text_value, "holed block; with\nodd % text");
  QW_MEMORY_free(text_value);
  // The same face index as in make_part. It finds the attribute only because faces are received in
  // the order they were written.
  ASSERT_EQ(QW_ENTITY_ask_first_attrib(list(QW_BODY_ask_faces, got[0])[2], colour, &attrib), 0);
  ASSERT_NE(attrib, 0);
  double value = 0;
  ASSERT_EQ(QW_ATTRIB_ask_nth_double(attrib, 0, 2, &value), 0);
  // Compared exactly, not within a tolerance, because the format must keep every bit of a double.
  EXPECT_EQ(value, 1.0 / 3.0);
  int surf = 0;
  ASSERT_EQ(QW_FACE_ask_surf(list(QW_BODY_ask_faces, got[1])[0], &surf), 0);
  ASSERT_EQ(QW_ENTITY_ask_first_attrib(surf, colour, &attrib), 0);
  EXPECT_NE(attrib, 0) << "an attribute on a face's surface travels too";
  int own = 0;
  QW_ATTDEF_find("test/own", &own);
  ASSERT_EQ(QW_ENTITY_ask_first_attrib(list(QW_BODY_ask_edges, got[2])[1], own, &attrib), 0);
  ASSERT_NE(attrib, 0);
  int n_reals = 0;
  double* reals = nullptr;
  ASSERT_EQ(QW_ATTRIB_ask_doubles(attrib, 1, &n_reals, &reals), 0);
  ASSERT_EQ(n_reals, 3);
  // NaN equals nothing, not even itself, and -0.0 equals 0.0, so a plain comparison would fail for
  // the first and miss a lost sign for the second.
  EXPECT_TRUE(std::isnan(reals[0]));
  EXPECT_TRUE(std::signbit(reals[1]));
  EXPECT_EQ(reals[2], 1e-310);
  QW_MEMORY_free(reals);
}

TEST_P(TransmitTest, PartitionsTravelWhole) {
  int current = 0;
  QW_SESSION_ask_curr_partition(&current);
  std::vector<int> bodies = make_part();
  QW_PART_transmit_o_s to = transmit_options();
  ASSERT_EQ(QW_PARTITION_transmit(current, "p", &to), 0);
  EXPECT_TRUE(S().files.count({QW_PARTITION_transmit_guise, "p"}));
  QW_PART_receive_o_s from = receive_options();
  int partition = 0;
  ASSERT_EQ(QW_PARTITION_receive("p", &from, &partition), 0);
  // The bodies arrive in a partition of their own and do not join the current one.
  EXPECT_NE(partition, current);
  std::vector<int> got = list(QW_PARTITION_ask_bodies, partition);
  ASSERT_EQ(got.size(), bodies.size());
  // Compares pairwise, so the bodies must keep their order within the partition as well as their
  // shape.
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(volume(got[i]), volume(bodies[i]), 1e-12);
  // An empty partition is a valid stream too.
  int empty = 0;
  ASSERT_EQ(QW_PARTITION_create(&empty), 0);
  ASSERT_EQ(QW_PARTITION_transmit(empty, "empty", &to), 0);
  // Reuses the variable of the first receive. Success with an empty list is expected, in contrast
  // to a stream of no bytes, which is refused as bad data.
  ASSERT_EQ(QW_PARTITION_receive("empty", &from, &partition), 0);
  EXPECT_TRUE(list(QW_PARTITION_ask_bodies, partition).empty());
}

TEST_P(TransmitTest, TheSessionTravelsAsTheBodiesOfEveryPartition) {
  std::vector<int> bodies = make_part();
  int second = 0, current = 0;
  QW_SESSION_ask_curr_partition(&current);
  ASSERT_EQ(QW_PARTITION_create(&second), 0);
  ASSERT_EQ(QW_SESSION_set_curr_partition(second), 0);
  // This block goes into the second partition, and the first is made current again before the
  // transmit. If only the current partition were written, the stream would be one body short.
  bodies.push_back(block(0.1, 0.1, 0.1));
  ASSERT_EQ(QW_SESSION_set_curr_partition(current), 0);
  QW_SESSION_transmit_o_s to;
  to.transmit_format = GetParam();
  to.transmit_user_fields = QW_LOGICAL_true;
  ASSERT_EQ(QW_SESSION_transmit("session", &to), 0);
  ASSERT_TRUE(S().files.count({QW_FRU_guise_snapshot, "session"}));
  EXPECT_EQ(S().formats.at({QW_FRU_guise_snapshot, "session"}), text() ? QW_FRU_format_text : QW_FRU_format_binary);
  // The stream is the one a partition travels in: read back as one, it holds every body.
  S().files[{QW_PARTITION_transmit_guise, "session"}] = S().files.at({QW_FRU_guise_snapshot, "session"});
  QW_PART_receive_o_s from = receive_options();
  int partition = 0;
  ASSERT_EQ(QW_PARTITION_receive("session", &from, &partition), 0);
  const std::vector<int> got = list(QW_PARTITION_ask_bodies, partition);
  // Three bodies from the first partition and one from the second, expected in that order because
  // the block was added to the end of the list.
  ASSERT_EQ(got.size(), bodies.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(volume(got[i]), volume(bodies[i]), 1e-12);

  // Each case changes one field of options that have just worked, so a refusal can only be due to
  // that field.
  struct Bad {
    const char* what;
    void (*change)(QW_SESSION_transmit_o_s&);
  };
  for (const Bad& bad : {Bad{"version", [](QW_SESSION_transmit_o_s& o) { o.o_t_version = 4; }},
                         Bad{"marks", [](QW_SESSION_transmit_o_s& o) { o.transmit_marks = 18231; }},
                         Bad{"deltas", [](QW_SESSION_transmit_o_s& o) { o.transmit_deltas = 26221; }},
                         Bad{"format", [](QW_SESSION_transmit_o_s& o) { o.transmit_format = 5; }}}) {
    SCOPED_TRACE(bad.what);
    // A fresh copy for each case keeps one bad field from carrying over into the next.
    QW_SESSION_transmit_o_s o = to;
    bad.change(o);
    EXPECT_EQ(QW_SESSION_transmit("refused", &o), QW_ERROR_bad_option);
  }
  EXPECT_EQ(QW_SESSION_transmit("", &to), QW_ERROR_bad_value);
  // The options are checked before anything is opened, so the refused key has no file.
  EXPECT_FALSE(S().files.count({QW_FRU_guise_snapshot, "refused"}));
}

TEST_P(TransmitTest, DamagedStreamsFailAndMakeNothing) {
  std::vector<int> bodies = make_part();
  QW_PART_transmit_o_s to = transmit_options();
  ASSERT_EQ(QW_PART_transmit(3, bodies.data(), "good", &to), 0);
  const std::string good = S().files.at({QW_PART_transmit_guise, "good"});
  // Streams with missing or foreign content: nothing at all, the first half, all but the last five
  // bytes, and a thousand bytes that never were a stream.
  std::vector<std::pair<const char*, std::string>> damaged = {
      {"empty", ""},
      {"truncated", good.substr(0, good.size() / 2)},
      {"end marker gone", good.substr(0, good.size() - 5)},
      {"garbage", std::string(1000, 'x')},
  };
  // One bit is flipped near the start, at a third, at the half and near the end. In text this can
  // turn the digit 0 (0x30) into 4 (0x34), which still parses, so the reader has to notice the
  // change by more than the syntax.
  for (size_t at : {size_t{10}, good.size() / 3, good.size() / 2, good.size() - 12}) {
    std::string flipped = good;
    flipped[at] = static_cast<char>(flipped[at] ^ 0x04);
    damaged.emplace_back("flipped", flipped);
  }
  int before = parts_in_session();
  QW_PART_receive_o_s from = receive_options();
  for (const auto& [what, bytes] : damaged) {
    SCOPED_TRACE(what);
    S().files[{QW_PART_transmit_guise, "bad"}] = bytes;
    int n = -1;
    // A count of -1 and an invalid pointer go in, so the 0 and the null checked below prove that a
    // failed receive resets both outputs. A caller may then free or loop without looking at stale
    // values.
    int* parts = reinterpret_cast<int*>(1);
    EXPECT_EQ(QW_PART_receive("bad", &from, &n, &parts), QW_ERROR_bad_data);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(parts, nullptr);
    // Whatever was built before the damage was found has to be gone again, so the number of parts
    // is the same after each case.
    EXPECT_EQ(parts_in_session(), before);
    EXPECT_TRUE(S().channels.empty()) << "the channel is closed";
  }
  // A stream read in the other format is not one either.
  QW_PART_receive_o_s other;
  other.transmit_format = text() ? QW_transmit_format_binary_c : QW_transmit_format_text_c;
  // Both outputs may be null. The undamaged stream is refused here for its format alone.
  EXPECT_EQ(QW_PART_receive("good", &other, nullptr, nullptr), QW_ERROR_bad_data);
  // A key with no file is told apart from a file with bad content.
  EXPECT_EQ(QW_PART_receive("missing", &from, nullptr, nullptr), QW_ERROR_key_not_found);
  EXPECT_EQ(parts_in_session(), before);
}

TEST_P(TransmitTest, AFullDiskFailsTheTransmitAndKeepsNoFile) {
  std::vector<int> bodies = make_part();
  // Leaves room for 100 bytes, less than the three bodies need, so the write fails after the file
  // has been opened.
  S().disk_left = 100;
  QW_PART_transmit_o_s to = transmit_options();
  EXPECT_EQ(QW_PART_transmit(3, bodies.data(), "full", &to), QW_ERROR_disk_full);
  // The part already written must not stay under the key, where a later receive would find half a
  // stream.
  EXPECT_FALSE(S().files.count({QW_PART_transmit_guise, "full"}));
  EXPECT_TRUE(S().channels.empty());
  // The limit is lifted so that the refusals below cannot come from the full disk.
  S().disk_left = -1;
  int not_body = list(QW_BODY_ask_faces, bodies[0])[0];
  EXPECT_EQ(QW_PART_transmit(1, &not_body, "x", &to), QW_ERROR_wrong_class);
  // The same body listed twice is refused rather than written twice or silently reduced to one.
  int twice[2] = {bodies[0], bodies[0]};
  EXPECT_EQ(QW_PART_transmit(2, twice, "x", &to), QW_ERROR_bad_value);
}

TEST_P(TransmitTest, ADefinitionThatDiffersFromTheSessionsIsRefused) {
  std::vector<int> bodies = make_part();
  QW_PART_transmit_o_s to = transmit_options();
  ASSERT_EQ(QW_PART_transmit(3, bodies.data(), "defs", &to), 0);
  // A new session has neither the bodies nor the definition of test/own, which makes room for a
  // different definition under that name.
  ASSERT_EQ(QW_SESSION_stop(), 0);
  ASSERT_EQ(QW_SESSION_start(nullptr), 0);
  QW_ATTDEF_sf_s sf;
  sf.name = "test/own";
  sf.attdef_class = QW_ATTDEF_class_06_c;
  int owners[] = {QW_CLASS_edge};
  // Name, class and owner type agree with the transmitted definition, but it has one string field
  // where the stream has integers and reals. The values could not be stored, so the receive fails
  // as a whole.
  int fields[] = {QW_ATTRIB_field_string_c};
  sf.n_owner_types = 1;
  sf.owner_types = owners;
  sf.n_fields = 1;
  sf.field_types = fields;
  int own = 0;
  ASSERT_EQ(QW_ATTDEF_create(&sf, &own), 0);
  QW_PART_receive_o_s from = receive_options();
  EXPECT_EQ(QW_PART_receive("defs", &from, nullptr, nullptr), QW_ERROR_bad_data);
  // The new session started without parts, so 0 means that no body was kept from the refused
  // stream.
  EXPECT_EQ(parts_in_session(), 0);
}

// An assembly placing one block twice and another once, written beside a plain body, comes back
// as a new assembly whose instances place received bodies by the same transforms.
TEST_P(TransmitTest, AssembliesTravelWithTheirInstancesAndTransforms) {
  const int first = block(0.1, 0.05, 0.02);
  const int second = block(0.03, 0.03, 0.03);
  const int loose = sphere(0.02);
  int type = KI_ASSEMBLY_type_c, assembly = 0, ifail = -1;
  KI_creass(&type, &assembly, &ifail);
  ASSERT_EQ(ifail, 0);
  // Both matrices are stored row by row with the shift in the last column. The first moves by 0.5
  // along x. The second turns a quarter about z and then shifts, so the point (0.1, 0, 0) goes to
  // (0, 0.35, -0.125).
  const double shifted[16] = {1, 0, 0, 0.5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const double turned[16] = {0, -1, 0, 0, 1, 0, 0, 0.25, 0, 0, 1, -0.125, 0, 0, 0, 1};
  std::vector<std::vector<double>> placed;
  int instance_type = KI_INSTANCE_type_c, instance = 0;
  // The null matrix stands for a placement without a transform. It is passed to the kernel as
  // transform tag 0.
  const std::pair<int, const double*> placements[] = {{first, shifted}, {first, turned}, {second, nullptr}};
  for (auto [body, matrix] : placements) {
    int transf = 0;
    if (matrix) {
      KI_cretfm(matrix, &transf, &ifail);
      ASSERT_EQ(ifail, 0);
    }
    KI_creins(&assembly, &body, &transf, &instance_type, &instance, &ifail);
    ASSERT_EQ(ifail, 0);
    if (transf) {
      KI_delent(&transf, &ifail);  // the instance keeps its own copy
      ASSERT_EQ(ifail, 0);
      placed.emplace_back(matrix, matrix + 16);
    } else {
      // An empty entry keeps the list in step with the instances, so that index i means the same
      // placement in the comparison after receiving.
      placed.emplace_back();
    }
  }
  int count = 0, instance_class = QW_CLASS_instance;
  // Goes from a body to the instances that place it: the first call only counts them, the second
  // returns them in a list entity, which the caller has to delete.
  KI_idncen(&first, &instance_class, &count, &ifail);
  EXPECT_EQ(ifail, 0);
  EXPECT_EQ(count, 2);
  int instances_list = 0;
  KI_idcoen(&first, &instance_class, &instances_list, &ifail);
  ASSERT_EQ(ifail, 0);
  KI_colist(&instances_list, &count, &ifail);
  EXPECT_EQ(count, 2);
  KI_delent(&instances_list, &ifail);
  int owner = 0, assembly_class = QW_CLASS_assembly;
  // The opposite direction, from the last instance made to the assembly that holds it.
  KI_idscen(&instance, &assembly_class, &owner, &ifail);
  EXPECT_EQ(owner, assembly);

  // Part states: new until made anonymous; no other state may be set.
  char key[256] = "x";
  int key_room = 256, state = 0;
  KI_oupart(&assembly, &key_room, key, &state, &ifail);
  ASSERT_EQ(ifail, 0);
  EXPECT_EQ(state, KI_PART_state_new_c);
  EXPECT_STREQ(key, "");
  int anonymous = KI_PART_state_anonymous_c, stored = KI_PART_state_stored_c;
  KI_sestpa(&first, &stored, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_bad_value);
  KI_sestpa(&first, &anonymous, &ifail);
  ASSERT_EQ(ifail, 0);
  KI_oupart(&first, &key_room, key, &state, &ifail);
  EXPECT_EQ(state, KI_PART_state_anonymous_c);
  int bad_type = 5052;
  int spare = 0;
  KI_creass(&bad_type, &spare, &ifail);
  EXPECT_EQ(ifail, QW_ERROR_bad_value);
  // A refused type makes no assembly, and the output tag stays 0.
  EXPECT_EQ(spare, 0);

  // Only the ball and the assembly are named. The two blocks travel because instances of the
  // assembly place them.
  const int parts[2] = {loose, assembly};
  QW_PART_transmit_o_s to = transmit_options();
  ASSERT_EQ(QW_PART_transmit(2, parts, "assy", &to), 0);
  // The count includes the originals. The receive then adds four parts: the ball, the two placed
  // blocks and the assembly, although there are three instances.
  const int bodies_before = parts_in_session();
  QW_PART_receive_o_s from = receive_options();
  int n = 0;
  int* received = nullptr;
  ASSERT_EQ(QW_PART_receive("assy", &from, &n, &received), 0);
  ASSERT_EQ(n, 2);
  std::vector<int> got(received, received + n);
  QW_MEMORY_free(received);
  EXPECT_EQ(parts_in_session(), bodies_before + 4) << "each placed body is received once, with the assembly";
  EXPECT_NEAR(volume(got[0]), volume(loose), 1e-12);
  int cls = 0;
  ASSERT_EQ(QW_ENTITY_ask_class(got[1], &cls), 0);
  ASSERT_EQ(cls, QW_CLASS_assembly);
  std::vector<int> instances = list(QW_ASSEMBLY_ask_instances, got[1]);
  ASSERT_EQ(instances.size(), 3u);
  std::vector<int> placed_bodies;
  for (size_t i = 0; i < instances.size(); ++i) {
    int body = 0;
    ASSERT_EQ(QW_INSTANCE_ask_part(instances[i], &body), 0);
    placed_bodies.push_back(body);
    // The first two instances place the first block and the third places the second, the order in
    // which they were created.
    EXPECT_EQ(snapshot(body).identifiers, snapshot(i < 2 ? first : second).identifiers);
    int transf = 0;
    int transf_class = QW_CLASS_transf;
    KI_idscen(&instances[i], &transf_class, &transf, &ifail);
    ASSERT_EQ(ifail, 0);
    if (placed[i].empty()) {
      EXPECT_EQ(transf, 0);
      continue;
    }
    ASSERT_NE(transf, 0);
    QW_TRANSF_sf_s sf{};
    ASSERT_EQ(QW_TRANSF_ask(transf, &sf), 0);
    // Splits the flat index into row and column, so v = 7 is row 1, column 3, the shift of 0.25.
    // Exact equality is asked for, since transforms must not drift on the way.
    for (int v = 0; v < 16; ++v) EXPECT_EQ(sf.matrix[v / 4][v % 4], placed[i][v]) << v;
    KI_delent(&transf, &ifail);
  }
  EXPECT_EQ(placed_bodies[0], placed_bodies[1]) << "two instances of one body share the received body";
  EXPECT_NE(placed_bodies[0], first);
  EXPECT_NEAR(volume(placed_bodies[2]), volume(second), 1e-12);
}

// An assembly placing a sub-assembly travels with the identifiers and attributes of both; receive
// answers the parts asked for, in the order asked, and makes each part once.
TEST_P(TransmitTest, NestedAssembliesTravelWithIdentifiersAndAttributes) {
  const int body = block(0.1, 0.05, 0.02);
  int sub = 0, top = 0, instance = 0;
  ASSERT_EQ(QW_ASSEMBLY_create_empty(&sub), 0);
  ASSERT_EQ(QW_ASSEMBLY_create_empty(&top), 0);
  // The block is placed twice, once inside the sub-assembly and once directly in the top one, so
  // the writer meets it by two routes.
  ASSERT_EQ(QW_INSTANCE_create(sub, body, &instance), 0);
  ASSERT_EQ(QW_INSTANCE_create(top, sub, &instance), 0);
  ASSERT_EQ(QW_INSTANCE_create(top, body, &instance), 0);
  // The class name is needed: the new variable already hides the helper of the same name inside
  // its own initial value.
  const int attdef = KernelTest::attdef("TEST/ASSEMBLY_NAME", QW_CLASS_assembly, QW_ATTRIB_field_string_c);
  int attrib = 0;
  ASSERT_EQ(QW_ATTRIB_create_empty(top, attdef, &attrib), 0);
  ASSERT_EQ(QW_ATTRIB_set_string(attrib, 0, "the top; of it all"), 0);
  auto identifiers = [](int assembly) {
    std::vector<int> out;
    for (int tag : list(QW_ASSEMBLY_ask_instances, assembly)) {
      int id = 0;
      EXPECT_EQ(QW_ENTITY_ask_identifier(tag, &id), 0);
      out.push_back(id);
    }
    return out;
  };

  // The top assembly is asked for before the one it places. Receive has to keep this order in its
  // answer even though the sub-assembly must exist before top can place it.
  const int parts[2] = {top, sub};
  QW_PART_transmit_o_s to = transmit_options();
  ASSERT_EQ(QW_PART_transmit(2, parts, "nested", &to), 0);
  const int parts_before = parts_in_session();
  QW_PART_receive_o_s from = receive_options();
  int n = 0;
  int* received = nullptr;
  ASSERT_EQ(QW_PART_receive("nested", &from, &n, &received), 0);
  ASSERT_EQ(n, 2);
  const int new_top = received[0], new_sub = received[1];
  QW_MEMORY_free(received);
  EXPECT_EQ(parts_in_session(), parts_before + 3) << "one body and two assemblies";
  const std::vector<int> top_instances = list(QW_ASSEMBLY_ask_instances, new_top);
  ASSERT_EQ(top_instances.size(), 2u);
  int placed_sub = 0, placed_body = 0, sub_body = 0;
  // Instances come in the order of creation, the sub-assembly first and the block second.
  ASSERT_EQ(QW_INSTANCE_ask_part(top_instances[0], &placed_sub), 0);
  ASSERT_EQ(QW_INSTANCE_ask_part(top_instances[1], &placed_body), 0);
  EXPECT_EQ(placed_sub, new_sub);
  ASSERT_EQ(QW_INSTANCE_ask_part(list(QW_ASSEMBLY_ask_instances, new_sub)[0], &sub_body), 0);
  EXPECT_EQ(sub_body, placed_body) << "the body is received once";
  EXPECT_NEAR(volume(placed_body), volume(body), 1e-12);
  // The instances of the copies have new tags, but their identifiers must be those of the
  // originals.
  EXPECT_EQ(identifiers(new_top), identifiers(top));
  EXPECT_EQ(identifiers(new_sub), identifiers(sub));
  int found = 0;
  ASSERT_EQ(QW_ENTITY_ask_first_attrib(new_top, attdef, &found), 0);
  ASSERT_NE(found, 0);
  char* text = nullptr;
  ASSERT_EQ(QW_ATTRIB_ask_string(found, 0, &text), 0);
  EXPECT_STREQ(text, "the top; of it all");
  QW_MEMORY_free(text);
  // The sub-assembly never had the attribute. The variable still holds the tag found on top, so
  // the 0 shows both that the call wrote its answer and that the attribute did not spread.
  ASSERT_EQ(QW_ENTITY_ask_first_attrib(new_sub, attdef, &found), 0);
  EXPECT_EQ(found, 0);
}

// The facet marks of edges travel when facets are asked for; facet geometry has no text form.
TEST_P(TransmitTest, FacetMarksTravelWhenAskedForAndOnlyInBinary) {
  const int body = block(0.1, 0.05, 0.02);
  // Marks only the second edge, so a mark that moved to another edge shows up as well as one that
  // was lost.
  ASSERT_EQ(QW_EDGE__set_facetted(edges_of(body)[1], QW_LOGICAL_true), 0);
  auto marks = [](int of) {
    std::vector<int> out;
    for (int edge : edges_of(of)) {
      QW_LOGICAL_t facetted = QW_LOGICAL_false;
      EXPECT_EQ(QW_EDGE_is_facetted(edge, &facetted), 0);
      out.push_back(facetted);
    }
    return out;
  };
  // One entry per edge, all 0 except the second, in the order in which the marks are read back.
  std::vector<int> expected(edges_of(body).size(), 0);
  expected[1] = 1;
  for (const int facets : {QW_transmit_facets_yes_c, QW_transmit_facets_no_c}) {
    SCOPED_TRACE(facets);
    QW_PART_transmit_o_s to = transmit_options();
    to.o_t_version = 2;
    to.transmit_facets = facets;
    // Of the four combinations only text with facets is refused. Text without facets goes through,
    // and its marks are then simply absent.
    const bool refused = facets == QW_transmit_facets_yes_c && text();
    ASSERT_EQ(QW_PART_transmit(1, &body, "facets", &to), refused ? QW_ERROR_facets_as_text : 0);
    if (refused) continue;
    QW_PART_receive_o_s from = receive_options();
    int n = 0;
    int* received = nullptr;
    ASSERT_EQ(QW_PART_receive("facets", &from, &n, &received), 0);
    ASSERT_EQ(n, 1);
    const int copy = received[0];
    QW_MEMORY_free(received);
    // Without facets the transmit still succeeds, but the copy has no marked edge although the
    // original does.
    EXPECT_EQ(marks(copy), facets == QW_transmit_facets_yes_c ? expected : std::vector<int>(expected.size(), 0));
  }
}

// The last argument gives the runs readable names, ending in Text or Binary instead of an index.
// Test names must be unique and contain letters and digits only, so a further format would need a
// name of its own here.
INSTANTIATE_TEST_SUITE_P(Formats, TransmitTest,
                         ::testing::Values(QW_transmit_format_text_c, QW_transmit_format_binary_c),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == QW_transmit_format_text_c ? std::string("Text") : std::string("Binary");
                         });

}  // namespace
