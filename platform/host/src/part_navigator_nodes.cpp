// Navigator trees: the nodes of a navigator and the root it shows.
#include <kora/callback.h>
#include <kora/om.h>
#include <kora/part_navigator.h>

#include <algorithm>

namespace Kora {

namespace {

OM::ClassIdentifier g_node_class = 0;

// A navigator node is a transient object of no attributes: its tag is what callers hold.
class NavigatorNode : public OM::MethodicObject {
 public:
  NavigatorNode(OM::ClassIdentifier class_id, void* argument) : OM::MethodicObject(class_id, argument) {}
};

OM::ClassRegistration NodeRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::PARTNAV_node";
  r.class_id = &g_node_class;
  r.class_number = 0x80000011;
  r.flags = OM_CLASS_FLAG_TRANSIENT;
  r.superclass = "Kora::OM::MethodicObject";
  r.schema_module = "Kora::PARTNAV_node";
  r.create = OM::Object::CustomConstructObjectFunction<NavigatorNode>;
  r.size = OM::Object::SizeOfObjectFunction<NavigatorNode>;
  return r;
}

OM::ClassRegistrant g_node_registrant(NodeRegistration());

}  // namespace

PARTNAV_nav::~PARTNAV_nav() {
  for (const Node& node : nodes_) {
    if (OM::Object* o = TAG_ask_pointer_of_tag(node.tag)) OM_delete_object(o);
  }
}

tag_t PARTNAV_nav::AddNode(tag_t object, tag_t parent) {
  const tag_t tag = OM::ObjectFactory::CreateObject(g_node_class)->askTag();
  nodes_.push_back({tag, object, parent});
  return tag;
}

tag_t PARTNAV_nav::AskObjectOfNode(tag_t node) const {
  auto it = std::find_if(nodes_.begin(), nodes_.end(), [node](const Node& n) { return n.tag == node; });
  return it != nodes_.end() ? it->object : NULL_TAG;
}

bool PARTNAV_nav::IsBelow(tag_t node, tag_t root) const {
  for (tag_t at = node; at != NULL_TAG;) {
    if (at == root) return true;
    auto it = std::find_if(nodes_.begin(), nodes_.end(), [at](const Node& n) { return n.tag == at; });
    at = it != nodes_.end() ? it->parent : NULL_TAG;
  }
  return root == NULL_TAG;
}

std::vector<tag_t> PARTNAV_nav::AskNodesOfObject(tag_t root, tag_t object) const {
  std::vector<tag_t> found;
  for (const Node& node : nodes_) {
    if (node.object == object && object != NULL_TAG && IsBelow(node.tag, root)) found.push_back(node.tag);
  }
  return found;
}

}  // namespace Kora

const int PARTNAV_feature_highlight_reason = CALLBACK_add_reason("PARTNAV: highlight feature");
const int PARTNAV_feature_unhighlight_reason = CALLBACK_add_reason("PARTNAV: unhighlight feature");
