// The host's part-name generator: base file names of part file specifications.
#include <kora/part_name_generator.h>
#include <kora/qkmgr.h>

namespace Kora::Part {

std::map<std::string, UString> PartNameGenerator::GenerateBaseFileNames(const std::vector<UString>& specs) {
  std::map<std::string, UString> names;
  for (const UString& spec : specs) {
    const std::string text = spec.utf8_str();
    if (QKMGR_is_managed_file_name_string(text.c_str())) {
      char number[QKMGR_MAX_PART_NUMBER + 1] = "", revision[QKMGR_MAX_REVISION + 1] = "";
      if (QKMGR_decode_part_filename(text.c_str(), number, revision, nullptr, nullptr) && number[0] != '\0') {
        names[text] = UString(std::string(number) + "_" + revision);
      }
      continue;
    }
    const size_t slash = text.find_last_of("/\\");
    std::string leaf = slash == std::string::npos ? text : text.substr(slash + 1);
    const size_t dot = leaf.rfind('.');
    if (dot != std::string::npos && dot > 0) leaf.erase(dot);
    if (!leaf.empty()) names[text] = UString(leaf);
  }
  return names;
}

}  // namespace Kora::Part
