// Links of entities to materials and textures: both sides of a link, render-type filters and
// clearing, unlinking, undo, names of duplicates and unique names; and copying the material and
// texture pairs of one entity to another.
#include <entity/solid_topol.h>
#include <facet/facet_topols.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/obj_names.h>
#include <kora/occ.h>
#include <kora/occ_shadow.h>
#include <kora/part_attribute.h>
#include <kora/part_files.h>
#include <kora/part_state.h>
#include <kora/phys_mat.h>
#include <kora/sm.h>
#include <kora/syslog.h>
#include <kora/tag_handles.h>
#include <kora/undo.h>
#include <kora/update_log.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "mattex_fixture.h"

namespace mattex_test {
namespace {

using ReadFn = void (*)(tag_t, int*, tag_t**);

// The outputs start as zero and null, so a reader that sets neither yields an empty vector. The
// tags are copied out before the reader's list is released with `SM_free`; callers therefore hold
// a plain vector and have nothing to free.
std::vector<tag_t> Read(ReadFn read, tag_t entity) {
  int count = 0;
  tag_t* tags = nullptr;
  read(entity, &count, &tags);
  std::vector<tag_t> result(tags, tags + count);
  if (tags != nullptr) SM_free(tags);
  return result;
}
std::vector<tag_t> Materials(tag_t entity) { return Read(ES_read_object_material_of_all_render_types, entity); }
std::vector<tag_t> Textures(tag_t entity) { return Read(ES_read_object_texture_of_all_render_types, entity); }
// Unlike `Materials`, the answer here depends on the current rendering engine and on whether the
// part is marked as holding Iray+ data. The lambda captures nothing, which is what lets it convert
// to the plain function pointer `ReadFn`.
std::vector<tag_t> CurrentMaterials(tag_t entity) {
  return Read([](tag_t e, int* n, tag_t** t) { ES_read_object_material(e, n, t); }, entity);
}

// Switches the character type locale for a scope.
class LocaleGuard {
 public:
  // Calling `setlocale` with a null locale only asks for the current one. The answer is copied
  // into a string because the storage it points to may be overwritten by the next `setlocale`
  // call, which is the one in the body.
  explicit LocaleGuard(const char* locale) : saved_(std::setlocale(LC_CTYPE, nullptr)) {
    std::setlocale(LC_CTYPE, locale);
  }
  ~LocaleGuard() { std::setlocale(LC_CTYPE, saved_.c_str()); }
  LocaleGuard(const LocaleGuard&) = delete;
  LocaleGuard& operator=(const LocaleGuard&) = delete;

