// Navigator trees: the nodes of a navigator and the root it shows.
#include <kora/callback.h>
#include <kora/om.h>
#include <kora/part_navigator.h>

#include <algorithm>
#include <unordered_map>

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

namespace {
// A node shows for as long as its node object lives: undoing the step that made it takes it away.
bool IsLive(tag_t node) { return node != NULL_TAG && TAG_ask_pointer_of_tag(node) != nullptr; }
}  // namespace

void PARTNAV_nav::Index(size_t at) {
  const Node& node = nodes_[at];
  at_[node.tag] = at;
  children_[node.parent].push_back(node.tag);
  if (node.object != NULL_TAG) of_object_[node.object].push_back(node.tag);
}

tag_t PARTNAV_nav::AddNode(tag_t object, tag_t parent) {
  OM::Object* made = OM::ObjectFactory::CreateObject(g_node_class);
  // The navigator's nodes belong to no part: they are the session's view of the parts.
  OM_set_owning_part(made, NULL_TAG);
  const tag_t tag = made->askTag();
  nodes_.push_back({tag, object, parent, false, {}, {}});
  Index(nodes_.size() - 1);
  return tag;
}

const PARTNAV_nav::Node* PARTNAV_nav::Find(tag_t node) const {
  if (!IsLive(node)) return nullptr;
  auto it = at_.find(node);
  return it != at_.end() ? &nodes_[it->second] : nullptr;
}

tag_t PARTNAV_nav::AskObjectOfNode(tag_t node) const {
  const Node* n = Find(node);
  return n != nullptr ? n->object : NULL_TAG;
}

tag_t PARTNAV_nav::AskParentOfNode(tag_t node) const {
  const Node* n = Find(node);
  return n != nullptr ? n->parent : NULL_TAG;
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
  if (parent != NULL_TAG && Find(parent) == nullptr) return children;
  auto it = children_.find(parent);
  if (it == children_.end()) return children;
  for (tag_t child : it->second) {
    if (IsLive(child)) children.push_back(child);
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

// A node below a node that is gone is gone too.
bool PARTNAV_nav::IsBelow(tag_t node, tag_t root) const {
  for (tag_t at = node; at != NULL_TAG;) {
    if (at == root) return true;
    const Node* n = Find(at);
    if (n == nullptr) return false;
    at = n->parent;
  }
  return root == NULL_TAG;
}

void PARTNAV_nav::RemoveNodesOfObject(tag_t object) {
  std::vector<tag_t> doomed = AskNodesOfObject(NULL_TAG, object);
  if (doomed.empty()) return;
  for (size_t i = 0; i < doomed.size(); ++i) {
    auto it = children_.find(doomed[i]);
    if (it != children_.end()) doomed.insert(doomed.end(), it->second.begin(), it->second.end());
  }
  for (tag_t tag : doomed) {
    if (OM::Object* o = TAG_ask_pointer_of_tag(tag)) OM_delete_object(o);
  }
  // Nodes that are gone (these, and those undone) leave the tree; the look-ups are made again.
  std::erase_if(nodes_, [](const Node& n) { return !IsLive(n.tag); });
  at_.clear();
  children_.clear();
  of_object_.clear();
  for (size_t at = 0; at < nodes_.size(); ++at) Index(at);
}

std::vector<tag_t> PARTNAV_nav::AskNodesOfObject(tag_t root, tag_t object) const {
  std::vector<tag_t> found;
  // A deleted object shows no node; the node itself stays, so that an undo of the deletion shows
  // it again.
  auto it = IsLive(object) ? of_object_.find(object) : of_object_.end();
  if (it == of_object_.end()) return found;
  for (tag_t node : it->second) {
    if (IsLive(node) && IsBelow(node, root)) found.push_back(node);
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
