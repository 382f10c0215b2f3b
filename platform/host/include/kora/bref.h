// Feature body references: host objects through which a feature record refers to a kernel body
// it made or uses. The references of a feature form trees: a reference may have references below
// it (made from it), and the feature's top references have none above.
#pragma once

#include <kora/tag.h>

#include <vector>

// Makes a reference of the feature to the kernel body (`parent`: the reference it is made from, or
// NULL_TAG for a top reference; it must belong to the same feature). Answers its tag; raises
// BREF_ERR_BAD_PARENT for a parent that is no reference of the feature.
tag_t BREF_create_bref(tag_t feature, tag_t parent, int target);
constexpr int BREF_ERR_BAD_PARENT = 646001;

// Deletes every reference of the feature (under undo), as the feature's deletion does.
void BREF_delete_brefs_of_feature(tag_t feature);

// The first reference (in order of creation) whose target is the kernel body; NULL_TAG for none.
tag_t BREF_ask_bref_of_target(int target);
int BREF_ask_target(tag_t bref);
// The reference names another kernel body from now on (a body that took a new kernel body keeps
// its references); raises BREF_ERR_NOT_BREF for a tag that is no reference.
void BREF_set_target(tag_t bref, int target);
// The feature record the reference belongs to (NULL_TAG for a tag that is no reference).
tag_t BREF_ask_root_feature(tag_t bref);
// The feature's references that have none above them, in order of creation.
std::vector<tag_t> BREF_ask_top_brefs(tag_t feature);
// Every reference below the reference (depth first, each once), without the reference itself.
std::vector<tag_t> BREF_ask_all_brefs_of_bref(tag_t bref);

// The live feature records the reference serves (its own feature); none for a tag that is no
// reference or a reference whose feature is gone.
std::vector<tag_t> BREF_ask_frecs_of_bref(tag_t bref);
// The first reference to the kernel body of a solid body entity (an occurrence: its prototype's);
// NULL_TAG for none.
tag_t BREF_ask_bref_of_eidbody(tag_t solid);
// References are not filed with their part: once a part read from a file has its kernel bodies,
// each feature record whose result (FREC_ask_body_eid) is a solid body with a kernel body that no
// reference names gets a top reference to it again, the oldest feature of a body first, so that
// what asks a body for its reference (and walks the features behind it) finds one as it did
// before the save. Bodies whose kernel body is not loaded yet get none.
void BREF_make_brefs_of_read_part(tag_t part);
// The kernel tag a solid entity (body, face or edge) holds, read through its class's "gemkor_tag"
// attribute: the host core knows solid entities only by their attributes. 0 for any other tag.
int BREF_ask_kernel_tag_of_solid(tag_t solid);
// The density the reference keeps for its body (kilograms per cubic metre; -1.0 when none was
// set), and the flag given with it (the density was set for the reference's own feature).
double BREF_ask_density_of_bref(tag_t bref);
void BREF_set_density_of_bref(tag_t bref, double density, bool own);
bool BREF_is_density_of_bref_own(tag_t bref);
constexpr int BREF_ERR_NOT_BREF = 646002;  // the tag names no body reference
