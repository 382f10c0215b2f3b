// The process-wide caches of the line width table: the legacy width maps from customer defaults
// and from environment variables, and the nine width titles. Each is read once, on first use.
#pragma once

#include <kora/line_widths.h>
#include <kora/ustring.h>

#include <atomic>
#include <string>
#include <vector>

namespace Kora::Part {

inline constexpr LegacyLineWidthConversion kDefaultLegacyLineWidthMap = {{RM_OBJECT_WIDTH_1, RM_OBJECT_WIDTH_2, RM_OBJECT_WIDTH_3}};

class LineWidthMapCacheBase {
 public:
  virtual ~LineWidthMapCacheBase();
  const LegacyLineWidthConversion& Map() const { return m_widthConversion; }
  bool IsValid() const { return m_valid; }

 protected:
  LineWidthMapCacheBase() = default;
  // Reads the values (one per legacy position, -1 where there is none) through `read`, then
  // validates them against the source names; what the reading raises is handled here.
  template <class Read>
  void Load(const std::vector<std::string>& names, Read&& read);
  // Corrects the values into the map, noting each correction, and writes the report.
  void Validate(const std::vector<std::string>& names, const int values[RM_NUM_LEGACY_WIDTHS]);

  LegacyLineWidthConversion m_widthConversion = kDefaultLegacyLineWidthMap;
  bool m_valid = true;
  std::vector<UString> m_errors;

 private:
  void WriteReport();
};

class DefaultLineWidthMapCache : public LineWidthMapCacheBase {
 public:
  ~DefaultLineWidthMapCache() override;
  static const DefaultLineWidthMapCache& Instance();

 private:
  DefaultLineWidthMapCache();
};

class EnvLineWidthMapCache : public LineWidthMapCacheBase {
 public:
  ~EnvLineWidthMapCache() override;
  static const EnvLineWidthMapCache& Instance();

 private:
  EnvLineWidthMapCache();
  // Whether the error callback is still to be told of an invalid map: it is told once, after the
  // cache is built and published, so that it may ask for the map itself.
  mutable std::atomic<bool> m_untold{false};
};

class LineWidthTitleCache {
 public:
  virtual ~LineWidthTitleCache();
  static const LineWidthTitleCache& Instance();
  bool TitlesUnique() const { return m_titlesUnique; }
  // Title n (1 to 9).
  const UString& Title(int n) const { return m_titles[static_cast<size_t>(n - 1)]; }

 private:
  LineWidthTitleCache();
  bool m_titlesUnique = true;
  std::vector<UString> m_titles;
};

// Legacy widths are 0, 1 and 2 compared unsigned: -1 and the default width are none.
inline bool LINE_WIDTH_is_legacy(int width) { return static_cast<unsigned>(width) < RM_NUM_LEGACY_WIDTHS; }
// Legacy width value to legacy position (Thin 0, Normal 1, Thick 2) and back.
inline constexpr int kPositionOfLegacyWidth[RM_NUM_LEGACY_WIDTHS] = {1, 2, 0};
inline constexpr RM_object_width_e_t kLegacyWidthOfPosition[RM_NUM_LEGACY_WIDTHS] = {
    RM_OBJECT_WIDTH_THIN, RM_OBJECT_WIDTH_NORMAL, RM_OBJECT_WIDTH_THICK};
// The map with every entry that is no new width taken from the customer-default map.
LegacyLineWidthConversion LINE_WIDTH_fill_from_default_map(LegacyLineWidthConversion conversion);

// The localised message of the table's message list (context Part_LineWidthTable).
UString LINE_WIDTH_localize(const char* key);
// The callback set by SetPartLineWidthConversionErrorCb.
using LineWidthConversionErrorCb = void (*)(const UString& message);
LineWidthConversionErrorCb& LINE_WIDTH_conversion_error_cb();

}  // namespace Kora::Part
