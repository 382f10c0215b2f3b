// Interoperation requests: bookmark files with the JT files copied beside them, socket requests to
// another running session, the translation of modified parts and the bookmark's option flags.
#include <facet/facet_topols.h>
#include <kora/callback.h>
#include <kora/cfi_storage.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/occ.h>
#include <kora/rm_hidden.h>
#include <kora/refset.h>
#include <kora/interop_bookmark_files.h>
#include <kora/part.h>
#include <kora/prom.h>
#include <kora/syslog.h>
#include <kora/undo.h>
#include <qkinterop_part_info.h>
#include <qkinterop_requests.h>

#include "interop_fixture.h"

#include <fstream>
#include <functional>
#include <sstream>

namespace {

using namespace Kora;
using interop_test::ErrorCodeOf;
using interop_test::Take;

// A missing file reads as an empty string, so tests that care whether a file exists ask the file
// system separately.
std::string Read(const std::string& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Makes the folders above the file first, which some tests use just to get a folder. The temporary
// stream closes with the statement, so the text can be read back at once.
void Write(const std::string& file, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::ofstream(file) << text;
}

class InteropRequestsTest : public interop_test::InteropTest {
 protected:
  void SetUp() override {
    InteropTest::SetUp();
    // The requests under test are not handed this session except through the map, so it has to be
    // started before any of them is made.
    session_ = Start(INTEROP_ask_free_port());
    ASSERT_NE(session_, nullptr);
    CONTEXT_set_display_part(part_);
  }
  // A map of the fixture's part whose entire-part entry is the JT file given.
  QKINTEROP_part_info_map* MapWithJt(const std::string& jt, bool requires_translation = false) {
    QKINTEROP_part_info_map* map = QKINTEROP_part_info_mapFactory::object(session_);
    QKINTEROP_part_info* record = QKINTEROP_part_infoFactory::object(map, part_);
    map->Insert(part_, record);
    // An empty path is turned into null, meaning an entry that has no JT file. The second argument
    // is the leaf name: a copy beside the bookmark becomes block.jt.
    record->add_ref_set("None", "block", jt.empty() ? nullptr : jt.c_str(), false, requires_translation);
    return map;
  }
  static std::string SpecOf(QKINTEROP_part_info_map* map, tag_t part, const char* ref_set) {
    // The part must have a record in the map, since the lookup's result is used directly. An entry
    // without a file reads as "<null>" in the comparisons.
    return Take(static_cast<QKINTEROP_part_info*>(map->Lookup(part))->ask_jt_spec(ref_set));
  }

  QKINTEROP* session_ = nullptr;
};

TEST_F(InteropRequestsTest, FileRequestsWriteTheBookmarkAndCopyJtFilesBesideIt) {
  enum Spelling { kPlain, kDotFolder, kLinkedFolder };  // how the bookmark names its folder
  struct Case {
    const char* name;
    bool jt_in_bookmark_folder;
    bool no_copy;
    bool copied;
    Spelling spelling;
  } cases[] = {
      {"copy", false, false, true, kPlain},
      {"no copy", false, true, false, kPlain},
      {"already beside the bookmark", true, false, false, kPlain},
      {"beside the bookmark, its folder spelt with a dot", true, false, false, kDotFolder},
      {"beside the bookmark, its folder reached through a link", true, false, false, kLinkedFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The distance of the case from the start of the array is its index, so each case works in a
    // folder of its own and no copy or link of an earlier case is in the way.
    const std::string base = dir_ + "/" + std::to_string(&c - cases);
    const std::string out = base + "/out";
    // In the cases with the file already beside the bookmark, the source is the very path a copy
    // would go to. The request has to recognise this even when the bookmark spells its folder
    // differently, or it would copy the file onto itself.
    const std::string source = c.jt_in_bookmark_folder ? out + "/block.jt" : dir_ + "/models/block.jt";
    Write(source, "jt data");
    QKINTEROP_part_info_map* map = MapWithJt(source);
    // For the cases whose JT file lies elsewhere, nothing has made this folder yet. It must exist
    // before the link to it and before the bookmark is written.
    std::filesystem::create_directories(out);
    std::string folder = out;
    if (c.spelling == kDotFolder) folder = out + "/.";
    if (c.spelling == kLinkedFolder) {
      folder = base + "/link";
      std::filesystem::create_directory_symlink(out, folder);
    }
    const std::string bookmark = folder + "/view.bkm";
    QKINTEROP_interoperate_via_file(map, false, c.no_copy, bookmark.c_str());

    // The expected path is spelt through out, not through the dotted or linked folder: a file that
    // is already in place keeps the spelling its entry had.
    const std::string expected = c.copied ? out + "/block.jt" : source;
    EXPECT_EQ(SpecOf(map, part_, "None"), expected);
    EXPECT_EQ(std::filesystem::exists(out + "/block.jt"), c.copied || c.jt_in_bookmark_folder);
    // Holds in the uncopied cases too, where a copy of the file onto itself could have emptied it.
    EXPECT_EQ(Read(source), "jt data");
    const std::string written = Read(bookmark);
    // 287 is 0x11F, the value that BookmarkFlagsAndHostPath expects when LCXML or the managed mode
    // is off.
    EXPECT_NE(written.find("<Bookmark flags=\"287\""), std::string::npos) << written;
    EXPECT_NE(written.find("jt=\"" + expected + "\""), std::string::npos) << written;
    // The writer must let go of the map before the request returns, because the map is deleted on
    // the next line but one and the session lives on.
    EXPECT_EQ(OM_ask_pointer(session_->get_socket_writer(), QKINTEROP_socket_writer::m_part_info_mapAttId), nullptr);
    QKINTEROP_delete_part_info_map(map);
  }
}

TEST_F(InteropRequestsTest, AMissingJtFileIsLeftOutOfTheBookmarkFolder) {
  const std::string out = dir_ + "/out";
  std::filesystem::create_directories(out);
  // No file is written under this name. The request goes on regardless: it logs a warning, clears
  // the entry and copies nothing.
  QKINTEROP_part_info_map* map = MapWithJt(dir_ + "/gone.jt");
  QKINTEROP_interoperate_via_file(map, false, false, (out + "/view.bkm").c_str());
  EXPECT_EQ(SpecOf(map, part_, "None"), "<null>");
  EXPECT_FALSE(std::filesystem::exists(out + "/block.jt"));
  EXPECT_NE(SYSLOG_ask_contents().find("WARNING: Failed to find " + dir_ + "/gone.jt"), std::string::npos);
  QKINTEROP_delete_part_info_map(map);
}

TEST_F(InteropRequestsTest, AJtFileThatCannotBeCopiedBesideTheBookmarkIsRaised) {
  const std::string source = dir_ + "/models/block.jt";
  Write(source, "jt data");
  // The bookmark's folder is a regular file, so nothing can be made inside it.
  Write(dir_ + "/out", "not a folder");
  // The destination is the bookmark's folder plus the entry's leaf name, and the message is
  // expected to name it along with the source.
  const std::string destination = dir_ + "/out/block.jt";
  QKINTEROP_part_info_map* map = MapWithJt(source);
  try {
    QKINTEROP_interoperate_via_file(map, false, false, (dir_ + "/out/view.bkm").c_str());
    // ADD_FAILURE records the failure without throwing, so the handler below does not swallow it.
    ADD_FAILURE() << "the copy did not fail";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), 640002);
    EXPECT_EQ(e.askMessage(), "Failed to copy " + source + " to " + destination);
  }
  EXPECT_EQ(SpecOf(map, part_, "None"), source) << "the entry keeps the file it has";
  EXPECT_EQ(OM_ask_pointer(session_->get_socket_writer(), QKINTEROP_socket_writer::m_part_info_mapAttId), nullptr)
      << "the writer keeps no map its maker deletes";
  // The display part is the same after the error as before the request.
  EXPECT_EQ(CONTEXT_ask_display_part(), part_);
  QKINTEROP_delete_part_info_map(map);
}

TEST_F(InteropRequestsTest, ABookmarkFileThatCannotBeWrittenRaisesTheFileServiceCode) {
  // With no JT file in the entry and copying switched off, the missing folder can be noticed just
  // at the writing of the bookmark itself. Its code, 640012, differs from the 640002 of a failed
  // copy.
  QKINTEROP_part_info_map* map = MapWithJt("");
  const std::string file = dir_ + "/missing/view.bkm";
  EXPECT_EQ(ErrorCodeOf([&] { QKINTEROP_interoperate_via_file(map, false, true, file.c_str()); }), 640012);
  QKINTEROP_delete_part_info_map(map);
}

TEST_F(InteropRequestsTest, LcxmlBookmarkFilesWhileTheBookmarkModuleExchangesLcxml) {
  BKMPLM_set_interop_lcxml(true);
  QKINTEROP_part_info_map* map = MapWithJt("");
  const std::string bookmark = dir_ + "/view.lcxml";
  QKINTEROP_interoperate_via_file(map, false, true, bookmark.c_str());
  const std::string written = Read(bookmark);
  // Finding the text at position 0 means the file begins with it, so nothing may stand before the
  // XML declaration.
  EXPECT_EQ(written.find("<?xml version=\"1.0\"?>\n<LCXML><Bookmark flags=\"287\">"), 0u) << written;
  // An entry without a JT file gives no jt attribute at all, rather than an empty one.
  EXPECT_EQ(written.find(" jt="), std::string::npos) << written;
  QKINTEROP_delete_part_info_map(map);
}

TEST_F(InteropRequestsTest, SocketRequestsReachAnotherSessionWithTheirArguments) {
  const uint16_t port = INTEROP_ask_free_port();
  // The receiving session is made directly and not through the fixture, so two sessions live in
  // this process and this test has to delete the second itself.
  auto* other = static_cast<QKINTEROP*>(OM_create_object(QKINTEROPClassId));
  other->INTEROP::init_object(nullptr, 1, true, port, nullptr);
  BKM_init_interop(other);
  const std::string jt = dir_ + "/block.jt";
  Write(jt, "jt");
  struct Case {
    const char* application;
    bool managed;
    std::vector<std::string> arguments;
  } cases[] = {
      {"QK/Manager Lumivue", true, {"-pim=yes"}},
      {"QK/Manager Lumivue", false, {}},
      {"Lumivue", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.application) + (c.managed ? " managed" : ""));
    // The extra argument depends on both values: "-pim=yes" is expected for the manager
    // application in managed mode, and leaving out either one gives an empty list.
    RTENV_set_qkmanager_active(c.managed);
    // Clears what the previous case received, so that the count of one bookmark below belongs to
    // this request.
    INTEROP_clear_received();
    QKINTEROP_part_info_map* map = MapWithJt(jt);
    QKINTEROP_interoperate_via_socket({c.application, false, port, ""}, map, false);
    EXPECT_EQ(static_cast<QKINTEROP_socket_writer*>(session_->get_socket_writer())->ask_last_arguments(),
              c.arguments);
    // The other session runs in this same process and thread, so the message lies in its socket
    // until this call serves it. Without it the received list would stay empty.
    ASSERT_TRUE(INTEROP_serve_one_message(other, 2000));
    ASSERT_EQ(INTEROP_ask_received().bookmarks.size(), 1u);
    EXPECT_NE(INTEROP_ask_received().bookmarks[0].find("jt=\"" + jt + "\""), std::string::npos);
    QKINTEROP_delete_part_info_map(map);
  }
  // The loop is done with the port by now; the fixture's session_ is a different object and is not
  // touched.
  OM_delete_object(other);
}

