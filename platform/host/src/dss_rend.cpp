// Brackets of kernel-call recording for the display library: nested starts and stops with the
// detail level of each; a stop without a start is ignored.
#include <kora/dss_rend.h>

#include <vector>

namespace {
std::vector<int>& Levels() {
  static std::vector<int> levels;
  return levels;
}
}  // namespace

void DSS_REND_StartGemkorXmlGeneration(int level) { Levels().push_back(level); }

void DSS_REND_StopGemkorXmlGeneration() {
  if (!Levels().empty()) Levels().pop_back();
}

int DSS_REND_AskGemkorXmlGenerationDepth() { return static_cast<int>(Levels().size()); }

int DSS_REND_AskGemkorXmlGenerationLevel() { return Levels().empty() ? 0 : Levels().back(); }
