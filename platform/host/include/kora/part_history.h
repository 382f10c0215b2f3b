// The save history of a part: one entry per save, newest first, each with the release text of the
// program that saved it (for example "QV 1872"), the machine and the user. Loaders enter the
// history a file carries; readers copy it into a history list.
#pragma once

#include <kora/tag.h>

#include <string>

struct PART_history_list_s;
using PART_history_list_t = PART_history_list_s*;

// Adds an entry in front of the part's history (the newest save). PART_ERR_NOT_A_PART for a tag
// that names no loaded part.
void PART_add_history(tag_t part, const char* release, const char* machine, const char* user);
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
// The part's history in one text: its name, then release, machine and user of each entry, newest
// first, all joined by the separator (files written from a part carry it, so that a reader can
// tell they came from that part). PART_ERR_NOT_A_PART for a tag that names no loaded part.
std::string PART_ask_part_history_str(tag_t part, char separator);
