// The part navigator's dependency graph of a part and the file head of an object (the part object
// that holds it). The host rebuilds the graph nodes of features whose parents changed, for example
// a linked feature that was made non-associative and lost its inter-part parents.
#pragma once

#include <kora/tag.h>

#include <vector>

constexpr int MNT_ERR_NOT_IN_FILE_HEAD = 946003;  // a graph update of a feature the file head does not hold

// The part that holds the object; NULL_TAG for a null or dead tag or an object of no part.
tag_t OM_ask_file_head(tag_t object);
// Rebuilds the graph nodes of the features in the graph of the part `file_head`. Every tag must name
// a live feature record held by that part (MNT_ERR_NOT_IN_FILE_HEAD otherwise, before any node is
// rebuilt). Each rebuilt node is counted.
void MNT_graph_update(const std::vector<tag_t>& features, tag_t file_head);
// How often the feature's graph node was rebuilt since the last reset.
int MNT_ask_graph_node_rebuilds(tag_t feature);
// Forgets the counts (tests, session end).
void MNT_reset_graph();
