// Part families: a template part holds a family table whose rows name its members; a member made
// from a row is a loaded part of its own, an instance of the family that knows its template and
// row. The host keeps these facts for the session (forgotten when the parts close).
#pragma once

#include <kora/tag.h>

#include <string>
#include <vector>

constexpr int FAM_ERR_NOT_INSTANCE = 1740001;  // the tag is no family instance
constexpr int FAM_ERR_BAD_MEMBER = 1740002;    // no template, or a row outside the family table

// Makes the part the template of a family of the members named, in row order (replacing a family
// it had). PART_ERR_NOT_A_PART is raised for a tag that is no part.
void FAM_create_family(tag_t template_part, const std::vector<std::string>& members);
bool PART_is_family_template(tag_t part);
// The name of row k of the template's family table; "" for a row outside it.
std::string FAM_ask_member_name(tag_t template_part, int index);
// The family instance a member part is (its own tag stands for it); NULL_TAG for any other part.
tag_t PART_ask_family_instance(tag_t part);
struct FAM_instance_data_s {
  tag_t family_template = NULL_TAG;
  int member_index = -1;
};
// 0 with the instance's template and row, or FAM_ERR_NOT_INSTANCE.
int FAM_ask_data_of_instance(tag_t instance, FAM_instance_data_s* data);

// The file of member k: under data management the name it gives (QKMGR_ask_family_member_name),
// else "<directory of the template's file>/<member name>.prt". "" for a row outside the table.
std::string FAM_ask_member_file_name(tag_t template_part, int index);
// Under data management, the managed spec of member k: "@DB/<member name made valid>/<the
// template's revision>" (a new SM text; null for a row outside the table or a template that is
// no managed part).
char* QKMGR_ask_family_member_name(tag_t template_part, int index);

// Makes member k as a new loaded part, named after its row, with its member file name; then
// raises PART_new_family_member_reason. 0 and the member, or FAM_ERR_BAD_MEMBER.
int FAM_create_member(tag_t template_part, int index, tag_t* member);
extern const int PART_new_family_member_reason;
struct PART_new_family_member_data_s {
  tag_t family_template;
  int member_index;
};