 private:
  std::string saved_;
};

// Adds a prototype entity together with its occurrence in an assembly, for the tests where the
// entity asked about is not the one that holds the link records.
class Links : public MattexFixture {
 protected:
  struct Placed {
    tag_t prototype = NULL_TAG;
    tag_t occurrence = NULL_TAG;
  };
  // A displayable entity of a new part placed once in the work part, and its occurrence there (the
  // work part stays).
  Placed PlaceNewEntity() {
    // Kept before `NewPart` is called, which makes the new part the work part. The assembly is
    // made the work part again below, so what a test creates afterwards with `NewMaterial` lands
    // in the assembly and not in the leaf.
    const tag_t assembly = part_;
    const tag_t leaf = NewPart("mattex_leaf", PART_UNITS_MM);
    Placed placed;
    placed.prototype = NewDisplayable(leaf);
    CONTEXT_set_work_part_quiet(assembly);
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSY_create_component(assembly, leaf, "LEAF", identity, nullptr);
    const std::vector<tag_t> part_occs = OCC_ask_part_occs_in_part(leaf, assembly);
    // A fatal assertion needs a function returning void, so a wrong count is only recorded here
    // and `occurrence` stays NULL_TAG. Each test that calls this asserts on the occurrence before
    // using it.
    EXPECT_EQ(part_occs.size(), 1u);
    if (!part_occs.empty()) placed.occurrence = OCC_find_occurrence(part_occs[0], placed.prototype, true);
    return placed;
  }
};

// The mark depends on the material's type: linking the type 2 material leaves it at 0, linking the
// type 6 one sets it to 1. Both links are then read back in the order they were made.
TEST_F(Links, LinksAreTwoWayAndAnIrayPlusMaterialMarksThePart) {
  const tag_t face = NewDisplayable();
  const tag_t classic = NewMaterial("plain", 2);
  ES_link_material(face, classic);
  EXPECT_EQ(DISPLAY_GetPartHasIrayPlusMattexData(part_), 0);
  const tag_t iray = NewMaterial("glass", 6);
  ES_link_material(face, iray);
  EXPECT_EQ(DISPLAY_GetPartHasIrayPlusMattexData(part_), 1);
  EXPECT_EQ(Materials(face), (std::vector<tag_t>{classic, iray}));
  int users = 0;
  tag_t* entities = nullptr;
  // With 0 as the second argument only the number of users is answered. The list pointer keeps its
  // null, so there is nothing to free here, unlike in the calls that pass 1.
  ES_read_material_objects(iray, 0, &users, &entities);
  EXPECT_EQ(users, 1);
  EXPECT_EQ(entities, nullptr) << "no list asked for";
  EXPECT_TRUE(ES_ObjectHasMaterial(face));
  EXPECT_FALSE(ES_ObjectHasTexture(face));
  EXPECT_TRUE(ES_PartHasMattexData(part_));
}

// A link to nothing, to a deleted material or to an entity of the other kind is refused: it would
// read as an unloaded first link and hide the good ones.
TEST_F(Links, OnlyLiveMaterialsAndTexturesAreLinked) {
  const tag_t face = NewDisplayable();
  const tag_t good = NewMaterial("plain", 2);
  const tag_t gone = NewMaterial("gone", 2);
  const tag_t texture = NewTexture("grain", 1);
  OM_delete_object_of_tag(gone);
  for (tag_t refused : {NULL_TAG, gone, texture}) {
    EXPECT_EQ(records_test::ErrorCodeOf([&] { ES_link_material(face, refused); }), RM_ERR_BAD_ITEM) << refused;
  }
  EXPECT_EQ(records_test::ErrorCodeOf([&] { ES_link_texture(face, good); }), RM_ERR_BAD_ITEM);
  // A good link made after the refused ones must be the sole link read back. Had one of the
  // refusals left a record behind, it would show up here next to `good` or in its place.
  ES_link_material(face, good);
  EXPECT_EQ(Materials(face), std::vector<tag_t>{good});
  EXPECT_TRUE(Textures(face).empty());
}

// Deletion is tried from both ends of a link. Without `first`, the face still reads `second`;
// without the entity `gone`, `second` counts one user, the face, although two entities were linked
// to it.
TEST_F(Links, AMaterialDeletedAfterLinkingIsNoLinkAndHidesNoOther) {
  const tag_t face = NewDisplayable();
  const tag_t first = NewMaterial("first", 2), second = NewMaterial("second", 2);
  ES_link_material(face, first);
  ES_link_material(face, second);
  OM_delete_object_of_tag(first);
  EXPECT_EQ(Materials(face), std::vector<tag_t>{second});
  EXPECT_TRUE(ES_ObjectHasMaterial(face));
  const tag_t gone = NewDisplayable();
  ES_link_material(gone, second);
  OM_delete_object_of_tag(gone);
  int users = 0;
  tag_t* entities = nullptr;
  ES_read_material_objects(second, 1, &users, &entities);
  ASSERT_EQ(users, 1) << "a deleted entity uses nothing";
  EXPECT_EQ(entities[0], face);
  SM_free(entities);
  ES_clear_material_links_of_all_render_types(face);
  EXPECT_FALSE(ES_ObjectHasMaterial(face));
}

TEST_F(Links, ReadsFilterByRenderTypeOnlyInMarkedParts) {
  const tag_t face = NewDisplayable();
  const tag_t a = NewMaterial("a", 6), b = NewMaterial("b", 2), c = NewMaterial("c", 6);
  for (tag_t m : {a, b, c}) {
    // `rm204` takes its arguments by address, so the keys need variables of their own. Going
    // through `ES_link_material` would mark the part as soon as `a`, of type 6, is linked, and the
    // unfiltered read below could not be tested.
    const int rm_key = MATTEX_MATERIAL_LINK_KEY, companion = MATTEX_MATERIAL_LINK_COMPANION, one = 1;
    rm204(&face, &rm_key, &companion, &one, &m);  // linked without marking the part
  }
  EXPECT_EQ(CurrentMaterials(face), (std::vector<tag_t>{a, b, c})) << "an unmarked part filters nothing";
  // From here on the same three links read differently by renderer: the standard one sees `b`, of
  // type 2, and Iray+ sees `a` and `c`, of type 6.
  DISPLAY_SetPartHasIrayPlusMattexData(part_, 1);
  EXPECT_EQ(CurrentMaterials(face), (std::vector<tag_t>{b})) << "the standard renderer's";
  SH_set_rendering_engine(SH_RENDERER_IRAY_PLUS);
  bool any = false;
  int count = 0;
  tag_t* tags = nullptr;
  ES_read_object_material(face, &any, &count, &tags);
  EXPECT_TRUE(any);
  ASSERT_EQ(count, 2);
  // The second tag being `c` shows that filtering skips `b` and closes the gap while keeping the
  // order of the links.
  EXPECT_EQ(tags[1], c);
  SM_free(tags);
  EXPECT_EQ(Read([](tag_t e, int* n, tag_t** t) { ES_read_object_material_of_render_type(e, n, t, 7); }, face),
            std::vector<tag_t>{})
      << "an unknown render type keeps nothing";

  // Render type 0 takes the type 6 materials `a` and `c` and leaves `b`. Linking those two again
  // puts them after it, so the list becomes b, a, c for the next step.
  ES_clear_material_links_of_render_type(face, 0);
  EXPECT_EQ(Materials(face), (std::vector<tag_t>{b})) << "the type 2 material stays in its place";
  ES_link_material(face, a);
  ES_link_material(face, c);
  // Clearing without a render type clears the current renderer's.
  SH_set_rendering_engine(SH_RENDERER_STANDARD);
  // The standard renderer is current, so `b` goes and a, c remain. Linking `b` again gives a, c,
  // b; clearing under Iray+ then leaves just `b`. The engine has to be set before each call, since
  // the call takes no render type.
  ES_clear_material_links(face);
  EXPECT_EQ(Materials(face), (std::vector<tag_t>{a, c}));
  ES_link_material(face, b);
  SH_set_rendering_engine(SH_RENDERER_IRAY_PLUS);
  ES_clear_material_links(face);
  EXPECT_EQ(Materials(face), (std::vector<tag_t>{b}));
  ES_link_material(face, a);
  // At this point the list is b, a, one material of each type. Clearing for all render types
  // empties it even though Iray+ is the current engine.
  ES_clear_material_links_of_all_render_types(face);
  EXPECT_TRUE(Materials(face).empty());
}

// A link refused by the record manager leaves no part marked as holding Iray+ data.
TEST_F(Links, ARefusedLinkMarksNoPart) {
  const auto [face, occurrence] = PlaceNewEntity();
  ASSERT_NE(occurrence, NULL_TAG);
  const tag_t iray = NewMaterial("glass", 6);
  const tag_t gone = NewDisplayable();
  OM_delete_object(TAG_ask_pointer_of_tag(gone));
  // The three cases are no entity, a deleted one, and an occurrence, which cannot hold links
  // itself. The mark is reset in every round so that a failure in one does not show up as a
  // failure in the next.
  for (const tag_t entity : {NULL_TAG, gone, occurrence}) {
    SCOPED_TRACE(entity);
    DISPLAY_SetPartHasIrayPlusMattexData(part_, 0);
    EXPECT_NE(records_test::ErrorCodeOf([&] { ES_link_material(entity, iray); }), 0);
    EXPECT_EQ(DISPLAY_GetPartHasIrayPlusMattexData(part_), 0);
  }
  // The occurrence belongs to the work part but its entity belongs to the leaf part. The refused
  // link must leave the leaf unmarked too, which the checks in the loop on `part_` would not
  // notice.
  EXPECT_EQ(DISPLAY_GetPartHasIrayPlusMattexData(OM_ask_owning_part(TAG_ask_pointer_of_tag(face))), 0);
}

// An entity occurrence has no links of its own: a shadow of it shows those of the entity it
// occurs of, through its real occurrence.
TEST_F(Links, AShadowOccurrenceShowsTheLinksOfItsRealOccurrence) {
  const auto [face, occurrence] = PlaceNewEntity();
  ASSERT_NE(occurrence, NULL_TAG);
  const tag_t shadow = OCC_ask_shadow_occurrence(OCC_create_shadow_part(part_), occurrence);
  // Makes sure the tag really is a shadow, one whose real occurrence is another object. Otherwise
  // the reads below would test an ordinary occurrence.
  ASSERT_NE(OCC_ask_real_occurrence(shadow), shadow);
  const tag_t paint = NewMaterial("paint", 2);
  const tag_t grain = NewTexture("grain", 1);
  // The links go on the prototype, because a link made on an occurrence is refused. The shadow
  // must then find them in two steps: from itself to the real occurrence, and from there to
  // `face`.
  ES_link_material(face, paint);
  ES_link_texture(face, grain);
  EXPECT_EQ(Materials(shadow), std::vector<tag_t>{paint});
  EXPECT_EQ(Textures(shadow), std::vector<tag_t>{grain});
  EXPECT_TRUE(ES_ObjectHasMaterial(shadow));
  EXPECT_TRUE(ES_ObjectHasTexture(shadow));
}

// Loads a part a component or an unloaded object names by opening its file.
tag_t OpenByFile(const char*, const char* file_name) {
  // A missing file name and a failed open, where `PART_open` returns anything but 0, both answer
  // NULL_TAG: the part cannot be had.
  tag_t part = NULL_TAG;
  return file_name != nullptr && PART_open(file_name, &part) == 0 ? part : NULL_TAG;
}
class PartLoaderGuard {
 public:
  // Registering a loader returns the one it replaces, which the destructor puts back. Guards must
  // therefore end in reverse order of their making, as scopes ensure. A null loader stands for
  // having no means to load parts.
  explicit PartLoaderGuard(ASSY_part_loader_fn_t loader) : former_(ASSY_register_part_loader(loader)) {}
  ~PartLoaderGuard() { ASSY_register_part_loader(former_); }
  PartLoaderGuard(const PartLoaderGuard&) = delete;
  PartLoaderGuard& operator=(const PartLoaderGuard&) = delete;

