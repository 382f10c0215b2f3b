// Splitting the reader module's part nodes into one node per body, and their JT sub-file ids.
#include <facet/facet_jt_interop.h>

std::vector<VisPartNode*> FACET_JT_split_vis_part_node(VisPartNode* node) {
  std::vector<VisPartNode*> out;
  if (node == nullptr || node->body_subfile_ids.size() < 2) return out;
  if (node->split.empty()) {
    for (uint32_t id : node->body_subfile_ids) {
      auto part = std::make_unique<VisPartNode>();
      part->subfile_id = id;
      node->split.push_back(std::move(part));
    }
  }
  for (const auto& part : node->split) out.push_back(part.get());
  return out;
}

uint32_t FACET_JT_ask_subfile_id(const VisPartNode* node) { return node != nullptr ? node->subfile_id : 0; }
