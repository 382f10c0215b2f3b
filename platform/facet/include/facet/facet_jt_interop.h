// The facet library's JT interop view of the reader module's part nodes: a node stands for the
// facet body of a JT part (named by its JT sub-file id) and, for a part of several bodies, for the
// facets of each body, from which splitting makes one node per body.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct VisPartNode {
  uint32_t subfile_id = 0;                          // the JT sub-file id of the node's facet body (0: none)
  std::vector<uint32_t> body_subfile_ids;           // a node of several bodies: each body's facet body
  std::vector<std::unique_ptr<VisPartNode>> split;  // the nodes splitting made; owned by the node
};

// One node per body of the node (made on the first split and kept by the node), in body order;
// none for a node of no several bodies.
std::vector<VisPartNode*> FACET_JT_split_vis_part_node(VisPartNode* node);
// The JT sub-file id of the node's facet body, 0 for none.
uint32_t FACET_JT_ask_subfile_id(const VisPartNode* node);
