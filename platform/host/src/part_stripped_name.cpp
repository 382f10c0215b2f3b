// The stripped name of a part.
#include <kora/error.h>
#include <kora/part.h>
#include <kora/part_stripped_name.h>

std::string PART_get_stripped_part_name(tag_t part) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  std::string name = PART_ask_name(part);
  if (const size_t slash = name.find_last_of("/\\"); slash != std::string::npos) name.erase(0, slash + 1);
  // A leading dot names a hidden file, not an extension.
  if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}
