// The host's legacy name services: the normalisation of names and name patterns (uu332), the
// pattern match (l1021a), the check of a tag for a work file (gt311), the legacy selection mask in
// acom (b121, b122, b123, b1210) and the cycle of a part's entities through it, layouts by name,
// and the iterator over the objects of a part that carry a user name.
#pragma once

#include <kora/tag.h>
#include <kora/ustring.h>

#include <cstdint>
#include <vector>

// The selection mask: words 981 to 1007 of acom, one bit per entity type (type t is bit t % 32
// of word 981 + t / 32), so types 0 to 863.
constexpr int ACOM_SELECTION_MASK = 981;
constexpr int ACOM_SELECTION_MASK_WORDS = 27;
constexpr int SELECTION_MASK_TYPES = 32 * ACOM_SELECTION_MASK_WORDS;

extern "C" {
// Arguments by address. Normalises `length` characters of a name into `out` (at most `capacity`
// bytes, never cutting a UTF-8 character; `out_length` its bytes): blanks at either end dropped
// and letters made capitals. Mode 3 reads the text as a pattern and also folds each run of "*"
// into one; modes 0 (a stored name) and 1 (an exact pattern) do nothing more.
void uu332(const int* mode, const char* text, const int* length, char* out, const int* capacity, int* out_length);
// Whether the name matches the pattern, without regard to case: option 0 the whole text, any
// other option with "*" for any run of characters and "?" for one character. 1 or 0.
int l1021a(const char* pattern, const int* pattern_length, const char* name, const int* name_length,
           const int* option);
// The tag a work file keeps: NULL_TAG for a tag that names no live object, else the tag.
void gt311(tag_t* tag);
// b121 starts a mask with every type selected; b123 leaves a type out; b122 takes a type in;
// b1210 ends the mask (it is then complete; nothing more to do in this host).
void b121();
void b122(const int* type);
void b123(const int* type);
void b1210();
}

// Whether the type is in the mask (27 words as in acom).
bool SELECTION_mask_has_type(const int32_t mask[ACOM_SELECTION_MASK_WORDS], int type);
// The next entity of the part after `previous` (NULL_TAG: from the start) whose type the mask
// holds: the entities of *type after `previous` in tag order, then those of the higher types,
// type by type. *type becomes the type of the entity found. Condemned entities are left out; a
// `mode` of -2 also takes asleep ones, any other mode only awake ones. NULL_TAG at the end.
tag_t ES_cycle_by_type_and_mask(tag_t part, int* type, tag_t previous, const int32_t mask[ACOM_SELECTION_MASK_WORDS],
                                int mode);

// The layout (view set) of the part with the name (letters compared without regard to case);
// NULL_TAG when none.
tag_t ES_find_layout_from_name(tag_t part, const char* name);

namespace Kora::Part {
// The live objects of a part whose user name is the given one and whose entity type is the given
// one, in the order they were named.
class UserNameIterator {
 public:
  UserNameIterator(tag_t part, const UString& name, int type);
  // The next object; NULL_TAG after the last.
  tag_t Next();

 private:
  std::vector<tag_t> found_;
  size_t next_ = 0;
};
}  // namespace Kora::Part
