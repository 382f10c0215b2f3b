// The part navigator: the tree of a part's objects shown to the user. Modules tell it when an
// object shown there changed, and it shows the object again.
#pragma once

#include <kora/tag.h>
#include <kora/ustring.h>

#include <string>
#include <unordered_map>
#include <vector>

struct PARTNAV_substructure_s;

namespace Kora {
class PARTNAV_nav;
}
// The part navigator of the session: the one tree of nodes the notifications below fill.
Kora::PARTNAV_nav* PN_ask_part_navigator();
// Tells the navigator that the object was made: a tagged object that the navigator displays
// (TaggedObject::is_displayable_in_part_nav) gets a top node, kept until removed.
void PN_notify_object_created(tag_t object);
// The objects told made since the last clear, in order (with a node or not).
const std::vector<tag_t>& PN_ask_created_objects();
// Removes every node of the object from the navigator, with the nodes below them.
void PN_remove_object_node(tag_t object);
// Whether a node of the navigator shows the object.
bool PN_has_object_node(tag_t object);
// The kind a node shows for its object (TaggedObject::ask_user_class_name); "" without a node.
Kora::UString PN_ask_node_class_name(tag_t object);
// Tells the navigator that the object was updated.
void PN_notify_object_updated(tag_t object);
// The objects told updated since the last clear, in order (an object once per notification). The
// clear also forgets the objects told made and the refresh counts below (not the nodes).
const std::vector<tag_t>& PN_ask_updated_objects();
void PN_clear_updated_objects();

// The objects with a node that refer to the object through the object manager, in tag order.
std::vector<tag_t> PN_ask_node_objects_referencing(tag_t object);
// Tells the node of `node_object` that an object it refers to changed: the node shows it again
// (counted as a refresh of the node object, PN_ask_refresh_count). Nothing for an object without a
// node.
void PN_node_referenced_object_changed(tag_t node_object, tag_t referenced);

// Shows the objects again (each refresh is counted per object) and re-decides whether the product
// interface node of the navigator is up to date (counted).
void PN_refresh_for_objects(const std::vector<tag_t>& objects);
// How often the object was refreshed since the last clear.
int PN_ask_refresh_count(tag_t object);
void PN_update_product_interface_root_node_up_to_date_status();
int PN_ask_product_interface_root_node_updates();

// ---- Navigator trees: nodes and roots -------------------------------------------------------------
// A navigator shows a tree of nodes, each node showing one object; the same object may be shown by
// several nodes (a product interface under its part and under its container). Nodes are transient
// host objects (tags) owned by their navigator and deleted with it; a node whose object the undo
// of its making deleted is gone, with the nodes below it.
namespace Kora {
class PARTNAV_nav {
 public:
  PARTNAV_nav() = default;
  ~PARTNAV_nav();
  PARTNAV_nav(const PARTNAV_nav&) = delete;
  PARTNAV_nav& operator=(const PARTNAV_nav&) = delete;

  // A new node showing the object below `parent` (NULL_TAG: a top node); answers its tag.
  tag_t AddNode(tag_t object, tag_t parent);
  tag_t AskObjectOfNode(tag_t node) const;
  // The node right above (NULL_TAG for a top node).
  tag_t AskParentOfNode(tag_t node) const;
  // The root the navigator shows now (NULL_TAG: the whole tree).
  tag_t AskCurrentRoot() const { return root_; }
  void SetCurrentRoot(tag_t node) { root_ = node; }
  // The nodes at or below `root` (NULL_TAG: the whole tree) that show the object, in the order made.
  std::vector<tag_t> AskNodesOfObject(tag_t root, tag_t object) const;

  // A folder below `parent`: a node that shows no object but a name and an icon.
  tag_t AddFolder(tag_t parent, const char* name, const char* icon);
  bool IsFolder(tag_t node) const;
  // Removes every node that shows the object, with the nodes below them.
  void RemoveNodesOfObject(tag_t object);
  // The name and icon of a folder ("" for another node).
  std::string AskFolderName(tag_t node) const;
  std::string AskFolderIcon(tag_t node) const;
  // The nodes right below `parent` (NULL_TAG: the top nodes), in the order made.
  std::vector<tag_t> AskChildren(tag_t parent) const;
  // Fills the node of an object with what the object puts below it: in the body-rule order
  // (TaggedObject::GetBodyRuleNavigatorSubstructure) or, with `timestamp`, in the order features
  // were made (IPartnavMethods::GetTimeStampSubstructure, nothing for an object without it).
  void ExpandNode(tag_t node, bool timestamp);

 private:
  bool IsBelow(tag_t node, tag_t root) const;
  struct Node {
    tag_t tag;
    tag_t object;
    tag_t parent;
    bool folder = false;
    std::string name;
    std::string icon;
  };
  const Node* Find(tag_t node) const;
  void Index(size_t at);
  std::vector<Node> nodes_;
  // Look-ups of the nodes in the order made: by node, below each parent, and of each object.
  std::unordered_map<tag_t, size_t> at_;
  std::unordered_map<tag_t, std::vector<tag_t>> children_;
  std::unordered_map<tag_t, std::vector<tag_t>> of_object_;
  tag_t root_ = NULL_TAG;
};
// What objects that show in the navigator offer besides their body-rule substructure.
class IPartnavMethods {
 public:
  virtual ~IPartnavMethods() = default;
  // Fills the node with what goes below it in the order features were made.
  virtual void GetTimeStampSubstructure(const PARTNAV_substructure_s& data) const = 0;
  // Whether anything goes below the object's node in that order.
  virtual bool HasAnyChildInTimeStamp() const = 0;
};
}  // namespace Kora

// A node being filled: the navigator and the node.
struct PARTNAV_substructure_s {
  Kora::PARTNAV_nav* nav = nullptr;
  tag_t node = NULL_TAG;
};
// A folder of the name and icon right below the node; answers the folder's node.
tag_t PARTNAV_create_folder(const PARTNAV_substructure_s& at, const char* name, const char* icon);
// Puts nodes of the objects into the folder, or right below the node for a null folder.
void PARTNAV_add_object_to_folder(const PARTNAV_substructure_s& at, tag_t folder, tag_t object);
void PARTNAV_add_objects_to_folder(const PARTNAV_substructure_s& at, tag_t folder, const std::vector<tag_t>& objects);

// Reasons the navigator listens to: highlight (or unhighlight) the node of a feature; the call data
// is the object (Kora::OM::Object*).
extern const int PARTNAV_feature_highlight_reason;
extern const int PARTNAV_feature_unhighlight_reason;
