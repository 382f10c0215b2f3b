// Entity type chains of the record manager: numbered chains of a part's objects, filled by the
// classes entered in them, and the record-manager part through which a part's chains are asked.
#pragma once

#include <kora/line_widths.h>
#include <kora/tag.h>

#include <optional>
#include <vector>

// Chains the host's libraries use.
constexpr int RM_TYPE_CHAIN_ANNOTATION = 2401;  // annotation objects, with the annotation root
constexpr int RM_TYPE_CHAIN_DRAWINGS = 2601;    // drawings, with the drawings root

namespace Kora {

// The record manager's view of one part. It holds no objects of its own: a chain is the part's live
// objects whose class (or a base of it) was entered in the chain, in tag order, so filing, undo and
// deletion keep it right without further bookkeeping.
class RM_part {
 public:
  explicit RM_part(tag_t part) : part_(part) {}
  tag_t askPart() const { return part_; }
  // The first object of the chain, NULL_TAG when the chain is empty.
  tag_t GetHeadInEntityTypeChains(int chain) const;
  // Every object of the chain.
  std::vector<tag_t> AskEntityTypeChain(int chain) const;

  // The part's legacy width conversion record, filed with the part and undone with it. A part
  // that never stored one answers {-1, -1, -1}. Setting answers false for a part that is no longer
  // loaded.
  Part::LegacyLineWidthConversion GetLegacyLineWidthConversion() const;
  bool SetLegacyLineWidthConversion(const Part::LegacyLineWidthConversion& conversion) const;
  // The optional flag that the part's legacy widths were migrated: none until first set; set
  // undoably and filed.
  std::optional<bool> AskLegacyLineWidthsConverted() const;
  void SetLegacyLineWidthsConverted(bool converted) const;
  // The optional attribute that holds that flag. Optional attributes are named, so the name is
  // what identifies it.
  static constexpr const char* m_legacyLineWidthConvertedAttId = "legacyLineWidthConverted";

 private:
  tag_t part_;
};

}  // namespace Kora

// Enters objects of the class (by full or alias name; the class may register later) and of its
// subclasses in the chain. A class may be in several chains; entering it twice changes nothing.
// A null or empty name is RM_ERR_BAD_MAPPING. Answers 0.
int RM_set_type_chain_of_class(int chain, const char* class_name);
// The record-manager part of a loaded part: a part has one once it holds a record-manager entity
// (Kora::RM_entity); none before, and none for a tag that is no loaded part.
std::optional<Kora::RM_part> RM_ask_rm_part(tag_t part);
