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
  nodes_.push_back({tag, object, parent, false, {}, {}});
  return tag;
}

const PARTNAV_nav::Node* PARTNAV_nav::Find(tag_t node) const {
  auto it = std::find_if(nodes_.begin(), nodes_.end(), [node](const Node& n) { return n.tag == node; });
  return it != nodes_.end() ? &*it : nullptr;
}

tag_t PARTNAV_nav::AskObjectOfNode(tag_t node) const {
  const Node* n = Find(node);
  return n != nullptr ? n->object : NULL_TAG;
}

tag_t PARTNAV_nav::AddFolder(tag_t parent, const char* name, const char* icon) {
  const tag_t tag = AddNode(NULL_TAG, parent);
  Node& folder = nodes_.back();
  folder.folder = true;
  folder.name = name != nullptr ? name : "";
  folder.icon = icon != nullptr ? icon : "";
  return tag;
}

bool PARTNAV_nav::IsFolder(tag_t node) const {
  const Node* n = Find(node);
  return n != nullptr && n->folder;
}

std::string PARTNAV_nav::AskFolderName(tag_t node) const { return IsFolder(node) ? Find(node)->name : ""; }
std::string PARTNAV_nav::AskFolderIcon(tag_t node) const { return IsFolder(node) ? Find(node)->icon : ""; }

std::vector<tag_t> PARTNAV_nav::AskChildren(tag_t parent) const {
  std::vector<tag_t> children;
  for (const Node& node : nodes_) {
    if (node.parent == parent) children.push_back(node.tag);
  }
  return children;
}

void PARTNAV_nav::ExpandNode(tag_t node, bool timestamp) {
  const auto* object = dynamic_cast<const OM::TaggedObject*>(TAG_ask_pointer_of_tag(AskObjectOfNode(node)));
  if (object == nullptr) return;
  const PARTNAV_substructure_s at{this, node};
  if (!timestamp) {
    object->GetBodyRuleNavigatorSubstructure(at);
  } else if (const auto* methods = dynamic_cast<const IPartnavMethods*>(object)) {
    methods->GetTimeStampSubstructure(at);
  }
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

tag_t PARTNAV_create_folder(const PARTNAV_substructure_s& at, const char* name, const char* icon) {
  return at.nav->AddFolder(at.node, name, icon);
}

void PARTNAV_add_object_to_folder(const PARTNAV_substructure_s& at, tag_t folder, tag_t object) {
  at.nav->AddNode(object, folder != NULL_TAG ? folder : at.node);
}

void PARTNAV_add_objects_to_folder(const PARTNAV_substructure_s& at, tag_t folder, const std::vector<tag_t>& objects) {
  for (tag_t object : objects) PARTNAV_add_object_to_folder(at, folder, object);
}

const int PARTNAV_feature_highlight_reason = CALLBACK_add_reason("PARTNAV: highlight feature");
const int PARTNAV_feature_unhighlight_reason = CALLBACK_add_reason("PARTNAV: unhighlight feature");
