// How the objects of a session reach what depends on them: the referencing-object walk of the object
// manager, the dependants of an object, the face and edge references of displayed solid faces and
// edges, whether a feature is a feature group, and the output of an extract feature.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

#include <vector>

// A callback of the referencing-object walk; answering true ends the walk.
using OM_referencing_object_cb_t = bool (*)(Kora::OM::Object* referencer, const Kora::OM::AttributeId& attribute,
                                            void* context);
// Calls the callback for each live object of the class (and its subclasses; 0 takes every class) that
// references the object, in tag order and each once, until a callback answers true; answers whether
// one did. An object references another when one of its reference or tag attributes names it (the
// attribute is handed on); for an expression, also when it is an expression whose formula names it
// or a cached expression whose source it is (the expression model keeps those references by name);
// and for any object, when it is the parameters object of a feature that records the object among
// its link sources (the feature model keeps those inputs on the feature), or a group that holds it
// (through the record manager's group-member records). The last three kinds hand on the default
// attribute id. Nothing for a dead or null tag.
bool OM_for_all_referencing_objects(tag_t object, Kora::OM::ClassIdentifier class_id,
                                    OM_referencing_object_cb_t callback, void* context);
// The objects that depend on the object, in tag order and each once: the objects that record it
// among their link sources, and the top objects of the objects whose reference or tag attributes
// name it, except tag sets, groups and feature groups that only hold it as a member (holding a
// member is no dependence) and the object itself. Empty for a dead or null tag.
std::vector<tag_t> OM_ask_dependents_of_object(tag_t object);

// The face reference of a displayed solid face: the first reference (in tag order) that names it as
// the host face it stands for; a face that no reference names is its own reference, as features
// of this host take displayed faces as their inputs directly. NULL_TAG for no live solid face.
tag_t MOD_UI_ask_fref_of_disp_entity(tag_t face);
// The edge reference that names a displayed solid edge in the same way; NULL_TAG when none does.
tag_t MOD_UI_ask_eref_of_disp_entity(tag_t edge);

// ---- Feature groups (members and hidden members: kora/feature_sets.h)
bool FSET_FrecIsFeatureGroup(tag_t feature);

// The output of an extract feature: the body of its first top body reference, else the body it
// made; NULL_TAG for no live feature or a feature without output.
tag_t EXTRACT_UTILS_GetOutputOfExtract(tag_t extract);
