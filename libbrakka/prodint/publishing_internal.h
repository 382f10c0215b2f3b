// What the publishing, relations and checksum modules share: the debug tokens, handles of
// objects, the publishable test, the condition flags, and the attribute services of interfaces,
// links and expressions they read values from.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>
#include <kora/ustring.h>
#include <prod_int_attributes.h>
#include <prod_int_link_attributes.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace Kora::ProdInt::Publishing {

// "PROD_INT_publishing_debug" (listings and warnings) and "QKMGR_feature_debug" (entity counts and
// checksum lines); both only while host debugging is on.
bool PublishingDebug();
bool FeatureDebug();

// The unversioned handle of the object's stripped handle, a new SM text; null when the object has
// none (tag 0, a dead tag, an object of a part never saved).
char* HandleOf(tag_t object);
// The same as a text ("" for none).
std::string HandleText(tag_t object);
// The displayed name of a feature, a new SM text; null for a tag that is no feature.
char* DisplayedName(tag_t feature);
// The part's display name of form 2 as a text.
std::string PartName(tag_t part);

// An interface is publishable unless it was deleted from its part or removed.
bool IsPublishable(tag_t interface_object);
// The interface of the object through the product-interface look-up, with or without searching the
// object's containers; 0 when none.
tag_t InterfaceOf(tag_t object, bool search);

// The part of a live object (0 for none) and whether a tag stands for an object not loaded.
tag_t PartOf(tag_t tag);
bool IsStub(tag_t tag);
// The part of the lowest common ancestor of the assembly context of a link's transform; 0 when
// there is none.
tag_t ContextPartOfXform(tag_t xform);

// The condition flags of the running selection.
void AddCondition(uint32_t flag);

// Resolves the handle within the part; 0 when not found.
tag_t EntityOf(tag_t part, const char* handle);

// The value the named title gets for the object (an interface object, a link or an expression),
// from the attribute services of interfaces, links and expressions; a new SM text or null.
char* AttributeValue(tag_t object, const char* title);

// Frees an SM array of `count` SM texts (null does nothing).
void FreeTexts(int count, char** texts);

}  // namespace Kora::ProdInt::Publishing

// The attribute services of interfaces (prod_int_attributes.h), links and expressions
// (prod_int_link_attributes.h) that publishing reads values from.
