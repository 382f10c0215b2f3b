// Tags kept across work that may delete their objects.
#include <kora/safe_tag.h>

namespace Kora {

tag_t SafeTag::GetTag() const {
  return m_tag != NULL_TAG && TAG_ask_pointer_of_tag(m_tag) != nullptr ? m_tag : NULL_TAG;
}

}  // namespace Kora
