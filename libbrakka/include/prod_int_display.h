// What the host's user interface calls to show product interfaces: the display emphasis that
// stresses published objects and fades the rest (the emphasis client of product interfaces), the
// highlight of an object in the part navigator, the navigator nodes to refresh when an object
// changes layer, and the temporary display of an interface's geometry while the replace assistant
// compares a component with its replacement.
#pragma once

#include <brakka_export.h>
#include <kora/display_emphasis.h>
#include <kora/om.h>
#include <kora/tag.h>

#include <map>
#include <vector>

namespace Kora {
class PARTNAV_nav;
}  // namespace Kora

namespace Kora::ProdInt {

BRAKKA_EXPORT extern OM::ClassIdentifier EmphasisClassId;
// The emphasis manager's client id of product interfaces.
constexpr int PROD_INT_EMPHASIS_CLIENT_ID = 3;

// The product interface emphasis client: at most one per process, made the first time emphasis is
// switched on. A transient object (never filed).
class BRAKKA_EXPORT Emphasis : public Display::EmphasisClient {
 public:
  Emphasis(OM::ClassIdentifier class_id, void* argument) : Display::EmphasisClient(class_id, argument) {}
  ~Emphasis() override;
  static OM::ClassIdentifier& ThisClassId;

  // Makes, sets up and registers the client.
  static Emphasis* Create();

  // The user's display setting for product interface emphasis.
  bool IsEmphasisRequested() const override;
  // A change is needed exactly when the state drawn and the state asked for differ.
  bool IsDisplayChangeNeeded(tag_t object, int entity_type, bool emphasised, int entity_subtype,
                             bool faded) const override;
  int AskDecisionRank() const override { return 2; }
};

}  // namespace Kora::ProdInt

// Switches the product interface emphasis on (making its client when there is none) or off.
BRAKKA_EXPORT void PROD_INT_do_display_emphasis_on();
BRAKKA_EXPORT void PROD_INT_do_display_emphasis_off();
// Whether the emphasis of product interfaces decides the object's display; `de_emphasise` says
// whether it is faded (an object that no interface publishes, directly or through a container).
// Bodies are never faded. `owner_cache` (may be null) maps body references to owner features.
BRAKKA_EXPORT bool PROD_INT_should_do_emphasis(tag_t object, int entity_type, int entity_subtype, bool* de_emphasise,
                                               std::map<tag_t, tag_t>* owner_cache);
// Raises the navigator's feature highlight (on) or unhighlight (off) reason with the object.
BRAKKA_EXPORT void PROD_INT_highlight_in_part_nav(Kora::OM::Object* object, bool on);
// The navigator nodes under the navigator's current root that show the interfaces concerned by a
// layer change of the object (a body: the interfaces of the body, its faces and edges); a new tag
// set the caller deletes, or null when there is none.
BRAKKA_EXPORT Kora::OM::Set* PROD_INT_ask_PI_Nodes_Associated_Object_Layer_Change(Kora::PARTNAV_nav* navigator,
                                                                                  tag_t object);

// Shows the objects of a product interface in the replace assistant: parts are put in a transient
// modification, objects on no layer are moved to the work layer and shown through, and the
// occurrence is switched to the entire part. What it changed is appended to the containers (the
// previous reference set written only when it was switched) for the undisplay. Answers false, with
// everything put back, when a step failed.
BRAKKA_EXPORT bool PROD_INT_DisplayProductInterfaceInReplaceAssistant(tag_t object, tag_t occurrence, int n_objects,
                                                                      const tag_t* objects, std::vector<tag_t>& parts,
                                                                      std::vector<bool>& previous_marks,
                                                                      std::vector<int>& layers,
                                                                      std::vector<tag_t>& moved, tag_t& reference_set);
// Puts back what the display changed (the show-through attribute stays).
BRAKKA_EXPORT void PROD_INT_UnDisplayProductInterfaceInReplaceAssistant(tag_t occurrence, std::vector<tag_t> parts,
                                                                        std::vector<bool> previous_marks,
                                                                        std::vector<int> layers,
                                                                        std::vector<tag_t> moved, tag_t reference_set);

// The interfaces of the body's part that publish the body or one of its faces or edges: a count and
// a new SM array (null for none). Owned by the referencing-links module.
BRAKKA_EXPORT void PROD_INT_ask_interfaces_of_body(tag_t body, int* count, tag_t** interfaces);
