// Sources of linked objects as the feature model records them: the objects of other parts that a
// linked feature (or a linked object of another kind) takes data from, with stubs standing for the
// sources whose part is not loaded; the files of the far ends of links; and (declared in
// kora/linked_features.h) the three link marks kept on a linked feature's parameters.
#pragma once

#include <kora/linked_features.h>
#include <kora/tag.h>

#include <vector>

namespace Kora::Part {
struct LoadStatus;  // kora/part_load.h
}

// ---- Sources ------------------------------------------------------------------------------------
// Records the sources of a live object, in order (an empty list forgets them). A source whose part
// is not loaded is given as a stub (OM_create_stub with no part; its root object group names the
// part file, OM_set_root_object_group_of_stub). A dead or null object is refused with
// IP_ERR_NOT_LINKED_OBJECT (kora/ip_links.h).
void IP_set_link_sources(tag_t object, const std::vector<tag_t>& sources);
// The live sources of the object in the order recorded: the loaded ones, and with
// `include_unloaded` also the stubs. Sources deleted since are left out; none for a dead object.
std::vector<tag_t> IP_ask_link_sources(tag_t object, bool include_unloaded);
// The live objects whose recorded sources include the source (ascending).
std::vector<tag_t> IP_ask_objects_linked_to_source(tag_t source);

// ---- Stubs of unloaded sources and the files of link ends ---------------------------------------
// The root object group of a stub: the name of the part file the unloaded object lives in, as the
// referencing part recorded it (a leaf name is relative to that part's directory). A tag that is
// no live stub is refused with IP_ERR_NOT_LINKED_OBJECT; a null or empty text forgets it.
void OM_set_root_object_group_of_stub(tag_t stub, const char* root_object_group);
// The recorded text (owned by the host, valid until the stub changes or dies), or null.
const char* OM_ask_root_object_group_of_stub(tag_t stub);
// The file name of a root object group as seen from the part: an absolute or managed name stays as
// it is, a leaf name is put in the directory of the part's file name (as it is when the part has
// none or is 0). A new SM text the caller frees; null for a null or empty group.
char* PART_resolve_filename_of_rog(const char* root_object_group, tag_t part);
// Whether a file of the name exists on disk (false for null or empty); for a managed name, whether
// data management holds it (QKMGR_check_file_existence of kora/qkmgr_files.h). Every call is counted
// (PART_ask_exists_on_disk_count) so that callers' caching can be seen.
bool PART_exists_on_disk(const char* file_name);
int PART_ask_exists_on_disk_count();
// The file name by which the part refers to the object's file: a part's own file name, the
// resolved root object group of a stub (from the part), else the file name of the object's part.
// A new SM text the caller frees; null when there is none. The load status (may be null) is left
// without failures.
char* PART_ask_referenced_filename(tag_t part, tag_t object, Kora::Part::LoadStatus* status);
// The file name of the part a file id names (the file id is the part's tag here); null for 0, a
// dead tag or a part never saved. The text is the part's.
const char* TAG_ask_user_string_of_file_id(tag_t file_id);

// Forgets every recorded source, group and mark and the disk-test count (tests, session end).
void IP_reset_link_sources();