 private:
  ASSY_part_loader_fn_t former_;
};

// A face linked to a material of another part: once that part is closed, reading the face's
// links loads the part of the material and answers the material.
TEST_F(Links, ReadingLoadsWhereAnUnloadedMaterialLives) {
  const tag_t holder = part_;
  const tag_t face = NewDisplayable(holder);
  const tag_t library = NewPart("mattex_library", PART_UNITS_MM);
  // `NewPart` left the library as the work part, so both materials are made there while the face
  // stays in the holder. The links thus cross from one part to the other, as the check of the
  // owning part further down confirms.
  ES_link_material(face, NewMaterial("paint", 2));
  ES_link_material(face, NewMaterial("lacquer", 2));
  // The holder is saved first, so that the library's file can name the face by the holder's file.
  const std::string library_file = (dir_ / "library.prt").string();
  ASSERT_EQ(PART_save(holder, (dir_ / "holder.prt").c_str()), 0) << PART_FILES_ask_last_failure().message;
  ASSERT_EQ(PART_save(library, library_file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  // The holder becomes the work part before the library is closed, so that the part being closed
  // is not the current one. The check at the end that loading keeps the work part relies on this
  // too.
  CONTEXT_set_work_part_quiet(holder);
  PART_close(library);
  ASSERT_EQ(ES_ObjectHasMaterial(face), true) << "the links stay, to objects not loaded";

  // Where the part cannot be had, there is nothing to read.
  {
    // Lives only in this block, so the former loader is back before the next guard is made. The
    // failed read must also leave the links alone: the read after it, with a working loader, still
    // finds both materials.
    const PartLoaderGuard none(nullptr);
    EXPECT_TRUE(Materials(face).empty());
  }
  const PartLoaderGuard loader(OpenByFile);
  // A single read brings back both links in their order, although both materials were gone with
  // the library. They are compared by name because the tags they had before the closing cannot be
  // relied on after the part is loaded again.
  const std::vector<tag_t> loaded = Materials(face);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(mattex::UserNameOf(loaded[0]), "paint");
  EXPECT_EQ(mattex::UserNameOf(loaded[1]), "lacquer");
  EXPECT_EQ(OM_ask_owning_part(TAG_ask_pointer_of_tag(loaded[0])), PART_ask_part_of_filename_tol(library_file.c_str(), false));
  EXPECT_EQ(CONTEXT_ask_work_part(), holder) << "loading keeps the work part";
  int users = 0;
  tag_t* entities = nullptr;
  // Reads the link from its other end. Loading has to restore the material's list of users as
  // well, not just the face's list of materials.
  ES_read_material_objects(loaded[0], 1, &users, &entities);
  ASSERT_EQ(users, 1);
  EXPECT_EQ(entities[0], face) << "the material's side names the face again";
  SM_free(entities);
}

// An occurrence reads the records of the entity it occurs of, so what loads on demand is what
// that entity's part names, not the assembly's own records.
TEST_F(Links, ReadingThroughAnOccurrenceLoadsWhereItsPrototypesMaterialsLive) {
  const auto [face, occurrence] = PlaceNewEntity();
  ASSERT_NE(occurrence, NULL_TAG);
  const tag_t leaf = OM_ask_owning_part(TAG_ask_pointer_of_tag(face));
  const tag_t library = NewPart("mattex_library", PART_UNITS_MM);
  // The library is the work part here, so three parts take part: the assembly holds the
  // occurrence, the leaf holds the face and its link records, and the library holds the materials.
  // Only the library is closed below.
  ES_link_material(face, NewMaterial("paint", 2));
  ES_link_material(face, NewMaterial("lacquer", 2));
  ASSERT_EQ(PART_save(leaf, (dir_ / "leaf.prt").c_str()), 0) << PART_FILES_ask_last_failure().message;
  ASSERT_EQ(PART_save(library, (dir_ / "library.prt").c_str()), 0) << PART_FILES_ask_last_failure().message;
  CONTEXT_set_work_part_quiet(part_);
  PART_close(library);
  ASSERT_TRUE(ES_ObjectHasMaterial(occurrence));

  const PartLoaderGuard loader(OpenByFile);
  // The read starts from the occurrence in the assembly, yet the file to open is known to the leaf
  // part. A search of the assembly's own records for unloaded parts would find neither "paint" nor
  // "lacquer".
  const std::vector<tag_t> loaded = Materials(occurrence);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(mattex::UserNameOf(loaded[0]), "paint");
  EXPECT_EQ(mattex::UserNameOf(loaded[1]), "lacquer");
  EXPECT_EQ(CONTEXT_ask_work_part(), part_);
}

// The render type of a material not loaded is unknown: clearing by render type loads it first,
// and where it cannot be had its link stays.
TEST_F(Links, ClearingByRenderTypeKeepsLinksToMaterialsNotLoaded) {
  const tag_t holder = part_;
  const tag_t face = NewDisplayable(holder);
  const tag_t library = NewPart("mattex_library", PART_UNITS_MM);
  ES_link_material(face, NewMaterial("glass", 6));
  ES_link_material(face, NewMaterial("plain", 2));
  ASSERT_EQ(PART_save(holder, (dir_ / "holder.prt").c_str()), 0) << PART_FILES_ask_last_failure().message;
  ASSERT_EQ(PART_save(library, (dir_ / "library.prt").c_str()), 0) << PART_FILES_ask_last_failure().message;
  CONTEXT_set_work_part_quiet(holder);
  PART_close(library);
  SH_set_rendering_engine(SH_RENDERER_STANDARD);
  {
    const PartLoaderGuard none(nullptr);
    // With no loader neither material's type can be learned, so both calls must leave both links.
    // The first call asks by the current renderer, the second by an explicit render type.
    ES_clear_material_links(face);
    ES_clear_material_links_of_render_type(face, 0);
  }
  const PartLoaderGuard loader(OpenByFile);
  // Now the library can be opened and the types are known: "plain", of type 2, belongs to the
  // standard renderer and is cleared, while "glass", of type 6, stays. That "glass" is still there
  // also proves that the calls without a loader dropped nothing.
  ES_clear_material_links(face);
  const std::vector<tag_t> left = Materials(face);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(mattex::UserNameOf(left[0]), "glass") << "the Iray+ material is not the standard renderer's";
}

// A library saved while the face's part had no file could not name the face among the material's
// users; reopened, the material names it again, so it is not taken for unused.
TEST_F(Links, AMaterialReopenedNamesTheFaceOfAPartNeverSaved) {
  const tag_t face = NewDisplayable(part_);
  const tag_t library = NewPart("mattex_library", PART_UNITS_MM);
  ES_link_material(face, NewMaterial("paint", 2));
  // Only the library is saved. The part of the face has no file at this moment, and it stays open
  // for the rest of the test, so its link to the material survives the closing of the library.
  ASSERT_EQ(PART_save(library, (dir_ / "library.prt").c_str()), 0) << PART_FILES_ask_last_failure().message;
  CONTEXT_set_work_part_quiet(part_);
  PART_close(library);

  const PartLoaderGuard loader(OpenByFile);
  const std::vector<tag_t> loaded = Materials(face);
  ASSERT_EQ(loaded.size(), 1u);
  int users = 0;
  tag_t* entities = nullptr;
  ES_read_material_objects(loaded[0], 1, &users, &entities);
  ASSERT_EQ(users, 1);
  EXPECT_EQ(entities[0], face);
  SM_free(entities);
  // The material's list of users was completed in memory after the load. That must not count as an
  // edit, or merely reading a face's links would leave the library looking as if it needed saving.
  EXPECT_FALSE(PART_ask_modified(OM_ask_owning_part(TAG_ask_pointer_of_tag(loaded[0]))))
      << "a part loaded on demand is not changed by its reopening";
}

// `RM_init_entity` files the new object in the given part and answers its tag, so the tag can be
// used at once by the setters in the tests.
tag_t NewShed(tag_t part) {
  return RM_init_entity(OM_create_object(Kora::Display::SimpleHighEndDisplayMaterialClassId), part);
}

// Each displayable class that can show a SHED material is asked for its own.
TEST_F(Links, ShedMaterialsAreAskedOfTheObjectsOwnClass) {
  const auto [prototype, occurrence] = PlaceNewEntity();
  ASSERT_NE(occurrence, NULL_TAG);
  auto* face = static_cast<Kora::Solid::Face*>(OM_create_object(Kora::Solid::FaceClassId));
  auto* body = static_cast<Kora::Solid::Body*>(OM_create_object(Kora::Solid::BodyClassId));
  RM_init_entity(face, part_);
  RM_init_entity(body, part_);
  const tag_t facet = FACET_create_body(NULL_TAG);
  // One SHED material per kind of object, so that an answer taken from the wrong object shows as a
  // wrong tag. Each is set through the call of its own class: occurrence, body, face and facet
  // body.
  const tag_t sheds[] = {NewShed(part_), NewShed(part_), NewShed(part_), NewShed(part_)};
  OCC_set_shed_material_of_entity_occ(occurrence, sheds[0]);
  body->SetSHEDMaterial(sheds[1]);
  face->SetSHEDMaterial(sheds[2]);
  FACET_set_shed_material(facet, sheds[3]);
  const tag_t bare = RM_init_entity(OM_create_object(Kora::Solid::FaceClassId), part_);
  struct Case {
    tag_t object;
    tag_t shed;
  };
  // Besides the four objects with a material there are three that must answer none. The prototype
  // is among them to show that a material set on the occurrence stays there and does not reach the
  // entity it occurs of.
  const Case cases[] = {{occurrence, sheds[0]}, {body->askTag(), sheds[1]}, {face->askTag(), sheds[2]},
                        {facet, sheds[3]},      {bare, NULL_TAG},          {prototype, NULL_TAG},
                        {NewMaterial("plain", 2), NULL_TAG}};
  for (const Case& c : cases) {
    EXPECT_EQ(ES_GetSHEDMaterial(c.object), c.shed) << c.object;
    EXPECT_EQ(ES_has_shed_material(c.object), c.shed != NULL_TAG) << c.object;
  }

  // A SHED material deleted leaves what showed it, without one.
  OM_delete_object_of_tag(sheds[0]);
  // `sheds[0]` was shown by the occurrence and `sheds[2]` by the face. Both owners must outlive
  // their material and answer that they have none, rather than hand out the tag of a deleted
  // object.
  OM_delete_object_of_tag(sheds[2]);
  ASSERT_NE(TAG_ask_pointer_of_tag(occurrence), nullptr);
  EXPECT_FALSE(ES_has_shed_material(occurrence));
  EXPECT_FALSE(ES_has_shed_material(face->askTag()));

  // The count of assertions is compared with its value before the calls, as other checks may have
  // raised it already. The two calls, one with NULL_TAG and one with the tag of a deleted
  // material, must report one assertion each, hence 2.
  const int before = ERROR_ask_reported_assertions();
  SYSLOG_clear();
  EXPECT_EQ(ES_GetSHEDMaterial(NULL_TAG), NULL_TAG);
  EXPECT_FALSE(ES_has_shed_material(sheds[0]));
  EXPECT_EQ(ERROR_ask_reported_assertions() - before, 2);
  EXPECT_NE(SYSLOG_ask_contents().find("Never condition true: object == nullptr"), std::string::npos);
}

TEST_F(Links, AFacesShedMaterialIsFiledWithIt) {
  auto* face = static_cast<Kora::Solid::Face*>(OM_create_object(Kora::Solid::FaceClassId));
  RM_init_entity(face, part_);
  face->SetSHEDMaterial(NewShed(part_));
  char pattern[] = "/tmp/mattex_shed_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string file = std::string(pattern) + "/shed.prt";
  ASSERT_EQ(PART_save(part_, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  PART_close(part_);
  // The part's tag is replaced by that of the reopened part, and the pointer `face` belongs to the
  // closed one. The face is therefore looked up again by its class, and must be the only one.
  ASSERT_EQ(PART_open(file.c_str(), &part_), 0) << PART_FILES_ask_last_failure().message;
  std::filesystem::remove_all(pattern);
  std::vector<tag_t> faces;
  for (Kora::OM::Object* o : OM_ask_objects_of_class(Kora::Solid::FaceClassId, true)) faces.push_back(o->askTag());
  ASSERT_EQ(faces.size(), 1u);
  const tag_t shed = ES_GetSHEDMaterial(faces[0]);
  ASSERT_NE(shed, NULL_TAG);
  EXPECT_EQ(RM_ask_entity_type(shed), RM_shed_material_type);
  EXPECT_EQ(OM_ask_owning_part(TAG_ask_pointer_of_tag(shed)), part_);
}

TEST_F(Links, ClassesToLoadAreAllForNoPartAndNoneForALoadedPart) {
  using namespace Kora::Display;
  std::vector<int> ids;
  // The enumerations append to the vector they are given, so it is cleared between the cases. With
  // NULL_TAG there is no part to look into, and the full list of classes comes back in a fixed
  // order.
  ES_EnumerateMattexClassesForLoad(NULL_TAG, &ids);
  EXPECT_EQ(ids, (std::vector<int>{CgfxAttributeClassId, CgfxMaterialClassId, Kora::ES_material_typeClassId,
                                   Kora::ES_texture_typeClassId}));
  EXPECT_EQ(std::count(ids.begin(), ids.end(), 0), 0) << "every class is registered";
  ids.clear();
  ES_EnumerateShedClassesForLoad(NULL_TAG, &ids);
  EXPECT_EQ(ids, std::vector<int>{SimpleHighEndDisplayMaterialClassId});

  const tag_t material = NewMaterial("plain", 2);
  NewTexture("grain", 1);
  ids.clear();
  ES_EnumerateMattexClassesForLoad(part_, &ids);
  ES_EnumerateShedClassesForLoad(part_, &ids);
  EXPECT_TRUE(ids.empty()) << "the heads of the part's chains are loaded";

  // A tag that names no part, and a part without its record-manager part, are reported and add
  // nothing.
  const tag_t bare = NewPart("bare", PART_UNITS_MM);
  // Taking away this attribute cuts the part off from its record-manager part. The assertion after
  // it makes sure the state was reached, since the "rmPart" case below depends on it.
  OM_delete_object_of_tag(PART_find_part_attribute(bare));
  ASSERT_FALSE(PART_ask_rm_part_of_part(bare).has_value());
  // The tag of a material is alive but names no part, so the report speaks of `part`; the stripped
  // part gets one step further and the report speaks of `rmPart`.
  for (const auto& [tag, missing] : {std::pair{material, "part"}, std::pair{bare, "rmPart"}}) {
    const int before = ERROR_ask_reported_assertions();
    SYSLOG_clear();
    ES_EnumerateMattexClassesForLoad(tag, &ids);
    ES_EnumerateShedClassesForLoad(tag, &ids);
    EXPECT_FALSE(ES_PartHasMattexData(tag));
    EXPECT_TRUE(ids.empty());
    // Three functions are called per tag, two enumerations and `ES_PartHasMattexData`, and each
    // reports once, which makes 3. The reports come in two wordings, and both must appear in the
    // log with the right name.
    EXPECT_EQ(ERROR_ask_reported_assertions() - before, 3) << missing;
    const std::string log = SYSLOG_ask_contents();
    EXPECT_NE(log.find(std::string("Never condition true: ") + missing + " == nullptr"), std::string::npos) << log;
    EXPECT_NE(log.find(std::string("Always condition false: ") + missing + " != nullptr"), std::string::npos) << log;
  }
}

TEST_F(Links, UnlinkingRemovesEveryLinkToTheMaterialAndUndoBringsThemBack) {
  const tag_t face = NewDisplayable();
  const tag_t twice = NewMaterial("twice", 2), other = NewMaterial("other", 2);
  ES_link_material(face, twice);
  ES_link_material(face, other);
  ES_link_material(face, twice);
  // The mark is set after the three links and before the unlinking, so undoing to it restores
  // exactly those links: twice, other, twice. The same material may be linked more than once, and
  // one `ES_unlink_material` call removes both of its links.
  const int mark = UNDO_QK_set_mark(UNDO_QK_visible, "unlink");
  ES_unlink_material(face, twice);
  EXPECT_EQ(Materials(face), (std::vector<tag_t>{other}));
  int users = 0;
  tag_t* entities = nullptr;
  ES_read_material_objects(twice, 1, &users, &entities);
  EXPECT_EQ(users, 0) << "the material's side goes with the link";
  UNDO_QK_undo_to_mark(mark);
  EXPECT_EQ(Materials(face), (std::vector<tag_t>{twice, other, twice}));
}

TEST_F(Links, NamesOfDuplicatesAndUniqueNames) {
  NewMaterial("Steel", 2);
  NewMaterial("Steel(3)", 2);
  NewMaterial("Steel(9)", 6);
  char unique[MATTEX_UNIQUE_NAME_BYTES];
  // "Steel" itself is taken, and among type 2 materials the highest number in use is 3, so the
  // answer is 3 + 1 = 4. "Steel(9)" has type 6 and does not count; otherwise the answer would be
  // "Steel(10)". A free name such as "Bronze" comes back unchanged.
  ES_get_unique_material_name("Steel", unique, 2);
  EXPECT_STREQ(unique, "Steel(4)");
  ES_get_unique_material_name("Bronze", unique, 2);
  EXPECT_STREQ(unique, "Bronze");

  const tag_t first = NewMaterial("Polished aluminium sheet", 2);
  const tag_t second = NewMaterial("Polished aluminium sheet", 2);
  tag_t duplicate = NULL_TAG;
  EXPECT_EQ(ES_find_dup_material(second, &duplicate), 1);
  EXPECT_EQ(duplicate, first);
  EXPECT_EQ(ES_find_dup_material(first, &duplicate), 0) << "the first of the name is no duplicate of itself";

  // Both used: the clash is resolved by a new name; an unused one is deleted instead.
  const tag_t face = NewDisplayable();
  ES_link_material(face, first);
  ES_link_material(face, second);
  ES_fix_material_name(first, second);
  char name[SH_NAME_BYTES];
  ES_read_material_name(first, name);
  char expected[64];
  // The new name keeps the first 20 characters of the old one, "Polished aluminium s", and adds a
  // space and the material's tag in hexadecimal. The tag makes it differ from the other material,
  // and the cut leaves room for it in the name.
  std::snprintf(expected, sizeof expected, "Polished aluminium s %x", first);
  EXPECT_STREQ(name, expected);
  const tag_t unused = NewMaterial("spare", 2);
  // No entity is linked to "spare", so no new name is needed. It is logged for deletion by the
  // next update and not deleted on the spot, which is why the update log is asked here.
  ES_fix_material_name(unused, first);
  EXPECT_TRUE(UPDATE_is_object_logged_to_delete(unused));
  EXPECT_EQ(ES_read_material_name(NULL_TAG, name), 0);

  // Names are handed out in the locale's encoding; one it cannot spell is none.
  const LocaleGuard latin("C");
  // Each "é" takes two bytes in the stored UTF-8 name and one, E9, in the name handed out: five
  // bytes become three.
  const tag_t accented = NewMaterial("\xc3\xa9t\xc3\xa9", 2);  // "été"
  EXPECT_EQ(ES_read_material_name(accented, name), 1);
  EXPECT_STREQ(name, "\xe9t\xe9");
  const tag_t euro = NewTexture("\xe2\x82\xac", 1);  // "€"
  // The buffer still holds the name read just before. A name that cannot be spelled must return 0
  // and also empty the buffer, so that a caller who ignores the result does not take the old text
  // for this texture's name.
  EXPECT_EQ(ES_read_texture_name(euro, name), 0);
  EXPECT_STREQ(name, "");
}

class Copies : public MattexFixture {
 protected:
  // A decal texture of the work part showing the image file (made with its bytes).
  tag_t NewDecal(const char* name, const std::filesystem::path& file, const char* bytes) {
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the texture is updated and looks for its image.
    std::ofstream(file) << bytes;
    auto d = std::make_unique<SH_texture_s>();
    std::snprintf(d->name, sizeof d->name, "%s", name);
    d->pattern_shader_number = C_LOGO_DECAL;
    std::snprintf(d->pattern.c_file_name, sizeof d->pattern.c_file_name, "%s", file.c_str());
    tag_t texture = NULL_TAG;
    MATTEX_create_texture(d.get(), &texture);
    MATTEX_update_texture(texture, d.get());
    // The image must have been taken into the texture by now. The test that deletes the image file
    // before copying depends on this, because the texture is then the only place left that has the
    // bytes.
    EXPECT_NE(MATTEX_get_MATTEX_texture(texture)->AskPatternImageData(), nullptr) << file;
    return texture;
  }
};

TEST(CopyPairs, TexturesAndMaterialsPairWithinOneRenderer) {
  struct Case {
    int texture_type, material_type;
    bool match;
  };
  for (const Case c : {Case{3, 6, true}, Case{3, 2, false}, Case{1, 6, false}, Case{1, 2, true}}) {
    EXPECT_EQ(es_render_types_match(c.texture_type, c.material_type), c.match) << c.texture_type << " " << c.material_type;
  }
}

TEST_F(Copies, PairsOfMatchingRenderTypesAreCopiedToATargetWithoutAny) {
  struct Case {
    int material_type;
    bool copied;
  };
  // The texture has type 3 in both rounds, which pairs with material type 6 and not with 2. In the
  // second round nothing is copied at all: the texture is not carried over without its partner.
  for (const Case c : {Case{6, true}, Case{2, false}}) {
    const tag_t source = NewDisplayable(), target = NewDisplayable();
    ES_link_texture(source, NewTexture("wood", 3));
    ES_link_material(source, NewMaterial("wood", c.material_type));
    EXPECT_EQ(ES_copy_mattex(source, target), c.copied) << c.material_type;
    EXPECT_EQ(Textures(target).size(), c.copied ? 1u : 0u) << "no partner, no texture";
    EXPECT_EQ(Materials(target).size(), c.copied ? 1u : 0u);
  }

  // An unnamed texture ends the copy before any material: a texture alone is no copied pair.
  const tag_t half = NewDisplayable(), half_target = NewDisplayable();
  // "birch" comes first and is copied; the unnamed texture then stops the work before the
  // materials are reached. The target is left with one texture and no material, and the call
  // answers false.
  ES_link_texture(half, NewTexture("birch", 3));
  ES_link_texture(half, NewTexture("", 3));
  ES_link_material(half, NewMaterial("birch", 6));
  EXPECT_FALSE(ES_copy_mattex(half, half_target));
  EXPECT_EQ(Textures(half_target).size(), 1u);
  EXPECT_TRUE(Materials(half_target).empty());

  const tag_t source = NewDisplayable(), target = NewDisplayable();
  ES_link_texture(source, NewTexture("pine", 1));
  ES_link_material(source, NewMaterial("pine", 2));
  ES_link_texture(target, NewTexture("other", 1));
  EXPECT_FALSE(ES_copy_mattex(source, target)) << "a target with a texture is refused";
  EXPECT_TRUE(Materials(target).empty());
}

TEST_F(Copies, RasterPairsGetTheirOwnCopyAndNamedDuplicatesAreShared) {
  const tag_t source = NewDisplayable();
  ES_link_texture(source, NewTexture("QKraster_image", 1));
  ES_link_material(source, NewMaterial("QKraster_image", 2));
  const tag_t target = NewDisplayable();
  ASSERT_TRUE(ES_copy_mattex(source, target));
  const std::vector<tag_t> copied = Textures(target);
  ASSERT_EQ(copied.size(), 1u);
  // The target's tag is appended to the name, so for a target with tag 1234 the copy would be
  // called "QKraster_image1234". Every target thereby gets a texture of its own even when source
  // and target share a part, unlike "oak" below.
  EXPECT_EQ(mattex::UserNameOf(copied[0]), "QKraster_image" + std::to_string(target));
  EXPECT_NE(copied[0], Textures(source)[0]);
  // One entry for the texture and one for the material.
  EXPECT_EQ(SH__ask_working_palette_copies().size(), 2u);

  // A texture of the name and type already in the part is linked as it is, with a note.
  SYSLOG_clear();
  const tag_t other_source = NewDisplayable();
  // Source and target are in the same part, so the search for a texture of this name and type
  // finds the source's own one. The target is linked to that very tag, and no second "oak" is
  // made.
  const tag_t oak_texture = NewTexture("oak", 1);
  ES_link_texture(other_source, oak_texture);
  ES_link_material(other_source, NewMaterial("oak", 2));
  const tag_t other_target = NewDisplayable();
  ASSERT_TRUE(ES_copy_mattex(other_source, other_target));
  EXPECT_EQ(Textures(other_target), std::vector<tag_t>{oak_texture});
  EXPECT_NE(SYSLOG_ask_contents().find("NOTE: ES_copy_mattex - duplicate named texture not copied"), std::string::npos);
}

// Two decals whose images share a leaf in two folders: each copy of one whose file is gone refers
// to a temporary image of its own.
TEST_F(Copies, ADecalCopyWhoseImageFileIsGoneRefersToATemporaryImageOfItsOwn) {
  const std::filesystem::path first = dir_ / "one" / "logo.png", second = dir_ / "two" / "logo.png";
  const tag_t decals[] = {NewDecal("first", first, "picture one"), NewDecal("second", second, "picture two")};
  // Both files go before either copy is made. If the temporary images were named by the leaf
  // "logo.png" alone, the second copy would overwrite the first, and the first would read "picture
  // two".
  std::filesystem::remove(first);
  std::filesystem::remove(second);
  std::vector<std::string> temporaries;
  for (tag_t decal : decals) {
    tag_t copy = NULL_TAG;
    ES_copy_texture_object(decal, &copy);
    auto out = std::make_unique<SH_texture_s>();
    MATTEX_read_texture(copy, out.get());
    temporaries.emplace_back(out->pattern.c_file_name);
  }
  const char* const expected[] = {"picture one", "picture two"};
  for (size_t i = 0; i < temporaries.size(); ++i) {
    EXPECT_NE(temporaries[i], (i == 0 ? first : second).string());
    std::ifstream temporary(temporaries[i]);
    std::string bytes;
    std::getline(temporary, bytes);
    EXPECT_EQ(bytes, expected[i]) << temporaries[i];
    EXPECT_EQ(std::filesystem::path(temporaries[i]).extension(), ".png");
  }
  // Removed one by one, because these files need not lie below `dir_`, which is what the fixture
  // clears at the end.
  for (const std::string& t : temporaries) std::filesystem::remove(t);
}

// A decal copied into another part is embedded there, once; a same-named decal found in the
// target's part is used as it is and not embedded again. The display hears of the texture first.
TEST_F(Copies, ACopiedDecalIsEmbeddedInItsPartAndAFoundOneIsNot) {
  const std::filesystem::path file = dir_ / "logo.png";
  const tag_t source = NewDisplayable();
  ES_link_texture(source, NewDecal("logo", file, "picture"));
  ES_link_material(source, NewMaterial("logo", 2));
  const tag_t other = NewPart("mattex_target", PART_UNITS_MM);
  // `NewPart` made `other` the work part, so this entity belongs to it while the source stays in
  // the first part. No decal of that name exists in `other` yet, so this first copy has to make
  // one.
  const tag_t target = NewDisplayable();
  ASSERT_TRUE(ES_copy_mattex(source, target));
  const std::vector<tag_t> copied = Textures(target);
  ASSERT_EQ(copied.size(), 1u);
  EXPECT_NE(copied[0], Textures(source)[0]);
  const std::vector<SH_embedded_image_s> embedded = SH__ask_embedded_images();
  ASSERT_EQ(embedded.size(), 1u);
  EXPECT_EQ(embedded[0].part, other);
  EXPECT_EQ(embedded[0].texture, copied[0]);
  EXPECT_EQ(embedded[0].file_name, file.string());
  EXPECT_EQ(SH__ask_image_pn_updates(), 1);
  const std::vector<SH_palette_copy_s> told = SH__ask_working_palette_copies();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0].entity_type, RM_texture_type);
  EXPECT_EQ(told[0].copied, copied[0]);
  EXPECT_EQ(told[1].entity_type, RM_material_type);
  EXPECT_EQ(told[1].copied, Materials(target)[0]);

  SYSLOG_clear();
  const tag_t second = NewDisplayable();
  // The second target lies in the same part as the first, where "logo" now exists both as a
  // texture and as a material. Both are linked as found, so the counts of embedded images and
  // image updates stay at 1.
  ASSERT_TRUE(ES_copy_mattex(source, second));
  EXPECT_EQ(Textures(second), copied);
  EXPECT_EQ(Materials(second), Materials(target));
  EXPECT_EQ(SH__ask_embedded_images().size(), 1u);
  EXPECT_EQ(SH__ask_image_pn_updates(), 1);
  EXPECT_NE(SYSLOG_ask_contents().find("NOTE: ES_copy_mattex - duplicate named texture not copied"), std::string::npos);
}

TEST_F(Copies, LinkingAllAddsEveryLinkAgainAndPhysicalMaterialsFollow) {
  const tag_t source = NewDisplayable(), target = NewDisplayable();
  const tag_t m = NewMaterial("m", 2);
  ES_link_material(source, m);
  ES_link_material(target, m);
  // Links are added without looking at what the target already has: it holds `m` once, and after
  // the call twice. A caller that wants no repeated link has to check for itself.
  es_link_materials(&source, &target);
  EXPECT_EQ(Materials(target), (std::vector<tag_t>{m, m}));

  tag_t physical = NULL_TAG;
  ASSERT_EQ(PHYS_MAT_create_material_with_density("iron", 7800.0, &physical), 0);
  EXPECT_FALSE(ES_copy_physical_material(source, target)) << "the source has none";
  ASSERT_EQ(PHYS_MAT_link_object(physical, source), 0);
  // The same call that answered false now succeeds, as the source has gained a physical material.
  // The target ends up linked to the same object as the source, not to a copy of it.
  EXPECT_TRUE(ES_copy_physical_material(source, target));
  tag_t linked = NULL_TAG;
  MATL_ask_material(target, &linked);
  EXPECT_EQ(linked, physical);
}

}  // namespace
}  // namespace mattex_test