TEST_F(InteropRequestsTest, BookmarkFlagsAndHostPath) {
  // A host path appears when the session is managed, post_2007 and prefix are set and the bookmark
  // is not persistent, with or without LCXML. That holds in the first and sixth rows.
  struct Case {
    bool lcxml, managed, post_2007, prefix, persistent;
    // Every row has 0x11F. The rows with both LCXML and managed add 0x1000, except the third,
    // which has a prefix but neither post_2007 nor persistent. The sixth adds 0x2000 as well,
    // being the LCXML row that carries a host path.
    int flags;
    const char* host_path;
  } cases[] = {
      {false, true, true, true, false, 0x11F, "http://dm/qj"},
      {true, false, true, true, false, 0x11F, "<null>"},
      {true, true, false, true, false, 0x11F, "<null>"},
      {true, true, false, false, true, 0x111F, "<null>"},
      {true, true, true, true, true, 0x111F, "<null>"},
      {true, true, true, true, false, 0x311F, "http://dm/qj"},
      {true, true, false, false, false, 0x111F, "<null>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("case " + std::to_string(&c - cases));
    BKMPLM_set_interop_lcxml(c.lcxml);
    RTENV_set_qkmanager_active(c.managed);
    QKMGR_set_post_qj2007(c.post_2007);
    QKINTEROP_part_info_map* map = QKINTEROP_part_info_mapFactory::object(session_);
    // Without this call the map has no prefix, which changes the flags as well: the third and
    // seventh rows differ in nothing else, yet give 0x11F and 0x111F.
    if (c.prefix) map->set_qkmgr_prefix("http://dm/qj");
    EXPECT_EQ(QKINTEROP_ask_bookmark_flags(map, c.persistent), c.flags);
    EXPECT_EQ(Take(QKINTEROP_ask_bookmark_hostpath(c.persistent, map)), c.host_path);
    QKINTEROP_delete_part_info_map(map);
  }
}

// A facet model of one triangle in the part, for the translator to have something to translate.
tag_t MakeTriangle(tag_t part) {
  // Each call adds one more body to the part, so calling it a different number of times makes the
  // translations of two parts differ.
  const tag_t model = FACET_create_model_with_bbox(part, "triangle", nullptr, 0, 0);
  const double corners[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  int vertices[3];
  // A facet names its corners by vertex index, so each coordinate triple is turned into an index
  // of this model first.
  for (int k = 0; k < 3; ++k) vertices[k] = FACET_ask_vertex_index(model, corners[k]);
  const int normals[3] = {-1, -1, -1};
  FACET_topol_add_fct_with_hints(model, 3, vertices, normals, nullptr);
  return model;
}

TEST_F(InteropRequestsTest, PartsOfOneFileNameInDifferentFoldersKeepTheirOwnJtFiles) {
  const tag_t other = PART_create("other bolt", PART_UNITS_MM);
  const tag_t parts[] = {part_, other};
  const char* const folders[] = {"a", "b"};
  QKINTEROP_part_info_map* map = QKINTEROP_part_info_mapFactory::object(session_);
  for (int i = 0; i < 2; ++i) {
    const std::string jt = dir_ + "/" + folders[i] + "/bolt__None.jt";
    // The folder's name serves as the file's content, so that a later read tells whose file an
    // entry points to.
    Write(jt, folders[i]);
    QKINTEROP_part_info* record = QKINTEROP_part_infoFactory::object(map, parts[i]);
    map->Insert(parts[i], record);
    record->add_ref_set("None", "bolt__None", jt.c_str(), false, false);
  }
  std::filesystem::create_directories(dir_ + "/out");
  // Both entries have the leaf bolt__None, so both copies would go to out/bolt__None.jt. If the
  // second simply replaced the first, both reads below would give the same letter.
  QKINTEROP_interoperate_via_file(map, false, false, (dir_ + "/out/view.bkm").c_str());
  EXPECT_EQ(Read(SpecOf(map, part_, "None")), "a");
  EXPECT_EQ(Read(SpecOf(map, other, "None")), "b");

  // Translated again, each part has its own file in the session's folder too.
  for (const tag_t part : parts) {
    MakeTriangle(part);
    // The entry is stated again under the same reference set, now without a file and marked for
    // translation, so the next request has to produce one.
    static_cast<QKINTEROP_part_info*>(map->Lookup(part))->add_ref_set("None", "bolt__None", nullptr, false, true);
  }
  // Copying is off this time, so the entries keep pointing at the translations themselves and
  // their paths can be compared.
  QKINTEROP_interoperate_via_file(map, false, true, (dir_ + "/out/view.bkm").c_str());
  const std::string first = SpecOf(map, part_, "None");
  const std::string second = SpecOf(map, other, "None");
  EXPECT_NE(first, second);
  EXPECT_TRUE(std::filesystem::exists(first)) << first;
  EXPECT_TRUE(std::filesystem::exists(second)) << second;
  QKINTEROP_delete_part_info_map(map);
}

TEST_F(InteropRequestsTest, AModifiedPartsOwnJtFileBesideTheBookmarkIsReplacedByItsTranslation) {
  // The part lies beside the bookmark with its JT file of before; a part of another folder with the
  // same leaf is modified in the same request.
  PART_set_filename_of_part(part_, (dir_ + "/block.prt").c_str());
  const std::string beside = dir_ + "/block__None.jt";
  Write(beside, "old");
  MakeTriangle(part_);
  session_->note_modified_part(part_);
  // The map is built by the session from the displayed part and the list of modified parts, not by
  // hand, so the entry carries both the existing file and the need for translation.
  QKINTEROP_part_info_map* map = QKINTEROP_get_part_info_map(session_, part_, session_->get_modified_parts());
  // The rest means nothing unless the old file was found and entered, hence an assertion that
  // stops the test.
  ASSERT_EQ(SpecOf(map, part_, "None"), beside);
  const tag_t other = PART_create("other block", PART_UNITS_MM);
  PART_set_filename_of_part(other, (dir_ + "/b/block.prt").c_str());
  MakeTriangle(other);
  QKINTEROP_part_info* record = QKINTEROP_part_infoFactory::object(map, other);
  map->Insert(other, record);
  // This entry has the same leaf, no file and needs translation, so a copy of it beside the
  // bookmark would land on the first part's block__None.jt.
  record->add_ref_set("None", "block__None", nullptr, false, true);

  const std::string bookmark = dir_ + "/view.bkm";
  QKINTEROP_interoperate_via_file(map, false, false, bookmark.c_str());
  // The same key gives the same folder that the request translated into, so the file can be found
  // after the fact.
  const std::string folder = session_->establish_tmp_dir("QKPV", QKINTEROP_TMP_DIRECTORIES_KEY);
  // A translation's name is the leaf followed by the part's tag, which keeps parts of one leaf
  // name apart within the session's folder.
  const std::string translated = folder + "/block__None_" + std::to_string(part_) + ".jt";
  EXPECT_EQ(SpecOf(map, part_, "None"), beside);
  // The content is compared with the translation because the path alone is the same before and
  // after.
  EXPECT_EQ(Read(beside), Read(translated)) << "the file beside the bookmark is the new translation";
  EXPECT_NE(Read(beside), "old");
  EXPECT_NE(Read(bookmark).find("jt=\"" + beside + "\""), std::string::npos) << Read(bookmark);
  // The other part's translation never replaces the file the first part has there.
  EXPECT_EQ(SpecOf(map, other, "None"), folder + "/block__None_" + std::to_string(other) + ".jt");
  // A successful translation takes the part off the modified list; a failed one leaves it there,
  // as AFailedTranslationKeepsThePartModified shows.
  EXPECT_FALSE(session_->get_modified_parts()->Contains(part_));
  QKINTEROP_delete_part_info_map(map);
}

TEST_F(InteropRequestsTest, APartsOwnJtPlaceBesideTheBookmarkIsNeverTakenByAnotherPartOfItsName) {
  // The part lies beside the bookmark; a part of the same file name from another folder comes first
  // in the map. Both were translated by an earlier request of the session.
  struct Case {
    const char* name;
    bool own_file;  // whether the part has its JT file beside it before the request
    bool bare;      // the bookmark named without a folder, from the part's folder
  } cases[] = {{"own file there", true, false}, {"no file there yet", false, false}, {"bookmark named bare", true, true}};
  const std::string folder = session_->establish_tmp_dir("QKPV", QKINTEROP_TMP_DIRECTORIES_KEY);
  MakeTriangle(part_);  // one more body than the other part, so that the two translations differ
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string base = dir_ + "/" + std::to_string(&c - cases);
    PART_set_filename_of_part(part_, (base + "/block.prt").c_str());
    const std::string beside = base + "/block__None.jt";
    // Written for its folders: it makes base and base/x, the latter for the first request's
    // bookmark.
    Write(base + "/x/keep", "");
    if (c.own_file) Write(beside, "own");
    // Parts made in earlier cases still exist, so the index goes into the name to keep it unique.
    const tag_t other = PART_create(("other block " + std::to_string(&c - cases)).c_str(), PART_UNITS_MM);
    PART_set_filename_of_part(other, (base + "/b/block.prt").c_str());
    QKINTEROP_part_info_map* map = QKINTEROP_part_info_mapFactory::object(session_);
    // The order matters: the other part is entered first, so a rule of first come, first served
    // would give it the place beside part_.
    for (const tag_t part : {other, part_}) {
      MakeTriangle(part);
      QKINTEROP_part_info* record = QKINTEROP_part_infoFactory::object(map, part);
      map->Insert(part, record);
      record->add_ref_set("None", "block__None", nullptr, false, true);
    }
    // The first request has copying off and its bookmark in another folder. It leaves both
    // translations in the session's folder and the place beside the part untouched, so the second
    // request starts from files made earlier.
    QKINTEROP_interoperate_via_file(map, false, true, (base + "/x/view.bkm").c_str());
    const std::string bookmark = base + "/view.bkm";
    const std::filesystem::path cwd = std::filesystem::current_path();
    // A bare name has no folder part, so the request has to take the working directory for it. The
    // working directory belongs to the whole process and is put back right after the call.
    if (c.bare) std::filesystem::current_path(base);
    QKINTEROP_interoperate_via_file(map, false, false, c.bare ? "view.bkm" : bookmark.c_str());
    if (c.bare) std::filesystem::current_path(cwd);

    const std::string translated = folder + "/block__None_" + std::to_string(part_) + ".jt";
    EXPECT_EQ(Read(beside), Read(translated)) << "the part's own place holds its own translation";
    // The other part finds its leaf name spoken for by part_ and stays with its file in the
    // session's folder, even when nothing lay in that place before.
    EXPECT_EQ(SpecOf(map, other, "None"), folder + "/block__None_" + std::to_string(other) + ".jt");
    // For the bare name just the file's content is checked, since the spelling of the path in the
    // entry may then differ from the absolute one.
    if (!c.bare) {
      EXPECT_EQ(SpecOf(map, part_, "None"), beside);
      EXPECT_NE(Read(bookmark).find("jt=\"" + beside + "\""), std::string::npos) << Read(bookmark);
    }
    QKINTEROP_delete_part_info_map(map);
  }
}

TEST_F(InteropRequestsTest, ModifiedPartsAreTranslatedIntoTheSessionsFolder) {
  MakeTriangle(part_);
  session_->note_modified_part(part_);
  QKINTEROP_part_info_map* map = QKINTEROP_part_info_mapFactory::object(session_);
  QKINTEROP_part_info* record = QKINTEROP_part_infoFactory::object(map, part_);
  map->Insert(part_, record);
  record->add_ref_set("None", "block", nullptr, false, true);
  // The part has nothing to show for this second reference set, so its translation finds no
  // objects. The entry ends without a file and a line goes to the log, while the other entry is
  // still translated.
  record->add_ref_set("Empty", "block__Empty", nullptr, false, true);

  QKINTEROP_interoperate_via_file(map, false, true, (dir_ + "/view.bkm").c_str());
  const std::string folder = session_->establish_tmp_dir("QKPV", QKINTEROP_TMP_DIRECTORIES_KEY);
  const std::string translated = folder + "/block_" + std::to_string(part_) + ".jt";
  EXPECT_EQ(SpecOf(map, part_, "None"), translated);
  EXPECT_TRUE(std::filesystem::exists(translated));
  EXPECT_EQ(SpecOf(map, part_, "Empty"), "<null>");
  // Two entries of the part were handled, yet its number went up by one: it counts translations of
  // the part per request, not per reference set.
  EXPECT_EQ(session_->get_version_for_part(part_), 1);
  const std::string version = Take(record->ask_version_string());
  // The number is the last item of the version string, so the two final characters are a blank and
  // the digit.
  EXPECT_EQ(version.substr(version.size() - 2), " 1") << version;
  EXPECT_FALSE(session_->get_modified_parts()->Contains(part_));
  const std::string log = SYSLOG_ask_contents();
  EXPECT_NE(log.find("is modified - translating..."), std::string::npos);
  EXPECT_NE(log.find("QKINTEROP: no objects to translate in part "), std::string::npos);

  // The next request numbers the part's translation on; a deleted part leaves the numbers.
  session_->note_modified_part(part_);
  QKINTEROP_interoperate_via_file(map, false, true, (dir_ + "/view.bkm").c_str());
  EXPECT_EQ(session_->get_version_for_part(part_), 2);
  // Runs the callbacks that a deletion would run, without deleting the part, which is still needed
  // afterwards. The part's number must then read 0, the same as for a part that was never
  // translated.
  CALLBACK_call_list(PART_delete_part_reason, &part_);
  EXPECT_EQ(session_->get_version_for_part(part_), 0);
  QKINTEROP_delete_part_info_map(map);
}

TEST_F(InteropRequestsTest, UndoingTheMakingOfTheTranslationNumbersTakesTheirDeleteCallbackAway) {
  MakeTriangle(part_);
  QKINTEROP_part_info_map* map = QKINTEROP_part_info_mapFactory::object(session_);
  QKINTEROP_part_info* record = QKINTEROP_part_infoFactory::object(map, part_);
  map->Insert(part_, record);
  record->add_ref_set("None", "block", nullptr, false, true);
  const std::string bookmark = dir_ + "/view.bkm";
  // Other functions may be registered for the same reason already, so the test compares against
  // this count and not against a fixed number.
  const int callbacks = CALLBACK_ask_function_count(PART_delete_part_reason);
  // The mark has to be set before the request, because the object that holds the numbers and its
  // callback are made by the first translation and the undo must reach back past that.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "interop request");
  QKINTEROP_interoperate_via_file(map, false, true, bookmark.c_str());
  EXPECT_EQ(CALLBACK_ask_function_count(PART_delete_part_reason), callbacks + 1);
  EXPECT_EQ(session_->get_version_for_part(part_), 1);

  UNDO_QK_undo_to_mark(mark);
  // Undo has cleared the session's reference to the numbers. The callback has to go along with it,
  // or a later deletion would call into an object that no longer exists.
  EXPECT_EQ(OM_ask_pointer(session_, QKINTEROP::jt_versionsAttId), nullptr);
  EXPECT_EQ(CALLBACK_ask_function_count(PART_delete_part_reason), callbacks);

  // The next translation makes the numbers again, and a deleted part leaves them.
  QKINTEROP_interoperate_via_file(map, false, true, bookmark.c_str());
  // The count begins again at 1 and not at 2, since the undone object took its numbers with it.
  EXPECT_EQ(session_->get_version_for_part(part_), 1);
  CALLBACK_call_list(PART_delete_part_reason, &part_);
  EXPECT_EQ(session_->get_version_for_part(part_), 0);
  QKINTEROP_delete_part_info_map(map);

  // The numbers go with their session; a part deleted after it finds nothing to change.
  const tag_t versions = static_cast<OM::Object*>(OM_ask_pointer(session_, QKINTEROP::jt_versionsAttId))->askTag();
  QKINTEROPInternal::Reset();
  EXPECT_EQ(TAG_ask_pointer_of_tag(versions), nullptr);
  // Passes if it simply returns: the callback must cope with both the numbers and their session
  // being gone.
  CALLBACK_call_list(PART_delete_part_reason, &part_);
}

TEST_F(InteropRequestsTest, AFailedTranslationKeepsThePartModified) {
  session_->note_modified_part(part_);
  QKINTEROP_part_info_map* map = QKINTEROP_part_info_mapFactory::object(session_);
  QKINTEROP_part_info* record = QKINTEROP_part_infoFactory::object(map, part_);
  map->Insert(part_, record);
  MakeTriangle(part_);
  record->add_ref_set("None", "block", nullptr, false, true);
  // The translation cannot write into a temporary folder that is gone.
  const std::string folder = session_->establish_tmp_dir("QKPV", QKINTEROP_TMP_DIRECTORIES_KEY);
  // The folder has to go before a regular file can take its name. With that file there, no path
  // below it can be created and the translator's write fails.
  std::filesystem::remove_all(folder);
  Write(folder, "no folder");
  // The request does not raise for a failed translation. The failure shows afterwards in the part
  // still being listed as modified, so a later request tries again, and in the entry having no
  // file.
  QKINTEROP_interoperate_via_file(map, false, true, (dir_ + "/view.bkm").c_str());
  EXPECT_TRUE(session_->get_modified_parts()->Contains(part_));
  EXPECT_EQ(SpecOf(map, part_, "None"), "<null>");
  QKINTEROP_delete_part_info_map(map);
}

TEST_F(InteropRequestsTest, TheTestEntryWritesTheDisplayedPartsBookmark) {
  MakeSolids(MakeBlock(), 1);
  PART_set_filename_of_part(part_, (dir_ + "/block.prt").c_str());
  // The JT file lies beside the part and the bookmark goes to another folder, so a copy would be
  // visible as a new file in out.
  Write(dir_ + "/block__None.jt", "jt");
  const std::string bookmark = dir_ + "/out/view.bkm";
  std::filesystem::create_directories(dir_ + "/out");
  QKINTEROP_TEST_write_interop_bookmark_file(bookmark.c_str());
  EXPECT_NE(Read(bookmark).find("jt=\"" + dir_ + "/block__None.jt\""), std::string::npos) << Read(bookmark);
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/out/block__None.jt")) << "the test entry copies nothing";

  // The bookmark opens again with its part displayed.
  const tag_t other = PART_create("other", PART_UNITS_MM);
  // Another part is displayed first; otherwise the check after opening would hold even if opening
  // did nothing.
  CONTEXT_set_display_part(other);
  QKINTEROP_TEST_open_interop_bookmark_file(bookmark.c_str());
  EXPECT_EQ(CONTEXT_ask_display_part(), part_);
  // A named file that does not exist and an empty name are told apart: 641131 for the first,
  // 641020 for the second. Writing gives 641020 for an empty name and for a null one.
  EXPECT_EQ(ErrorCodeOf([&] { QKINTEROP_TEST_open_interop_bookmark_file((dir_ + "/none.bkm").c_str()); }), 641131);
  EXPECT_EQ(ErrorCodeOf([] { QKINTEROP_TEST_open_interop_bookmark_file(""); }), 641020);

  EXPECT_EQ(ErrorCodeOf([] { QKINTEROP_TEST_write_interop_bookmark_file(""); }), 641020);
  EXPECT_EQ(ErrorCodeOf([] { QKINTEROP_TEST_write_interop_bookmark_file(nullptr); }), 641020);
}

TEST_F(InteropRequestsTest, TheTestEntryRefusesWhatItCannotWrite) {
  const std::string file = dir_ + "/view.bkm";
  struct Case {
    const char* name;
    tag_t displayed;
    bool session;
    const char* message;
  } cases[] = {
      {"no displayed part", NULL_TAG, true, "No displayed part while writing interop file "},
      // Last: it ends the fixture's session.
      {"no session", part_, false, "qkinterop object is NULL - This function can only be used if QV is run internally"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CONTEXT_set_display_part(c.displayed);
    // After this there is no session to go back to, and a further row that needs one would fail
    // for the wrong reason.
    if (!c.session) QKINTEROPInternal::Reset();
    try {
      QKINTEROP_TEST_write_interop_bookmark_file(file.c_str());
      ADD_FAILURE() << "written";
    } catch (const Kora::Error::Exception& e) {
      // Position 0 makes this a comparison of the beginning, so the message may go on after the
      // given text, for instance with the file's name after the trailing blank in the first row.
      EXPECT_EQ(e.askMessage().find(c.message), 0u) << e.askMessage();
      // The code is compared for the row without a displayed part; the other row is judged by its
      // message alone.
      if (c.displayed == NULL_TAG) {
        EXPECT_EQ(e.askCode(), 720037);
      }
    }
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

TEST_F(InteropRequestsTest, RequestsWithoutASessionRaise) {
  // Ends the session that SetUp started. The null maps below do not matter, because the missing
  // session is what the requests complain about first.
  QKINTEROPInternal::Reset();
  const std::string file = dir_ + "/view.bkm";
  const std::function<void()> requests[] = {
      [&] { QKINTEROP_interoperate_via_file(nullptr, false, true, file.c_str()); },
      [] {
        QKINTEROP_interoperate_via_socket({"Lumivue", false, INTEROP_ask_free_port(), ""}, nullptr, false);
      },
  };
  // Checked, the assertion fails; unchecked, the request still goes no further.
  for (const int level : {1, 0}) {
    // The same missing session is reported in two ways: at level 1 the assertion raises its own
    // code and text, at level 0 it is passed over and a later check raises the internal error
    // code.
    MACH__checking_level = level;
    for (const auto& request : requests) {
      // The pointer difference gives 0 for the file request and 1 for the socket request, so a
      // failure names which one it was.
      SCOPED_TRACE("level " + std::to_string(level) + ", request " + std::to_string(&request - requests));
      try {
        request();
        ADD_FAILURE() << "the request went on";
      } catch (const Kora::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), level != 0 ? ERROR_CODE_ASSERTION : ERROR_CODE_INTERNAL);
        if (level != 0) {
          EXPECT_EQ(e.askMessage(), "Assertion failed: qkinterop != 0");
        }
      }
    }
  }
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(InteropRequestsTest, BodiesOfOtherPartsShownInAComponent) {
  const solids_fixture::SolidEntities block = MakeSolids(MakeBlock(), 1);
  const tag_t top = PART_create("top", PART_UNITS_MM);
  const tag_t component = ASSY_create_component(top, part_, "A", nullptr, "");
  // The component is known by its tag in the assembly, but bodies are found through part
  // occurrences. The loop looks for the child of the root occurrence that belongs to this
  // component.
  tag_t shown = NULL_TAG;
  for (const tag_t child : OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(top))) {
    if (OCC_ask_component_of_part_occ(child) == component) shown = child;
  }
  // The body lives in part_, and this is its appearance inside top through the component. The
  // assertion guards the calls below, which all ask about this tag.
  const tag_t occurrence = OCC_find_occurrence(shown, block.body, true);
  ASSERT_NE(occurrence, NULL_TAG);
  // The second argument is the part from whose view the body is judged: seen from top it comes
  // from elsewhere, seen from part_ it is its own.
  EXPECT_TRUE(QKINTEROP_has_foreign_visible_body(occurrence, top));
  EXPECT_FALSE(QKINTEROP_has_foreign_visible_body(occurrence, part_)) << "a body of the part itself";
  RM_set_hidden(occurrence, true);
  EXPECT_FALSE(QKINTEROP_has_foreign_visible_body(occurrence, top));
  // A light-weight occurrence counts whatever its visibility.
  OCC_set_part_occ_light_weight(shown, true);
  // The occurrence is still hidden at this point, so true can come just from the light-weight
  // state.
  EXPECT_TRUE(QKINTEROP_has_foreign_visible_body(occurrence, top));
  OCC_set_part_occ_light_weight(shown, false);
  // Shown again and no longer light-weight, so that the last check is not decided by leftover
  // state. It asks about the body itself instead of its occurrence.
  RM_set_hidden(occurrence, false);
  EXPECT_FALSE(QKINTEROP_has_foreign_visible_body(block.body, top)) << "no occurrence";
}

TEST_F(InteropRequestsTest, TranslationObjectsCountAsAliveByWhatTheyShow) {
  const solids_fixture::SolidEntities promoted = MakeSolids(MakeBlock(), 1);
  const tag_t piece = PART_create("piece", PART_UNITS_MM);
  // The promoted body belongs to part_, while the triangle it is made from belongs to piece.
  PROM_make_promotion(promoted.body, MakeTriangle(piece));
  ASSY_create_component(part_, piece, "ONLY", nullptr, nullptr);
  const tag_t shown = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(part_)).at(0);
  // The promotion counts as alive through this occurrence, not through its own existence, which
  // the second half of the test shows by deleting it.
  const tag_t occurrence = OCC::CreatePromotedOccurrence(shown, promoted.body);
  const tag_t kept = MakeTriangle(part_);
  const tag_t gone = MakeTriangle(part_);
  // The object goes but its tag stays in the list below, as it would when something is deleted
  // between collecting the objects and translating them.
  OM_delete_object(TAG_ask_pointer_of_tag(gone));

  const tag_t objects[] = {gone, promoted.body, kept};
  // Dead tags drop out and the rest keeps the order of the input.
  EXPECT_EQ(QKINTEROPInternal::LiveTranslationObjects(3, objects), (std::vector<tag_t>{promoted.body, kept}));
  // A promotion whose occurrence is gone shows nothing, though the promotion itself lives.
  OM_delete_object(TAG_ask_pointer_of_tag(occurrence));
  EXPECT_EQ(QKINTEROPInternal::LiveTranslationObjects(3, objects), (std::vector<tag_t>{kept}));
}

// The start tag of the bookmark's component of that instance name ("" when there is none).
std::string ComponentTag(const std::string& bookmark, const std::string& name) {
  // The result runs from the tag's opening up to, but not including, the first ">" after it.
  // Attributes of nested components therefore stay out, and a search for jt speaks of this
  // component alone.
  const size_t at = bookmark.find("<Component name=\"" + name + "\"");
  return at == std::string::npos ? "" : bookmark.substr(at, bookmark.find('>', at) - at);
}

TEST_F(InteropRequestsTest, TheBookmarkOfAnAssemblyGivesEachComponentItsJtUnlessItShowsAnotherPartsBody) {
  // The displayed assembly holds a body promoted from its component part, and shows it through the
  // second of two components of that part.
  const solids_fixture::SolidEntities promoted = MakeSolids(MakeBlock(), 1);
  PART_set_filename_of_part(part_, (dir_ + "/top.prt").c_str());
  const tag_t piece = PART_create("piece", PART_UNITS_MM);
  PART_set_filename_of_part(piece, (dir_ + "/piece.prt").c_str());
  PROM_make_promotion(promoted.body, MakeTriangle(piece));
  ASSY_create_component(part_, piece, "FIRST", nullptr, nullptr);
  ASSY_create_component(part_, piece, "SECOND", nullptr, nullptr);
  // The children are expected in the order the components were made, so shown[0] is FIRST and
  // shown[1] is SECOND.
  const std::vector<tag_t> shown = OCC_ask_children_of_part_occ(OCC_ask_root_part_occ(part_));
  ASSERT_EQ(shown.size(), 2u);
  // The promotion is tied to the second occurrence both as its source and by a promoted occurrence
  // there. Tying it to shown[0] would swap the outcome for the two components.
  PROM_set_source_part_occ(promoted.body, shown[1]);
  OCC::CreatePromotedOccurrence(shown[1], promoted.body);
  // Both parts get a JT file beside them, so a jt attribute missing below is a decision of the
  // writer and not the lack of a file.
  Write(dir_ + "/top__None.jt", "jt");
  Write(dir_ + "/piece__None.jt", "jt");

  const std::string file = dir_ + "/out/view.bkm";
  std::filesystem::create_directories(dir_ + "/out");
  QKINTEROP_TEST_write_interop_bookmark_file(file.c_str());
  const std::string bookmark = Read(file);
  EXPECT_NE(bookmark.find(" jt=\"" + dir_ + "/top__None.jt\""), std::string::npos) << bookmark;
  // Both components are of the same part and so share one map entry. The choice to give the file
  // is made per component, not per part.
  EXPECT_NE(ComponentTag(bookmark, "FIRST").find(" jt=\"" + dir_ + "/piece__None.jt\""), std::string::npos) << bookmark;
  const std::string second = ComponentTag(bookmark, "SECOND");
  // An empty tag would pass the check that follows, as nothing is found in an empty string, so the
  // component's presence is asserted first.
  ASSERT_FALSE(second.empty()) << bookmark;
  EXPECT_EQ(second.find(" jt="), std::string::npos) << bookmark;
}

}  // namespace
