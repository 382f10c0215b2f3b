// The save history of a part: one entry per save, newest first, each with the release text of the
// program that saved it (for example "QV 1872"), the machine, the user, the version the save made
// and its time. Loaders enter the history a file carries; readers copy it into a history list.
//
// Versions of a part: each save makes one, numbered upwards; the changes made since the newest
// save belong to the part's current version, one more than the newest entry's (1 for a part
// without history). Every object of a part carries the version it was created in and the version
// of its last change, and the user who made that change: loaders enter what a file carries, and
// a change noted through PART_note_object_modified gives the object the current version and the
// session's user. An object with nothing recorded when a save is entered takes that save's version
// and user; one made since counts as made and changed in the current version by the session's user.
#pragma once

#include <kora/tag.h>

#include <cstdint>
#include <string>

struct PART_history_list_s;
using PART_history_list_t = PART_history_list_s*;

// Adds an entry in front of the part's history (the newest save). PART_ERR_NOT_A_PART for a tag
// that names no loaded part.
// The entry gets the next version of the part and time 0 (not known).
void PART_add_history(tag_t part, const char* release, const char* machine, const char* user);
// The same with the version and time (seconds since 1970-01-01 UTC) the file gives for the save.
void PART_add_history_with_version(tag_t part, const char* release, const char* machine, const char* user,
                                   int version, int32_t time);
// An empty list; free it with PART_delete_history_list (null does nothing).
PART_history_list_t PART_create_history_list();
void PART_delete_history_list(PART_history_list_t list);
// Replaces the list's entries by the part's history; PART_ERR_NOT_A_PART for a tag that names no
// loaded part.
void PART_ask_history_of_part(tag_t part, PART_history_list_t list);
int PART_ask_num_histories(PART_history_list_t list);
// The texts of entry n (0 the newest), valid while the list lives; PART_ERR_BAD_HISTORY_INDEX for
// an index outside the list.
void PART_ask_info_of_nth_history(PART_history_list_t list, int n, const char** release, const char** machine,
                                  const char** user);
constexpr int PART_ERR_BAD_HISTORY_INDEX = 645021;
// The version and time of entry n; PART_ERR_BAD_HISTORY_INDEX for an index outside the list.
void PART_ask_version_of_nth_history(PART_history_list_t list, int n, int* version, int32_t* time);
// The part's history in one text: its name, then release, machine and user of each entry, newest
// first, all joined by the separator (files written from a part carry it, so that a reader can
// tell they came from that part). PART_ERR_NOT_A_PART for a tag that names no loaded part.
std::string PART_ask_part_history_str(tag_t part, char separator);

// ---- Versions of objects
// One more than the version of the part's newest history entry; 1 without history.
// PART_ERR_NOT_A_PART for a tag that names no loaded part.
int PART_ask_current_version(tag_t part);
// The object's creation and modification versions; false (both -1) for a null or dead tag or an
// object of no part.
bool PART_ask_tag_cre_mod_vers(tag_t object, int* creation, int* modification);
// The user of the object's last change; "" for a null or dead tag or an object of no part.
std::string PART_ask_object_mod_user(tag_t object);
// What a file carries for an object: its versions and the user of its last change.
void PART_set_tag_cre_mod_vers(tag_t object, int creation, int modification, const char* user);
// The time of the save that made the version in the part of the object (or the part itself):
// false, time untouched, when no history entry of the part has that version.
bool PART_ask_time_of_version(tag_t object, int version, int32_t* time);
// The change of an object in its part's current version by the session's user (called by
// PART_note_object_modified).
void PART__note_object_version(tag_t object);
