// Escaping of relations-browser XML texts, the unknown-value text, part identities of query results,
// the conversion of source part specs and the decoding of managed part numbers and revisions.
#include <kora/qkmgr.h>
#include <kora/sm.h>

#include <cstdint>
#include <cstring>

#include "links_query_utils.h"

namespace Kora::Assy::Linkra {

namespace {

constexpr const char* kUnknownValue = "--------------";
constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool LegalInXml(uint32_t c) {
  if (c == 0x9 || c == 0xA || c == 0xD) return true;
  if (c < 0x20) return false;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  if (c == 0xFFFE || c == 0xFFFF) return false;
  return c <= 0x10FFFF;
}

// The length of the well-formed UTF-8 sequence at `s` and its code point; 0 when it is not one.
size_t DecodeUtf8(const unsigned char* s, uint32_t* code) {
  const unsigned char b = s[0];
  size_t length = 0;
  uint32_t c = 0;
  uint32_t least = 0;
  if (b < 0x80) {
    *code = b;
    return 1;
  } else if ((b & 0xE0) == 0xC0) {
    length = 2, c = b & 0x1F, least = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    length = 3, c = b & 0x0F, least = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    length = 4, c = b & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  for (size_t i = 1; i < length; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;  // also stops at the terminator
    c = (c << 6) | (s[i] & 0x3F);
  }
  if (c < least) return 0;  // overlong
  *code = c;
  return length;
}

// Characters of a UTF-8 text: every byte that is not a continuation byte starts one.
size_t CharacterCount(const char* text) {
  size_t count = 0;
  for (const auto* s = reinterpret_cast<const unsigned char*>(text); *s != '\0'; ++s) {
    if ((*s & 0xC0) != 0x80) ++count;
  }
  return count;
}

void ReplaceAll(QueryString& text, const char* what, const char* entity) {
  const size_t what_length = std::strlen(what);
  const size_t entity_length = std::strlen(entity);
  size_t at = text.find(what);
  while (at != QueryString::npos) {
    text.replace(at, what_length, entity);
    at = text.find(what, at + entity_length);
  }
}

}  // namespace

PartID::PartID(tag_t part_tag, const char* part_spec, tag_t part_occurrence)
    : tag(part_tag), spec(part_spec == nullptr ? nullptr : SM_string_copy(part_spec)), occurrence(part_occurrence) {}

PartID::PartID(const PartID& other)
    : tag(other.tag),
      spec(other.spec == nullptr ? nullptr : SM_string_copy(other.spec)),
      occurrence(other.occurrence) {}

PartID& PartID::operator=(const PartID& other) {
  if (this == &other) return *this;
  char* copy = other.spec == nullptr ? nullptr : SM_string_copy(other.spec);
  SM_free(spec);
  spec = copy;
  tag = other.tag;
  occurrence = other.occurrence;
  return *this;
}

PartID::~PartID() {
  SM_free(spec);
  spec = nullptr;
}

QueryString QueryUtils::ConvertSpecialCharacters(const char* text) {
  // Characters XML cannot carry would make the whole document unreadable: they become U+FFFD.
  QueryString out;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  while (*s != '\0') {
    uint32_t code = 0;
    const size_t length = DecodeUtf8(s, &code);
    if (length == 0) {
      out += kReplacement;
      ++s;
      continue;
    }
    if (LegalInXml(code)) {
      out.append(reinterpret_cast<const char*>(s), length);
    } else {
      out += kReplacement;
    }
    s += length;
  }
  ReplaceAll(out, "&", "&amp;");
  ReplaceAll(out, "\"", "&quot;");
  ReplaceAll(out, "'", "&apos;");
  ReplaceAll(out, "<", "&lt;");
  ReplaceAll(out, ">", "&gt;");
  return out;
}

const char* QueryUtils::GetUnknownValueString() { return kUnknownValue; }

void QueryUtils::ConvertPartSpec(QueryString& spec) {
  const size_t slash = spec.rfind('/');
  if (slash != QueryString::npos) spec[slash] = '_';
  for (char& c : spec) {
    if (c == ':') c = '_';
  }
}

bool QueryUtils::GetVaultaraPartNumberAndRevision(const char* spec, QueryString& number, QueryString& revision) {
  number.clear();
  revision.clear();
  if (spec == nullptr) return false;
  // A longer spec would be decoded from a cut copy and name another part. The limit counts
  // characters, not bytes: a name in a non-Latin script takes several bytes a character.
  if (CharacterCount(spec) > kMaxVaultaraSpecCharacters || std::strlen(spec) > kMaxVaultaraSpecBytes) return false;
  char part_number[QKMGR_MAX_PART_NUMBER + 1];
  char part_revision[QKMGR_MAX_REVISION + 1];
  char part_type[QKMGR_MAX_PART_TYPE + 1];
  char part_name[QKMGR_MAX_PART_NAME + 1];
  if (!QKMGR_decode_part_filename(spec, part_number, part_revision, part_type, part_name)) return false;
  // The decoder cuts a field to its limit; a cut number or revision would name another part.
  const Kora::PDM::FileIdentifier identifier(spec);
  if (identifier.GetPartNumber().size() > static_cast<size_t>(QKMGR_MAX_PART_NUMBER) ||
      identifier.GetRevision().size() > static_cast<size_t>(QKMGR_MAX_REVISION)) {
    return false;
  }
  number = part_number;
  revision = part_revision;
  return true;
}

}  // namespace Kora::Assy::Linkra
